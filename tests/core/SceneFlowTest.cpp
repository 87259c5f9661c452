/*
 * Drives scene changes through SceneHelper::LoadScene frame by frame and checks the active scene,
 * the loading canvas and the log. A load that is not direct goes through LoadingScene, whose
 * controller runs the action, if one was given, and then waits for LoadSongSucess or
 * LoadSongFailed. The static isFirstTimeLoading decides how long that scene stays, so tests that
 * need a prompt load set it before they call LoadScene.
 */
#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "core/SceneHelper.h"
#include "songs/SongUploader.h"
#include "platform/engine/Time.h"

using namespace flow_test;

namespace {

struct SceneFlow : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        Open(SceneIDs::MenuHome);
    }
    LoadingSceneController* Controller() { return LoadingSceneController::Current(); }
    // Seconds of clock time until the active scene is `scene`; -1 when it is not reached in 10 s.
    double SecondsUntilScene(int scene) {
        double start = clock().Seconds();
        // The -1 of a timeout would pass an upper bound such as < 0.2, so callers also check a
        // lower bound, which -1 fails.
        if (!StepUntil([&] { return ActiveScene() == scene; })) return -1;
        return clock().Seconds() - start;
    }
};

}  // namespace

TEST_F(SceneFlow, TheFirstLoadingSceneOfARunStaysTwoSecondsTheNextOnlyUntilLoaded) {
    SceneHelper::LoadScene(SceneIDs::ResultGame);
    EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    double first = SecondsUntilScene(SceneIDs::ResultGame);
    // Counting starts when LoadingScene is already active, so one 60 Hz frame is allowed off the
    // two seconds: at least about 1.983 s. The upper bound leaves 0.2 s, or 12 frames, for loading
    // the target.
    EXPECT_GE(first, 2.0 - 1.0 / 60);
    EXPECT_LT(first, 2.2);
    EXPECT_TRUE(eng::GameObject::Find("Marker3"));

    SceneHelper::LoadScene(SceneIDs::MenuHome);
    EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    double second = SecondsUntilScene(SceneIDs::MenuHome);
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 0.2);
    EXPECT_EQ(SceneHelper::Instance()->m_lastScene, SceneIDs::ResultGame);
}

TEST_F(SceneFlow, TheTargetIsActivatedOnlyAtNinetyPercent) {
    // True means the two-second stay is already used up, so the target load exists after a single
    // frame.
    LoadingSceneController::isFirstTimeLoading = true;
    SceneHelper::LoadScene(SceneIDs::ResultGame);
    Frames();
    // The handle is kept because the controller goes away with its scene, while op is still read
    // once the target is active.
    auto op = Controller()->TargetLoad();
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->allowSceneActivation);
    while (op->progress < 0.9f) {
        EXPECT_FALSE(op->allowSceneActivation);
        Frames();
    }
    Frames(2);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(ActiveScene(), SceneIDs::ResultGame);
}

