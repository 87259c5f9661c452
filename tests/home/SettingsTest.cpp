// The settings tab: the sound switch and the listen mode (stored at once, kept over a restart),
// the links, the language popup with its live switch, and the profile panel.
#include "HomeTestSupport.h"

#include "../support/TextPlacement.h"

#include "home/UIPopUpLanguage.h"
#include "online/UIPopupLeaderboardOnline.h"
#include "home/UIProfileManager.h"
#include "home/UISettingViewController.h"
#include "platform/host/Host.h"
#include "platform/localization/Localization.h"
#include "platform/localization/SetLanguage.h"
#include "platform/ui/Slider.h"
#include "songs/SoundManager.h"

using namespace home_test;

namespace {

// The prefix ends in a slash, so a row or panel name is appended to it directly, as in kTab +
// "ButtonSound".
const std::string kTab = "Canvas/Home/TabSetting/";

// SetUp prepares the stored and static state but does not open the home scene. Each test calls
// OpenHome itself, after it has set what the scene should find, such as another tab index or the
// addresses in the game config.
struct SettingsTest : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        NotFirstVisit();
        RewardShownToday();
        UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_SETTING;
        // The host's list of opened addresses outlives a test, and the link test compares the
        // whole list, so an entry left from earlier would make it fail.
        eng::Host::ClearOpenedUrls();
    }
    void TearDown() override {
        // The language is shared by the whole process. Tests here leave it on Vietnamese or
        // Spanish, while others expect English texts such as "On" and "Sound", so it is put back
        // after each test.
        eng::Localization::SetLanguage("en");
        HomeFixture::TearDown();
    }
    std::string Value(const std::string& row) { return ui->GetText(kTab + row + "/TextValue"); }
    // What a restart does to the sound: the manager reads the stored switch again.
    void Restart() {
        // The order matters: the state in memory is dropped first, Initialize then takes the
        // switch from the prefs, and the home scene opens last, so the row is drawn from the
        // restored value and not from the one before.
        SoundManager::ResetForTests();
        SoundManager::Instance()->Initialize();
        OpenHome();
    }
};

TEST_F(SettingsTest, TheSoundSwitchIsStoredSilencesTheMusicAndSurvivesARestart) {
    OpenHome();
    // This pointer is also used after Restart(), so ResetForTests has to clear the manager in
    // place and keep the same object alive.
    auto* sound = SoundManager::Instance();
    sound->ResumeMusicBackground();
    Seconds(2);
    EXPECT_EQ(Value("ButtonSound"), "On");
    EXPECT_FLOAT_EQ(SoundManager::Volume, 0.8f);

    ui->Click(kTab + "ButtonSound");
    // The pref holds 0 for off and 1 for on, while the volume that belongs to "on" is 0.8 and not
    // 1.
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::SOUND), 0);
    EXPECT_EQ(Value("ButtonSound"), "Off");
    EXPECT_FLOAT_EQ(SoundManager::Volume, 0);
    // The shared Volume alone would not show that music already playing went silent, so the
    // playing instance is asked as well.
    EXPECT_FLOAT_EQ(sound->MusicInstance().GetVolume(), 0);

    Restart();
    EXPECT_EQ(Value("ButtonSound"), "Off");
    EXPECT_FLOAT_EQ(SoundManager::Volume, 0);
    // Music is requested again while the switch is off. The two seconds that follow give a start
    // that ignores the switch time to become audible, and the volume must still be 0.
    sound->ResumeMusicBackground();
    Seconds(2);
    EXPECT_FLOAT_EQ(sound->MusicInstance().GetVolume(), 0);

    ui->Click(kTab + "ButtonSound");
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::SOUND), 1);
    EXPECT_EQ(Value("ButtonSound"), "On");
    EXPECT_FLOAT_EQ(SoundManager::Volume, 0.8f);
}

TEST_F(SettingsTest, TheListenModeTogglesAndIsStored) {
    OpenHome();
    EXPECT_EQ(Value("ButtonListenMode"), "Auto");  // nothing stored: the default 1
    ui->Click(kTab + "ButtonListenMode");
    EXPECT_EQ(Value("ButtonListenMode"), "Normal");
    // The fallback 9 is neither of the two stored values. With a fallback of 0 this check would
    // pass even if the click had stored nothing.
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, 9), 0);
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Normal);
    ui->Click(kTab + "ButtonListenMode");
    EXPECT_EQ(Value("ButtonListenMode"), "Auto");
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LISTEN_MODE, 9), 1);
    EXPECT_EQ(GameManager::ListenMode, ListenMode::Auto);
}

