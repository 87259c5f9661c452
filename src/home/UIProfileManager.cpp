/*
 * Fills the profile panel from the profile, the high scores and the level table, and builds its
 * widgets in code. Build creates the widgets and stores them in the component's references, and
 * RefreshDisplay writes current values into them. While the component is enabled, the sign-in,
 * level and experience events lead to RefreshDisplay, and enabling it refreshes once as well. The
 * sign-in press goes the other way, out to FacebookController, and its result comes back as one of
 * those events.
 */
#include "home/UIProfileManager.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "home/PopUpLook.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuild.h"
#include "services/FacebookController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {
// OnEnable and OnDisable both walk this list, so an event added here is registered and removed
// together. Stars, crowns, wins and songs have no event of their own in it: they are read again
// when one of these arrives or the panel is enabled.
constexpr EventID kRefreshEvents[] = {EventID::FacebookSingIn, EventID::FacebookSignOut, EventID::FacebookIsLoggedIn,
                                      EventID::FirebaseSignIn, EventID::FirebaseSignOut, EventID::LevelChanged,
                                      EventID::ExpChanged};

// An empty reference is skipped, so a refresh may run before Build has set the labels.
void SetText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (auto* t = ref.Get()) t->text = text;
}
}  // namespace

void UIProfileManager::Start() {
    // A second Start would add the listener again, and one press would then sign in twice.
    if (hooked_) return;
    hooked_ = true;
    // The lambda holds a bare pointer to this component, which relies on the button living under
    // the component's own object, as Build arranges.
    if (auto* b = m_btnLoginFB.Get()) b->onClick.AddListener([this] { OnButtonLoginFB(); });
}

void UIProfileManager::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    for (EventID id : kRefreshEvents) bus->RegisterListener(id, EventCallback::Of(this, &UIProfileManager::OnProfileChanged));
    // Changes made while the panel was disabled sent it no event, so the values are read afresh
    // here.
    RefreshDisplay();
}

void UIProfileManager::OnDisable() {
    // At shutdown the dispatcher may already be gone, and then there is nothing to remove from.
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    // The callback is built anew here, so removal relies on callbacks matching by object and
    // method.
    for (EventID id : kRefreshEvents) bus->RemoveListener(id, EventCallback::Of(this, &UIProfileManager::OnProfileChanged));
}

void UIProfileManager::RefreshDisplay() {
    auto* profile = ProfileManager::Instance();
    const UserDataModel& record = ProfileManager::GetUserDataModel();
    SetText(m_txtName, profile->Name().empty() ? std::string("Guest") : profile->Name());
    if (auto* b = m_btnLoginFB.Get()) b->gameObject()->SetActive(!FacebookController::Instance()->IsLogged());
    SetText(m_txtStar, std::to_string(HighScoreManager::GetTotalStar()));
    SetText(m_txtCrown, std::to_string(HighScoreManager::GetTotalCrown()));
    SetText(m_txtWin, std::to_string(profile->WinCount()));
    // Counts list entries, so a song listed twice would count twice.
    SetText(m_txtSongUnlocked, std::to_string(record.listSongBought.size()));
    SetText(m_txtLevel, std::to_string(profile->Level()));
    // The experience needed is read from the row of the next level: at level 3 it is row 4. With
    // 30 gained and 120 needed the text is "30/120" and the bar stands at 0.25.
    const ConfigUserLevelItem row = GameManager::Instance()->GetConfigUserByLevel(profile->Level() + 1);
    SetText(m_txtExp, std::to_string(record.currentEXP) + "/" + std::to_string(row.ExpNeedtoNextLevel));
    // A row that needs nothing shows a full bar rather than a division by zero.
    const double fill = row.ExpNeedtoNextLevel > 0 ? static_cast<double>(record.currentEXP) / row.ExpNeedtoNextLevel : 1.0;
    // Experience beyond the need, such as 150 of 120, gives 1.25 and is held at a full bar.
    if (auto* bar = m_imgExp.Get()) bar->SetNormalizedValue(static_cast<float>(std::clamp(fill, 0.0, 1.0)), false);
}

void UIProfileManager::OnButtonLoginFB() {
    SoundManager::Instance()->PlayButtonSound();
    auto* social = FacebookController::Instance();
    // A press can still arrive when the player is already signed in. The button is then hidden and
    // no second sign-in starts.
    if (social->IsLogged()) {
        if (auto* b = m_btnLoginFB.Get()) b->gameObject()->SetActive(false);
        return;
    }
    LoadingScreen::Instance()->OnLoadingScreen(false);
    social->SignIn();
}

