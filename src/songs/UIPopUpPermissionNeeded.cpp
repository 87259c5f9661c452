/*
 * Shows the player that a permission is needed, with one button leading to the app's settings.
 * RegisterTemplate stores a builder that makes the popup in code and wires the button to
 * OnButtonAppSetting.
 */
#include "songs/UIPopUpPermissionNeeded.h"

#include "core/ScriptLocalization.h"
#include "platform/engine/Log.h"
#include "platform/host/MediaLibrary.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

void UIPopUpPermissionNeeded::OnButtonAppSetting() {
    // A failure is only logged; the popup still closes and the callback still runs.
    if (!eng::StoragePermission::OpenAppSettings()) eng::Log::Error("The app's settings screen cannot be opened");
    ClosePopUp(true, false);
    // Calls a local copy, so the action may replace or clear callBack while it runs.
    if (auto action = callBack) action();
}

void UIPopUpPermissionNeeded::RegisterTemplate() {
    // Makes repeated calls harmless: the first registration stays.
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        using namespace eng::ui;
        eng::GameObject* root = Node(parent, "UI_PopUp_AppSetting");
        // Kept inactive until the children and the click listener are in place.
        root->SetActive(false);
        eng::RectTransform::Of(root)->Stretch();
        auto* popup = root->AddComponent<UIPopUpPermissionNeeded>();
        auto* panel = AddPanel(root, "Panel", {880, 700});
        eng::GameObject* p = panel->gameObject();
        auto* title = AddText(p, "TextTitle", ScriptLocalization::Get("PERMISSION_NEEDED"), 60, Palette::Accent);
        title->fontStyle = eng::FontStyle::Bold;
        title->rectTransform()->Place({0.5f, 0.85f}, {800, 100});
        auto* text = AddText(p, "TextDescription", ScriptLocalization::Get("PERMISSION_NEEDED_TEXT"), 42);
        text->rectTransform()->Place({0.5f, 0.55f}, {780, 260});
        auto* button = AddButton(p, "ButtonAppSetting", ScriptLocalization::Get("APP_SETTINGS"), {520, 130});
        eng::RectTransform::Of(button->gameObject())->Place({0.5f, 0.18f}, {520, 130});
        button->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpPermissionNeeded::OnButtonAppSetting));
        root->SetActive(true);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
