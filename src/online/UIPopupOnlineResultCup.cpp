/*
 * Shows the place reached in an online match as a word and a tinted cup. RegisterTemplate builds
 * the popup and fills its colour table; Setup, called on the built popup, then picks the text and
 * the tint by the same index.
 */
#include "online/UIPopupOnlineResultCup.h"

#include "home/PopUpLook.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopupOnlineResultCup::Setup(int index) {
    static const char* const places[] = {"1st", "2nd", "3rd", "4th"};
    if (index < 0 || index > 3) return;
    // Recorded even when the text or the image is gone, so it holds the last valid index given to
    // Setup.
    shownIndex = index;
    if (auto* t = txtPlace.Get()) t->text = places[index];
    if (auto* cup = imgCup.Get()) cup->color = sprCup[static_cast<size_t>(index)];
}

void UIPopupOnlineResultCup::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Online_Result_Cup");
        auto* popup = root->AddComponent<UIPopupOnlineResultCup>();
        eng::Image* panel = PopUpLook::Panel(root, {760, 760}, "");
        eng::GameObject* p = panel->gameObject();
        eng::Image* glow = AddImage(p, "Glow", "glow", Palette::Accent.WithAlpha(0.5f));
        glow->raycastTarget = false;
        glow->rectTransform()->Place({0.5f, 0.5f}, {520, 520}, {0, 60});
        popup->imgCup = AddImage(p, "Cup", "icon_trophy", Palette::Accent);
        popup->imgCup->rectTransform()->Place({0.5f, 0.5f}, {320, 320}, {0, 60});
        // Indexed by place - 1, so index 2 gives "3rd" and the third tint. The first colour equals
        // the one the cup is created with, so the cup looks like first place until Setup runs.
        popup->sprCup = {Palette::Accent, eng::Color::Rgba8(214, 220, 240), eng::Color::Rgba8(222, 142, 92), Palette::TextMuted};
        popup->txtPlace = AddText(p, "TextPlace", "", 110, Palette::Text);
        popup->txtPlace->fontStyle = eng::FontStyle::Bold;
        popup->txtPlace->rectTransform()->Place({0.5f, 0}, {600, 150}, {0, 120});
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        return root;
    });
}

}  // namespace Velmoor::Tambrel
