/*
 * Fills and draws the leaderboards: a popup with one tab for all players and one for friends, and
 * a card on the home screen. A score snapshot arrives as an event, is parsed, saved and ranked by
 * the total view, then published in a static list from which the friends view picks its rows.
 * Without a usable snapshot the cached scores go the same way. Rows are recycled and pictures come
 * late, so each answer is matched by user id or serial number before it is shown. Listeners are
 * registered on enable and removed on disable.
 */
#include "progression/UILeaderboard.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/IMG2Sprite.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/PopUpLook.h"
#include "home/UIBoardHomeController.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/Json.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "rules/Ids.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

// Lets eng::Json turn the friends list into text and back; GetLeaderboardFriends stores that text
// under FRIENDS_KEY.
TAMBREL_JSON_RECORD(UILeaderboardViewController::UserFriendIDList, userFriendIDS)

using namespace eng::ui;

// ---- Pictures ---------------------------------------------------------------------------------

struct LeaderboardAvatars::State {
    // Finished pictures by user id. Failures are not kept here, so a failed id can be asked for
    // again.
    std::map<std::string, eng::SpritePtr> map;
    // Callbacks by user id, for downloads still running. The presence of an entry is what stops a
    // second download of the same picture.
    std::map<std::string, std::vector<Success>> waiting;
    // Counts transfers started, not pictures received; neither a failure nor Clear lowers it.
    int downloads = 0;
};

namespace {

// One client for every row's picture; never destroyed, so no transfer outlives it.
eng::HttpClient& PictureClient() {
    static eng::HttpClient* client = [] {
        auto* c = new eng::HttpClient();
        c->SetConnectTimeout(std::chrono::milliseconds(5000));
        c->SetTimeout(std::chrono::milliseconds(15000));
        return c;
    }();
    return *client;
}

}  // namespace

// The state is held by shared_ptr so that a running download can keep a weak_ptr to it and notice
// when the cache is gone.
LeaderboardAvatars::LeaderboardAvatars() : state_(std::make_shared<State>()) {}
LeaderboardAvatars::~LeaderboardAvatars() = default;

// Gives an empty string when there is no picture to ask for: no base address, or an id that fails
// Rules::IsValidId. A set PictureBaseUrl wins over the game server. With the server, the id abc
// gives a path ending in /v1/accounts/abc/picture?type=large.
std::string LeaderboardAvatars::PictureUrl(const std::string& userID) {
    std::string base = PictureBaseUrl;
    if (base.empty() && eng::OnlineServices::UsesServer()) base = eng::OnlineServices::ServerUrl() + "/v1/accounts";
    if (base.empty() || !Rules::IsValidId(userID)) return "";
    return base + "/" + eng::UrlEncodePathSegment(userID) + "/picture?type=large";
}

// Answers from the cache at once, inside this call, or later when a download ends. The callback is
// not called at all when there is no address or the download fails, so callers must put up the
// default icon first.
void LeaderboardAvatars::GetAvatar(const std::string& userID, Success success) {
    if (auto it = state_->map.find(userID); it != state_->map.end()) {
        if (success) success(it->second, userID);
        return;
    }
    // The signed-in player's picture is already in memory, so it is copied into the cache and no
    // request is made.
    auto* social = FacebookController::Instance();
    if (!userID.empty() && userID == social->UserID() && social->UserAvatar) {
        state_->map.emplace(userID, social->UserAvatar);
        if (success) success(social->UserAvatar, userID);
        return;
    }
    const std::string url = PictureUrl(userID);
    if (url.empty()) return;
    // Requests for one id are joined. If three rows ask for the same player, the first starts the
    // transfer and the other two only add their callbacks, so the download count rises by one.
    auto& waiters = state_->waiting[userID];
    waiters.push_back(std::move(success));
    if (waiters.size() > 1) return;
    ++state_->downloads;
    eng::HttpRequestOptions options;
    options.maxBytes = kMaxBytes;
    // A weak reference, because the view that owns this cache may be destroyed before the answer
    // comes; the answer is then dropped. While the callback runs, the locked pointer keeps the
    // state alive.
    std::weak_ptr<State> weak = state_;
    PictureClient().Get(url, [weak, userID](const eng::HttpResponse& r) {
        auto state = weak.lock();
        if (!state) return;
        // Taken out before the result is looked at, so a failure also clears the entry and the
        // next request starts a new download. It also means a callback that calls GetAvatar again
        // cannot change the list being walked.
        auto node = state->waiting.extract(userID);
        if (!r.Ok()) {
            eng::Log::Warning("[Leaderboard] No picture for a row: " + (r.error.empty() ? std::to_string(r.status) : r.error));
            return;
        }
        int w = 0, h = 0;
        // The size is read before decoding, so a small body that claims huge dimensions never gets
        // its pixels unpacked. A side of exactly kMaxSide is still accepted.
        if (!eng::Texture::PeekSize(r.body.data(), r.body.size(), w, h) || w > kMaxSide || h > kMaxSide || w <= 0 || h <= 0) {
            eng::Log::Warning("[Leaderboard] A row's picture is not a picture of at most " + std::to_string(kMaxSide) + " pixels");
            return;
        }
        auto sprite = IMG2Sprite::ConvertTextureToSprite(eng::Texture::Decode(r.body.data(), r.body.size()));
        if (!sprite) return;
        // emplace keeps a picture that is already there, which can happen when Clear ran during a
        // transfer and the same id was requested again. Both transfers then hand out the same
        // sprite.
        auto& kept = state->map.emplace(userID, sprite).first->second;
        // Empty when Clear dropped the callbacks in the meantime: the picture is kept for later,
        // but nobody is told.
        if (node.empty()) return;
        for (auto& waiter : node.mapped())
            if (waiter) waiter(kept, userID);
    }, {}, options);
}