TEST_F(SettingsTest, TheLinksOpenOnlyWebAddresses) {
    GameManager::GameConfig().MoreGameURL = "https://games.example/more";
    GameManager::GameConfig().GameURL = "javascript:alert(1)";
    OpenHome();
    ui->Click(kTab + "ButtonMoreGame");
    ui->Click(kTab + "ButtonRateUs");
    // Comparing the complete list proves two things at once: the https address was opened, and the
    // click on the row with the javascript address added no entry.
    EXPECT_EQ(eng::Host::OpenedUrls(), std::vector<std::string>{"https://games.example/more"});
}

TEST_F(SettingsTest, ChoosingALanguageRedrawsTheLabelsAtOnce) {
    OpenHome();
    EXPECT_EQ(ui->GetText(kTab + "ButtonSound/Text"), "Sound");
    ui->Click(kTab + "ButtonLanguage");
    Seconds(0.5f);
    ASSERT_NE(ShownPopUp("UI_PopUp_Language"), nullptr);
    auto* popup = ShownPopUp("UI_PopUp_Language")->GetComponent<UIPopUpLanguage>();
    // The clicks below address buttons by their index, so the test stops here unless there is one
    // button for each language.
    ASSERT_EQ(popup->buttons.size(), eng::Localization::GetAllLanguages().size());
    EXPECT_EQ(popup->currentIndex, 0);
    EXPECT_TRUE(ui->IsActive("UI_PopUp_Language/Panel/Content/Button0/Tick"));

    // No Frames or Seconds call stands between this click and the checks after it, so the redraw
    // has to be finished when the click returns. Stepping frames here would also let a late redraw
    // pass.
    ui->Click("UI_PopUp_Language/Panel/Content/Button1");  // Tiếng Việt
    EXPECT_EQ(eng::Localization::CurrentLanguageCode(), "vi");
    EXPECT_EQ(popup->currentIndex, 1);
    EXPECT_FALSE(ui->IsActive("UI_PopUp_Language/Panel/Content/Button0/Tick"));
    EXPECT_TRUE(ui->IsActive("UI_PopUp_Language/Panel/Content/Button1/Tick"));
    // Labels under the popup changed in the same frame, and the values written by code too.
    EXPECT_EQ(ui->GetText(kTab + "ButtonSound/Text"), "Âm thanh");
    // This label belongs to the tab bar and not to the settings tab, so it shows that the redraw
    // reaches the rest of the home scene.
    EXPECT_EQ(ui->GetText("Canvas/TabBar/ButtonTab4/Text"), "Cài đặt");
    EXPECT_EQ(Value("ButtonSound"), "Bật");
    EXPECT_EQ(Value("ButtonListenMode"), "Tự động");
    EXPECT_EQ(Value("ButtonLanguage"), "Tiếng Việt");
    // The choice is kept.
    EXPECT_EQ(eng::Prefs::GetString(eng::Localization::kLanguagePrefKey), "vi");
}

// The popup is assembled by hand with two languages while a third is current. The test leaves
// popup->buttons alone; the popup fills it from content once its root is activated, so content,
// ticks and language components must all be in place before SetActive(true).
TEST_F(SettingsTest, ALanguageWithoutAButtonShowsNoTick) {
    OpenHome();
    eng::Localization::SetLanguage("es");
    eng::GameObject* root = eng::ui::Node(nullptr, "Languages");
    root->SetActive(false);
    auto* popup = root->AddComponent<UIPopUpLanguage>();
    eng::GameObject* content = eng::ui::Node(root, "Content");
    for (const char* language : {"English", "Tiếng Việt"}) {
        eng::Button* b = eng::ui::AddButton(content, language, language);
        eng::ui::Node(b->gameObject(), "Tick")->SetAsFirstSibling();
        // _Language takes the name as displayed, such as "English", whereas
        // Localization::SetLanguage above takes a code such as "es".
        b->gameObject()->AddComponent<eng::SetLanguage>()->_Language = language;
    }
    popup->content = content;
    root->SetActive(true);
    Frames();
    // -1 means that no button matches the current language. A 0 would claim English and show its
    // tick.
    EXPECT_EQ(popup->currentIndex, -1);
    for (auto& b : popup->buttons) EXPECT_FALSE(b.tick->activeSelf());
    // The root has no parent canvas, so the press goes straight to onClick. It must move the index
    // from -1 to 0, with no earlier tick to take away.
    popup->buttons[0].button->onClick.Invoke();
    EXPECT_EQ(popup->currentIndex, 0);
    EXPECT_TRUE(popup->buttons[0].tick->activeSelf());
}

