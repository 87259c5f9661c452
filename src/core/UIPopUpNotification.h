#pragma once
// The notice popups: a title, a text and an action that runs when the notice closes, however it
// is closed. One shows its labels as rich text, the other as plain text.
#include <functional>
#include <string>

#include "core/UIPopUp.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UIPopUpNotification : public UIPopUp {
public:
    eng::Ref<eng::Text> txtTitle;
    eng::Ref<eng::Text> txtDescription;
    std::function<void()> actionConfirm;

    void SetUp(const std::string& title, const std::string& description, std::function<void()> action);
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;
};

class UIPopUpNotificationPlain : public UIPopUpNotification {};

// The look of the two notices, registered under the manager's template paths.
void BuildNotificationTemplate(eng::GameObject* root, UIPopUpNotification* popup, bool richText);

}  // namespace Velmoor::Tambrel