// Looks only in the cache and never starts a download. A miss is reported as a null sprite with an
// empty id, which SetAvatar turns into the default icon.
void LeaderboardAvatars::CheckAvatarAgain(const std::string& userID, const Success& success) const {
    if (!success) return;
    auto it = state_->map.find(userID);
    if (it != state_->map.end()) success(it->second, userID);
    else success(nullptr, "");
}

// Forgets the pictures and the waiting callbacks but does not cancel running transfers; one that
// ends later still puts its picture into the map.
void LeaderboardAvatars::Clear() {
    state_->map.clear();
    state_->waiting.clear();
}

size_t LeaderboardAvatars::Count() const { return state_->map.size(); }
int LeaderboardAvatars::Downloads() const { return state_->downloads; }

// ---- Rows -------------------------------------------------------------------------------------

namespace {

// A player's picture in its own colours; without one, the default icon in the muted tint.
void ShowPicture(eng::Image* image, eng::SpritePtr picture, const eng::SpritePtr& fallback) {
    if (!image) return;
    // The tint is chosen before the sprite is set, because the next line may move picture away and
    // leave it null.
    image->color = picture ? eng::Color{1, 1, 1, 1} : Palette::TextMuted;
    image->SetSprite(picture ? std::move(picture) : fallback);
}

}  // namespace

// Fills a row that may have shown another player before, so the place, medal, texts and awaited id
// are all set anew. Despite its name, AvatarURL carries a user id, which is used only when no
// sprite is given. With neither of the two, the picture stays as it was.
void UILeaderboardUser::SetUp(int index, const std::string& name, const std::string& crown, const std::string& star,
                              const std::string& level, const std::string& AvatarURL, eng::SpritePtr sprite,
                              LeaderboardAvatars* view) {
    leaderboarController = view;
    // Places count from 1; zero or less means the place is not known yet and shows as dots.
    if (auto* t = txtIndex.Get()) t->text = index <= 0 ? "..." : std::to_string(index);
    if (auto* medal = imgInfo.Get()) {
        // Only the first three places have a medal. Place 3 takes sprInfo[2]; for place 4 the
        // medal is hidden and its colour is left alone.
        const bool has = index >= 1 && index <= 3;
        medal->gameObject()->SetActive(has);
        if (has) medal->color = sprInfo[static_cast<size_t>(index - 1)];
    }
    if (auto* t = txtName.Get()) t->text = name;
    if (auto* t = txtCrown.Get()) t->text = crown;
    if (auto* t = txtStar.Get()) t->text = star;
    if (auto* t = txtLevel.Get()) t->text = level;
    UserID.clear();
    if (sprite) {
        ShowPicture(avatar.Get(), sprite, defaultAvatar);
    } else if (!AvatarURL.empty()) {
        // Must be set before GetAvatar: a cached picture is delivered inside that call, and
        // SetAvatar compares its id with this one.
        UserID = AvatarURL;
        ShowPicture(avatar.Get(), nullptr, defaultAvatar);
        if (view)
            view->GetAvatar(AvatarURL, [row = eng::Ref<UILeaderboardUser>(this)](eng::SpritePtr s, const std::string& id) {
                if (auto* r = row.Get()) r->SetAvatar(std::move(s), id);
            });
    }
}

// Receives a picture that may belong to a player this row no longer shows. Say the row asked for A
// and was then reused for B: when A's picture arrives the ids differ, so the cache is asked for B,
// and the row shows B's picture or, if that is not there yet, the default icon.
void UILeaderboardUser::SetAvatar(eng::SpritePtr sprite, const std::string& userID) {
    eng::Image* a = avatar.Get();
    if (!a) return;
    if (sprite && !UserID.empty()) {
        if (userID == UserID) {
            ShowPicture(a, std::move(sprite), defaultAvatar);
        } else if (leaderboarController) {
            // The row was reused for another player while the picture came.
            leaderboarController->CheckAvatarAgain(UserID, [row = eng::Ref<UILeaderboardUser>(this)](eng::SpritePtr s, const std::string& id) {
                if (auto* r = row.Get()) r->SetAvatar(std::move(s), id);
            });
        }
        return;
    }
    ShowPicture(a, nullptr, defaultAvatar);
}

// ---- One board --------------------------------------------------------------------------------

