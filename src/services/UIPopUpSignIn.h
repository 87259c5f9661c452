#pragma once
// The sign-in screen of the shared server's accounts: a player name and a password, then "Sign
// in" or "Create account", or the guest account of this install. Errors show under the fields;
// the password is masked, never logged, and cleared from the field once sent or when the screen
// closes.
#include <string>

#include "core/UIPopUp.h"
#include "platform/sdk/SocialProvider.h"

namespace eng {
class Button;
class InputField;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopUpSignIn : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_SignIn";

    eng::Ref<eng::InputField> inputName, inputPassword;
    eng::Ref<eng::Text> txtError;
    eng::Ref<eng::Button> btnSignIn, btnCreateAccount, btnGuest;

    // Opens the screen through the scene's popup manager; null when the scene has none.
    static UIPopUpSignIn* Open();
    static void RegisterTemplate();
    // The text the player reads for a failed sign-in, sign-up or invite.
    static std::string ErrorText(const std::string& code);

    void OnButtonSignIn() { Submit(false); }
    void OnButtonCreateAccount() { Submit(true); }
    void OnButtonGuest();
    bool IsBusy() const { return busy_; }

    void UpdateView() override;
    void OnDisable() override;

private:
    void Submit(bool createAccount);
    void OnResult(const eng::SocialResult& result);
    void ShowError(const std::string& text);
    void SetBusy(bool busy);
    bool busy_ = false;
};

}  // namespace Velmoor::Tambrel