TEST_F(SettingsTest, TheProfilePanelShowsTheGuestTheTotalsAndTheNextLevelsExperience) {
    // The second number of a row is the experience the panel measures against, taken from the row
    // after the player's level. At level 3 that is row 4, giving 450/1000; row 3 would give
    // 450/300.
    GameManager::Instance()->SetConfigUserLevelItems(
        {{1, 100, 10, 1, 1, {}}, {2, 200, 20, 2, 1, {}}, {3, 300, 30, 3, 1, {}}, {4, 1000, 40, 4, 1, {}}});
    OpenHome();
    record().name = "";
    record().level = 3;
    record().currentEXP = 450;
    record().countWin = 7;
    // Two songs are owned but one has a score row, so the song total (2) differs from the stars
    // (3) and crowns (2) summed from the scores.
    record().listSongBought = {"Lantern", "Velvet Night"};
    SongItemModel row;
    row.itemName = "Lantern";
    row.highestStar = 3;
    row.highestCrown = 2;
    record().listHightScore = {row};
    const std::string panel = kTab + "Profile/";
    // The record was written field by field after the scene had opened, so the panel is switched
    // off and on to make it draw the new values.
    ui->Find(panel)->SetActive(false);
    ui->Find(panel)->SetActive(true);
    EXPECT_EQ(ui->GetText(panel + "TextName"), "Guest");
    EXPECT_EQ(ui->GetText(panel + "TextExp"), "450/1000");
    auto* bar = ui->Find(panel + "BarExp")->GetComponent<eng::Slider>();
    EXPECT_NEAR(bar->normalizedValue(), 0.45f, 1e-6);
    EXPECT_EQ(ui->GetText(panel + "Stars/TextValue"), "3");
    EXPECT_EQ(ui->GetText(panel + "Crowns/TextValue"), "2");
    EXPECT_EQ(ui->GetText(panel + "Wins/TextValue"), "7");
    EXPECT_EQ(ui->GetText(panel + "Songs/TextValue"), "2");
    EXPECT_TRUE(ui->IsActive(panel + "ButtonLoginFB"));  // signed out

    // Shown again, it reads the profile again.
    profile()->SetName("Mira");
    ui->Find(panel)->SetActive(false);
    ui->Find(panel)->SetActive(true);
    EXPECT_EQ(ui->GetText(panel + "TextName"), "Mira");
}

// In every language of the table the row names stay clear of their values, the button's label
// stays on the button, and the totals' names stay under their numbers.
TEST_F(SettingsTest, EveryLanguageFitsTheRowsAndTheProfilePanel) {
    placement::LanguageKept language;
    OpenHome();
    auto drawn = [&](const std::string& path) { return placement::Drawn(ui->Find(path)); };
    const std::string panel = kTab + "Profile/";
    for (const std::string& code : eng::Localization::GetAllLanguagesCode()) {
        SCOPED_TRACE(code);
        // If the switch failed, the previous language would be measured again under this code's
        // name, so the test stops instead.
        ASSERT_TRUE(eng::Localization::SetLanguage(code));
        // The new strings get a frame to be laid out before their rectangles are read.
        Frames();
        for (const char* row : {"ButtonSound", "ButtonListenMode", "ButtonLanguage"}) {
            SCOPED_TRACE(row);
            const eng::Rect name = drawn(kTab + row + "/Text"), value = drawn(kTab + row + "/TextValue");
            EXPECT_LT(name.xMax(), value.x) << "the name runs into the value";
            EXPECT_TRUE(placement::Inside(value, eng::RectTransform::Of(ui->Find(kTab + row))->screenRect()));
        }
        for (const char* row : {"ButtonMoreGame", "ButtonRateUs", "ButtonInviteFriends", "ButtonSignIn"}) {
            SCOPED_TRACE(row);
            // These rows have an arrow in place of a value, so the text must end left of the
            // arrow's box.
            EXPECT_LT(drawn(kTab + row + "/Text").xMax(), eng::RectTransform::Of(ui->Find(kTab + row + "/Arrow"))->screenRect().x);
        }
        EXPECT_TRUE(placement::Inside(drawn(panel + "ButtonLoginFB/Text"), eng::RectTransform::Of(ui->Find(panel + "ButtonLoginFB"))->screenRect()));
        for (const char* cell : {"Stars", "Crowns", "Wins", "Songs"}) {
            SCOPED_TRACE(cell);
            const eng::Rect number = drawn(panel + cell + "/TextValue"), label = drawn(panel + cell + "/TextLabel");
            // y is the lower edge and grows upward. A label reaching from 10 to 30 passes under a
            // number that starts at 34 and fails under one that starts at 28.
            EXPECT_LT(label.yMax(), number.y) << "the name runs into the number";
            EXPECT_TRUE(placement::Inside(label, eng::RectTransform::Of(ui->Find(panel + cell))->screenRect()));
        }
    }
}

}  // namespace

