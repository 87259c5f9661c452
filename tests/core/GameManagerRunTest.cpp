/*
 * Exercises the game manager through its back-key stack, the start of a song, remote settings and
 * the daily reminder, and then the dates and running time of the seasonal event. The manager's
 * suites share one fixture that opens the home scene and takes the manager instance from it. A
 * test calls the manager or presses the back key, steps frames where the effect needs them, and
 * reads the outcome from preferences, profile, static fields, notifications or log. Much of that
 * state is static and outlives a test, so the fixtures reset it. The event tests set the local
 * time by hand.
 */
#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "core/GameConfig.h"
#include "core/GameEventManager.h"
#include "core/SceneHelper.h"
#include "platform/engine/Dispatcher.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "services/GameAnalyser.h"

using namespace flow_test;

namespace {

struct RunFixture : FlowFixture {
    GameManager* gm = nullptr;
    // Read when the fixture is constructed, before a test body can change the static, and written
    // back in TearDown so that later tests start from the same value.
    int savedThemes = GameConfig::DEFAULT_THEMES_IN_GAME;

    void SetUp() override {
        FlowFixture::SetUp();
        Open(SceneIDs::MenuHome);
        gm = GameManager::Instance();
    }
    void TearDown() override {
        GameConfig::DEFAULT_THEMES_IN_GAME = savedThemes;
        eng::Host::ClearOpenedUrls();
        // The manager goes while the engine still stands, because the base TearDown below destroys
        // the engine. HasInstance is asked first so that Instance() is not called when there is
        // none.
        if (GameManager::HasInstance()) eng::GameObject::DestroyImmediate(GameManager::Instance()->gameObject());
        FlowFixture::TearDown();
    }
    SongPtr AddSong(int id, int type, bool music = false, bool downloaded = false) {
        auto song = std::make_shared<SongDataModel>();
        song->ID = id;
        song->Name = "Song " + std::to_string(id);
        song->Type = type;
        song->IsMusic = music;
        song->IsDownloadedSong = downloaded;
        // The list and the caller share one object, so a test can compare the current song with
        // the returned pointer.
        gm->StoreData().listAllSongs.push_back(song);
        return song;
    }
};

// Back actions that write what ran.
struct Recorder : eng::Component {
    std::string* out = nullptr;
    void A() { *out += "A"; }
    void B() { *out += "B"; }
};

}  // namespace

using GameManagerBackKey = RunFixture;

TEST_F(GameManagerBackKey, TheNewestActionRunsFirstAndAnEmptyStackDoesNothing) {
    std::string ran;
    auto* r = eng::GameObject::Create("Recorder")->AddComponent<Recorder>();
    r->out = &ran;
    gm->AddButtonBackAction(r, &Recorder::A, "A");
    gm->AddButtonBackAction(r, &Recorder::B, "B");
    // Three presses for two actions: the first runs B, the second A, and the third meets an empty
    // stack.
    for (int i = 0; i < 3; ++i) ui->PressBack();
    EXPECT_EQ(ran, "BA");
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
    EXPECT_TRUE(log.Contains("Add action B"));
    EXPECT_TRUE(log.Contains("excute action A"));
}

TEST_F(GameManagerBackKey, RemoveTakesTheEntryOfTheSameTargetAndMethod) {
    std::string ran;
    auto* r = eng::GameObject::Create("Recorder")->AddComponent<Recorder>();
    r->out = &ran;
    gm->AddButtonBackAction(r, &Recorder::A, "A");
    gm->AddButtonBackAction(r, &Recorder::B, "B");
    gm->RemoveButtonBackAction(r, &Recorder::B);
    // After the first removal only A is left. A removal that simply took the top entry would now
    // lose A, and the press below would run nothing.
    gm->RemoveButtonBackAction(r, &Recorder::B);  // no longer there: nothing else goes
    ui->PressBack();
    EXPECT_EQ(ran, "A");
}

