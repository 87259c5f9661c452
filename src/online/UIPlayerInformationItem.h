#pragma once
// One player card of the waiting room: picture, name, wins and losses, and for 3 s the quick
// chat its player sent (an animation or a short text in a bubble).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Text;
class Image;
class Animator;
}  // namespace eng

namespace Velmoor::Tambrel {

struct PlayerSync;
class OnlineBot;

class UIPlayerInformationItem : public eng::Component {
public:
    int Id = -1;  // the actor number shown, -1 for an empty card
    float timeDisplayChat = 3;
    float countDown = 0;
    bool isShowingChat = false;

    eng::SpritePtr avatarDefault;
    eng::Ref<eng::Text> txtName, txtWin, txtLose, txtChat;
    eng::Ref<eng::Image> avatar;
    eng::Ref<eng::Animator> chatAnimation;  // inside the bubble; the bubble is its parent
    eng::Ref<eng::GameObject> chatBubble;
    eng::Ref<eng::GameObject> recordLabels;  // "Wins" and "Losses", hidden on an empty card
    std::vector<std::string> animationNames;
    std::vector<std::string> txtChatContents;

    // entry: the room's player shown, or none for an empty card. A sprite given wins over the
    // profile picture of AvatarURL (the player's social id), which wins over the guest picture.
    void SetUp(const PlayerSync* entry, const std::string& name, const std::string& win, const std::string& lose,
               const eng::SpritePtr& sprite, const std::string& AvatarURL);
    void SetUp(const std::shared_ptr<OnlineBot>& bot);
    void OnChat(int indexIcon);
    void Update() override;

    // Settings: the social network's picture base ("<base>/<id>/picture?type=large"; empty: the
    // shared server's account pictures when there is one) and the portrait service of the bots
    // ("<base>api/portraits/men/N.jpg"; empty: bots keep a drawn portrait).
    static inline std::string GraphBaseUrl;
    static inline std::string PortraitBaseUrl;
    static std::string ProfilePictureUrl(const std::string& userId);
    static std::string BotPortraitUrl(bool isMen, int number);
    // A peer's social id may go into an address: digits (of a decimal or hexadecimal id) only,
    // capped in length.
    static bool IsSafeUserId(const std::string& userId);
    // A peer's nickname as shown: no control characters or markup effect, at most kMaxNameChars
    // characters (whole UTF-8 sequences).
    static std::string PlainName(const std::string& name);
    static constexpr size_t kMaxNameChars = 24;
    static constexpr uint64_t kMaxPictureBytes = 512u * 1024;
    static constexpr int kMaxPictureSide = 1024;
    // Decodes a downloaded picture: none when it is not a picture or is larger than
    // kMaxPictureSide on a side (checked in its header, before decoding).
    static eng::SpritePtr DecodePicture(const std::string& bytes);
    // GETs a picture (size-capped) and hands over its sprite, or none with the error text.
    static void DownloadPicture(const std::string& url, std::function<void(eng::SpritePtr, const std::string&)> done);

private:
    void StartProfileDownload(const std::string& userId);
    void StartPortraitDownload(const std::shared_ptr<OnlineBot>& bot);
};

}  // namespace Velmoor::Tambrel