namespace {

// Tints for first, second and third place, in that order; SetUp picks one by place minus one.
const std::array<eng::Color, 3> kMedals = {eng::Color::Rgba8(255, 200, 60), eng::Color::Rgba8(200, 208, 228),
                                           eng::Color::Rgba8(214, 140, 84)};

// Builds the parts of a row, both for the player's own fixed row and for the pooled list rows. A
// caller may pass makeRow to attach its own kind of row component; it must return a valid one,
// since the result is filled in right away. An empty makeRow gives a plain UILeaderboardUser.
UILeaderboardUser* BuildRow(eng::GameObject* go, float width, const std::array<const char*, 3>& icons, eng::Color back,
                            const UILeaderboardViewController::RowMaker& makeRow) {
    eng::RectTransform::Of(go)->sizeDelta = {width, 124};
    eng::Image* bg = go->AddComponent<eng::Image>();
    bg->SetSprite("rounded");
    bg->color = back;
    UILeaderboardUser* row = makeRow ? makeRow(go) : go->AddComponent<UILeaderboardUser>();
    eng::Image* medal = AddImage(go, "Medal", "circle", kMedals[0]);
    // The decorative images take no touches, so they do not get in the way of the row or list
    // beneath.
    medal->raycastTarget = false;
    medal->rectTransform()->Place({0, 0.5f}, {76, 76}, {22, 0});
    row->imgInfo = medal;
    row->sprInfo = kMedals;
    row->txtIndex = AddText(go, "TextIndex", "", 40, Palette::Text);
    row->txtIndex->fontStyle = eng::FontStyle::Bold;
    // Centred over the medal, clear of the row's edge: a place of five digits shrinks to fit.
    row->txtIndex->rectTransform()->Place({0, 0.5f}, {108, 70}, {6, 0});
    row->txtIndex->resizeTextForBestFit = true;
    row->txtIndex->resizeTextMinSize = 24;
    row->txtIndex->resizeTextMaxSize = 40;
    eng::Image* avatar = AddImage(go, "Avatar", "icon_user", Palette::TextMuted);
    avatar->raycastTarget = false;
    avatar->preserveAspect = true;
    avatar->rectTransform()->Place({0, 0.5f}, {92, 92}, {130, 0});
    row->avatar = avatar;
    // Read back from the image just made, so ShowPicture can return to this icon after a player's
    // picture was shown.
    row->defaultAvatar = avatar->sprite;
    row->txtName = AddText(go, "TextName", "", 38, Palette::Text, eng::TextAnchor::MiddleLeft);
    row->txtName->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    row->txtName->resizeTextForBestFit = true;
    row->txtName->resizeTextMinSize = 20;
    row->txtName->resizeTextMaxSize = 30;  // names of every length at nearly one size
    // The name runs up to the first count's box (its right edge 20 + 2 x 150 + 44, 100 wide).
    const float countsWidth = 20 + 2 * 150 + 44 + 50;
    row->txtName->rectTransform()->Place({0, 0.5f}, {width - 240 - countsWidth - 10, 70}, {240, 0});
    const eng::Color iconColors[3] = {Palette::Accent, Palette::Accent, Palette::Positive};
    // In the order of the icons passed in. The loop puts them at -320, -170 and -20 from the right
    // edge, so the last value stands outermost.
    eng::Ref<eng::Text>* values[3] = {&row->txtCrown, &row->txtStar, &row->txtLevel};
    for (int i = 0; i < 3; ++i) {
        // Each count sits right-aligned before its icon, in columns of 150 from the right edge.
        const float right = -20 - 150.0f * static_cast<float>(2 - i);
        eng::Image* icon = AddImage(go, std::string("Icon") + std::to_string(i), icons[static_cast<size_t>(i)], iconColors[i]);
        icon->raycastTarget = false;
        icon->rectTransform()->Place({1, 0.5f}, {38, 38}, {right, 0});
        eng::Text* t = AddText(go, std::string("TextValue") + std::to_string(i), "", 34, Palette::Text, eng::TextAnchor::MiddleRight);
        t->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 18;
        t->resizeTextMaxSize = 34;
        t->rectTransform()->Place({1, 0.5f}, {100, 60}, {right - 44, 0});
        *values[i] = t;
    }
    // The loop names these TextValue0 to TextValue2; they get names of their own here, which also
    // tell the three apart in the object tree.
    row->txtCrown->gameObject()->SetName("TextCrown");
    row->txtStar->gameObject()->SetName("TextStar");
    row->txtLevel->gameObject()->SetName("TextLevel");
    return row;
}

// Maps the scores onto the three general count columns: crowns, stars, level. The fields are
// filled by position, so their order here has to match the declaration of LeaderboardRowData.
std::vector<LeaderboardRowData> ToRows(const std::vector<UserScore>& scores) {
    std::vector<LeaderboardRowData> rows;
    rows.reserve(scores.size());
    for (const UserScore& s : scores) rows.push_back({s.Id, s.Name, s.Crown, s.Star, s.Level});
    return rows;
}

// Finds the open popup by the name RegisterTemplate gives its root. Null when there is no popup
// manager or the popup is not found, so callers must check.
UILeaderboardController* PopupInScene() {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    eng::GameObject* o = popups ? popups->FindPopUp(UIPopUpManager::TemplateName(UILeaderboardController::TEMPLATE)) : nullptr;
    return o ? o->GetComponent<UILeaderboardController>() : nullptr;
}

}  // namespace

// Runs its body once, and only when the list exists. A call before Build has set mLoopListView
// leaves isInit false, so a later OnEnable or ShowRows can still do the work.
void UILeaderboardViewController::Init() {
    if (isInit || !mLoopListView) return;
    isInit = true;
    mLoopListView->InitListView(static_cast<int>(shown.size()),
                                [this](eng::LoopListView& v, int i) { return OnGetItemByIndex(v, i); });
}

void UILeaderboardViewController::OnEnable() {
    Init();
    // Crowns, stars and level may have changed while the view was hidden, so the own row is filled
    // again from the local totals. The place is the last one found.
    if (kind == ALL_PLAYERS) SetUpOwnRow(indexRank + 1, HighScoreManager::GetTotalCrown(), HighScoreManager::GetTotalStar(),
                                         ProfileManager::Instance()->Level());
    UpdateLogin();
}

// Lets the pictures go while the view is hidden. Callbacks still waiting are dropped with them.
void UILeaderboardViewController::OnDisable() { spriteDict.Clear(); }

// The own row and the sign-in button share one spot, so exactly one of them is shown. A view built
// without an own row has neither, and nothing happens.
void UILeaderboardViewController::UpdateLogin() {
    const bool logged = FacebookController::Instance()->IsLogged();
    if (auto* b = btnFacebook.Get()) b->gameObject()->SetActive(!logged);
    if (auto* own = userScore.Get()) own->gameObject()->SetActive(logged);
}