TEST_F(GameManagerBackKey, AnActionOfADestroyedObjectIsDroppedAndThePressGoesOn) {
    std::string ran;
    auto* keep = eng::GameObject::Create("Keep")->AddComponent<Recorder>();
    keep->out = &ran;
    auto* gone = eng::GameObject::Create("Gone")->AddComponent<Recorder>();
    gone->out = &ran;
    gm->AddButtonBackAction(keep, &Recorder::A, "A");
    gm->AddButtonBackAction(gone, &Recorder::B, "B");
    eng::GameObject::Destroy(gone->gameObject());
    // The frame lets the destruction finish. The entry for B is still on top of the stack, so a
    // single press has to pass over it and reach A.
    Frames();
    ui->PressBack();
    EXPECT_EQ(ran, "A");
}

TEST_F(GameManagerBackKey, EverySceneLoadEmptiesTheStack) {
    gm->Initialize();
    // A lambda has no target object that the scene change could destroy, so the stack can only be
    // empty afterwards if the load itself cleared it.
    gm->AddButtonBackAction(eng::Callback<>::Lambda([] {}), "popup close");
    SceneHelper::LoadScene(SceneIDs::ResultGame, nullptr, true);
    Frames();
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
}

using GameManagerPlaySong = RunFixture;

TEST_F(GameManagerPlaySong, ALevelSongTakesALifeAndGoesThroughTheLoadingSceneWithoutAnAction) {
    SongPtr song = AddSong(100002, SongDataModel::TypeLevel);
    ProfileManager::Instance()->SetLife(3);
    // Starts from another mode so that the switch to Normal below is visible.
    GameManager::PlayMode = PlayMode::Online;
    gm->PlaySong(100002);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED), 100002);
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::LAST_SONG_PLAYED), "Song 100002");
    EXPECT_EQ(ProfileManager::Instance()->Life(), 2);
    EXPECT_EQ(GameManager::PlayMode, PlayMode::Normal);
    // Compares pointers: the current song is the very object in the store's list, not an equal
    // one.
    EXPECT_EQ(GameManager::CurrentSong(), song);
    EXPECT_FALSE(GameManager::IsPlayMusic);
    // Checked before a frame has run: PlaySong itself sets the target and leaves the action empty.
    // The loading scene becomes active only with the next frame.
    EXPECT_EQ(LoadingSceneController::SceneTarget, SceneIDs::MainGame);
    EXPECT_FALSE(LoadingSceneController::LoadingAction);
    Frames();
    EXPECT_EQ(ActiveScene(), SceneIDs::LoadingScene);
    auto events = GameAnalyser::Instance()->LoggedEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "play_song");
}

// Music and downloaded songs need work during loading and so set an action; a built-in song sets
// none. Only a music song turns IsPlayMusic on.
TEST_F(GameManagerPlaySong, TheSongKindPicksTheLoadingAction) {
    struct Case {
        const char* name;
        bool music, downloaded;
        bool hasAction, playMusic;
    } cases[] = {
        {"music song", true, false, true, true},
        {"downloaded MIDI song", false, true, true, false},
        {"built-in song", false, false, false, false},
    };
    int id = 300000;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddSong(++id, SongDataModel::TypePremium, c.music, c.downloaded);
        ProfileManager::Instance()->SetLife(5);
        // Set to the opposite of the expected value, so the check passes only if PlaySong writes
        // the flag in both directions.
        GameManager::IsPlayMusic = !c.playMusic;
        gm->PlaySong(id);
        EXPECT_EQ(static_cast<bool>(LoadingSceneController::LoadingAction), c.hasAction);
        EXPECT_EQ(GameManager::IsPlayMusic, c.playMusic);
        // These songs are premium ones, and the key for the last normal song is written for level
        // songs only.
        EXPECT_FALSE(eng::Prefs::HasKey(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED));
        Frames();
    }
}

TEST_F(GameManagerPlaySong, TheLifeNeverGoesBelowNoneAndAnUnknownIdDoesNothing) {
    AddSong(100003, SongDataModel::TypeLevel);
    ProfileManager::Instance()->SetLife(0);
    gm->PlaySong(999999);
    EXPECT_EQ(GameManager::CurrentSong(), nullptr);
    gm->PlaySong(100003);
    // With no life left the song is still accepted and the count stays at 0 instead of becoming
    // -1.
    EXPECT_EQ(ProfileManager::Instance()->Life(), 0);
}

