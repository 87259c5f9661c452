/*
 * Drives the real game scene through simulated taps, clicks and frames, and checks the popups that
 * interrupt a game: the offer to continue after a loss, the tip shown after an early loss, and the
 * endless-mode question asked before the start. A test usually opens the scene, loses by letting a
 * tile leave the board, then presses buttons or lets time pass, and reads the outcome from
 * diamonds, lives, the game's stage and logged events. Losses are noticed through a counter fed by
 * OnGameOver, so helpers compare against an earlier count. Configuration that shapes the offer is
 * written before the scene opens.
 */
#include "../services/AdsTestSupport.h"
#include <gtest/gtest.h>

#include "../core/FlowTestSupport.h"
#include "core/LoadingScreen.h"
#include "core/UIPopUpManager.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/UIPopUpContinue.h"
#include "progression/ThemesManager.h"
#include "gameplay/UIPopupQuestionEndlessMode.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/ui/Graphic.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

using namespace flow_test;

namespace {

const std::string POPUPS = "Canvas/PopUps/Container/";
// Built from POPUPS at static initialization, which runs top to bottom within a file, so POPUPS
// has to stay above this line and the next.
const std::string CONTINUE = POPUPS + "UI_PopUp_Continue/";
const std::string QUESTION = POPUPS + "UI_PopUp_QuestionEndlessMode/";

// Runs a step once inside a frame, as the game's own callers do.
struct RunOnce : eng::Component {
    std::function<void()> step;
    void Update() override {
        // The step is taken out and the field cleared before the call, so later frames find
        // nothing to run although the component stays in the scene.
        if (auto s = std::exchange(step, nullptr)) s();
    }
};

struct GamePopups : FlowFixture {
    // Only ever rises during a test; callers remember a value and wait for a larger one instead of
    // resetting it.
    int gameOvers = 0;