TEST_F(SceneFlow, DirectLoadsSkipTheLoadingSceneAndTheMusicFollowsTheTarget) {
    // The music follows the target, not the route: ResultGame fades it in although LoadingScene is
    // what shows after one frame.
    struct Case {
        int target;
        bool direct;
        int expectedScene;
        const char* music;  // what the music does
    } cases[] = {
        {SceneIDs::MenuHome, true, SceneIDs::MenuHome, "FadeIn Music!"},
        {SceneIDs::MainGame, true, SceneIDs::MainGame, "FadeOut Music!"},
        {SceneIDs::LoadingScene, true, SceneIDs::LoadingScene, "FadeIn Music!"},
        {SceneIDs::ResultGame, false, SceneIDs::LoadingScene, "FadeIn Music!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.target);
        log.Clear();
        SceneHelper::LoadScene(c.target, nullptr, c.direct);
        Frames();
        EXPECT_EQ(ActiveScene(), c.expectedScene);
        EXPECT_TRUE(log.Contains(c.music));
    }
}

TEST_F(SceneFlow, AFailedActionShowsTheFailureViewAndReloadSucceeds) {
    LoadingSceneController::isFirstTimeLoading = true;
    int runs = 0;
    SceneHelper::LoadScene(SceneIDs::MainGame, [&] {
        // The first try fails later, from a download; the second succeeds.
        ++runs;
    });
    Frames();
    ASSERT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui->IsActive("Canvas/ButtonCancelDownload"));
    Frames(30);
    EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);  // the action's result is awaited
    EXPECT_FALSE(Controller()->TargetLoad());

    Post(EventID::LoadSongFailed);
    Frames();
    EXPECT_TRUE(ui->IsActive("Canvas/LoadingFail"));
    EXPECT_FALSE(ui->IsActive("Canvas/LoadingIcon"));
    EXPECT_FALSE(ui->IsActive("Canvas/Spinner"));
    EXPECT_FALSE(ui->IsActive("Canvas/ButtonCancelDownload"));

    // The click runs the action at once: runs is 2 before another frame is stepped.
    EXPECT_TRUE(ui->Click("Canvas/LoadingFail/Panel/ButtonReload"));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(ui->IsActive("Canvas/LoadingFail"));
    EXPECT_TRUE(ui->IsActive("Canvas/Spinner"));
    Post(EventID::LoadSongSucess);
    EXPECT_GT(SecondsUntilScene(SceneIDs::MainGame), 0);
    // The loading scene is gone and so are its listeners.
    EXPECT_EQ(EventDispatcher::Instance()->ListenerCount(EventID::LoadSongSucess), 0);
}

TEST_F(SceneFlow, ASuccessPostedDuringTheActionStartsTheLoadOnTheNextFrame) {
    LoadingSceneController::isFirstTimeLoading = true;
    // The event is posted from inside the action, so the controller must be listening before it
    // runs the action; otherwise loadingDone would stay false.
    SceneHelper::LoadScene(SceneIDs::MainGame, [] { EventDispatcher::Instance()->PostEvent(EventID::LoadSongSucess); });
    Frames();
    ASSERT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    EXPECT_TRUE(Controller()->loadingDone);
    Frames();
    EXPECT_TRUE(Controller()->TargetLoad());
    EXPECT_GT(SecondsUntilScene(SceneIDs::MainGame), 0);
}

TEST_F(SceneFlow, TheFailureViewsBackButtonGoesHomeAtOnce) {
    SceneHelper::LoadScene(SceneIDs::MainGame, [] { EventDispatcher::Instance()->PostEvent(EventID::LoadSongFailed); });
    Frames();
    ASSERT_TRUE(ui->IsActive("Canvas/LoadingFail"));
    // Cleared just before the click, so the last check covers only the trip home, which starts no
    // fade, unlike a direct LoadScene to MenuHome.
    log.Clear();
    ui->Click("Canvas/LoadingFail/Panel/ButtonBack");
    Frames();
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);
    EXPECT_FALSE(log.Contains("FadeIn Music!"));
}

TEST_F(SceneFlow, TheDownloadPercentShowsOnceADownloadStarts) {
    // The empty action posts no result, which holds the loading scene open while the test drives
    // its controller.
    SceneHelper::LoadScene(SceneIDs::MainGame, [] {});
    Frames();
    EXPECT_FALSE(ui->IsActive("Canvas/TextDownloading"));
    Controller()->ShowDownloadPercent();
    SongUploader::Instance()->downloadProcess = 42;
    Frames();
    EXPECT_TRUE(ui->IsActive("Canvas/TextDownloading"));
    EXPECT_EQ(ui->GetText("Canvas/TextDownloading"), "42%");
    EXPECT_FALSE(ui->IsActive("Canvas/ButtonCancelDownload"));
}

TEST_F(SceneFlow, AReloadWithoutAnActionDoesNothing) {
    SceneHelper::LoadScene(SceneIDs::ResultGame);
    Frames();
    Controller()->LoadingFailed({});
    // With no action to run again the reload leaves the failure view up; with one, the view would
    // be hidden and the spinner shown.
    Controller()->OnButtonReload();
    EXPECT_TRUE(ui->IsActive("Canvas/LoadingFail"));
}
