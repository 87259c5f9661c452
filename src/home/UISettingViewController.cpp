/*
 * Runs the settings tab: it builds the rows from a table, shows the stored choices and carries out
 * the presses. A press goes from the button through a member pointer to its OnButton method, which
 * changes the setting or calls a service and, for the two switches, updates the row's text. The
 * stored preferences are the state that Start, the presses and the language listener share. The
 * sign-in rows follow FacebookController instead, and are brought up to date on enabling, in Start
 * and on sign events.
 */
#include "home/UISettingViewController.h"

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/UIPopUpLanguage.h"
#include "home/UIProfileManager.h"
#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "platform/localization/Localization.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;
using Pref = PlayerPrefDefine;

namespace {

// Used both to register and to remove, so the two stay in step.
constexpr EventID kSignEvents[] = {EventID::FacebookSingIn, EventID::FacebookSignOut, EventID::FacebookIsLoggedIn,
                                   EventID::FirebaseSignIn, EventID::FirebaseSignOut};

// When the host refuses the address, only a warning is logged; the word passed first serves that
// message alone.
void OpenLink(const char* what, const std::string& url) {
    if (!eng::Host::OpenURL(url)) eng::Log::Warning(std::string("[Settings] The ") + what + " link is not a web address: '" + url + "'");
}

// Until the player has chosen a mode, the default from the game config counts.
int StoredListenMode() { return eng::Prefs::GetInt(Pref::LISTEN_MODE, GameConfig::LISTEN_MODE); }

}  // namespace

void UISettingViewController::Start() {
    // Start applies the stored volume as well as showing it. A stored value other than 0 counts as
    // on.
    SetUpSoundStatus(eng::Prefs::GetInt(Pref::SOUND, Pref::SOUND_DEFAULT) == 0 ? 0 : 1);
    ShowListenMode(StoredListenMode());
    // The first OnEnable may come before the buttons are set (a view built while shown).
    UpdateSignIn();
}

void UISettingViewController::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    for (EventID id : kSignEvents) bus->RegisterListener(id, EventCallback::Of(this, &UISettingViewController::OnSignChanged));
    // Signing in or out while the tab was disabled sent it no event, so the buttons are set again
    // here.
    UpdateSignIn();
    ShowLanguage();
    // Added once and kept while the tab is disabled, so a hidden tab changes its words too.
    // OnDestroy removes it; 0 means that none is held.
    if (!languageListener_) {
        // The listener holds a reference rather than a bare pointer, so a call after the view is
        // gone finds it empty and does nothing.
        eng::Ref<UISettingViewController> self(this);
        languageListener_ = eng::LocalizedText::AddLanguageListener([self] {
            if (auto* s = self.Get()) {
                // Only the words change with the language, so this calls ShowSound and leaves the
                // volume as it is.
                s->ShowSound(eng::Prefs::GetInt(Pref::SOUND, Pref::SOUND_DEFAULT) == 0 ? 0 : 1);
                s->ShowListenMode(StoredListenMode());
                s->ShowLanguage();
            }
        });
    }
}

void UISettingViewController::OnDisable() {
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    for (EventID id : kSignEvents) bus->RemoveListener(id, EventCallback::Of(this, &UISettingViewController::OnSignChanged));
}

void UISettingViewController::OnDestroy() {
    if (languageListener_) eng::LocalizedText::RemoveLanguageListener(languageListener_);
    // Back to 0, so the id is not removed a second time.
    languageListener_ = 0;
}

void UISettingViewController::SetUpSoundStatus(int status) {
    // ShowSound uses the status as an index into two sprites, so any other number, such as 5, is
    // brought to 1 first.
    status = status == 0 ? 0 : 1;
    // On gives a menu level of 1 x 0.8 = 0.8 below, and off gives 0. This class only reads the
    // SOUND preference, so the switch relies on the new status being stored beyond this call for
    // the next press to flip it back.
    SoundManager::Instance()->ChangeVolume(status);
    ShowSound(status);
    // The music keeps the level set above until its next fade-in, which aims at this one.
    SoundManager::Volume = static_cast<float>(status) * VOLUME_FACTOR;
}