    void SetUp() override {
        FlowFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
        EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver,
                                                      EventCallback::Lambda([this](const EventParam&) { ++gameOvers; }));
        // These flags are static and outlive a test. A leftover IsNotShowAdsFirstTime could let a
        // loss end the game with no offer, and a leftover tutorial flag could bring up tips.
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        PrepareOfflineGame();
        // Forces the offer even when no video is ready; otherwise the tests that never set up ads
        // would see the game end at the first loss.
        GameManager::RemoteConfigData().RewardedContinueForceShow = true;
        // The current skin is shared by the whole process and one test below changes it, so it is
        // put back both here and in TearDown.
        TileSkins::SetCurrent(TileSkins::Default());
    }
    void TearDown() override {
        GameplayBridge::Reset();
        TileSkins::SetCurrent(TileSkins::Default());
        FlowFixture::TearDown();
    }
    TambrelGamePlay& Game() { return *TambrelGamePlay::Instance(); }
    // Looked up at each call, so no pointer is kept across a scene change. It gives null when the
    // popup isn't found, and callers use the result directly, so call it only once a loss has
    // brought up the offer.
    UIPopUpContinue* Popup() {
        auto* go = UIPopUpManager::Instance()->FindPopUp("UI_PopUp_Continue");
        return go ? go->GetComponent<UIPopUpContinue>() : nullptr;
    }
    bool ContinueShown() { return ui->IsActive(CONTINUE); }
    // Style 1 selects the note style with its automatic close; 0 and the other value tried below,
    // 7, give the ring that waits for a button. The style is set before the scene opens.
    void StartWithStyle(int style) {
        GameManager::RemoteConfigData().AdsContinueStyle = style;
        Open(SceneIDs::MainGame);
        Frames();
    }
    void TapStart() {
        NoteStart* start = Game().noteStart;
        eng::Vec3 p = start->gameObject()->WorldPosition();
        // A tile's position is its bottom centre, so half the height is added to hit the middle.
        ui->TapWorld(1, {p.x, p.y + start->heightInUnit / 2, 0});
    }
    // Plays on (start tap or resume tap) and lets the next tile leave the board, until the loss.
    void LoseByMissing() {
        const int before = gameOvers;
        // Only a fresh game stands at Initialized. After a continue the stage is Continue and a
        // tap elsewhere is enough to resume, which lets one test call this helper again and again.
        if (Game().CurrentGameStage == GameStage::Initialized) TapStart();
        else ui->TapWorld(2, {4.0f, Game().ScreenBottom() + 0.5f, 0});  // a resume tap on no tile
        // A failed assertion here leaves only this helper, not the test, so callers check for the
        // offer themselves before clicking on it.
        ASSERT_TRUE(StepUntil([&] { return gameOvers > before; }, 30));
    }
    // Counts over everything logged so far, so a test that plays several games has to subtract the
    // count it took beforehand.
    int EndSongs() {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == "end_song";
        return n;
    }
    int Events(const std::string& name) {
        int n = 0;
        for (auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == name;
        return n;
    }
    int Diamonds() { return ProfileManager::Instance()->Diamond(); }
};

// The price doubles with the number of continues and stops at 4. From 20 diamonds the balance goes
// 19, 17, 13, 9; the fourth loss is there to show that the price no longer grows.
TEST_F(GamePopups, DiamondContinuesCostOneTwoThenFourEach) {
    StartWithStyle(0);
    ProfileManager::Instance()->SetDiamond(20);
    const int costs[] = {1, 2, 4, 4};
    int left = 20;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        LoseByMissing();
        ASSERT_TRUE(ContinueShown());
        EXPECT_EQ(ui->GetText(CONTINUE + "Panel/ButtonRevive/TextCost"), std::to_string(costs[i]));
        ASSERT_TRUE(ui->Click(CONTINUE + "Panel/ButtonRevive"));
        left -= costs[i];
        EXPECT_EQ(Diamonds(), left);
        EXPECT_FALSE(ContinueShown());
        // Paying puts the game in Continue, not Playing: it stands still until the next tap, which
        // LoseByMissing supplies in the following round.
        EXPECT_EQ(Game().CurrentGameStage, GameStage::Continue);
        EXPECT_EQ(Game().numContinue, i + 1);
    }
    EXPECT_EQ(Events("buy_to_continue"), 4);
    // However many continues were bought, it is still one game, so no end may have been logged.
    EXPECT_EQ(EndSongs(), 0);
}

TEST_F(GamePopups, ARevivePaysOnceWhenPressedTwiceInOneFrame) {
    StartWithStyle(0);
    ProfileManager::Instance()->SetDiamond(10);
    LoseByMissing();
    auto* once = eng::GameObject::Create("Once")->AddComponent<RunOnce>();
    // Both presses run in a single Update, with no frame between them in which the popup could be
    // taken away. Were the second one charged as well, at the next price of 2, the balance would
    // be 7 and not 9.
    once->step = [this] {
        Popup()->OnButtonRevive();
        Popup()->OnButtonRevive();
    };
    Frames();
    EXPECT_EQ(Diamonds(), 9);
    EXPECT_EQ(Game().numContinue, 1);
    EXPECT_EQ(Events("buy_to_continue"), 1);
    // A video that answers after a diamond continue gives nothing more.
    ads_test::UseAds(true);
    Popup()->OnButtonReviveAds();
    EXPECT_EQ(Game().numContinue, 1);
}

TEST_F(GamePopups, TooFewDiamondsOpenTheDiamondBoardAndTakeNothing) {
    StartWithStyle(0);
    ProfileManager::Instance()->SetDiamond(0);
    LoseByMissing();
    // Lets the countdown move off its start, so that the later comparison shows it carrying on
    // from a running value.
    Frames(30);
    const float before = Popup()->countdownTime;
    ASSERT_TRUE(ui->Click(CONTINUE + "Panel/ButtonRevive"));
    EXPECT_EQ(Diamonds(), 0);
    EXPECT_TRUE(ui->IsActive(POPUPS + "UI_PopUp_Diamond"));
    // The offer stays open beneath the diamond board, so the player can still use it after getting
    // diamonds.
    EXPECT_TRUE(ContinueShown());
    EXPECT_EQ(Game().numContinue, 0);
    Frames(30);
    EXPECT_GT(Popup()->countdownTime, before);  // the countdown goes on
}