// Passes the session's picture directly and leaves the id empty, so the own row never starts a
// download.
void UILeaderboardViewController::SetUpOwnRow(int place, int a, int b, int c) {
    if (auto* own = userScore.Get())
        own->SetUp(place, "Me", std::to_string(a), std::to_string(b), std::to_string(c), "",
                   FacebookController::Instance()->UserAvatar, &spriteDict);
}

// Every path that changes the rows ends here. The rows are stored first because Init and the list
// callback both read shown.
void UILeaderboardViewController::ShowRows(std::vector<LeaderboardRowData> rows) {
    shown = std::move(rows);
    if (auto* t = txtEmpty.Get()) {
        t->gameObject()->SetActive(shown.empty());
        // answerMissing tells an unanswered request from a board that really has no entries; it
        // must be set before this runs.
        if (auto* term = t->gameObject()->GetComponent<eng::LocalizedText>())
            term->SetTerm(answerMissing ? "LEADERBOARD_UNAVAILABLE" : "LEADERBOARD_EMPTY");
    }
    if (!mLoopListView) return;
    if (!isInit) {
        // InitListView already receives the new count, so the update below is needed only for a
        // list that exists.
        Init();
        return;
    }
    mLoopListView->SetListItemCount(static_cast<int>(shown.size()), false);
    // A new set of rows can have the same count as the old one, so the visible items are redrawn
    // in any case.
    mLoopListView->RefreshAllShownItem();
}

// The list asks for rows as they scroll into view and gets null for an index outside shown. Items
// are reused from the pool, so SetUp has to rewrite them fully. Index 0 is shown as place 1; in
// the friends view that is the place among friends.
eng::LoopListItem* UILeaderboardViewController::OnGetItemByIndex(eng::LoopListView& listView, int index) {
    if (index < 0 || static_cast<size_t>(index) >= shown.size()) return nullptr;
    eng::LoopListItem* item = listView.NewListViewItem(itemPool);
    item->IsInitHandlerCalled = true;
    if (auto* row = item->gameObject()->GetComponent<UILeaderboardUser>()) {
        const LeaderboardRowData& d = shown[static_cast<size_t>(index)];
        row->SetUp(index + 1, d.name, std::to_string(d.a), std::to_string(d.b), std::to_string(d.c), d.id, nullptr, &spriteDict);
    }
    return item;
}

// Takes a snapshot from the event, or falls back to the cached scores when there is none, when it
// cannot be parsed or when it holds no rows. An empty sender is the regular way to ask for the
// cache, as the popup does when it first opens.
void UILeaderboardViewController::GetLeaderboard(const EventParam& sender) {
    // Parsing and loading may finish out of order. If call 1 reads the cache and call 2 brings a
    // snapshot, serial_ is 2 by the time the cache answers, so call 1's result is dropped rather
    // than replacing the newer rows.
    const int serial = ++serial_;
    eng::Ref<UILeaderboardViewController> self(this);
    auto fromCache = [self, serial] {
        LeaderboardStore::LoadScores([self, serial](ScoreRows cached) {
            if (auto* v = self.Get(); v && v->serial_ == serial) v->ApplyTotal(cached);
        });
    };
    const auto* snapshot = std::any_cast<std::shared_ptr<const eng::DbSnapshot>>(&sender);
    if (!snapshot || !*snapshot) {
        fromCache();
        return;
    }
    LeaderboardStore::ParseScores(*snapshot, [self, serial, fromCache](ScoreRows rows) {
        auto* v = self.Get();
        if (!v || v->serial_ != serial) return;
        if (!rows || rows->empty()) {
            fromCache();
            return;
        }
        // Only parsed lists with at least one row are saved, so a bad or empty answer never
        // overwrites the cached scores.
        LeaderboardStore::SaveScores(rows);
        v->ApplyTotal(rows);
    });
}

// Accepts null as an empty list. In that case the earlier top rows and place are kept, and those
// rows are shown again.
void UILeaderboardViewController::ApplyTotal(ScoreRows rows) {
    userScoresList = rows ? rows : std::make_shared<const std::vector<UserScore>>();
    // Published before the friends view is rebuilt, because that view looks up its scores in this
    // static list.
    UILeaderboardController::listAllUserScores = userScoresList;
    if (auto* popup = PopupInScene()) popup->CreateLeaderboardFriends();
    const std::vector<UserScore>& list = *userScoresList;
    if (!list.empty()) {
        // A negative setting counts as 0, and a short list limits the copy: with 100 allowed and
        // 30 scores, 30 rows are taken.
        const size_t max = static_cast<size_t>(std::max(0, GameManager::GameConfig().MaxLeaderboardShow));
        userScoreTop.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(max, list.size())));
        // Searched in the whole list, not just the top. With 100 rows shown, a player at index 249
        // is not among them, yet the own row reads 250. When the player is not found, the last
        // known place stays.
        const int found = LeaderboardRows::PositionOf(list, FacebookController::Instance()->UserID(), &UserScore::Id);
        if (found >= 0) indexRank = found;
        SetUpOwnRow(indexRank + 1, HighScoreManager::GetTotalCrown(), HighScoreManager::GetTotalStar(),
                    ProfileManager::Instance()->Level());
    }
    ShowRows(ToRows(userScoreTop));
}