void UISettingViewController::ShowSound(int status) {
    if (auto* image = imgSound.Get())
        if (const auto& sprite = sprSound[static_cast<size_t>(status)]) {
            // Colour and sprite change together: without a sprite the icon keeps its old look.
            // Build uses the same sprite for both states, so there the colour alone tells on from
            // off.
            image->SetSprite(sprite);
            image->color = status ? Palette::Accent : Palette::TextMuted;
        }
    if (auto* text = txtSoundStatus.Get()) text->text = ScriptLocalization::Get(status ? "ON" : "OFF");
}

void UISettingViewController::OnButtonSound() {
    // The click is asked for before the volume changes, so switching the sound off still starts it
    // at the old level.
    SoundManager::Instance()->PlayButtonSound();
    SetUpSoundStatus(eng::Prefs::GetInt(Pref::SOUND, Pref::SOUND_DEFAULT) != 1 ? 1 : 0);
}

void UISettingViewController::ShowListenMode(int mode) {
    if (auto* text = txtListenMode.Get()) text->text = ScriptLocalization::Get(mode == 1 ? "AUTO" : "NORMAL");
}

void UISettingViewController::OnButtonListenMode() {
    SoundManager::Instance()->PlayButtonSound();
    const int m = StoredListenMode();
    // 0 becomes 1, and any other stored value goes back to 0.
    const int next = m == 0 ? 1 : 0;
    // The static value serves the running game, and the preference written below keeps the choice
    // for later reads.
    GameManager::ListenMode = static_cast<ListenMode>(next);
    ShowListenMode(next);
    eng::Prefs::SetInt(Pref::LISTEN_MODE, next);
}

void UISettingViewController::ShowLanguage() {
    // The language's own name is shown as it is, not looked up as a term.
    if (auto* text = txtLanguage.Get()) text->text = eng::Localization::CurrentLanguage();
}

void UISettingViewController::OnButtonLanguage() {
    SoundManager::Instance()->PlayButtonSound();
    if (auto* manager = UIPopUpManager::Instance())
        manager->CreatePopUp(languagePopUp, PopUpAppearType::None, 0.4f, {}, true, true);
}

void UISettingViewController::OnButtonMoreGame() {
    SoundManager::Instance()->PlayButtonSound();
    // The address is read at the press, so a config that has changed since the tab was built is
    // followed.
    OpenLink("more-games", GameManager::GameConfig().MoreGameURL);
}

void UISettingViewController::OnButtonRateUs() {
    SoundManager::Instance()->PlayButtonSound();
    OpenLink("store", GameManager::GameConfig().GameURL);
}

void UISettingViewController::OnButtonInviteFriends() {
    SoundManager::Instance()->PlayButtonSound();
    auto* social = FacebookController::Instance();
    social->InviteFriends();
    // The invitation is tried first whatever the sign-in state; a player who is still signed out
    // afterwards is told why signing in is needed.
    if (!social->IsLogged())
        if (auto* manager = UIPopUpManager::Instance())
            manager->CreateNotificationPopUp(ScriptLocalization::Get("SIGN_IN"), ScriptLocalization::Get("YOU_NEED_SIGN_IN_FACEBOOK"));
}

void UISettingViewController::OnButtonFBSignIn() {
    SoundManager::Instance()->PlayButtonSound();
    // The buttons are not swapped here. That happens when a sign event reaches UpdateSignIn.
    FacebookController::Instance()->SignIn();
}

void UISettingViewController::OnButtonFBSignOut() {
    SoundManager::Instance()->PlayButtonSound();
    FacebookController::Instance()->SignOut();
}

void UISettingViewController::UpdateSignIn() {
    // One answer drives both buttons, so exactly one of them is active after this.
    const bool logged = FacebookController::Instance()->IsLogged();
    if (auto* b = btnSignIn.Get()) b->SetActive(!logged);
    if (auto* b = btnSignOut.Get()) b->SetActive(logged);
}

