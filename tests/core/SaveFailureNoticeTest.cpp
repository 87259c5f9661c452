// A save that cannot be written is told to the player once, in the game.
#include <gtest/gtest.h>

#include "StartupSupport.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "platform/storage/AtomicFile.h"

using namespace startup_test;
using namespace Velmoor::Tambrel;

namespace {

struct SaveFailureNotice : StartupFixture {
    void TearDown() override {
        // The hook goes before the rest of the teardown, so that nothing written there fails
        // because of it.
        eng::AtomicFile::SetFaultHook(nullptr);
        StartupFixture::TearDown();
    }
    void ToHome() {
        // Both marks must be in place before Boot, since startup runs from there.
        MarkNotFirstLaunch();
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        Boot();
        ASSERT_TRUE(StepUntil([] { return GameInitializer::isInit; }, 1));
        // Set by hand once the initializer is done, so the wait for scene 1 does not depend on a
        // real download.
        FirebaseController::IsLoadConfigCompleted = true;
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == 1; }, 5));
        Frames(30);
    }
    // No popup manager yet counts as no notice.
    static bool NoticeShown() { return UIPopUpManager::Instance() && UIPopUpManager::Instance()->isShowNotifi; }
};

}  // namespace

TEST_F(SaveFailureNotice, AFailedSaveIsToldOnceAndLogged) {
    ToHome();
    ASSERT_FALSE(NoticeShown());
    // Each save now fails at its last step, after the bytes are written.
    eng::AtomicFile::SetFaultHook([](eng::AtomicFile::Step s) { return s != eng::AtomicFile::Step::Rename; });
    log.Clear();
    EXPECT_FALSE(ProfileManager::Instance()->SaveLocalUserData());
    EXPECT_TRUE(log.Contains("Cant save user_data!!!"));
    // The notice is looked for a little later, not inside the failing call.
    Frames(2);
    ASSERT_TRUE(NoticeShown());
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextTitle"), ScriptLocalization::Get("SAVE_FAILED"));
    EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), ScriptLocalization::Get("SAVE_FAILED_TEXT"));
    EXPECT_NE(ScriptLocalization::Get("SAVE_FAILED"), "SAVE_FAILED") << "the term has a text";
    ui->PressBack();
    Frames(30);
    // The notice must be closed first; otherwise the old one could not be told from a new one.
    ASSERT_FALSE(NoticeShown());

    // Every later failure is logged, but the player is not told again.
    EXPECT_FALSE(ProfileManager::Instance()->SaveLocalUserData());
    EXPECT_FALSE(ProfileManager::Instance()->SaveLocalUserData());
    Frames(30);
    EXPECT_FALSE(NoticeShown());
    // One from the first save and two from the later ones, counted since log.Clear(). A save logs
    // once, however often it tries.
    EXPECT_EQ(log.Count("Cant save user_data!!!"), 3);

    eng::AtomicFile::SetFaultHook(nullptr);
    EXPECT_TRUE(ProfileManager::Instance()->SaveLocalUserData());
}