// A sender holding a list of ids is a fresh answer and is saved; any other sender means reading
// the saved list. A failed save or an unreadable list is only logged, and the player's own row is
// shown in any case.
void UILeaderboardViewController::GetLeaderboardFriends(const EventParam& sender) {
    std::vector<std::string> ids;
    const auto* given = std::any_cast<std::vector<std::string>>(&sender);
    const eng::SaveSetting& setting = GameManager::es2Setting();
    if (given) {
        ids = *given;
        if (!eng::SaveStore::Save(FRIENDS_KEY, eng::Json::ToText(UserFriendIDList{ids}), setting))
            eng::Log::Error("[Leaderboard] The friends list could not be saved");
    } else if (eng::SaveStore::HasKey(FRIENDS_KEY, setting)) {
        eng::LoadResult r = eng::SaveStore::Load(FRIENDS_KEY, setting);
        auto parsed = r.ok() ? eng::Json::FromText<UserFriendIDList>(r.text) : eng::Json::Result<UserFriendIDList>{};
        if (parsed.ok()) ids = std::move(parsed.value.userFriendIDS);
        else eng::Log::Error("[Leaderboard] The cached friends list cannot be read");
    }
    userScoreTop.clear();
    // Goes in first: its id is used below to leave the player out of the friends, and the stable
    // sort relies on this position.
    userScoreTop.push_back(ProfileManager::Instance()->GetUserScore());
    // Maps each friend to a slot in found, so the full list is walked only once. emplace ignores
    // repeats: with own id A, the ids B, A, B, C give B slot 0 and C slot 1.
    std::unordered_map<std::string, size_t> wanted;
    for (const std::string& id : ids)
        if (!id.empty() && id != userScoreTop[0].Id) wanted.emplace(id, wanted.size());
    std::vector<std::optional<UserScore>> found(wanted.size());
    if (const ScoreRows& all = UILeaderboardController::listAllUserScores; all && !wanted.empty())
        for (const UserScore& s : *all)
            if (auto it = wanted.find(s.Id); it != wanted.end() && !found[it->second]) found[it->second] = s;
    // Walks the ids rather than the map, whose order is not defined. Each id is erased after use,
    // so a repeated friend gets one row.
    for (const std::string& id : ids) {
        auto it = wanted.find(id);
        if (it == wanted.end()) continue;
        if (found[it->second]) {
            userScoreTop.push_back(*found[it->second]);
        } else {
            UserScore placeholder;  // a friend without a row: no name, no crowns, level 1
            placeholder.Id = id;
            userScoreTop.push_back(placeholder);
        }
        wanted.erase(it);
    }
    // Most crowns first. Equal crowns keep their order, so the player stands ahead of friends with
    // the same count: own 5, B 7 and C 5 become B, own, C.
    std::stable_sort(userScoreTop.begin(), userScoreTop.end(),
                     [](const UserScore& a, const UserScore& b) { return a.Crown > b.Crown; });
    ShowRows(ToRows(userScoreTop));
}

// Puts one board together: the optional own row with its sign-in button, the recycled list and the
// text for an empty board. The parts are set after the component is added, so the view's methods
// have to cope with missing ones.
UILeaderboardViewController* UILeaderboardViewController::Build(eng::GameObject* parent, const std::string& name, int kind,
                                                                const std::string& itemPool,
                                                                const std::array<const char*, 3>& icons, bool ownRow,
                                                                RowMaker makeRow) {
    constexpr float kWidth = 900;
    eng::GameObject* root = Node(parent, name);
    eng::RectTransform::Of(root)->Stretch(0, 0, 0, 0);
    auto* view = root->AddComponent<UILeaderboardViewController>();
    view->kind = kind;
    view->itemPool = itemPool;
    // Room kept above the list for the own row: 124 high, 6 from the top and 20 of space make 150.
    const float top = ownRow ? 150 : 0;
    if (ownRow) {
        eng::GameObject* own = Node(root, "UserScore");
        eng::RectTransform::Of(own)->Place({0.5f, 1}, {kWidth, 124}, {0, -6});
        view->userScore = BuildRow(own, kWidth, icons, Palette::AccentDark, makeRow);
        eng::Button* login = AddButton(root, "ButtonFacebook", "", {kWidth, 124}, Palette::Accent);
        eng::RectTransform::Of(login->gameObject())->Place({0.5f, 1}, {kWidth, 124}, {0, -6});
        auto* label = login->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("LEADERBOARD_SIGN_IN");
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 24;
        label->resizeTextMaxSize = 40;
        login->onClick.AddListener([] {
            SoundManager::Instance()->PlayButtonSound();
            FacebookController::Instance()->SignIn();
        });
        view->btnFacebook = login;
    }
    eng::GameObject* list = Node(root, "List");
    eng::RectTransform::Of(list)->Stretch(0, 20, 0, top);
    eng::GameObject* viewport = Node(list, "Viewport");
    eng::GameObject* content = Node(viewport, "Content");
    eng::RectTransform::Of(viewport)->Stretch();
    viewport->AddComponent<eng::RectMask2D>();
    viewport->AddComponent<eng::Image>()->color = {1, 1, 1, 0};
    auto* scroll = list->AddComponent<eng::ScrollRect>();
    scroll->viewport = eng::RectTransform::Of(viewport);
    scroll->content = eng::RectTransform::Of(content);
    auto* loop = list->AddComponent<eng::LoopListView>();
    loop->itemSpacing = 14;
    loop->paddingStart = 10;
    // The template runs after Build has returned, so it holds its own copy of the array. The copy
    // still points at the caller's strings, so those must outlive the list; the callers here pass
    // literals.
    std::array<const char*, 3> rowIcons = icons;
    loop->AddTemplate(itemPool, [rowIcons, itemPool, makeRow](eng::GameObject* p) {
        eng::GameObject* go = Node(p, itemPool);
        go->AddComponent<eng::LoopListItem>();
        BuildRow(go, kWidth, rowIcons, Palette::PanelLight, makeRow);
        return go;
    });
    view->mLoopListView = loop;
    eng::Text* empty = AddText(root, "TextEmpty", "", 38, Palette::TextMuted);
    empty->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("LEADERBOARD_EMPTY");
    // Shifted down by half of the reserved height, which centres the text in the list's part of
    // the view.
    empty->rectTransform()->Place({0.5f, 0.5f}, {820, 200}, {0, -top / 2});
    view->txtEmpty = empty;
    return view;
}

