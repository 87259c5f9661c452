/*
 * Collects a star rating and sends the player on to the store page or to a written review.
 * OnEnable starts with the star view; OnButtonStar stores the rating and either opens the store
 * and closes, or swaps to the review view. There each change of the input field updates
 * m_contentReview, which OnButtonSubmit packs with the stored stars into a record and sends as
 * JSON. The closing paths here go through ClosePopUp, which logs the event.
 */
#include "home/UIPopUpRateUs.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/Host.h"
#include "platform/storage/Json.h"
#include "platform/ui/InputField.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpRateUs::Start() {
    UIPopUp::Start();
    // Listeners add up, so a second Start would make one tap count as two ratings or send a review
    // twice.
    if (hooked_) return;
    hooked_ = true;
    // The buttons are indexed 0 to 4 but report 1 to 5 stars. The lambda copies i, so each button
    // keeps its own number after the loop has moved on.
    for (int i = 0; i < 5; ++i)
        if (auto* b = btnStar[static_cast<size_t>(i)].Get()) b->onClick.AddListener([this, i] { OnButtonStar(i + 1); });
    if (auto* b = btnNever.Get()) b->onClick.AddListener([this] { OnButtonNever(); });
    if (auto* b = btnCancel.Get()) b->onClick.AddListener([this] { OnButtonCancel(); });
    if (auto* b = btnSubmit.Get()) b->onClick.AddListener([this] { OnButtonSubmit(); });
    if (auto* field = inputReview.Get())
        field->onValueChanged.AddListener([this](const std::string& text) { OnReviewChanged(text); });
}

void UIPopUpRateUs::OnEnable() {
    UIPopUp::OnEnable();
    // Every time the box is enabled it returns to the star view, even if it was closed from the
    // review view. The rating and the review text are not reset here.
    if (auto* rate = m_objRate.Get()) rate->SetActive(true);
    if (auto* review = m_objFeedback.Get()) review->SetActive(false);
    GameAnalyser::Instance()->LogEvent("rate_us_show");
}

void UIPopUpRateUs::UpdateView() {
    for (int i = 0; i < 5; ++i)
        if (auto* star = imgStar[static_cast<size_t>(i)].Get()) {
            // A rating of 3 fills the stars at 0, 1 and 2; the initial -1 fills none. If a sprite
            // is missing, the star keeps the picture it has.
            const eng::SpritePtr& sprite = i < starRate ? sprStar : sprStarGray;
            if (sprite) star->SetSprite(sprite);
        }
}

void UIPopUpRateUs::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // The state is read before the base class closes the popup, since it may no longer be active
    // afterwards. Closing a box that is already hidden logs nothing.
    const bool wasShown = gameObject() && gameObject()->activeSelf();
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    if (wasShown) GameAnalyser::Instance()->LogEvent("rate_us_close");
}

void UIPopUpRateUs::OpenStorePage() {
    const std::string& url = GameManager::GameConfig().GameURL;
    // A failed opening is just logged; the caller goes on and closes the box as usual.
    if (!eng::Host::OpenURL(url)) eng::Log::Warning("[RateUs] The store page is not a web address: '" + url + "'");
}

void UIPopUpRateUs::OnButtonStar(int index) {
    if (index < 1 || index > 5) return;
    SoundManager::Instance()->PlayButtonSound();
    starRate = index;
    UpdateView();
    GameAnalyser::Instance()->LogEvent("rate_us_rate", std::to_string(index));
    // Three stars switch to the review view and keep the box open, with starRate waiting for the
    // submit. Four go on below: the player is marked as rated and the store opens.
    if (index < 4) {
        if (auto* rate = m_objRate.Get()) rate->SetActive(false);
        if (auto* review = m_objFeedback.Get()) review->SetActive(true);
        return;
    }
    ProfileManager::Instance()->SetIsRated(true);
    OpenStorePage();
    // Closes without a sound because the button sound was already played above.
    ClosePopUp(false, false);
}

void UIPopUpRateUs::OnButtonNever() {
    // Sets the same flag as a rating of four or five stars, so the profile doesn't tell the two
    // cases apart.
    ProfileManager::Instance()->SetIsRated(true);
    ClosePopUp(true, false);
}

