/*
 * Fills one waiting-room card from a room player, a bot or nothing, fetches missing pictures and
 * runs the chat bubble. Both SetUp overloads write the texts at once; a picture may follow later,
 * when a download calls back. Such callbacks also store the picture in the shared data
 * (playerSyncList or the bot), so later cards can use it without another request. OnChat opens the
 * bubble and restarts its timer, and Update closes it when the time is up.
 */
#include "online/UIPlayerInformationItem.h"

#include <cctype>

#include "core/GameManager.h"
#include "core/IMG2Sprite.h"
#include "core/Shared.h"
#include "online/OnlineBot.h"
#include "online/OnlineSceneController.h"
#include "online/PlayerSync.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "rules/Ids.h"

namespace Velmoor::Tambrel {

// An id passes if it has 1 to MaxIdLength characters, all of them hexadecimal digits: "12ab"
// passes, while "12/ab" and "12?x" fail. ProfilePictureUrl places the id in a path, so a slash,
// dot or question mark must not get through.
bool UIPlayerInformationItem::IsSafeUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > Rules::MaxIdLength) return false;
    // Read as unsigned char because isxdigit is undefined for negative values, which bytes from
    // 0x80 up would give where char is signed.
    for (unsigned char c : userId)
        if (!std::isxdigit(c)) return false;
    return true;
}

// Walks the name one UTF-8 sequence at a time and copies the ones it keeps. Dropped bytes do not
// count towards kMaxNameChars, so junk at the start cannot use up the limit. "<b>Al" becomes
// "bAl": the angle brackets go, the letters stay.
std::string UIPlayerInformationItem::PlainName(const std::string& name) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < name.size() && chars < kMaxNameChars;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte gives the sequence length, and 0 means it cannot start one. For the bytes
        // C3 A9, C3 >> 5 is 6, so the length is 2; a lone A9 gives 0 and is dropped.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool whole = len > 0 && i + len <= name.size();
        // The bytes after the first must have the form 10xxxxxx. The length test above comes
        // first, so this loop does not read past the end of a name cut off in mid-sequence.
        for (size_t k = 1; whole && k < len; ++k)
            whole = (static_cast<unsigned char>(name[i + k]) & 0xc0) == 0x80;
        if (!whole) {  // a broken sequence is dropped byte by byte
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7f || c == '<' || c == '>')) {
            ++i;
            continue;
        }
        out.append(name, i, len);
        i += len;
        ++chars;
    }
    return out;
}

// An empty result means there is no picture to fetch, either because the id was refused or because
// no base address is set. A configured GraphBaseUrl takes precedence over the server's account
// pictures.
std::string UIPlayerInformationItem::ProfilePictureUrl(const std::string& userId) {
    if (!IsSafeUserId(userId)) return "";
    std::string base = GraphBaseUrl;
    if (base.empty() && eng::OnlineServices::UsesServer()) base = eng::OnlineServices::ServerUrl() + "/v1/accounts";
    if (base.empty()) return "";
    return base + "/" + userId + "/picture?type=large";
}

std::string UIPlayerInformationItem::BotPortraitUrl(bool isMen, int number) {
    if (PortraitBaseUrl.empty()) return "";
    return PortraitBaseUrl + (isMen ? "api/portraits/men/" : "api/portraits/women/") + std::to_string(number) + ".jpg";
}

eng::SpritePtr UIPlayerInformationItem::DecodePicture(const std::string& bytes) {
    int w = 0, h = 0;
    // The byte cap on the download does not limit the decoded size, since a small compressed file
    // can unpack to a huge image. The dimensions are therefore tested before Decode allocates any
    // pixels.
    if (!eng::Texture::PeekSize(bytes.data(), bytes.size(), w, h) || w <= 0 || h <= 0 || w > kMaxPictureSide ||
        h > kMaxPictureSide)
        return nullptr;
    return IMG2Sprite::ConvertTextureToSprite(eng::Texture::Decode(bytes.data(), bytes.size()));
}