TEST_F(GameManagerPlaySong, SettingTheSameSongWritesNoPreference) {
    SongPtr song = AddSong(100004, SongDataModel::TypeLevel);
    GameManager::SetCurrentSong(song);
    // The first call stored the song's name. With the key deleted, a second write would bring it
    // back, so its absence shows that the repeated call wrote nothing.
    eng::Prefs::DeleteKey(PlayerPrefDefine::LAST_SONG_PLAYED);
    GameManager::SetCurrentSong(song);
    EXPECT_FALSE(eng::Prefs::HasKey(PlayerPrefDefine::LAST_SONG_PLAYED));
}

using GameManagerRemote = RunFixture;

TEST_F(GameManagerRemote, TheNewGameLinkIsOfferedOnlyWhenItIsAWebPage) {
    struct Case {
        const char* link;
        std::string offered;
    } cases[] = {
        {"https://games.example.org/new", "https://games.example.org/new"},
        {"file:///etc/passwd", ""},
        {"--help", ""},
        {"javascript:alert(1)", ""},
    };
    gm->Initialize();
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Emptied for each case; otherwise the link accepted in the first case could still be
        // there when a refused one is checked.
        gm->URL_NEW_GAME.clear();
        eng::RemoteSettings::Update({{"update_new_game", true}, {"link_new_game", std::string(c.link)}});
        Frames();
        EXPECT_EQ(gm->URL_NEW_GAME, c.offered);
        EXPECT_EQ(gm->OpenNewGameLink(), !c.offered.empty());
    }
    // One entry for four cases: the three refused links were not handed to the host, and
    // OpenNewGameLink returned false for them.
    EXPECT_EQ(eng::Host::OpenedUrls(), std::vector<std::string>{"https://games.example.org/new"});
}

TEST_F(GameManagerRemote, TheDefaultInGameSkinChangesOnlyWhenTheKeyIsThere) {
    GameConfig::DEFAULT_THEMES_IN_GAME = 2;
    // The settings hold no skin key at this point, so the 2 set above must survive and not be
    // replaced by a default.
    gm->HandleRemoteUpdate(true, true, 200);
    EXPECT_EQ(GameConfig::DEFAULT_THEMES_IN_GAME, 2);
    EXPECT_TRUE(log.Contains("HandleRemoteUpdate!True_True_200"));
    eng::RemoteSettings::Update({{"cfg_default_themes_ingame", 5}});
    // Whatever the update has queued is run first, so the direct call below works on the new
    // settings.
    eng::Dispatcher::Drain();
    gm->HandleRemoteUpdate(true, false, 200);
    EXPECT_EQ(GameConfig::DEFAULT_THEMES_IN_GAME, 5);
}

using GameManagerReminder = RunFixture;

TEST_F(GameManagerReminder, EveryStartMovesTheReminderToADayLaterAndOldSdksGetNone) {
    clock().Advance(100);
    gm->PushNotification();
    gm->PushNotification();
    auto pending = eng::LocalNotifications::Pending();
    // The second call replaces the first reminder instead of adding one. Each call clears before
    // it schedules, which is why the clear count below is 2.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 1);
    EXPECT_EQ(pending[0].title, "Orlenne");
    EXPECT_EQ(pending[0].text, "Play and become the best Pianist!");
    EXPECT_EQ(pending[0].colorG, 68);
    EXPECT_EQ(pending[0].largeIcon, "notify_icon_big");
    EXPECT_EQ(pending[0].channel, "default");
    // One day in milliseconds: 24 x 60 x 60 x 1000 = 86400000, counted from the latest call.
    EXPECT_EQ(pending[0].fireAtUtcMillis, clock().UtcMillis() + 86400000LL);
    EXPECT_EQ(eng::LocalNotifications::ClearCount(), 2);

    eng::LocalNotifications::Reset();
    eng::LocalNotifications::SetSdkLevel(18);
    gm->PushNotification();
    EXPECT_TRUE(eng::LocalNotifications::Pending().empty());
    // At this SDK level the method leaves before it clears, so not even the clear is counted.
    EXPECT_EQ(eng::LocalNotifications::ClearCount(), 0);
}

