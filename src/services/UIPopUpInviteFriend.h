#pragma once
// The friends dialog: a friend's player name and "Invite" (both then list each other), the result
// under the field, and the friends so far.
#include <string>
#include <vector>

#include "core/UIPopUp.h"

namespace eng {
class Button;
class InputField;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopUpInviteFriend : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_InviteFriend";
    // Names shown in the list at most; the rest are counted.
    static constexpr size_t MAX_SHOWN = 8;

    eng::Ref<eng::InputField> inputName;
    eng::Ref<eng::Text> txtStatus, txtFriends;
    eng::Ref<eng::Button> btnInvite;

    static UIPopUpInviteFriend* Open();
    static void RegisterTemplate();

    void OnButtonInvite();
    // Reads the friends again into the list.
    void RefreshFriends();
    bool IsBusy() const { return busy_; }

    void UpdateView() override;

private:
    void ShowStatus(const std::string& text, bool ok);
    void ShowFriends(bool ok, const std::vector<std::string>& names);
    bool busy_ = false;
};

}  // namespace Velmoor::Tambrel
