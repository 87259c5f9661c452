#pragma once
// The login panel (its log-in buttons show while logged out, its log-out button while logged
// in; it opens the account-sync popup) and the home card whose button logs in.
#include <string>
#include <vector>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIFacebook : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> btnLogin;
    eng::Ref<eng::GameObject> btnLogOut;  // may be unset
    std::string accountSync;              // the account-sync popup's template
    // Optional: the signed-in player's name and picture, refreshed with the buttons.
    eng::Ref<eng::Text> txtName;
    eng::Ref<eng::Image> imgAvatar;

    static UIFacebook* Instance() { return s_instance.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void UpdateUI();
    void OnButtonSignInFB();
    void OnButtonSignOutFB();
    void GetUserDatabaseFromFirebase(const EventParam& sender);

    // Opens the account-sync popup with the cloud copy's JSON text ("{}" when empty), through
    // the login panel's template when there is a panel, else the built-in one.
    static void OpenAccountSync(const std::string& cloudJson);

    // The account card of the home screen, named "UIAccount": a sign-in card (its button runs
    // UIHomeFacebook) while logged out; the player's name with "Friends" and "Sign out" while
    // logged in.
    static UIFacebook* Build(eng::GameObject* parent);

private:
    void OnSignInFB(const EventParam&) { UpdateUI(); }
    bool started_ = false;
    void OnSignOutFB(const EventParam&) { UpdateUI(); }
    static inline eng::Ref<UIFacebook> s_instance;
};

class UIHomeFacebook : public eng::Component {
public:
    void OnButtonLogin();
};

}  // namespace Velmoor::Tambrel