UIProfileManager* UIProfileManager::Build(eng::GameObject* parent) {
    eng::Image* panel = AddPanel(parent, "Profile", {960, 440});
    eng::GameObject* p = panel->gameObject();
    // The component comes first so that the widgets below can be stored in it. A refresh at this
    // moment finds empty references and skips them.
    auto* profile = p->AddComponent<UIProfileManager>();

    eng::Image* avatar = AddImage(p, "Avatar", "circle", Palette::PanelLight);
    // Images and texts that are only looked at do not take touches.
    avatar->raycastTarget = false;
    avatar->rectTransform()->Place({0, 1}, {170, 170}, {40, -40});
    eng::Image* face = AddImage(avatar->gameObject(), "Icon", "icon_user", Palette::Text);
    face->raycastTarget = false;
    face->rectTransform()->sizeDelta = {110, 110};
    eng::Image* badge = AddImage(avatar->gameObject(), "LevelBadge", "circle", Palette::Accent);
    badge->raycastTarget = false;
    badge->rectTransform()->Place({1, 0}, {70, 70}, {-10, 10});
    eng::Text* level = AddText(badge->gameObject(), "TextLevel", "1", 34, Palette::Background);
    level->fontStyle = eng::FontStyle::Bold;
    level->raycastTarget = false;
    profile->m_txtLevel = level;

    eng::Text* name = AddText(p, "TextName", "Guest", 52, Palette::Text, eng::TextAnchor::MiddleLeft);
    name->fontStyle = eng::FontStyle::Bold;
    name->raycastTarget = false;
    name->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    // A long name shrinks from 52 down to 30 to fit its box.
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 30;
    name->resizeTextMaxSize = 52;
    name->rectTransform()->Place({0, 1}, {380, 80}, {240, -45});
    profile->m_txtName = name;

    eng::Button* login = AddButton(p, "ButtonLoginFB", "", {290, 90});
    eng::RectTransform::Of(login->gameObject())->Place({1, 1}, {290, 90}, {-40, -40});
    // Relies on AddButton naming its label "Text"; the result is used without a null check.
    auto* loginLabel = login->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    loginLabel->fontSize = 36;
    PopUpLook::Fit(loginLabel, 24, true);
    loginLabel->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm("SIGN_IN");
    profile->m_btnLoginFB = login;

    // Experience: the bar and "current/needed" beside the name.
    eng::Slider* bar = AddProgressBar(p, "BarExp");
    eng::RectTransform::Of(bar->gameObject())->Place({0, 1}, {440, 36}, {240, -157});
    profile->m_imgExp = bar;
    eng::Text* exp = AddText(p, "TextExp", "0/0", 34, Palette::TextMuted, eng::TextAnchor::MiddleRight);
    exp->raycastTarget = false;
    exp->rectTransform()->Place({1, 1}, {230, 50}, {-40, -150});
    profile->m_txtExp = exp;

    // Ties a cell to the reference that RefreshDisplay writes. A new total needs a row here, a
    // larger loop bound and a line in RefreshDisplay.
    struct Total {
        const char* name;
        const char* icon;
        const char* term;
        eng::Ref<eng::Text> UIProfileManager::*field;
    };
    const Total totals[] = {{"Stars", "icon_star", "PROFILE_STARS", &UIProfileManager::m_txtStar},
                            {"Crowns", "icon_crown", "PROFILE_CROWNS", &UIProfileManager::m_txtCrown},
                            {"Wins", "icon_trophy", "WIN", &UIProfileManager::m_txtWin},
                            {"Songs", "icon_notes", "SONG_UNLOCKED", &UIProfileManager::m_txtSongUnlocked}};
    for (int i = 0; i < 4; ++i) {
        eng::Image* cell = AddPanel(p, totals[i].name, {210, 170}, Palette::PanelDark);
        cell->raycastTarget = false;
        // Cells 210 wide at a step of 230 leave gaps of 20: the offsets are 30, 260, 490 and 720.
        cell->rectTransform()->Place({0, 0}, {210, 170}, {30.0f + 230.0f * static_cast<float>(i), 30});
        eng::Image* icon = AddImage(cell->gameObject(), "Icon", totals[i].icon, Palette::Accent);
        icon->raycastTarget = false;
        icon->rectTransform()->Place({0.5f, 1}, {54, 54}, {-50, -22});
        eng::Text* value = AddText(cell->gameObject(), "TextValue", "0", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
        value->fontStyle = eng::FontStyle::Bold;
        value->raycastTarget = false;
        value->rectTransform()->Place({0.5f, 1}, {110, 60}, {40, -19});
        eng::Text* label = AddText(cell->gameObject(), "TextLabel", "", 28, Palette::TextMuted);
        label->raycastTarget = false;
        // Below the number, on two lines when the words are long.
        PopUpLook::Fit(label, 20);
        label->rectTransform()->Place({0.5f, 0}, {196, 76}, {0, 10});
        // The words and the number are separate texts, so a change of language leaves the number
        // alone.
        label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(totals[i].term);
        profile->*totals[i].field = value;
    }
    return profile;
}

}  // namespace Velmoor::Tambrel