// ---- The popup --------------------------------------------------------------------------------

void UILeaderboardController::Start() {
    UIPopUp::Start();
    // Muted, because this sets up the first tab rather than answering a tap.
    ChangeTabView(currentIndex, true);
}

void UILeaderboardController::OnEnable() {
    // On first opening, both views are filled from saved data, so there is something to show
    // before the server answers.
    if (!created_) {
        created_ = true;
        if (auto* v = leaderboardTotal.Get()) v->GetLeaderboard({});
        CreateLeaderboardFriends();
    }
    UIPopUp::OnEnable();
    auto* bus = EventDispatcher::Instance();
    // The listeners are in place before the scores are requested below, so even a quick answer
    // finds them.
    bus->RegisterListener(EventID::GetLeaderboardTotal, EventCallback::Of(this, &UILeaderboardController::GetLeaderboardTotal));
    bus->RegisterListener(EventID::GetLeaderboardFriends, EventCallback::Of(this, &UILeaderboardController::GetLeaderboardFriends));
    // The request is made only while this flag is unset; later openings rely on the stored scores.
    // The loading screen put up here is taken down by GetLeaderboardTotal.
    if (!isGetLeaderBoardData) {
        isGetLeaderBoardData = true;
        FirebaseController::Instance()->GetLeaderboard();
        LoadingScreen::Instance()->OnLoadingScreen();
    }
}

void UILeaderboardController::OnDisable() {
    // The dispatcher may already be gone at shutdown, and there is then nothing to remove the
    // listeners from.
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener(EventID::GetLeaderboardTotal, EventCallback::Of(this, &UILeaderboardController::GetLeaderboardTotal));
    bus->RemoveListener(EventID::GetLeaderboardFriends, EventCallback::Of(this, &UILeaderboardController::GetLeaderboardFriends));
}

void UILeaderboardController::UpdateView() {
    for (auto* v : {leaderboardTotal.Get(), leaderboardFriends.Get()})
        if (v) v->UpdateLogin();
}

void UILeaderboardController::GetLeaderboardTotal(const EventParam& sender) {
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
    if (auto* v = leaderboardTotal.Get()) {
        const auto* snapshot = std::any_cast<std::shared_ptr<const eng::DbSnapshot>>(&sender);
        // Set before the call below, which can lead to ShowRows, where it picks the text for an
        // empty board.
        v->answerMissing = !snapshot || !*snapshot;
        v->GetLeaderboard(sender);
    }
}

void UILeaderboardController::GetLeaderboardFriends(const EventParam& sender) {
    eng::Log::Info("UILeaderboardController->GetLeaderboardFriends: ");
    if (auto* v = leaderboardFriends.Get()) v->GetLeaderboardFriends(sender);
}

void UILeaderboardController::CreateLeaderboardFriends() {
    // The empty sender makes the view use the saved friend ids, matched against the newest list of
    // all scores.
    if (auto* v = leaderboardFriends.Get()) v->GetLeaderboardFriends({});
}

// Index 0 is all players and 1 is friends. Any other index leaves the tabs and currentIndex as
// they are.
void UILeaderboardController::ChangeTabView(int index, bool muteSound) {
    if (!muteSound) SoundManager::Instance()->PlayButtonSound();
    if (index < 0 || index > 1) return;
    for (int i = 0; i < 2; ++i) {
        const bool active = i == index;
        if (auto* v = tabView[static_cast<size_t>(i)].Get()) v->SetActive(active);
        if (auto* t = textTabView[static_cast<size_t>(i)].Get()) t->color = active ? colorTextActive : colorTextDisable;
        if (auto* img = imgTab[static_cast<size_t>(i)].Get()) img->color = active ? sprTabActive : sprTabDisable;
    }
    currentIndex = index;
}

// May be called repeatedly; only the first call registers. The popup itself is built when the
// template is used.
void UILeaderboardController::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, UIPopUpManager::TemplateName(TEMPLATE));
        auto* popup = root->AddComponent<UILeaderboardController>();
        eng::Image* panel = PopUpLook::Panel(root, {1000, 1640}, ScriptLocalization::Get("LEADERBOARD"));
        eng::GameObject* p = panel->gameObject();
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        popup->colorTextActive = Palette::Text;
        popup->colorTextDisable = Palette::TextMuted;
        popup->sprTabActive = Palette::Accent;
        popup->sprTabDisable = Palette::PanelDark;
        const char* terms[2] = {"ALL_PLAYERS", "FRIENDS"};
        for (int i = 0; i < 2; ++i) {
            eng::Button* tab = AddButton(p, std::string("Tab") + std::to_string(i), "", {440, 100}, Palette::PanelDark);
            // Tabs 440 wide, centred at -225 and 225, leave a gap of 10 between them.
            eng::RectTransform::Of(tab->gameObject())->Place({0.5f, 1}, {440, 100}, {i == 0 ? -225.0f : 225.0f, -215});
            auto* label = tab->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
            label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(terms[i]);
            popup->textTabView[static_cast<size_t>(i)] = label;
            popup->imgTab[static_cast<size_t>(i)] = tab->gameObject()->GetComponent<eng::Image>();
            // Holds a Ref rather than the bare pointer, so a tap after the popup is gone does
            // nothing.
            tab->onClick.AddListener([ref = eng::Ref<UILeaderboardController>(popup), i] {
                if (auto* x = ref.Get()) x->OnButtonChangeView(i);
            });
        }
        eng::GameObject* views = Node(p, "Views");
        // The panel is 1000 wide, and 50 off each side leaves the 900 that Build uses for its
        // rows.
        eng::RectTransform::Of(views)->Stretch(50, 40, 50, 335);
        auto* total = UILeaderboardViewController::Build(views, "ViewTotal", UILeaderboardViewController::ALL_PLAYERS,
                                                          UILeaderboardViewController::ITEM_POOL,
                                                          {"icon_crown", "icon_star", "icon_user"}, true);
        auto* friends = UILeaderboardViewController::Build(views, "ViewFriends", UILeaderboardViewController::FRIENDS,
                                                            UILeaderboardViewController::ITEM_POOL,
                                                            {"icon_crown", "icon_star", "icon_user"}, false);
        popup->leaderboardTotal = total;
        popup->leaderboardFriends = friends;
        popup->tabView = {total->gameObject(), friends->gameObject()};
        // Matches the first tab, so the two views are not shown on top of each other before Start
        // sets the tabs.
        friends->gameObject()->SetActive(false);
        return root;
    });
}