TEST_F(GamePopups, TheCountdownOfEachStyle) {
    struct Case {
        const char* name;
        int style;
        // Each tap outside the panel moves the countdown on by one second, hence 3.8 - 1 = 2.8 in
        // the last case.
        int outsideTaps;
        double closesAfter;  // < 0: waits for a button
    } cases[] = {
        {"ring: fills and waits", 0, 0, -1},
        {"ring, other value: the same", 7, 0, -1},
        {"note: closes at 3.8 s", 1, 0, 3.8},
        {"note with a tap outside: 2.8 s", 1, 1, 2.8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The event log keeps growing over the cases, so each one measures from its own starting
        // count.
        const int ends = EndSongs();
        StartWithStyle(c.style);
        LoseByMissing();
        ASSERT_TRUE(ContinueShown());
        const double opened = clock().Seconds();
        // Beside the panel, above the lower board.
        for (int i = 0; i < c.outsideTaps; ++i) {
            // Makes sure the point really hits the area around the panel; a tap on something else
            // would leave the countdown alone and make the timing below misleading.
            ASSERT_EQ(ui->PathAt({40, 960}), CONTINUE + "Outside");
            ui->ClickAt({40, 960});
        }
        if (c.closesAfter < 0) {
            // Sixty frames make a second, so this is 5 s, well past the 3.8 s at which the note
            // style would have closed.
            Frames(60 * 5);
            EXPECT_TRUE(ContinueShown());
            EXPECT_FLOAT_EQ(ui->GetFill(CONTINUE + "Panel/CircleStyle/Ring"), 1.0f);
            EXPECT_FALSE(ui->IsActive(CONTINUE + "NoteStyle"));
            EXPECT_EQ(EndSongs(), ends);
            continue;
        }
        EXPECT_FALSE(ui->IsActive(CONTINUE + "Panel/CircleStyle"));
        // The note's fill drains, while the ring fills up. It starts at 1 and each outside tap
        // takes off one second's share: with a close at 3.8 s, one tap leaves about 1 - 1/3.8 =
        // 0.74.
        EXPECT_NEAR(ui->GetFill(CONTINUE + "NoteStyle/ButtonNoteAd/Fill"), 1.0f - c.outsideTaps / UIPopUpContinue::timeClose, 0.02f);
        ASSERT_TRUE(StepUntil([&] { return !ContinueShown(); }, 5));
        EXPECT_NEAR(clock().Seconds() - opened, c.closesAfter, 0.05);
        // Running out of time counts as declining: the game ends exactly once and is already on
        // its way through the loading scene.
        EXPECT_EQ(EndSongs(), ends + 1);
        EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    }
}

// The offer has two buttons for the note style and shows the one that matches the tile's shape.
// Both cases also check that it is placed over the missed tile, which needs the tile's world
// position converted to screen pixels.
TEST_F(GamePopups, TheNoteStyleButtonLiesOverTheTileToPlayNextInTheSkinsShape) {
    struct Case {
        const char* name;
        int skin;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {"ordinary tiles", 0, "ButtonNoteAd", "ButtonNoteAd2"},
        {"round tiles", UIPopUpContinue::ROUND_TILE_SKIN, "ButtonNoteAd2", "ButtonNoteAd"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin the player owns and chose; the game scene applies it when it opens.
        ThemesManager::GiveTileSkin(c.skin);
        ThemesManager::SetTileSkin(c.skin);
        StartWithStyle(1);
        LoseByMissing();
        ASSERT_TRUE(ContinueShown());
        EXPECT_TRUE(ui->IsActive(CONTINUE + "NoteStyle/" + c.shown));
        EXPECT_FALSE(ui->IsActive(CONTINUE + "NoteStyle/" + c.hidden));
        // Its bottom centre is the tile's bottom centre on screen.
        const eng::Vec3 tile = Game().GetFirstNoteWrong();
        const eng::Vec2 want = ui->WorldToScreen({tile.x, tile.y, 0});
        const eng::Rect r = eng::RectTransform::Of(ui->Require(CONTINUE + "NoteStyle/" + c.shown))->screenRect();
        EXPECT_NEAR(r.x + r.width / 2, want.x, 2);
        // Either horizontal edge of the rectangle may match, so the check holds whichever way the
        // rectangle's y axis runs.
        EXPECT_TRUE(std::abs(r.y - want.y) < 2 || std::abs(r.y + r.height - want.y) < 2) << r.y << " " << want.y;
        // Closes the offer before the next case opens the scene again with another skin.
        ui->PressBack();
    }
}

TEST_F(GamePopups, AVideoContinuePausesTheCountdownWhileItPlays) {
    StartWithStyle(1);
    ads_test::UseAds(true);
    // A held video gives no answer until FinishVideo is called, so the test decides how long it
    // plays and how it ends.
    ads_test::HoldVideos();
    LoseByMissing();
    // Starting late makes the pause visible: 3.0 s plus the 2 s of video would be 5.0 s, far
    // beyond the automatic close at 3.8 s.
    ASSERT_TRUE(StepUntil([&] { return Popup()->countdownTime >= 3.0f; }, 4));
    ASSERT_TRUE(ui->Click(CONTINUE + "NoteStyle/ButtonNoteAd"));
    const float at = Popup()->countdownTime;
    EXPECT_TRUE(Popup()->m_isViewedAds);
    EXPECT_TRUE(LoadingScreen::Instance()->isLoading);
    Frames(120);  // the video plays for 2 s: no auto-close at 3.8 s
    EXPECT_FLOAT_EQ(Popup()->countdownTime, at);
    EXPECT_TRUE(ContinueShown());
    // A second press while it plays asks for nothing.
    Popup()->OnButtonReviveAds();
    ASSERT_TRUE(ads_test::FinishVideo(false));
    // The first call answered the held video. This one finds none waiting, which shows that the
    // second press did not request another.
    EXPECT_FALSE(ads_test::FinishVideo(false));
    EXPECT_FALSE(LoadingScreen::Instance()->isLoading);
    EXPECT_TRUE(log.Contains("View ads failed!"));
    Frames(6);
    // Six frames are 0.1 s, so the countdown has gained just that and none of the time the video
    // took.
    EXPECT_NEAR(Popup()->countdownTime, at + 0.1f, 0.02f);  // resumes where it stood

    // Watched to the end: the game continues for free.
    ASSERT_TRUE(ui->Click(CONTINUE + "NoteStyle/ButtonNoteAd"));
    ASSERT_TRUE(ads_test::FinishVideo(true));
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Continue);
    EXPECT_EQ(Events("view_ads_to_continue"), 1);
    EXPECT_EQ(EndSongs(), 0);
}

TEST_F(GamePopups, AVideoThatEndsAfterTheGameWasLeftGivesNoContinue) {
    StartWithStyle(0);
    ads_test::UseAds(true);
    ads_test::HoldVideos();
    LoseByMissing();
    ASSERT_TRUE(ui->Click(CONTINUE + "Panel/CircleStyle/ButtonReviveAds"));
    // The back key closes the offer (the game ends) and the video answers in the same frame.
    int continues = -1;
    GameStage stage = GameStage::None;
    auto* once = eng::GameObject::Create("Once")->AddComponent<RunOnce>();
    once->step = [&] {
        // The order matters: the offer is closed first, so the successful answer arrives for a
        // game that has already ended. Stage and count are read inside the step, before the change
        // of scene can take the game away.
        Popup()->ClosePopUp(true, true);
        ASSERT_TRUE(ads_test::FinishVideo(true));
        continues = Game().numContinue;
        stage = Game().CurrentGameStage;
    };
    Frames();
    EXPECT_EQ(EndSongs(), 1);
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(stage, GameStage::GameOver);
    EXPECT_EQ(Events("view_ads_to_continue"), 0);
    // The reward is dropped, but the overlay raised for the video still has to go, or it would
    // stay over the next scene.
    EXPECT_FALSE(LoadingScreen::Instance()->isLoading);
}

TEST_F(GamePopups, TheHeartbeatSoundsWhileTheOfferIsShown) {
    StartWithStyle(0);
    ProfileManager::Instance()->SetDiamond(5);
    auto* audio = eng::AudioService::Null();
    ASSERT_NE(audio, nullptr);
    // The heartbeat's last start or stop.
    auto last = [audio] {
        using K = eng::AudioRecord::Kind;
        // OneShot stands for "no start or stop recorded yet". The loop goes through the records in
        // order and keeps the last match, so the result tells whether the sound is running now.
        K kind = K::OneShot;
        for (auto& r : audio->Records())
            if (r.path == SoundManager::HEART_BEAT && (r.kind == K::Start || r.kind == K::Stop)) kind = r.kind;
        return kind;
    };
    LoseByMissing();
    EXPECT_EQ(last(), eng::AudioRecord::Kind::Start);
    ASSERT_TRUE(ui->Click(CONTINUE + "Panel/ButtonRevive"));
    EXPECT_EQ(last(), eng::AudioRecord::Kind::Stop);
}

TEST_F(GamePopups, TheSecondTipPointsAtTheMiddleOfTheTileToPlay) {
    // Without this key the next opening counts as the player's first game, which brings up the
    // tips and makes the first loss free.
    eng::Prefs::DeleteKey(PlayerPrefDefine::FIRST_TIME_PLAY_GAME);
    StartWithStyle(0);
    ui->TapWorld(3, {4.0f, 8.0f, 0});  // closes the first tip on no tile
    LoseByMissing();
    ASSERT_TRUE(ui->IsActive(POPUPS + "UI_Tip0/TextTip1"));
    EXPECT_FALSE(ui->IsActive(POPUPS + "UI_Tip0/TextTip0"));
    // The hand has to point at the tile that must be touched next, so the expected position is
    // taken from the game and not from a fixed place on the board.
    NoteSimple* tile = Game().GetNoteNeedTouch();
    ASSERT_NE(tile, nullptr);
    const eng::Vec3 p = tile->gameObject()->WorldPosition();
    const eng::Vec2 want = ui->WorldToScreen({p.x, p.y + tile->heightInUnit / 2, 0});
    const eng::Vec2 hand = ui->ScreenCenter(POPUPS + "UI_Tip0/Hand");
    EXPECT_NEAR(hand.x, want.x, 2);
    EXPECT_NEAR(hand.y, want.y, 2);
    // The next press closes the tip and resumes the game at no cost.
    const int diamonds = Diamonds();
    ui->TapWorld(4, {p.x, p.y + tile->heightInUnit / 2, 0});
    EXPECT_FALSE(ui->IsActive(POPUPS + "UI_Tip0"));
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Playing);
    EXPECT_EQ(Diamonds(), diamonds);
}