// The answer calls done once: with a sprite and an empty text, or with null and a reason. The
// reason is the client's own error text if there is one, else the status, such as "HTTP 404".
void UIPlayerInformationItem::DownloadPicture(const std::string& url,
                                              std::function<void(eng::SpritePtr, const std::string&)> done) {
    eng::HttpRequestOptions options;
    options.maxBytes = kMaxPictureBytes;
    options.timeout = std::chrono::milliseconds(20000);
    GameManager::Instance()->Http().Get(
        url,
        [done = std::move(done)](const eng::HttpResponse& r) {
            if (!r.Ok()) {
                done(nullptr, r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
                return;
            }
            eng::SpritePtr sprite = DecodePicture(r.body);
            done(sprite, sprite ? "" : "not a picture, or too large");
        },
        {}, options);
}

void UIPlayerInformationItem::SetUp(const PlayerSync* entry, const std::string& name, const std::string& win,
                                    const std::string& lose, const eng::SpritePtr& sprite, const std::string& AvatarURL) {
    if (auto* t = txtName.Get()) t->text = name;
    if (auto* t = txtWin.Get()) t->text = win;
    if (auto* t = txtLose.Get()) t->text = lose;
    if (auto* labels = recordLabels.Get()) labels->SetActive(entry != nullptr);
    // Must be set before a download starts, because StartProfileDownload remembers this Id to find
    // the player's entry again.
    Id = entry ? entry->ID : -1;
    eng::Image* img = avatar.Get();
    // The conditional has a temporary as one branch, so it yields a copy of the guest list rather
    // than a reference into the controller; binding it to a const reference keeps that copy alive
    // to the end of the method.
    const auto& guests = OnlineSceneController::Instance() ? OnlineSceneController::Instance()->SpriteGuestUsers
                                                           : std::vector<eng::SpritePtr>{};
    if (sprite) {
        if (img) img->SetSprite(sprite);
    } else if (!AvatarURL.empty()) {
        StartProfileDownload(AvatarURL);
    } else if (entry && entry->DefaultAvatarIndex >= 0 && static_cast<size_t>(entry->DefaultAvatarIndex) < guests.size()) {
        // The index is checked against both ends of the guest list before use, so an entry with a
        // negative or too large index falls through to the default picture.
        eng::Log::Info("Avatar: " + std::to_string(entry->DefaultAvatarIndex));
        const eng::SpritePtr& guest = guests[static_cast<size_t>(entry->DefaultAvatarIndex)];
        if (img) img->SetSprite(guest);
        // Written to the shared list as well, because the in-game cards take their pictures from
        // there.
        for (PlayerSync& p : OnlineSceneController::playerSyncList)
            if (p.ID == entry->ID) p.avatar = guest;
    } else if (img) {
        img->SetSprite(avatarDefault);
    }
}

void UIPlayerInformationItem::StartProfileDownload(const std::string& userId) {
    const std::string url = ProfilePictureUrl(userId);
    if (url.empty()) return;  // an id that may not go into an address: the card keeps its picture
    const int forId = Id;
    // The answer may come after this card is gone, so the callback holds a Ref that it can test
    // instead of a bare this.
    eng::Ref<UIPlayerInformationItem> ref(this);
    DownloadPicture(url, [ref, forId](eng::SpritePtr sprite, const std::string&) {
        if (!sprite) return;
        // The entry it was started for keeps it even when the card now shows someone else.
        for (PlayerSync& p : OnlineSceneController::playerSyncList)
            if (p.ID == forId) p.avatar = sprite;
        if (auto* self = ref.Get())
            if (auto* img = self->avatar.Get()) img->SetSprite(sprite);
    });
}

// Leaves Id as it was, so a bot's card is addressed by its position, as
// UIPlayerInformationList::ShowChatOnCard does, not by an actor number.
void UIPlayerInformationItem::SetUp(const std::shared_ptr<OnlineBot>& bot) {
    if (!bot) return;
    if (auto* t = txtName.Get()) t->text = bot->Name;
    if (auto* t = txtWin.Get()) t->text = std::to_string(bot->Win);
    if (auto* t = txtLose.Get()) t->text = std::to_string(bot->Lose);
    if (auto* labels = recordLabels.Get()) labels->SetActive(true);
    if (bot->Avatar) {
        if (auto* img = avatar.Get()) img->SetSprite(bot->Avatar);
        return;
    }
    StartPortraitDownload(bot);
}

void UIPlayerInformationItem::StartPortraitDownload(const std::shared_ptr<OnlineBot>& bot) {
    const std::string url = BotPortraitUrl(bot->IsMen, RandomExtension::GetRandomNumber(1, 96));
    if (url.empty()) return;
    eng::Ref<UIPlayerInformationItem> ref(this);
    // A weak pointer, so that a pending download does not keep a bot alive after its other owners
    // have let it go. If the bot still exists it stores the picture, and the next SetUp shows that
    // without a download.
    std::weak_ptr<OnlineBot> weak = bot;
    DownloadPicture(url, [ref, weak](eng::SpritePtr sprite, const std::string& error) {
        if (!sprite) {
            eng::Log::Error("[UIPlayerInformationItem] Bot portrait: " + error);
            return;
        }
        if (auto b = weak.lock()) b->Avatar = sprite;
        if (auto* self = ref.Get())
            if (auto* img = self->avatar.Get()) img->SetSprite(sprite);
    });
}

// One index covers both tables, animations first and then texts. With two animations, 0 and 1 play
// an animation, and 3 shows txtChatContents[3 - 2], the second text.
void UIPlayerInformationItem::OnChat(int indexIcon) {
    const int a = static_cast<int>(animationNames.size());
    const int t = static_cast<int>(txtChatContents.size());
    // An index of neither table (a peer's, say) changes nothing, not even the time left.
    if (indexIcon < 0 || indexIcon >= a + t) return;
    // A new message during an old one starts the full display time again. Each branch below hides
    // the other kind of content, since the same bubble serves both.
    countDown = 0;
    isShowingChat = true;
    eng::GameObject* bubble = chatBubble.Get();
    eng::Animator* anim = chatAnimation.Get();
    if (indexIcon >= 0 && indexIcon < a) {
        if (bubble) bubble->SetActive(true);
        if (anim) {
            anim->gameObject()->SetActive(true);
            anim->Play(animationNames[static_cast<size_t>(indexIcon)]);
        }
        if (auto* text = txtChat.Get()) text->gameObject()->SetActive(false);
    } else if (indexIcon >= a && indexIcon < a + t) {
        if (bubble) bubble->SetActive(true);
        if (anim) anim->gameObject()->SetActive(false);
        if (auto* text = txtChat.Get()) {
            text->gameObject()->SetActive(true);
            text->text = txtChatContents[static_cast<size_t>(indexIcon - a)];
        }
    }
}

void UIPlayerInformationItem::Update() {
    if (!isShowingChat) return;
    // Despite its name countDown counts up from 0, and the bubble closes on the first frame where
    // it reaches timeDisplayChat.
    countDown += eng::Time::deltaTime();
    if (countDown < timeDisplayChat) return;
    if (auto* bubble = chatBubble.Get()) bubble->SetActive(false);
    isShowingChat = false;
}

}  // namespace Velmoor::Tambrel
