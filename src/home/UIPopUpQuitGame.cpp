/*
 * Asks for confirmation and, on quit, saves the profile and the preferences before it stops the
 * engine. The factory assigns both buttons: the quit button is hooked in Start, while the stay
 * button is handed to the base class as its close button.
 */
#include "home/UIPopUpQuitGame.h"

#include "core/ProfileManager.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Prefs.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpQuitGame::Start() {
    UIPopUp::Start();
    // Keeps a repeated Start from hooking the quit button twice.
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnQuit.Get()) b->onClick.AddListener([this] { OnButtonQuit(); });
}

void UIPopUpQuitGame::OnButtonQuit() {
    SoundManager::Instance()->PlayButtonSound();
    // The order matters: the profile is saved first, then the preferences are flushed, so anything
    // the profile wrote there is included, and the engine quits last. Without a current engine the
    // data is still saved and the popup stays.
    ProfileManager::Instance()->SaveLocalUserData();
    eng::Prefs::Save();
    if (auto* engine = eng::Engine::Current()) engine->Quit();
}

void UIPopUpQuitGame::RegisterTemplate() {
    // The template is registered under the manager's own constant, so the manager finds it by the
    // same key.
    if (eng::Templates::Has(UIPopUpManager::QUIT_GAME_TEMPLATE)) return;
    eng::Templates::Register(UIPopUpManager::QUIT_GAME_TEMPLATE, [](eng::GameObject* parent) {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_QuitGame");
        auto* popup = root->AddComponent<UIPopUpQuitGame>();
        eng::Image* panel = PopUpLook::Panel(root, {880, 620}, "");
        panel->gameObject()->FindChild("TextTitle")->AddComponent<eng::LocalizedText>()->SetTerm("QUIT_GAME_TITLE");
        eng::Text* text = AddText(panel->gameObject(), "TextDescription", "", 44, Palette::TextMuted);
        text->rectTransform()->Place({0.5f, 0.55f}, {760, 200});
        text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("QUIT_GAME_TEXT");
        eng::Button* stay = AddButton(panel->gameObject(), "ButtonStay", "", {340, 130});
        // The centres lie at 190 and -190 with a width of 340, so each button begins 20 units from
        // the middle and the gap is 40.
        eng::RectTransform::Of(stay->gameObject())->Place({0.5f, 0}, {340, 130}, {190, 70});
        stay->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm("STAY");
        eng::Button* quit = AddButton(panel->gameObject(), "ButtonQuit", "", {340, 130}, Palette::PanelLight);
        eng::RectTransform::Of(quit->gameObject())->Place({0.5f, 0}, {340, 130}, {-190, 70});
        quit->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm("QUIT");
        popup->btnClosePopUp = stay;
        popup->btnQuit = quit;
        return root;
    });
}

}  // namespace Velmoor::Tambrel
