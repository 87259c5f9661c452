// The loading actions of music and MIDI songs, run by the real loading scene against a content
// server on the loopback interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../core/FlowTestSupport.h"
#include "../core/LoopbackServer.h"
#include "SongSoundFiles.h"
#include "core/AmazonStorageController.h"
#include "core/StorageManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/engine/Dispatcher.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"
#include "songs/SongUploader.h"

using namespace Velmoor::Tambrel;
using tambrel_test::Answer;
using tambrel_test::LoopbackServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A valid chart with two events, a single note of 0.5 s followed by a duet of 1 s. Tests that load
// it count on both events being there.
const std::string kChart =
    R"({"SongName":"Tune","DurationNote":0.5,"eventList":[{"StartTime":0,"EndTime":0.5,"IsDuet":false,"IsBig":false,"NoteCount":0},)"
    R"({"StartTime":0.5,"EndTime":1.5,"IsDuet":true,"IsBig":false,"NoteCount":0}]})";

// A storage back end that reports every download a success without writing anything.
class NothingSavedStorage : public IStorageController {
public:
    int requests = 0;
    void SetUp(const std::string&) override {}
    void DownloadFile(const std::string&, const std::string&, bool, std::function<void()> success, std::function<void()>,
                      std::function<void(float)>) override {
        ++requests;
        // Success is queued and not called here, so it arrives after DownloadFile has returned, as
        // the answer of a real download would. The failure and progress callbacks are dropped.
        eng::Dispatcher::Enqueue(std::move(success));
    }
    bool SaveFile(const std::string&, const std::string&, bool) override { return true; }
    void CancelDownloadFile() override {}
};

