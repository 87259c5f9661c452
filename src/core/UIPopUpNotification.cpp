/*
 * Fills, closes and builds the notice popup. The manager opens a copy and calls SetUp; closing
 * hides it through the base class, lowers the manager's flag and then runs the stored action once.
 */
#include "core/UIPopUpNotification.h"

#include "core/UIPopUpManager.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

void UIPopUpNotification::SetUp(const std::string& title, const std::string& description, std::function<void()> action) {
    if (auto* t = txtTitle.Get()) t->text = title;
    if (auto* t = txtDescription.Get()) t->text = description;
    actionConfirm = std::move(action);
}

void UIPopUpNotification::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    // Lowered before the action runs: if the action opens another notice, the flag that opening
    // raises must stay up.
    if (auto* manager = UIPopUpManager::Instance()) manager->isShowNotifi = false;
    // Taken out before it runs: the action may open this notice again with a new one.
    auto action = std::move(actionConfirm);
    // A moved-from std::function has no specified content, so it is emptied explicitly; closing
    // again then runs nothing.
    actionConfirm = nullptr;
    if (action) action();
}

void BuildNotificationTemplate(eng::GameObject* root, UIPopUpNotification* popup, bool richText) {
    using namespace eng::ui;
    eng::RectTransform::Ensure(root)->Place({0.5f, 0.5f}, {900, 640});
    auto* panel = AddPanel(root, "Panel", {900, 640});
    panel->rectTransform()->Stretch();
    auto* title = AddText(root, "TextTitle", "", 60, Palette::Accent);
    title->fontStyle = eng::FontStyle::Bold;
    title->supportRichText = richText;
    title->rectTransform()->Place({0.5f, 0.84f}, {820, 110});
    auto* text = AddText(root, "TextDescription", "", 44);
    text->supportRichText = richText;
    text->rectTransform()->Place({0.5f, 0.52f}, {800, 280});
    auto* ok = AddButton(root, "ButtonOk", "OK", {360, 120});
    eng::RectTransform::Of(ok->gameObject())->Place({0.5f, 0.14f}, {360, 120});
    popup->txtTitle = title;
    popup->txtDescription = text;
    // The base class hooks this button in Start, so it has to be set while the root is still
    // inactive.
    popup->btnClosePopUp = ok;
}

}  // namespace Velmoor::Tambrel