// ---- The endless-mode question ----------------------------------------------------------------

struct EndlessQuestion : GamePopups {
    void SetUp() override {
        GamePopups::SetUp();
        SongItemModel best;
        best.itemName = "First";
        best.highestScore = 50;
        best.highestStar = 3;
        ProfileManager::Instance()->UpdateSongScore(best);
    }
    bool Shown() { return ui->IsActive(QUESTION); }
    void OpenGame() {
        Open(SceneIDs::MainGame);
        // The question is not up as soon as the scene has opened; it needs frames to appear.
        Frames(2);
    }
};

TEST_F(EndlessQuestion, IsAskedBeforeAGameOfASongWithThreeStarsOnly) {
    OpenGame();
    EXPECT_TRUE(Shown());
    // The start tile waits while the question is open.
    TapStart();
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Initialized);

    SongItemModel fewer;
    fewer.itemName = "First";
    fewer.highestStar = 2;
    // Clears the stored profile, so that the two-star record stands alone and the three-star one
    // from SetUp can't still count.
    ProfileManager::Instance()->ResetStaticState();
    ProfileManager::Instance()->UpdateSongScore(fewer);
    OpenGame();
    EXPECT_FALSE(Shown());
}

TEST_F(EndlessQuestion, CountsDownFromFiveAndLeavesTheGameNormal) {
    ProfileManager::Instance()->SetLife(5);
    Open(SceneIDs::MainGame);
    // Steps frame by frame instead of using OpenGame, whose two frames could already be past the
    // only frame that shows "5".
    ASSERT_TRUE(StepUntil([&] { return Shown(); }, 1));
    EXPECT_EQ(ui->GetText(QUESTION + "Panel/TextTime"), "5");  // in its first frame only
    std::vector<std::string> seen{"5"};
    const double opened = clock().Seconds();
    // The limit of 6 s ends the loop even if the question never closes; the checks below then fail
    // instead of the test hanging.
    while (Shown() && clock().Seconds() - opened < 6) {
        Frames();
        const std::string t = ui->GetText(QUESTION + "Panel/TextTime");
        if (Shown() && t != seen.back()) seen.push_back(t);
    }
    // The text drops the fraction of the time left: just after the start 4.98 s reads "4", and the
    // whole last second reads "0". That gives six texts in five seconds.
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(clock().Seconds() - opened, 5.0, 0.05);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ProfileManager::Instance()->Life(), 5);
    EXPECT_EQ(Game().currentNumStar, 0);
    EXPECT_EQ(Events("play_endless_mode"), 0);
}

