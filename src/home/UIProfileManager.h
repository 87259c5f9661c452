#pragma once
// The profile panel of the settings tab: the player's name ("Guest" until signed in), the totals
// of stars, crowns, wins and unlocked songs, and the experience towards the next level. The
// sign-in button shows only while the social network is signed out.
#include "core/EventID.h"
#include "platform/engine/GameObject.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIProfileManager : public eng::Component {
public:
    eng::Ref<eng::Text> m_txtName, m_txtStar, m_txtCrown, m_txtWin, m_txtSongUnlocked, m_txtExp, m_txtLevel;
    eng::Ref<eng::Slider> m_imgExp;
    eng::Ref<eng::Button> m_btnLoginFB;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void RefreshDisplay();
    void OnButtonLoginFB();

    // Builds the panel under a parent; returns it (placed by the caller).
    static UIProfileManager* Build(eng::GameObject* parent);

private:
    void OnProfileChanged(const EventParam&) { RefreshDisplay(); }
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