void UIPopUpRateUs::OnButtonCancel() {
    // Leaving the review logs two events, this one and then the close event from ClosePopUp. The
    // rated flag is not touched.
    GameAnalyser::Instance()->LogEvent("rate_us_close_review");
    ClosePopUp(true, false);
}

// The text is capped at every change, so the stored review keeps to the limit whatever the input
// field lets through.
void UIPopUpRateUs::OnReviewChanged(const std::string& text) { m_contentReview = CapReview(text); }

// Walks the UTF-8 text one character at a time, counting characters while i counts bytes. A review
// of 500 two-byte letters is 1000 bytes long and passes whole; a 501st letter is cut off.
std::string UIPopUpRateUs::CapReview(const std::string& text) {
    size_t count = 0, i = 0;
    while (i < text.size()) {
        // Tested at the start of a character, so i is a character boundary and the cut can't split
        // one.
        if (count == MAX_REVIEW_CHARACTERS) return text.substr(0, i);
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A stray
        // continuation byte such as 0x85 counts as one character of one byte, so the walk always
        // advances.
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        i += len;
        ++count;
    }
    // An incomplete last character can carry i past the end: a text holding just the byte 0xE2
    // gives i = 3 with a size of 1. The minimum brings it back to the size.
    return text.substr(0, std::min(i, text.size()));
}

RateDataModel UIPopUpRateUs::MakeReview(int stars, const std::string& text) {
    const eng::DateTime today = eng::Time::clock().LocalNow();
    // Year, month and day are padded with zeros to eight digits, so the seventh of March ends in
    // 0307. The text is capped again because this function can be called with any string.
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
    return RateDataModel{stars, CapReview(text), date};
}

void UIPopUpRateUs::OnButtonSubmit() {
    // An empty review is not sent; the notice asks for text and the box stays open for another
    // try.
    if (m_contentReview.empty()) {
        SoundManager::Instance()->PlayButtonSound();
        if (auto* manager = UIPopUpManager::Instance())
            manager->CreateNotificationPopUp(ScriptLocalization::Get("FAILED"), ScriptLocalization::Get("WRITE_YOUR_FEEDBACK"));
        return;
    }
    // The review goes out as JSON and is never written to the log.
    FirebaseController::Instance()->SendFeedback(eng::Json::ToText(MakeReview(starRate, m_contentReview)));
    // The box closes before the thanks notice is created, so the close event is logged ahead of
    // the review event.
    ClosePopUp(true, false);
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreateNotificationPopUp(ScriptLocalization::Get("SUCCESS"), ScriptLocalization::Get("THANKS_FOR_REVIEW"));
    GameAnalyser::Instance()->LogEvent("rate_us_review");
}