// The battle tab's ranking card writes its count by code; it follows the language popup too, also
// while its tab is not the one shown.
TEST_F(SettingsTest, TheBattleRankingCardFollowsTheLanguagePopup) {
    UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_ONLINE;
    OpenHome();
    auto cards = eng::FindObjectsOfType<UIHomeLeaderboardOnlineController>();
    ASSERT_EQ(cards.size(), 1u);
    // An empty first entry gives a null pointer here, which the next assertion stops on. The label
    // pointer is then kept through the popup and both tab changes, so the card must update this
    // text object and not replace it.
    eng::Text* wins = cards.front()->userList[0].Get() ? cards.front()->userList[0]->txtWin.Get() : nullptr;
    ASSERT_NE(wins, nullptr);
    ASSERT_TRUE(StepUntil([&] { return wins->text == "Wins: 0"; }, 2)) << wins->text;

    ui->Click("Canvas/TabBar/ButtonTab4");
    Seconds(0.5f);
    ui->Click(kTab + "ButtonLanguage");
    Seconds(0.5f);
    ASSERT_NE(ShownPopUp("UI_PopUp_Language"), nullptr);
    ui->Click("UI_PopUp_Language/Panel/Content/Button1");  // Tiếng Việt
    // The first reading is taken while the settings tab is in front, the second after the return
    // to the battle tab, so a card that updates only when shown would fail here.
    EXPECT_EQ(wins->text, "Thắng: 0");
    ui->Click("UI_PopUp_Language/Panel/Content/Button2");  // Español
    ui->Click("Canvas/TabBar/ButtonTab3");
    Seconds(0.5f);
    EXPECT_EQ(wins->text, "Victorias: 0");
}

// The battle tab's column: board, ranking, account card and leaderboard button one under the other
// between the two bars, none covering another, each taking its own touch.
TEST_F(SettingsTest, TheBattleTabsCardsStandClearOfEachOther) {
    UIMenuHomeController::currentTabViewIndex = UIMenuHomeController::TAB_ONLINE;
    OpenHome();
    const std::string tab = "Canvas/Home/TabOnline/";
    struct Span {
        std::string path;
        float bottom, top;
    };
    auto span = [this](const std::string& path) {
        eng::Vec3 c[4];
        // The corners run from the bottom left (0) over the top left to the top right (2), so
        // these two give the lower and upper edge.
        eng::RectTransform::Of(ui->Require(path))->GetWorldCorners(c);
        return Span{path, c[0].y, c[2].y};
    };
    const Span topBar = span("Canvas/TopBar/Bar"), tabBar = span("Canvas/TabBar");
    std::vector<Span> column;
    // The names are listed from top to bottom. The loop compares neighbours alone, which is
    // enough: if each card lies below the one before it, it lies below all earlier ones too. Edges
    // may touch.
    for (const char* item : {"BoardOnline", "UIHomeLeaderboardOnline", "UIAccount", "ButtonLeaderboard"})
        column.push_back(span(tab + item));
    for (size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(column[i].path);
        EXPECT_LE(column[i].top, topBar.bottom);
        EXPECT_GE(column[i].bottom, tabBar.top);
        if (i > 0) {
            EXPECT_LE(column[i].top, column[i - 1].bottom) << "under " << column[i - 1].path;
        }
    }
    // If something covers the button, the failure message names the object that lies at its
    // centre.
    EXPECT_TRUE(ui->Click(tab + "ButtonLeaderboard")) << ui->PathAt(ui->ScreenCenter(tab + "ButtonLeaderboard"));
}