// Runs loading actions against a private content folder and a loopback server, and counts the
// success and failure events they send. Helpers place a song's files in one of three places: the
// built-in resources, the local Music folder or the server. Resource roots, server address and
// current song data are static and are put back or cleared in TearDown.
class SongFiles : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        savedRoots_ = eng::Resources::Roots();
        builtIn_ = folder.Path() / "builtin";
        fs::create_directories(builtIn_);
        auto roots = savedRoots_;
        // The test's folder stands ahead of the usual roots, which stay in the list behind it.
        roots.insert(roots.begin(), builtIn_);
        eng::Resources::SetRoots(roots);
        savedUrl_ = AmazonStorageController::URL_AMAZON;
        ASSERT_TRUE(server.running());
        AmazonStorageController::URL_AMAZON = server.Url();
        StorageManager::Instance()->Initialize();
        SongUploader::Instance()->Initialize();
        auto* bus = EventDispatcher::Instance();
        bus->RegisterListener(EventID::LoadSongSucess, EventCallback::Lambda([this](const EventParam&) {
            ++successes;
            // Sampled inside the handler, because the loading scene may have changed by the time
            // the test looks.
            percentShown = PercentShown();
        }));
        bus->RegisterListener(EventID::LoadSongFailed, EventCallback::Lambda([this](const EventParam&) {
            ++failures;
            percentShown = PercentShown();
        }));
        // The tone is written outside the Music folder, so it cannot pass for a stored song; its
        // bytes are kept for the helpers to place.
        ASSERT_TRUE(song_test::WriteSound(Temp("tone.ogg"), song_test::SoundFormat::Ogg, 1.0, song_test::Tone()));
        ogg_ = song_test::ReadAll(Temp("tone.ogg"));
    }
    void TearDown() override {
        server.Stop();
        AmazonStorageController::URL_AMAZON = savedUrl_;
        eng::Resources::SetRoots(savedRoots_);
        GameManager::m_currentSongMusicData.reset();
        FlowFixture::TearDown();
    }

    std::string Temp(const std::string& name) const { return (folder.Path() / name).string(); }
    fs::path Local(const std::string& name) const { return folder.Path() / "Music" / name; }

    // Makes the named song the current one. The downloaded flag chooses between the local folder
    // with the server and the built-in resources; the music flag tells an audio file with a chart
    // from a MIDI song.
    void Song(const std::string& name, bool downloaded, bool music = true) {
        auto song = std::make_shared<SongDataModel>();
        song->Name = name;
        song->IsDownloadedSong = downloaded;
        song->IsMusic = music;
        GameManager::m_currentSongData = song;
        GameManager::IsPlayMusic = music;
    }
    void Serve(const std::string& file, std::string body) { server.Set("/Music/" + file, std::move(body)); }
    void StoreAudio(const std::string& name) {
        // Local("") ends in a separator, so its parent path is the Music folder itself.
        fs::create_directories(Local("").parent_path());
        ASSERT_TRUE(eng::AtomicFile::Write(Local(name), ogg_));
    }
    void StoreChart(const std::string& name, const std::string& text) {
        // Charts are saved with the game's own storage setting, the one used to read them, whereas
        // audio is written as plain bytes.
        ASSERT_TRUE(eng::SaveStore::Save("Music/" + name, text, GameManager::es2Setting()));
    }
    void BuiltIn(const std::string& name, const std::string& bytes) { ASSERT_TRUE(eng::AtomicFile::Write(builtIn_ / name, bytes)); }

    // Opens the loading scene with the action, as the play-song entry does, and waits for its
    // outcome. The frame count of the wait is returned in `frames`.
    void RunAction(std::function<void()> action) {
        // The action and the target are static fields that the loading scene picks up, so both are
        // set before it opens.
        LoadingSceneController::LoadingAction = std::move(action);
        LoadingSceneController::SceneTarget = 1;
        Open(SceneIDs::LoadingScene);
        // Waits for the first outcome of either kind. A test that runs a second action must zero
        // both counters first, or this wait ends at once on the old count.
        EXPECT_TRUE(tambrel_test::PumpUntil(*engine, [&] { return successes + failures > 0; }, 10s));
        Frames(3);  // nothing more may arrive
    }
    void Streaming() {
        RunAction([] { SongUploader::Instance()->LoadSongStreaming(); });
    }
    void Reload() {
        // Cleared before the button is pressed, so the counts afterwards belong to the reload
        // alone.
        successes = failures = 0;
        LoadingSceneController::Current()->OnButtonReload();
        EXPECT_TRUE(tambrel_test::PumpUntil(*engine, [&] { return successes + failures > 0; }, 10s));
        Frames(3);
    }
    bool PercentShown() const {
        auto* c = LoadingSceneController::Current();
        return c && c->isShowDownloadPercent;
    }
    int SongLoads() const {
        // Gives -1 when the null audio engine is not in use, so that case cannot be mistaken for
        // no song loads.
        auto* null = eng::AudioService::Null();
        return null ? static_cast<int>(null->RecordsOf(eng::AudioRecord::Kind::SongLoad).size()) : -1;
    }

    LoopbackServer server;
    int successes = 0;
    int failures = 0;
    bool percentShown = false;  // at the outcome
    std::string ogg_;
    fs::path builtIn_;
    std::vector<fs::path> savedRoots_;
    std::string savedUrl_;
};