// ---- Home card --------------------------------------------------------------------------------

void UIHomeLeaderboardUser::SetUp(const std::string& rank, const UserScore& userScore) {
    if (auto* t = txtIndex.Get()) t->text = rank;
    if (auto* t = txtCrown.Get()) t->text = std::to_string(userScore.Crown);
    if (auto* t = txtStar.Get()) t->text = std::to_string(userScore.Star);
    ShowPicture(imgAvatar.Get(), nullptr, defaultAvatar);
    avatars_.GetAvatar(userScore.Id, [self = eng::Ref<UIHomeLeaderboardUser>(this)](eng::SpritePtr s, const std::string&) {
        if (auto* row = self.Get(); row && s) ShowPicture(row->imgAvatar.Get(), std::move(s), row->defaultAvatar);
    });
}

// For the signed-in player when no entry in the scores is found: the counts come from the local
// totals instead.
void UIHomeLeaderboardUser::SetUp(const std::string& rank, eng::SpritePtr picture) {
    ShowPicture(imgAvatar.Get(), std::move(picture), defaultAvatar);
    if (auto* t = txtIndex.Get()) t->text = rank;
    if (auto* t = txtCrown.Get()) t->text = std::to_string(HighScoreManager::GetTotalCrown());
    if (auto* t = txtStar.Get()) t->text = std::to_string(HighScoreManager::GetTotalStar());
}

// Updates once before listening, because a sign-in may have happened while the card was disabled.
void UIHomeLeaderboard::OnEnable() {
    UpdateUIFB();
    EventDispatcher::Instance()->RegisterListener(EventID::FacebookIsLoggedIn, EventCallback::Of(this, &UIHomeLeaderboard::UpdateUIFB));
}

void UIHomeLeaderboard::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::FacebookIsLoggedIn, EventCallback::Of(this, &UIHomeLeaderboard::UpdateUIFB));
}

void UIHomeLeaderboard::UpdateUIFB(const EventParam&) {
    const bool logged = FacebookController::Instance()->IsLogged();
    if (auto* f = facebook.Get()) f->SetActive(!logged);
    if (auto* c = userContainer.Get()) c->SetActive(logged);
    if (logged) DisplayUserRanking();
}

// Compares version numbers each frame, so newly saved scores reach the card without an event.
// While the ranking is hidden, the version is only noted; signing in reloads it through
// UpdateUIFB.
void UIHomeLeaderboard::Update() {
    if (shownVersion_ == LeaderboardStore::ScoresVersion()) return;
    if (auto* c = userContainer.Get(); c && c->activeSelf()) DisplayUserRanking();
    else shownVersion_ = LeaderboardStore::ScoresVersion();
}

void UIHomeLeaderboard::DisplayUserRanking() {
    // Noted before loading: if scores are saved while the load runs, the version differs again and
    // the next Update starts another load. The serial then discards the older result.
    shownVersion_ = LeaderboardStore::ScoresVersion();
    const int serial = ++serial_;
    LeaderboardStore::LoadScores([self = eng::Ref<UIHomeLeaderboard>(this), serial](ScoreRows rows) {
        if (auto* card = self.Get(); card && card->serial_ == serial) card->ShowRanking(rows);
    });
}

// Shows the player among their neighbours, or, when the scores are missing or lack the player, a
// single cell with a question mark and the local totals.
void UIHomeLeaderboard::ShowRanking(const ScoreRows& rows) {
    const int k = rows ? LeaderboardRows::PositionOf(*rows, FacebookController::Instance()->UserID(), &UserScore::Id) : -1;
    if (k >= 0) {
        // These are positions from 0, so position 6 is shown as 7. There must not be more of them
        // than userList has cells, as they are matched one to one.
        std::vector<int> chosen = LeaderboardRows::NeighbourPositions(k, static_cast<int>(rows->size()));
        for (size_t i = 0; i < chosen.size(); ++i)
            if (auto* row = userList[i].Get()) {
                row->gameObject()->SetActive(true);
                row->SetUp(std::to_string(chosen[i] + 1), (*rows)[static_cast<size_t>(chosen[i])]);
            }
        return;
    }
    if (auto* row = userList[0].Get()) {
        row->gameObject()->SetActive(true);
        row->SetUp("?", FacebookController::Instance()->UserAvatar);
    }
    for (size_t i = 1; i < userList.size(); ++i)
        if (auto* row = userList[i].Get()) row->gameObject()->SetActive(false);
}

