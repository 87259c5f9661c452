#pragma once
// The settings tab: the sound switch, the listen mode, the language, links to more games and to
// the store page, inviting friends, and signing in or out of the social network; the profile
// panel sits above them. The switches are stored at once.
#include <array>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UISettingViewController : public eng::Component {
public:
    // The share of the sound setting the menus play at.
    static constexpr float VOLUME_FACTOR = 0.8f;

    eng::Ref<eng::Image> imgSound;
    std::array<eng::SpritePtr, 2> sprSound{};  // 0 off, 1 on
    eng::Ref<eng::Text> txtSoundStatus, txtListenMode, txtLanguage;
    std::string languagePopUp;
    eng::Ref<eng::GameObject> btnSignIn, btnSignOut;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetUpSoundStatus(int status);
    void OnButtonSound();
    void OnButtonListenMode();
    void OnButtonLanguage();
    void OnButtonMoreGame();
    void OnButtonRateUs();
    void OnButtonInviteFriends();
    void OnButtonFBSignIn();
    void OnButtonFBSignOut();

    // Builds the tab's contents (the profile panel, then the rows) under its root.
    static UISettingViewController* Build(eng::GameObject* root);

private:
    void ShowSound(int status);
    void ShowListenMode(int mode);
    void ShowLanguage();
    void UpdateSignIn();
    void OnSignChanged(const EventParam&) { UpdateSignIn(); }
    int languageListener_ = 0;
};

}  // namespace Velmoor::Tambrel