TEST_F(SongFiles, BuiltInSongLoadsFromItsResourcesInTheFrameTheActionRuns) {
    BuiltIn("Tune.ogg", ogg_);
    BuiltIn("Tune.json", kChart);
    Song("Tune", false);
    // RunAction is not used here because it pumps frames until an outcome comes; this test allows
    // exactly one frame.
    LoadingSceneController::LoadingAction = [] { SongUploader::Instance()->LoadSongStreaming(); };
    LoadingSceneController::SceneTarget = 1;
    eng::SceneManager::LoadScene(SceneIDs::LoadingScene);
    Frames(1);
    EXPECT_EQ(successes, 1);
    // Three more frames show that the success is not sent a second time.
    Frames(3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_TRUE(GameManager::m_currentSongMusicData);
    EXPECT_EQ(GameManager::m_currentSongMusicData->eventList.size(), 2u);
    EXPECT_EQ(SongLoads(), 1);
}

TEST_F(SongFiles, StoredSongLoadsWithoutDownloadOrPercentage) {
    StoreAudio("Tune.ogg");
    StoreChart("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // With both files in the local folder the server must not be asked at all, not even to compare
    // versions.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(percentShown);
}

TEST_F(SongFiles, MissingChartIsTheOnlyDownloadAndShowsNoPercentage) {
    StoreAudio("Tune.ogg");
    Serve("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/Music/Tune.json"});
    // The percentage belongs to the audio download; a chart fetched alone does not bring it up.
    EXPECT_FALSE(percentShown);
    // The downloaded chart is kept encrypted and serves the next game.
    EXPECT_TRUE(eng::SaveStore::Load("Music/Tune.json", GameManager::es2Setting()).ok());
}

TEST_F(SongFiles, FirstGameDownloadsBothWithThePercentage) {
    Serve("Tune.ogg", ogg_);
    Serve("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.Count("/Music/Tune.ogg"), 1);
    EXPECT_EQ(server.Count("/Music/Tune.json"), 1);
    EXPECT_TRUE(percentShown);
    // The progress stays at 100 after the load and is not set back to zero.
    EXPECT_EQ(SongUploader::Instance()->downloadProcess, 100);
    EXPECT_TRUE(fs::is_regular_file(Local("Tune.ogg")));
}

TEST_F(SongFiles, DownloadedSongNeverReadsTheBuiltInResources) {
    // Built-in copies with the same name and content are there to be found, so one request for
    // each file proves they were passed over.
    BuiltIn("Tune.ogg", ogg_);
    BuiltIn("Tune.json", kChart);
    Serve("Tune.ogg", ogg_);
    Serve("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(server.Count("/Music/Tune.ogg"), 1);
    EXPECT_EQ(server.Count("/Music/Tune.json"), 1);
}

TEST_F(SongFiles, GarbageChartIsDeletedAndAReloadDownloadsItAgain) {
    StoreAudio("Tune.ogg");
    StoreChart("Tune.json", "{ not a chart");
    Serve("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(eng::SaveStore::HasKey("Music/Tune.json"));
    // A good chart is waiting on the server, yet the first run does not fetch it: it fails and
    // deletes the bad one. The reload then finds no chart and downloads it.
    EXPECT_TRUE(server.Requests().empty());
    Reload();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(server.Count("/Music/Tune.json"), 1);
}

TEST_F(SongFiles, FailedAudioAfterTheChartFailsOnceAndAReloadLoadsBoth) {
    StoreChart("Tune.json", kChart);
    // An Answer sets the status as well as the body, so the audio is refused while the stored
    // chart is good. The two parts end differently and must still give a single failure.
    server.Set("/Music/Tune.ogg", Answer{404, "gone"});
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    // Dropped so that data present after the reload can only come from reading the chart anew.
    GameManager::m_currentSongMusicData.reset();
    Serve("Tune.ogg", ogg_);
    Reload();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(GameManager::m_currentSongMusicData) << "the reload reads the chart again";
}

TEST_F(SongFiles, AudioThatDoesNotDecodeIsDeletedAndFails) {
    Serve("Tune.ogg", "these bytes are no sound at all");
    Serve("Tune.json", kChart);
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    // The download itself succeeds and decoding fails. Deleting the file lets a later attempt
    // fetch it again, where keeping it would fail on the same bytes each time.
    EXPECT_FALSE(fs::exists(Local("Tune.ogg")));
}

TEST_F(SongFiles, ChartsThatCannotMakeTilesFail) {
    // Each chart breaks one rule: a note length of zero, no events, an event ending at 1 before
    // its start at 2, two billion notes in one event, text in place of a number, and JSON that
    // parses but holds no object.
    const char* charts[] = {
        R"({"SongName":"Tune","DurationNote":0,"eventList":[{"StartTime":0,"EndTime":0.5}]})",
        R"({"SongName":"Tune","DurationNote":0.5,"eventList":[]})",
        R"({"SongName":"Tune","DurationNote":0.5,"eventList":[{"StartTime":2,"EndTime":1}]})",
        R"({"SongName":"Tune","DurationNote":0.5,"eventList":[{"StartTime":0,"EndTime":2,"IsBig":true,"NoteCount":2000000000}]})",
        R"({"SongName":"Tune","DurationNote":"half","eventList":[{"StartTime":0,"EndTime":0.5}]})",
        "null",
    };
    // The audio is good and already stored, so a failure can only come from the chart.
    StoreAudio("Tune.ogg");
    Song("Tune", true);
    for (const char* chart : charts) {
        SCOPED_TRACE(chart);
        successes = failures = 0;
        // Written anew in each round, since the failed load before it deleted the file.
        StoreChart("Tune.json", chart);
        Streaming();
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_FALSE(eng::SaveStore::HasKey("Music/Tune.json"));
    }
}

TEST_F(SongFiles, DownloadReportedAsSuccessWithoutAFileFailsInsteadOfLooping) {
    NothingSavedStorage storage;
    // Replaces the real back end with an object on the stack, so the pointer must be cleared
    // before this test returns.
    StorageManager::Instance()->storageController = &storage;
    Song("Tune", true);
    Streaming();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(storage.requests, 2) << "one request for each of the two files, never a second";

    successes = failures = 0;
    // A built-in resource of this name ships with the game, but the song is marked as downloaded,
    // so the loader asks the storage for it.
    Song("Old MacDonald", true, false);
    RunAction([] { SongUploader::Instance()->LoadSongMidi(); });
    EXPECT_EQ(failures, 1);
    // The two requests of the music song and one for the single MIDI file.
    EXPECT_EQ(storage.requests, 3);
    // Cleared while the stack object still exists; the static manager would otherwise keep a
    // dangling pointer into the next test.
    StorageManager::Instance()->storageController = nullptr;
}

TEST_F(SongFiles, SongNameThatWouldLeaveItsFolderIsRefusedWithoutARequest) {
    // The names climb out of the folder, point into a subfolder, name the parent itself, or are
    // empty and leave no file name.
    for (const char* name : {"../../etc/passwd", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        for (bool midi : {false, true}) {
            successes = failures = 0;
            // The music flag is the reverse of midi, so each name goes through both loading
            // actions, eight runs in all.
            Song(name, true, !midi);
            if (midi) RunAction([] { SongUploader::Instance()->LoadSongMidi(); });
            else Streaming();
            EXPECT_EQ(failures, 1);
            EXPECT_EQ(successes, 0);
        }
    }
    // Checked once after the loops, so it covers all eight runs: a name is refused before anything
    // is sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SongFiles, MidiSongStoredLoadsAtOnceMissingIsDownloadedRefusedFails) {
    // Not a playable MIDI file. The loading action succeeds with it all the same, so it does not
    // parse the notes.
    const std::string midi = "MThd fixture bytes";
    fs::create_directories(Local(""));
    ASSERT_TRUE(eng::AtomicFile::Write(Local("Stored.txt"), midi));
    Song("Stored", true, false);
    RunAction([] { SongUploader::Instance()->LoadSongMidi(); });
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(server.Requests().empty());

    successes = failures = 0;
    Serve("Fetched.txt", midi);
    Song("Fetched", true, false);
    RunAction([] { SongUploader::Instance()->LoadSongMidi(); });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // The download is stored byte for byte, without the encryption that charts get.
    EXPECT_EQ(song_test::ReadAll(Local("Fetched.txt").string()), midi);
    EXPECT_TRUE(percentShown);

    successes = failures = 0;
    // Nothing is stored or served under this name, so the download is refused and that is the
    // outcome.
    Song("Missing", true, false);
    RunAction([] { SongUploader::Instance()->LoadSongMidi(); });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
}

TEST(SongFilesPercent, WholePercentOfTheProgress) {
    // The percentage is cut down, not rounded: 0.999 gives 99, so 100 is not shown before the end.
    // Values outside 0 to 1 are clamped, 1.5 to 100 and -0.2 to 0.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 50}, {0.999f, 99}, {1.0f, 100}, {1.5f, 100}, {-0.2f, 0}};
    for (auto [progress, percent] : cases) EXPECT_EQ(SongUploader::DownloadPercent(progress), percent) << progress;
}

TEST(SongFilesUri, GetUriAddsTheFileSchemeOnlyToPlainPaths) {
    // The three slashes are the two of the scheme and the path's own first one. Text that already
    // has a scheme, http or file, comes back unchanged and does not get a second.
    EXPECT_EQ(SongUploader::GetUri("/data/Music/a.ogg"), "file:///data/Music/a.ogg");
    EXPECT_EQ(SongUploader::GetUri("http://host/a.ogg"), "http://host/a.ogg");
    EXPECT_EQ(SongUploader::GetUri("file:///a.ogg"), "file:///a.ogg");
}

}  // namespace