// Serves both the open button and the sign-in button: a signed-in player gets the full board,
// anyone else the sign-in.
void UIHomeLeaderboard::OnButtonClick() {
    SoundManager::Instance()->PlayButtonSound();
    if (FacebookController::Instance()->IsLogged()) {
        if (auto* board = UIBoardHomeController::Instance()) board->OnButtonLeaderboard();
    } else {
        FacebookController::Instance()->SignIn();
    }
}

eng::GameObject* UIHomeLeaderboard::Build(eng::GameObject* parent, float width) {
    eng::Image* panel = AddPanel(parent, "UILeaderboard", {width, 330}, Palette::Panel);
    eng::GameObject* root = panel->gameObject();
    auto* card = root->AddComponent<UIHomeLeaderboard>();
    eng::Image* trophy = AddImage(root, "Icon", "icon_trophy", Palette::Accent);
    trophy->raycastTarget = false;
    trophy->rectTransform()->Place({0, 1}, {64, 64}, {40, -22});
    eng::Text* title = AddText(root, "TextTitle", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    title->fontStyle = eng::FontStyle::Bold;
    title->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("LEADERBOARD");
    title->rectTransform()->Place({0, 1}, {500, 70}, {120, -20});
    eng::Button* open = AddButton(root, "ButtonOpen", "", {220, 84}, Palette::PanelLight);
    eng::RectTransform::Of(open->gameObject())->Place({1, 1}, {220, 84}, {-24, -16});
    auto* openLabel = open->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    openLabel->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("OPEN");
    openLabel->resizeTextForBestFit = true;
    openLabel->resizeTextMinSize = 22;
    openLabel->resizeTextMaxSize = 36;
    open->onClick.AddListener([ref = eng::Ref<UIHomeLeaderboard>(card)] {
        if (auto* c = ref.Get()) c->OnButtonClick();
    });

    eng::GameObject* users = Node(root, "Users");
    eng::RectTransform::Of(users)->Stretch(20, 16, 20, 116);
    card->userContainer = users;
    // The 40 is the container's margin of 20 on each side. A card 1000 wide gives cells of 320,
    // with boxes 304 wide starting at 8, 328 and 648, so 16 lies between neighbours.
    const float cell = (width - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        eng::Image* bg = AddImage(users, "User" + std::to_string(i), "rounded", Palette::PanelDark);
        bg->rectTransform()->Place({0, 0.5f}, {cell - 16, 190}, {cell * static_cast<float>(i) + 8, 0});
        eng::GameObject* go = bg->gameObject();
        auto* row = go->AddComponent<UIHomeLeaderboardUser>();
        row->txtIndex = AddText(go, "TextIndex", "", 40, Palette::Accent);
        row->txtIndex->fontStyle = eng::FontStyle::Bold;
        row->txtIndex->rectTransform()->Place({0, 1}, {90, 60}, {8, -14});
        eng::Image* avatar = AddImage(go, "Avatar", "icon_user", Palette::TextMuted);
        avatar->raycastTarget = false;
        avatar->preserveAspect = true;
        avatar->rectTransform()->Place({0.5f, 1}, {100, 100}, {0, -12});
        row->imgAvatar = avatar;
        row->defaultAvatar = avatar->sprite;
        eng::Image* crown = AddImage(go, "IconCrown", "icon_crown", Palette::Accent);
        crown->rectTransform()->Place({0.5f, 0}, {36, 36}, {-cell / 4 - 30, 34});
        row->txtCrown = AddText(go, "TextCrown", "", 32, Palette::Text, eng::TextAnchor::MiddleLeft);
        row->txtCrown->rectTransform()->Place({0.5f, 0}, {80, 50}, {-cell / 4 + 30, 34});
        eng::Image* star = AddImage(go, "IconStar", "icon_star", Palette::Accent);
        star->rectTransform()->Place({0.5f, 0}, {36, 36}, {cell / 4 - 30, 34});
        row->txtStar = AddText(go, "TextStar", "", 32, Palette::Text, eng::TextAnchor::MiddleLeft);
        row->txtStar->rectTransform()->Place({0.5f, 0}, {80, 50}, {cell / 4 + 30, 34});
        // Cells stay hidden until ShowRanking has something to put in them.
        go->SetActive(false);
        card->userList[static_cast<size_t>(i)] = row;
    }

    eng::GameObject* login = Node(root, "Facebook");
    // Covers the same area as the user cells; UpdateUIFB shows one of the two according to the
    // sign-in state.
    eng::RectTransform::Of(login)->Stretch(20, 16, 20, 116);
    eng::Text* hint = AddText(login, "TextHint", "", 34, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    hint->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("LEADERBOARD_SIGN_IN");
    hint->rectTransform()->Place({0, 0.5f}, {width - 380, 120}, {20, 0});
    eng::Button* signIn = AddButton(login, "ButtonSignIn", "", {280, 110}, Palette::Accent);
    eng::RectTransform::Of(signIn->gameObject())->Place({1, 0.5f}, {280, 110}, {-10, 0});
    // One line that shrinks where "Sign in" is long, clear of the hint at its left.
    signIn->gameObject()->FindChild("Text")->GetComponent<eng::Text>()->fontSize = 40;
    PopUpLook::FitLabel(signIn, "SIGN_IN", 28);
    signIn->onClick.AddListener([ref = eng::Ref<UIHomeLeaderboard>(card)] {
        if (auto* c = ref.Get()) c->OnButtonClick();
    });
    card->facebook = login;
    card->UpdateUIFB();  // it was enabled before its parts were set
    return root;
}

}  // namespace Velmoor::Tambrel
