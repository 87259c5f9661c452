/*
 * Checks how the one loading overlay is shown, timed out, cancelled and closed, and which of its
 * two actions runs at the end. The fixture opens a scene, fetches the overlay and counts successes
 * and failures; the tests then pass time through the engine or load another scene and compare the
 * counts.
 */
#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "core/LoadingScreen.h"
#include "core/ScriptLocalization.h"
#include "platform/ui/Text.h"

using namespace flow_test;

namespace {

struct LoadingOverlay : FlowFixture {
    LoadingScreen* overlay = nullptr;
    int successes = 0, failures = 0;
    void SetUp() override {
        // The base comes first, since it sets up the engine and the ui that the rest of the
        // fixture uses.
        FlowFixture::SetUp();
        Open(SceneIDs::MenuHome);
        overlay = LoadingScreen::Instance();
    }
    void ShowWithActions(bool cancel) {
        overlay->OnLoadingScreen([this] { ++successes; }, [this] { ++failures; }, cancel);
    }
    bool Shown() { return ui->IsActive("LoadingScreen_Singleton/Loading"); }
};

}  // namespace

TEST_F(LoadingOverlay, ThereIsOneOverlayAndItSurvivesSceneLoads) {
    EXPECT_EQ(LoadingScreen::Instance(), overlay);
    EXPECT_TRUE(ui->Exists("LoadingScreen_Singleton"));
    EXPECT_FALSE(Shown());
    Open(SceneIDs::ResultGame);
    EXPECT_EQ(LoadingScreen::Instance(), overlay);
}

TEST_F(LoadingOverlay, TimesOutAfterTenSecondsAndRunsItsFailureAction) {
    ShowWithActions(false);
    EXPECT_TRUE(Shown());
    // The overlay covers the screen: nothing under it takes a touch.
    EXPECT_EQ(ui->PathAt({540, 1500}), "LoadingScreen_Singleton/Loading");
    // 9.9 seconds and then 0.2 more put the ten-second limit between two checks.
    engine->StepSeconds(9.9f);
    EXPECT_TRUE(overlay->isLoading);
    EXPECT_EQ(failures, 0);
    engine->StepSeconds(0.2f);
    EXPECT_FALSE(overlay->isLoading);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(log.Contains("Raise loading failed acctions!"));
}

TEST_F(LoadingOverlay, KeptItSurvivesASceneLoadAndTimesOutAfterThirtySeconds) {
    overlay->OnLoadingScreen(true);
    Open(SceneIDs::ResultGame);
    EXPECT_TRUE(overlay->isLoading);
    engine->StepSeconds(29.5f);
    EXPECT_TRUE(overlay->isLoading);
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(overlay->isLoading);
}

TEST_F(LoadingOverlay, NotKeptASceneLoadClosesItWithoutRunningItsActions) {
    overlay->OnLoadingScreen(false);
    // This puts actions on an overlay that is already shown and not kept. The scene load must
    // close it and run neither of them.
    ShowWithActions(false);
    Open(SceneIDs::ResultGame);
    EXPECT_FALSE(overlay->isLoading);
    EXPECT_EQ(failures + successes, 0);
}

TEST_F(LoadingOverlay, ActionsAfterAKeptPlainShowKeepItsThirtySeconds) {
    overlay->OnLoadingScreen(true);
    ShowWithActions(false);
    Open(SceneIDs::ResultGame);
    // Shown with actions alone, the overlay would have failed after ten seconds. At 20 it must
    // still be loading, and at 31 the thirty seconds of the first call have run out.
    engine->StepSeconds(20);
    EXPECT_TRUE(overlay->isLoading);
    engine->StepSeconds(11);
    EXPECT_EQ(failures, 1);
}

TEST_F(LoadingOverlay, WithTheCancelButtonItNeverTimesOutAndCancelFailsOnce) {
    ShowWithActions(true);
    // Forty seconds is past both the ten- and the thirty-second limit.
    engine->StepSeconds(40);
    EXPECT_TRUE(overlay->isLoading);
    EXPECT_TRUE(ui->Click("LoadingScreen_Singleton/Loading/ButtonCancel"));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(overlay->isLoading);
    overlay->OffLoadingScreen(true, false);  // the actions were cleared
    EXPECT_EQ(failures, 1);
}

TEST_F(LoadingOverlay, ACallerReportsSuccessOrCloseWithoutResult) {
    ShowWithActions(false);
    // The first argument says whether an action runs at all and the second which one: true, true
    // reports success, while false, false closes without a result and leaves the total at 1.
    overlay->OffLoadingScreen(true, true);
    EXPECT_EQ(successes, 1);
    ShowWithActions(false);
    overlay->OffLoadingScreen(false, false);
    EXPECT_EQ(successes + failures, 1);
}

TEST_F(LoadingOverlay, TheDotsCycleEveryThreeTenthsOfASecond) {
    overlay->OnLoadingScreen(false);
    std::string word = ScriptLocalization::LOADING();
    std::vector<std::string> seen;
    for (int step = 0; step < 5; ++step) {
        engine->StepSeconds(0.3f);
        seen.push_back(ui->GetText("LoadingScreen_Singleton/Loading/Text"));
    }
    // The cycle has four steps, the bare word being the last, so the fifth sample shows that it
    // begins again.
    EXPECT_EQ(seen, (std::vector<std::string>{word + ".", word + "..", word + "...", word, word + "."}));
}

TEST_F(LoadingOverlay, ShownInTheFrameItWasMadeItKeepsItsTimeOut) {
    eng::GameObject::Destroy(overlay->gameObject());
    // The destruction takes effect as frames run, so that Instance then has to make a new overlay.
    Frames();
    overlay = LoadingScreen::Instance();  // a new one, shown before its first frame
    ShowWithActions(false);
    // The overlay's own first frame must not wipe the limit that was set before it.
    engine->StepSeconds(10.1f);
    EXPECT_EQ(failures, 1);
}