TEST_F(GameManagerReminder, ADueReminderIsShownByTheFrameLoop) {
    gm->PushNotification();
    Frames();
    EXPECT_FALSE(eng::LocalNotifications::Pending()[0].shown);
    // 86400 seconds is the full delay. The reminder stays in the pending list after it fires, and
    // only its shown flag changes.
    clock().Advance(86400);
    Frames();
    EXPECT_TRUE(eng::LocalNotifications::Pending()[0].shown);
}

// ---- The seasonal event ----

TEST(GameEventDates, OnlyTheFixedFormsAreRead) {
    struct Case {
        const char* text;
        bool ok;
        eng::DateTime expected;
    } cases[] = {
        {"2026-10-24", true, {2026, 10, 24}},
        {"2026-10-24 18:30", true, {2026, 10, 24, 18, 30}},
        {"2026-10-24 18:30:15", true, {2026, 10, 24, 18, 30, 15}},
        {"2026-10-24T18:30:15", true, {2026, 10, 24, 18, 30, 15}},
        {"", true, GameEventManager::MinDate},
        {"2024-02-29", true, {2024, 2, 29}},
        {"2026-02-29", false, {}},
        {"2026-13-01", false, {}},
        {"2026-1-5", false, {}},
        {"10/24/2026", false, {}},
        {"2026-10-24 25:00", false, {}},
        {"2026-10-24 ", false, {}},
        {"2026-10-24x", false, {}},
        {"tomorrow", false, {}},
    };
    // Month, day and time parts need two digits, the time may leave out its seconds, and a space
    // or a T may come before it. The day must exist: 29 February passes in 2024 but not in 2026.
    // Anything left over at the end, even one space, makes the text unreadable, while empty text
    // counts as the earliest date.
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = GameEventManager::ParseDate(c.text);
        // An assertion that ends the test, because the value is dereferenced below and must be
        // there.
        ASSERT_EQ(d.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*d, c.expected);
        }
    }
}

using GameEventWindow = FlowFixture;

TEST_F(GameEventWindow, AnEventIsOnThroughItsEndDayAndOffFromTheNextMidnight) {
    // One second into the end day. The end date is read as midnight at its start, so a plain
    // comparison with it would already call the event over.
    clock().SetLocal({2026, 11, 2, 0, 0, 1});
    GameConfigDataModel config;
    config.EventName = "Halloween";
    config.EventStartDay = "2026-10-24";
    config.EventEndDay = "2026-11-02";
    auto* events = GameEventManager::Instance();
    events->Initialize(config);
    EXPECT_TRUE(log.Contains("Event Name:  Halloween"));
    EXPECT_TRUE(events->HasEvent());
    clock().SetLocal({2026, 11, 2, 23, 59, 59});
    EXPECT_TRUE(events->HasEvent());
    EXPECT_EQ(events->EventDateExist(), 0);
    clock().SetLocal({2026, 11, 3, 0, 0, 0});
    EXPECT_FALSE(events->HasEvent());

    clock().SetLocal({2026, 10, 29, 19, 0, 0});  // 3 days and 5 hours before the end day
    // The remaining time runs to the start of the end day, and the 5 hours are dropped: 3 days and
    // 5 hours count as 3.
    EXPECT_EQ(events->EventDateExist(), 3);
}

TEST_F(GameEventWindow, AnUnreadableOrMissingDateMeansNoEvent) {
    // Inside the usual event period, so only the bad end date can switch the event off.
    clock().SetLocal({2026, 10, 30});
    auto* events = GameEventManager::Instance();
    GameConfigDataModel config;
    config.EventName = "Halloween";
    config.EventStartDay = "2026-10-24";
    config.EventEndDay = "the second of November";
    events->Initialize(config);
    EXPECT_FALSE(events->HasEvent());
    // One unreadable date discards the whole event, including the name that the configuration did
    // give.
    EXPECT_EQ(events->EventName(), "");
    config.EventEndDay = "";  // the earliest date: long over
    events->Initialize(config);
    EXPECT_FALSE(events->HasEvent());
}