void UIPopUpRateUs::RegisterTemplate() {
    const std::string& path = UIMenuHomeController::RATE_BOX_TEMPLATE;
    if (eng::Templates::Has(path)) return;
    eng::Templates::Register(path, [](eng::GameObject* parent) {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_RateUs");
        auto* popup = root->AddComponent<UIPopUpRateUs>();
        popup->sprStar = eng::SpriteLibrary::Get("icon_star");
        popup->sprStarGray = eng::SpriteLibrary::Get("icon_star_outline");
        eng::Image* panel = PopUpLook::Panel(root, {940, 1000}, "");
        eng::GameObject* p = panel->gameObject();
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("RATE_US");

        // The star view.
        eng::GameObject* rate = Node(p, "Rate");
        // Both views are stretched over the same area below the title, so switching between them
        // is just a matter of which one is active.
        eng::RectTransform::Of(rate)->Stretch(0, 0, 0, 170);
        popup->m_objRate = rate;
        eng::Text* ask = AddText(rate, "TextDescription", "", 42, Palette::TextMuted);
        ask->raycastTarget = false;
        ask->rectTransform()->Place({0.5f, 1}, {820, 140}, {0, -10});
        ask->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("RATE_US_TEXT");
        eng::GameObject* stars = Node(rate, "Stars");
        eng::RectTransform::Of(stars)->Place({0.5f, 1}, {850, 170}, {0, -250});
        for (int i = 0; i < 5; ++i) {
            auto idx = static_cast<size_t>(i);
            // The button itself is transparent and serves as the touch area. The star image on it
            // ignores raycasts, so taps reach the button.
            eng::Button* b = AddButton(stars, "ButtonStar" + std::to_string(i + 1), "", {160, 160}, {1, 1, 1, 0}, "white");
            // The centres run -340, -170, 0, 170, 340, which keeps the row centred and leaves 10
            // units between buttons 160 wide.
            eng::RectTransform::Of(b->gameObject())->Place({0.5f, 0.5f}, {160, 160}, {-340.0f + 170.0f * static_cast<float>(i), 0});
            b->gameObject()->FindChild("Text")->SetActive(false);
            eng::Image* star = AddImage(b->gameObject(), "Star", "icon_star_outline", Palette::Accent);
            star->raycastTarget = false;
            star->rectTransform()->sizeDelta = {140, 140};
            popup->btnStar[idx] = b;
            popup->imgStar[idx] = star;
        }
        eng::Button* never = AddButton(rate, "ButtonNever", "", {420, 120}, Palette::PanelLight);
        eng::RectTransform::Of(never->gameObject())->Place({0.5f, 0}, {420, 120}, {-230, 70});
        PopUpLook::FitLabel(never, "RATE_NEVER");
        popup->btnNever = never;
        eng::Button* later = AddButton(rate, "ButtonLater", "", {420, 120}, Palette::PanelLight);
        eng::RectTransform::Of(later->gameObject())->Place({0.5f, 0}, {420, 120}, {230, 70});
        PopUpLook::FitLabel(later, "RATE_LATER");
        // "Later" is the base class's close button, so it closes the box without marking the
        // player as rated.
        popup->btnClosePopUp = later;

        // The review view.
        eng::GameObject* review = Node(p, "Feedback");
        eng::RectTransform::Of(review)->Stretch(0, 0, 0, 170);
        review->SetActive(false);
        popup->m_objFeedback = review;
        eng::Text* hint = AddText(review, "TextDescription", "", 42, Palette::TextMuted);
        hint->raycastTarget = false;
        hint->rectTransform()->Place({0.5f, 1}, {820, 120}, {0, -10});
        hint->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("RATE_REVIEW_TEXT");
        eng::Image* field = AddPanel(review, "InputReview", {820, 380}, Palette::PanelDark);
        field->rectTransform()->Place({0.5f, 1}, {820, 380}, {0, -150});
        auto* input = field->gameObject()->AddComponent<eng::InputField>();
        eng::Text* typed = AddText(field->gameObject(), "Text", "", 40, Palette::Text, eng::TextAnchor::UpperLeft);
        typed->raycastTarget = false;
        typed->rectTransform()->Stretch(30, 24, 30, 24);
        eng::Text* placeholder = AddText(field->gameObject(), "Placeholder", "", 40, Palette::TextMuted, eng::TextAnchor::UpperLeft);
        placeholder->raycastTarget = false;
        placeholder->rectTransform()->Stretch(30, 24, 30, 24);
        placeholder->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("RATE_REVIEW_HINT");
        input->textComponent = typed;
        input->placeholder = placeholder;
        // The field stops typing at the same limit that CapReview applies, so what the player sees
        // matches what is sent.
        input->characterLimit = MAX_REVIEW_CHARACTERS;
        popup->inputReview = input;
        eng::Button* cancel = AddButton(review, "ButtonCancel", "", {380, 120}, Palette::PanelLight);
        eng::RectTransform::Of(cancel->gameObject())->Place({0.5f, 0}, {380, 120}, {-210, 70});
        PopUpLook::FitLabel(cancel, "CANCEL");
        popup->btnCancel = cancel;
        eng::Button* submit = AddButton(review, "ButtonSubmit", "", {380, 120});
        eng::RectTransform::Of(submit->gameObject())->Place({0.5f, 0}, {380, 120}, {210, 70});
        PopUpLook::FitLabel(submit, "RATE_SEND");
        popup->btnSubmit = submit;
        return root;
    });
}

}  // namespace Velmoor::Tambrel
