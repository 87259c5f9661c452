// A song that gives no tiles: the player is told, goes back home and keeps the life.
#include <gtest/gtest.h>

#include "StartupSupport.h"
#include "core/EventDispatcher.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"

using namespace startup_test;
using namespace Velmoor::Tambrel;

namespace {

// Boots the whole game to the home scene and counts LoadSongFailed events from there on.
struct SongLoadFailure : StartupFixture {
    int failures = 0;
    // Returns void because ASSERT_TRUE leaves with a bare return. A failure here ends only this
    // helper, and the test body carries on.
    void ToHome() {
        // The preferences must be stored before Boot, so that start-up goes to the home scene
        // instead of opening the first song or asking for consent.
        MarkNotFirstLaunch();
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_PLAY_GAME, 1);
        Boot();
        ASSERT_TRUE(StepUntil([] { return GameInitializer::isInit; }, 1));
        FirebaseController::IsLoadConfigCompleted = true;
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
        EventDispatcher::Instance()->RegisterListener(EventID::LoadSongFailed,
                                                      EventCallback::Lambda([this](const EventParam&) { ++failures; }));
    }
    static SongPtr BrokenSong(const std::string& name) {
        auto song = std::make_shared<SongDataModel>();
        song->ID = 999001;
        song->Name = name;
        song->IsMidi = true;  // built in, but no such file
        song->TilePerSecond = {2, 2, 2, 2, 2, 2, 2};
        return song;
    }
};

}  // namespace

TEST_F(SongLoadFailure, TheNoticeLeadsHomeAndTheLifeIsKept) {
    // Closed with its button or with the back key.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        // Each pass gets an empty data folder. It lives until the end of the loop body, so
        // Shutdown has closed the game before the folder goes.
        eng::ScopedDataFolder caseFolder;
        ResetProcess();
        failures = 0;
        ToHome();
        const int lives = ProfileManager::Instance()->Life();
        log.Clear();
        GameManager::Instance()->PlaySong(BrokenSong("No Such Song"));
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 5));
        Frames(30);
        // Exactly one: a second report of the same failure, or a listener surviving from the first
        // pass, would raise the count.
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Contains("gave no tiles"));
        EXPECT_EQ(ProfileManager::Instance()->Life(), lives);
        // The instance is tested first because it may be null when no pop-up has been made.
        ASSERT_TRUE(UIPopUpManager::Instance() && UIPopUpManager::Instance()->isShowNotifi);
        EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextTitle"), ScriptLocalization::Get("SONG_LOAD_FAILED"));
        EXPECT_EQ(ui->GetText("UI_PopUp_Notification/TextDescription"), ScriptLocalization::Get("SONG_LOAD_FAILED_TEXT"));
        if (byBackKey) ui->PressBack();
        else ui->Click("UI_PopUp_Notification/ButtonOk");
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MenuHome; }, 5));
        EXPECT_EQ(ProfileManager::Instance()->Life(), lives);
        Shutdown();
    }
}