UISettingViewController* UISettingViewController::Build(eng::GameObject* root) {
    auto* view = root->AddComponent<UISettingViewController>();
    view->languagePopUp = UIPopUpLanguage::TEMPLATE;
    view->sprSound = {eng::SpriteLibrary::Get("icon_note"), eng::SpriteLibrary::Get("icon_note")};

    UIProfileManager* profile = UIProfileManager::Build(root);
    eng::RectTransform::Of(profile->gameObject())->Place({0.5f, 1}, {960, 440}, {0, -20});

    eng::Ref<UISettingViewController> ref(view);
    // Describes one row. A null value pointer means the row leads somewhere and gets an arrow;
    // otherwise the pointer names the text that shows the current setting.
    struct Row {
        const char* name;
        const char* icon;
        const char* term;
        void (UISettingViewController::*action)();
        eng::Ref<eng::Text> UISettingViewController::*value;
    };
    // The order is the order on screen. ButtonSignIn has to stand directly before ButtonSignOut,
    // because it is the row that does not move the position on.
    const Row rows[] = {
        {"ButtonSound", "icon_note", "SETTING_SOUND", &UISettingViewController::OnButtonSound, &UISettingViewController::txtSoundStatus},
        {"ButtonListenMode", "icon_notes", "SETTING_LISTEN_MODE", &UISettingViewController::OnButtonListenMode,
         &UISettingViewController::txtListenMode},
        {"ButtonLanguage", "icon_list", "SETTING_LANGUAGE", &UISettingViewController::OnButtonLanguage,
         &UISettingViewController::txtLanguage},
        {"ButtonMoreGame", "icon_play", "SETTING_MORE_GAMES", &UISettingViewController::OnButtonMoreGame, nullptr},
        {"ButtonRateUs", "icon_star", "SETTING_RATE", &UISettingViewController::OnButtonRateUs, nullptr},
        {"ButtonInviteFriends", "icon_share", "SETTING_INVITE", &UISettingViewController::OnButtonInviteFriends, nullptr},
        {"ButtonSignIn", "icon_user", "SIGN_IN", &UISettingViewController::OnButtonFBSignIn, nullptr},
        {"ButtonSignOut", "icon_back", "SETTING_SIGN_OUT", &UISettingViewController::OnButtonFBSignOut, nullptr},
    };
    constexpr float kRowHeight = 118, kRowGap = 14, kFirstRow = -480;
    // Rows step by 118 + 14 = 132, so the first offsets are -539 and -671. Six rows later both
    // sign-in rows get -1331.
    float y = kFirstRow;
    for (const Row& row : rows) {
        eng::Button* b = AddButton(root, row.name, "", {960, kRowHeight}, Palette::Panel);
        eng::RectTransform::Of(b->gameObject())->Place({0.5f, 1}, {960, kRowHeight}, {0, y - kRowHeight / 2});
        // Sign in and sign out share the last row: one of them shows.
        if (std::string(row.name) != "ButtonSignIn") y -= kRowHeight + kRowGap;
        eng::Image* icon = AddImage(b->gameObject(), "Icon", row.icon, Palette::Accent);
        icon->raycastTarget = false;
        icon->rectTransform()->Place({0, 0.5f}, {64, 64}, {70, 0});
        auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        label->alignment = eng::TextAnchor::MiddleLeft;
        label->fontStyle = eng::FontStyle::Normal;
        label->fontSize = 44;
        // The name and the value share the row side by side; a long one shrinks rather than
        // running into the other.
        label->rectTransform()->Stretch(140, 8, row.value ? 410 : 120, 8);
        PopUpLook::Fit(label, 28, true);
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(row.term);
        if (row.value) {
            eng::Text* value = AddText(b->gameObject(), "TextValue", "", 42, Palette::Accent, eng::TextAnchor::MiddleRight);
            value->fontStyle = eng::FontStyle::Bold;
            value->raycastTarget = false;
            // The value takes 340 plus an inset of 50, which is 390 from the right edge. The
            // label's right margin of 410 leaves 20 between them.
            value->rectTransform()->Place({1, 0.5f}, {340, kRowHeight - 16}, {-50, 0});
            PopUpLook::Fit(value, 26, true);
            view->*row.value = value;
        } else {
            eng::Image* arrow = AddImage(b->gameObject(), "Arrow", "icon_play", Palette::TextMuted);
            arrow->raycastTarget = false;
            arrow->rectTransform()->Place({1, 0.5f}, {40, 40}, {-60, 0});
        }
        // These checks go by the name in the table: a row renamed there but not here would leave
        // its reference empty.
        if (std::string(row.name) == "ButtonSound") view->imgSound = icon;
        if (std::string(row.name) == "ButtonSignIn") view->btnSignIn = b->gameObject();
        if (std::string(row.name) == "ButtonSignOut") view->btnSignOut = b->gameObject();
        // The member pointer is copied into the lambda because the table is local to Build and is
        // gone when the press comes.
        b->onClick.AddListener([ref, action = row.action] {
            if (auto* v = ref.Get()) (v->*action)();
        });
    }
    return view;
}

}  // namespace Velmoor::Tambrel
