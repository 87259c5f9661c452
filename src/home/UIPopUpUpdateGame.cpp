/*
 * Builds and runs two notices that open a link, one for a new game and one for an update. Both
 * share a single layout, made by BuildUpdateNotice, and a single button handler in
 * UIPopUpLinkNotice. A notice class adds just its address, through Link, and its template path and
 * terms, through RegisterTemplate.
 */
#include "home/UIPopUpUpdateGame.h"

#include "core/GameManager.h"
#include "home/PopUpLook.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// A notice with a glyph, a title, a text and two buttons: the update and "later" (the close).
template <typename P>
void BuildUpdateNotice(const std::string& path, const char* name, const char* titleTerm, const char* textTerm) {
    if (eng::Templates::Has(path)) return;
    // The factory runs later than this call and keeps the raw pointers, so name and both terms
    // must outlive it; the string literals passed below do. The path is needed just for the
    // registration and isn't captured.
    eng::Templates::Register(path, [name, titleTerm, textTerm](eng::GameObject* parent) {
        eng::GameObject* root = PopUpLook::Root(parent, name);
        // P must be a popup component with btnClosePopUp and btnUpdate, which are assigned at the
        // end.
        auto* popup = root->AddComponent<P>();
        eng::Image* panel = PopUpLook::Panel(root, {900, 960}, "");
        eng::GameObject* p = panel->gameObject();
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm(titleTerm);
        eng::Image* halo = AddImage(p, "Halo", "circle", Palette::PanelDark);
        halo->raycastTarget = false;
        halo->rectTransform()->Place({0.5f, 1}, {220, 220}, {0, -230});
        eng::Image* glyph = AddImage(halo->gameObject(), "Icon", "icon_play", Palette::Accent);
        glyph->raycastTarget = false;
        glyph->rectTransform()->sizeDelta = {130, 130};
        eng::Text* text = AddText(p, "TextDescription", "", 42, Palette::TextMuted);
        text->raycastTarget = false;
        text->rectTransform()->Place({0.5f, 1}, {780, 200}, {0, -480});
        text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(textTerm);
        eng::Button* later = AddButton(p, "ButtonLater", "", {360, 130}, Palette::PanelLight);
        eng::RectTransform::Of(later->gameObject())->Place({0.5f, 0}, {360, 130}, {-200, 70});
        PopUpLook::FitLabel(later, "RATE_LATER");
        eng::Button* update = AddButton(p, "ButtonUpdate", "", {360, 130});
        eng::RectTransform::Of(update->gameObject())->Place({0.5f, 0}, {360, 130}, {200, 70});
        PopUpLook::FitLabel(update, "UPDATE_NOW");
        // "Later" goes to the base class as the close button, so Start hooks just the update
        // button.
        popup->btnClosePopUp = later;
        popup->btnUpdate = update;
        return root;
    });
}

}  // namespace

void UIPopUpLinkNotice::Start() {
    UIPopUp::Start();
    // Without this guard a second Start would make one press open the link twice.
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnUpdate.Get()) b->onClick.AddListener([this] { OnButtonUpdate(); });
}

void UIPopUpLinkNotice::OnButtonUpdate() {
    // Link is resolved at the press and not when the notice is built, so it returns the address
    // held at that moment. The notice closes even if the address can't be opened; the failure is
    // just logged.
    const std::string url = Link();
    if (!eng::Host::OpenURL(url)) eng::Log::Warning("[Update] The link is not a web address: '" + url + "'");
    ClosePopUp(true, false);
}

// The new game's address comes from the running game manager, whereas the update notice below
// reads its address from the game configuration.
std::string UIPopUpUpdateGame::Link() const { return GameManager::Instance()->URL_NEW_GAME; }

void UIPopUpUpdateGame::RegisterTemplate() {
    BuildUpdateNotice<UIPopUpUpdateGame>(UIMenuHomeController::NEW_GAME_TEMPLATE, "UI_PopUp_NewGame", "NEW_GAME_TITLE",
                                         "NEW_GAME_TEXT");
}

// The same configured address that the rate box opens as its store page.
std::string UIPopupUpdate::Link() const { return GameManager::GameConfig().GameURL; }

void UIPopupUpdate::RegisterTemplate() {
    BuildUpdateNotice<UIPopupUpdate>(UIMenuHomeController::UPDATE_GAME_TEMPLATE, "UI_PopUp_UpdateGame", "UPDATE_GAME_TITLE",
                                     "UPDATE_GAME_TEXT");
}

}  // namespace Velmoor::Tambrel
