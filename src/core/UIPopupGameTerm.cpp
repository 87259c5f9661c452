/*
 * Builds the consent panel in code and records the player's answer. RegisterTemplate makes
 * BuildPanel available under TEMPLATE; the panel's buttons call back into the component, and both
 * accept and reject end in Answer, which stores the choice, reports it, raises IsAnswer and hides
 * the panel.
 */
#include "core/UIPopupGameTerm.h"

#include "core/GameConfig.h"
#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

namespace ui = eng::ui;

void UIPopupGameTerm::OnButtonPolicy() { eng::Host::OpenURL(URL_PRIVACY_POLICY); }

void UIPopupGameTerm::OnButtonTerms() { eng::Host::OpenURL(URL_TERMS_OF_SERVICE); }

void UIPopupGameTerm::Answer(bool accepted) {
    const std::string consent = accepted ? "1" : "0";
    // Set to 1 for either answer: it records that the question was answered, while CONFIG_USER_ADS
    // holds the choice as "1" or "0".
    eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
    eng::Prefs::SetString(PlayerPrefDefine::CONFIG_USER_ADS, consent);
    AdsController::ADS_CONSENT = consent;
    GameAnalyser::Instance()->LogEvent("user_anser_consent_ads", accepted ? "true" : "false");
    // Raised after the settings and ADS_CONSENT are written, so code that waits for it finds the
    // choice in place.
    IsAnswer = true;
    gameObject()->SetActive(false);
}

namespace {

eng::Text* Localized(eng::Text* text, const std::string& term) {
    text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    return text;
}

// Centred on a point of the parent (fractions of its size).
void PlaceCentred(eng::GameObject* node, eng::Vec2 point, eng::Vec2 size) {
    auto* rect = eng::RectTransform::Of(node);
    // Both anchors on one point make sizeDelta the real size and keep the node at that fraction of
    // the parent. On the 960 wide panel, 0.27 and 0.73 put the button centres at 259.2 and 700.8;
    // at 420 wide they leave a gap of 21.6.
    rect->SetAnchors(point, point);
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->SetAnchoredPosition({0, 0});
}

eng::Button* AddLocalizedButton(eng::GameObject* parent, const std::string& name, const std::string& term, eng::Vec2 place,
                                eng::Vec2 size, eng::Color color, int fontSize) {
    eng::Button* button = ui::AddButton(parent, name, term, size, color);
    PlaceCentred(button->gameObject(), place, size);
    // The term itself is the first caption; without a "Text" child the button keeps it and is not
    // localised.
    if (auto* label = button->gameObject()->FindChild("Text")) {
        label->AddComponent<eng::LocalizedText>()->SetTerm(term);
        label->GetComponent<eng::Text>()->fontSize = fontSize;
    }
    return button;
}

eng::GameObject* BuildPanel(eng::GameObject* parent) {
    eng::GameObject* root = ui::Node(parent, UIPopupGameTerm::TEMPLATE);
    eng::RectTransform::Of(root)->Stretch();
    auto* popup = root->AddComponent<UIPopupGameTerm>();
    ui::AddDimBackground(root);

    eng::Image* panel = ui::AddPanel(root, "Panel", {960, 1120});
    eng::GameObject* box = panel->gameObject();
    eng::Text* title = Localized(ui::AddText(box, "Title", "", 68), "GAME_TERM_TITLE");
    title->fontStyle = eng::FontStyle::Bold;
    // Translations differ in length, so the title may shrink from 68 down to 40 to fit its 880 by
    // 110 box.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 40;
    title->resizeTextMaxSize = 68;
    PlaceCentred(title->gameObject(), {0.5f, 0.88f}, {880, 110});
    eng::Text* body = Localized(ui::AddText(box, "Text", "", 42, ui::Palette::TextMuted, eng::TextAnchor::UpperCenter), "GAME_TERM_TEXT");
    PlaceCentred(body->gameObject(), {0.5f, 0.56f}, {840, 500});

    // The listeners hold a reference and look the popup up at each click, so a click after it is
    // destroyed does nothing.
    eng::Ref<UIPopupGameTerm> self(popup);
    auto on = [self](void (UIPopupGameTerm::*method)()) {
        return [self, method] {
            if (auto* p = self.Get()) (p->*method)();
        };
    };
    AddLocalizedButton(box, "ButtonPolicy", "GAME_TERM_POLICY", {0.27f, 0.27f}, {420, 96}, ui::Palette::PanelLight, 34)
        ->onClick.AddListener(on(&UIPopupGameTerm::OnButtonPolicy));
    AddLocalizedButton(box, "ButtonTerms", "GAME_TERM_TERMS", {0.73f, 0.27f}, {420, 96}, ui::Palette::PanelLight, 34)
        ->onClick.AddListener(on(&UIPopupGameTerm::OnButtonTerms));
    AddLocalizedButton(box, "ButtonReject", "GAME_TERM_REJECT", {0.27f, 0.1f}, {420, 130}, ui::Palette::PanelDark, 44)
        ->onClick.AddListener(on(&UIPopupGameTerm::OnButtonReject));
    AddLocalizedButton(box, "ButtonAccept", "GAME_TERM_ACCEPT", {0.73f, 0.1f}, {420, 130}, ui::Palette::Accent, 44)
        ->onClick.AddListener(on(&UIPopupGameTerm::OnButtonAccept));
    return root;
}

}  // namespace

void UIPopupGameTerm::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, &BuildPanel);
}

}  // namespace Velmoor::Tambrel
