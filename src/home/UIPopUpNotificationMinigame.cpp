/*
 * Shows a notice with a randomly picked banner and passes a press of play on to the boards'
 * mini-game handler. The template factory supplies the image, the sprite list and the button;
 * Start then hooks the button, and UpdateView picks the sprite from the list.
 */
#include "home/UIPopUpNotificationMinigame.h"

#include "core/Shared.h"
#include "home/PopUpLook.h"
#include "home/UIPopUpBoards.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpNotificationMinigame::Start() {
    UIPopUp::Start();
    // A second Start would add the listener again, and one press would then run OnButtonPlay
    // twice.
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnPlay.Get()) b->onClick.AddListener([this] { OnButtonPlay(); });
}

void UIPopUpNotificationMinigame::UpdateView() {
    auto* banner = imgBanner.Get();
    if (!banner || sprBanners.empty()) return;
    // The pick is used directly as an index, so the upper bound must be exclusive: with four
    // sprites it may be 0 to 3. A null sprite leaves the current banner in place.
    int pick = RandomExtension::GetRandomNumber(0, static_cast<int>(sprBanners.size()));
    if (const auto& sprite = sprBanners[static_cast<size_t>(pick)]) banner->SetSprite(sprite);
}

void UIPopUpNotificationMinigame::OnButtonPlay() {
    // Closes silently and before the handler runs, so this notice is dismissed first and whatever
    // the handler opens comes after it.
    ClosePopUp(false, false);
    MiniGameButton::OnButtonMinigame();
}

void UIPopUpNotificationMinigame::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_NotificationMinigame");
        auto* popup = root->AddComponent<UIPopUpNotificationMinigame>();
        eng::Image* panel = PopUpLook::Panel(root, {900, 1020}, "");
        eng::GameObject* p = panel->gameObject();
        // The panel gets an empty title, and the localised component fills it by term. The child's
        // name must match the one the panel creates, as the result is used unchecked.
        p->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("MINI_GAMES");
        popup->btnClosePopUp = PopUpLook::CloseButton(p);
        eng::Image* frame = AddPanel(p, "Banner", {780, 380}, Palette::PanelDark);
        frame->raycastTarget = false;
        frame->rectTransform()->Place({0.5f, 1}, {780, 380}, {0, -240});
        // The star is the starting picture and stays if UpdateView finds no sprite to set.
        eng::Image* banner = AddImage(frame->gameObject(), "Image", "icon_star", Palette::Accent);
        banner->raycastTarget = false;
        banner->rectTransform()->sizeDelta = {240, 240};
        popup->imgBanner = banner;
        for (const char* name : {"icon_star", "icon_trophy", "icon_notes", "icon_gift"})
            popup->sprBanners.push_back(eng::SpriteLibrary::Get(name));
        eng::Text* text = AddText(p, "TextDescription", "", 40, Palette::TextMuted);
        text->raycastTarget = false;
        text->rectTransform()->Place({0.5f, 1}, {780, 120}, {0, -650});
        text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("MINI_GAMES_TEXT");
        eng::Button* play = AddButton(p, "ButtonPlay", "", {420, 130});
        eng::RectTransform::Of(play->gameObject())->Place({0.5f, 0}, {420, 130}, {0, 70});
        play->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm("PLAY");
        popup->btnPlay = play;
        return root;
    });
}

}  // namespace Velmoor::Tambrel