// Endless mode costs two lives and begins as if three passes of the song had been played. With a
// single life the press is refused: nothing is taken, the question still closes and the game stays
// normal.
TEST_F(EndlessQuestion, TheEndlessButtonTakesTwoLivesOnceAndStartsAtThreeStars) {
    struct Case {
        const char* name;
        int lives, livesAfter;
        bool endless;
    } cases[] = {
        {"two lives", 2, 0, true},
        {"many lives", 9, 7, true},
        {"one life", 1, 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileManager::Instance()->SetLife(c.lives);
        const int events = Events("play_endless_mode");
        OpenGame();
        ASSERT_TRUE(Shown());
        const size_t tiles = Game().listTilesData.size();
        // Pressed twice in one frame.
        auto* once = eng::GameObject::Create("Once")->AddComponent<RunOnce>();
        once->step = [] {
            auto* q = UIPopUpManager::Instance()->FindPopUp("UI_PopUp_QuestionEndlessMode")->GetComponent<UIPopupQuestionEndlessMode>();
            q->OnButtonEndlessMode();
            // If the second press were charged too, nine lives would end at 5 and not 7.
            q->OnButtonEndlessMode();
        };
        Frames();
        EXPECT_FALSE(Shown());
        EXPECT_EQ(ProfileManager::Instance()->Life(), c.livesAfter);
        EXPECT_EQ(Events("play_endless_mode") - events, c.endless ? 1 : 0);
        EXPECT_EQ(Game().currentNumStar, c.endless ? 3 : 0);
        // The score starts at three full passes over the tile list, so a song of 40 tiles would
        // begin at 120.
        EXPECT_EQ(CounterGame::GetValue(KeyCounter::Score), c.endless ? 3 * static_cast<int>(tiles) : 0);
        EXPECT_EQ(Game().noteStart->endless, c.endless);
        // The notification flag is raised only when the press was refused for lack of lives.
        EXPECT_EQ(UIPopUpManager::Instance()->isShowNotifi, !c.endless);
    }
}

TEST_F(EndlessQuestion, TheNormalButtonChangesNothing) {
    ProfileManager::Instance()->SetLife(5);
    OpenGame();
    ASSERT_TRUE(ui->Click(QUESTION + "Panel/ButtonNormal"));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ProfileManager::Instance()->Life(), 5);
    EXPECT_EQ(Game().currentNumStar, 0);
    // The start tile, which ignores taps while the question is open, has to respond again once it
    // is answered.
    TapStart();
    EXPECT_EQ(Game().CurrentGameStage, GameStage::Playing);
}

}  // namespace
