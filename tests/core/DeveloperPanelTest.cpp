// The developer panel and the test harness: their actions, and the immediate-mode panel run
// headless with a pointer of the test's own, and drawn into a screenshot.
#include "tambrel/BuildPaths.h"

#include <cstdlib>
#include <filesystem>

#include "../progression/ResultTestSupport.h"

#include "app/GameApp.h"
#include "core/EventDispatcher.h"
#include "core/GMManager.h"
#include "core/TestDatabase.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/ImmediateGui.h"

namespace {

using namespace Velmoor::Tambrel;

struct DeveloperPanelTest : result_test::ResultFixture {
    GMManager* gm = nullptr;
    // Holds the profile's level as the listener read it during each LevelChanged post, so a test
    // can tell both how often the event came and that the new level was already stored by then.
    std::vector<int> levels;
    void SetUp() override {
        ResultFixture::SetUp();
        eng::GameObject* go = eng::GameObject::Create("GMManager");
        gm = go->AddComponent<GMManager>();
        EventDispatcher::Instance()->RegisterListener(EventID::LevelChanged, EventCallback::Lambda([this](const EventParam&) {
            levels.push_back(profile()->Level());
        }));
        Frames();
    }
    void TearDown() override {
        eng::ImmediateGui::Shutdown();
        ResultFixture::TearDown();
    }
    // A press and release through the panel's own hit test, at screen pixels from the top left.
    void Press(float x, float y) {
        // The pointer rests unpressed on the spot for one frame before going down, and each state
        // gets its own frame. The panel thus sees a fresh press and then a release at the same
        // place.
        eng::ImmediateGui::SetPointer({x, y}, false);
        Frames();
        eng::ImmediateGui::SetPointer({x, y}, true);
        Frames();
        eng::ImmediateGui::SetPointer({x, y}, false);
        Frames();
    }
    // A control of the open panel by its rectangle's middle, relative to the group.
    void PressInGroup(float x, float y) {
        // The offsets are already multiplied by the scale in the callers; only the group's left
        // and top are added here. On a 1080x1920 screen at scale 1 the group starts at (240, 560),
        // so the offset (50, 25) is pressed at (290, 585).
        auto g = GMManager::GroupRect(eng::Screen::width(), eng::Screen::height(), eng::ImmediateGui::Scale());
        Press(g[0] + x, g[1] + y);
    }
};

TEST_F(DeveloperPanelTest, AddDiamondCountsUpAndMinusOneAddsNothing) {
    const int before = profile()->Diamond();
    gm->diamond = "25";
    gm->OnButtonAddDiamond();
    EXPECT_EQ(profile()->Diamond(), before + 25);  // stored at once
    // The shown count trails the stored one and climbs towards it over the following frames. Right
    // after the button it must still be below the new total, and three seconds are enough for it
    // to arrive.
    EXPECT_LT(profile()->ShownDiamond(), before + 25);
    Seconds(3);
    EXPECT_EQ(profile()->ShownDiamond(), before + 25);

    // "-1" is read as a real negative number, while "many" and the empty text are read as 0. The
    // diamond total has to stay put for both kinds.
    for (const char* text : {"-1", "many", ""}) {
        SCOPED_TRACE(text);
        gm->diamond = text;
        gm->OnButtonAddDiamond();
        gm->coin = text;
        gm->OnButtonAddCoin();
        Seconds(1);
        EXPECT_EQ(profile()->Diamond(), before + 25);
    }
    gm->coin = "40";
    const int coins = profile()->Coin();
    gm->OnButtonAddCoin();
    EXPECT_EQ(profile()->Coin(), coins + 40);
}

TEST_F(DeveloperPanelTest, UpdateLevelSetsTheLevelAndPostsTheChange) {
    gm->level = "7";
    gm->OnButtonUpdateLevel();
    EXPECT_EQ(profile()->Level(), 7);
    // Exactly one post is expected, and the listener must already have read 7 from the profile.
    // Posting before storing would record the old level instead.
    EXPECT_EQ(levels, std::vector<int>{7});
    // A level has to be at least 1. "seven" and the empty text are read as 0, so they are turned
    // down by the same rule as a typed "0".
    for (const char* text : {"-1", "0", "seven", ""}) {
        SCOPED_TRACE(text);
        gm->level = text;
        gm->OnButtonUpdateLevel();
        EXPECT_EQ(profile()->Level(), 7);
    }
    gm->showGMTool = true;
    // The typed "3" is there to be thrown away: closing hides the panel and also empties the level
    // field.
    gm->level = "3";
    gm->OnButtonClose();
    EXPECT_FALSE(gm->showGMTool);
    EXPECT_EQ(gm->level, "");
}

TEST_F(DeveloperPanelTest, ResetPlayerPrefWipesThePreferences) {
    eng::Prefs::SetInt("Sound", 0);
    eng::Prefs::SetString("DailyRateUs", "2026-12-30 10:00:00");
    gm->OnButtonResetPlayerPref();
    // The key itself is looked up and not its value, because "Sound" was stored as 0 and a value
    // alone could not tell a wiped preference from a kept one.
    EXPECT_FALSE(eng::Prefs::HasKey("Sound"));
    EXPECT_FALSE(eng::Prefs::HasKey("DailyRateUs"));
}

TEST_F(DeveloperPanelTest, ThePanelWorksThroughItsOwnButtonsHeadless) {
    const float s = eng::ImmediateGui::Scale();
    EXPECT_EQ(eng::ImmediateGui::PassCount(), 1);
    // The middle of the button, whose rectangle is (30, 70, 100, 50) before scaling: 30 + 100 / 2
    // = 80 and 70 + 50 / 2 = 95.
    Press(80 * s, 95 * s);  // "GMTool"
    ASSERT_TRUE(gm->showGMTool);

    const int before = profile()->Diamond();
    PressInGroup(100 * s, 275 * s);  // the diamond field
    // Typed text goes to the field that was pressed last, so the press on the field has to come
    // before this call.
    eng::ImmediateGui::Type("25");
    Frames(2);
    EXPECT_EQ(gm->diamond, "25");
    PressInGroup(400 * s, 275 * s);  // "Add Diamond"
    EXPECT_EQ(profile()->Diamond(), before + 25);

    PressInGroup(100 * s, 125 * s);  // the level field
    // 29 digits, to run past the field's limit. The size check below needs MAX_TEXT_LENGTH to be
    // no more than 29.
    eng::ImmediateGui::Type("12345678901234567890123456789");
    Frames(2);
    EXPECT_EQ(gm->level.size(), static_cast<size_t>(GMManager::MAX_TEXT_LENGTH));

    PressInGroup(50 * s, 25 * s);  // "Close"
    EXPECT_FALSE(gm->showGMTool);

    // Gone with its object: no pass is left.
    eng::GameObject::Destroy(gm->gameObject());
    Frames();
    EXPECT_EQ(eng::ImmediateGui::PassCount(), 0);
}

// The group is 600x800 times the scale and centred, with its corner kept from going negative. At
// 1080x1920 the left edge is (1080 - 600) / 2 = 240. At width 540 it would be -30 and becomes 0.
// At scale 1.625 the width is 975, which gives (1440 - 975) / 2 = 232.5. These values are exact in
// a float, so plain equality works.
TEST(DeveloperPanelLayout, TheGroupStaysOnTheScreen) {
    struct Case {
        const char* name;
        int w, h;
        float scale;
        std::array<float, 4> rect;
    } cases[] = {
        {"reference screen", 1080, 1920, 1, {240, 560, 600, 800}},
        {"small screen", 540, 960, 1, {0, 80, 600, 800}},
        {"tall screen", 1440, 3120, 1.625f, {232.5f, 910, 975, 1300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GMManager::GroupRect(c.w, c.h, c.scale), c.rect);
    }
}

// Spaces around the number and one leading sign are accepted; a second sign, an inner space,
// trailing letters or a value too large for an int give 0. Since "-1" stays -1, the buttons have
// to turn negatives down themselves.
TEST(DeveloperPanelText, NumbersReadAsTheyAreAndTheRestAsZero) {
    const std::pair<const char*, int> cases[] = {{"25", 25},   {"-1", -1},  {"7", 7},         {"abc", 0},
                                                 {"7x", 0},    {"", 0},     {" 3 ", 3},        {"+25", 25},
                                                 {"+-2", 0},   {"++2", 0},  {"2 5", 0},        {"+", 0},
                                                 {"   ", 0},   {"- 1", 0},  {"99999999999", 0}};
    for (auto [text, value] : cases) EXPECT_EQ(GMManager::ReadNumber(text), value) << "'" << text << "'";
}

struct TestHarnessTest : result_test::ResultFixture {
    void TearDown() override {
        eng::ImmediateGui::Shutdown();
        ResultFixture::TearDown();
    }
};

TEST_F(TestHarnessTest, TheTestClassComesAfterTwoSeconds) {
    eng::LogCapture log;
    eng::GameObject* canvas = eng::ui::MakeCanvas("Canvas");
    eng::Text* label = eng::ui::AddText(canvas, "TextTest", "");
    auto* harness = eng::GameObject::Create("TestDatabase")->AddComponent<TestDatabase>();
    harness->txtTest = label;
    Frames();
    Seconds(1.5f);
    EXPECT_FALSE(eng::GameObject::Find("Test Class"));
    EXPECT_FALSE(label->text.empty());
    // Brings the total to about 2.5 seconds, past the two-second mark that the 1.5 seconds above
    // stayed short of.
    Seconds(1);
    eng::GameObject* test = eng::GameObject::Find("Test Class");
    ASSERT_TRUE(test);
    EXPECT_NE(test->GetComponent<TestClass>(), nullptr);
    // One Awake line shows that the object was made once and not again in the later frames.
    EXPECT_EQ(log.Count("Test Class Awake"), 1);
    harness->LoadNewData();
    EXPECT_EQ(harness->textData, "Loading");
}

TEST(DeveloperPanelApp, TheOptionIsADeveloperOptionAndDrawsTheButton) {
    EXPECT_TRUE(AppOptions::Parse({"--dev-panel"}).devPanel);
    EXPECT_FALSE(AppOptions::Parse({}).devPanel);
    const std::string help = AppOptions::Usage();
    EXPECT_GT(help.find("--dev-panel"), help.find("Developer options"));

    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "tambrel-dev-panel";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto shot = [&](const std::string& name, const std::string& extra) {
        fs::path file = dir / name;
        // The paths are in single quotes so that spaces in them survive the shell. Each shot gets
        // a data folder named after its image, so the second run starts without anything the first
        // one saved.
        std::string cmd = std::string("'") + TAMBREL_BINARY + "' --headless --frames 5 --size 270x480 --data-dir '" +
                          (dir / name).string() + ".data' --screenshot '" + file.string() + "' " + extra + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return eng::Texture::Load(file.string());
    };
    auto plain = shot("plain.png", "");
    auto panel = shot("panel.png", "--dev-panel");
    ASSERT_TRUE(plain && panel);
    // The "GMTool" button at (30, 70, 100, 50) is drawn over the frame.
    int changed = 0;
    // The loops stay 2 pixels inside the button's edges, which leaves 96 x 46 = 4416 pixels. More
    // than half of them, 2208, must differ by over 0.05 in the summed red, green and blue, so a
    // slight rendering difference is not enough to pass.
    for (int y = 72; y < 118; ++y)
        for (int x = 32; x < 128; ++x) {
            const eng::Color a = plain->GetPixel(x, y), b = panel->GetPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.05f) ++changed;
        }
    EXPECT_GT(changed, 96 * 46 / 2);
    fs::remove_all(dir);
}

}  // namespace
