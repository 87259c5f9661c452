// The import of the player's own song files: decoding and beat analysis off the main thread, the
// saved list under "song_upload", the analysis cache, and the start of the SongUpload game.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../core/FlowTestSupport.h"
#include "../core/LoopbackServer.h"
#include "SongSoundFiles.h"
#include "core/UIPopUpManager.h"
#include "gameplay/MainGameScene.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/audio/AudioService.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/UiBuild.h"
#include "songs/SongUploader.h"

using namespace Velmoor::Tambrel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using song_test::SoundFormat;

namespace {

// Each test starts on the Home scene with an initialised uploader and waits on imports through
// Import. The import time limit is a static that a test may shorten, so SetUp keeps its value and
// TearDown puts it back; without that, a 3 s limit would carry over into the tests that follow.
class SongImport : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "Home", [this](eng::Scene&) {
            popups = UIPopUpManager::AddTo(eng::ui::MakeCanvas("Canvas"));
        });
        Open(SceneIDs::MenuHome);
        uploader = SongUploader::Instance();
        uploader->Initialize();
        savedTimeout_ = SongUploader::IMPORT_TIMEOUT_SECONDS;
    }
    void TearDown() override {
        SongUploader::IMPORT_TIMEOUT_SECONDS = savedTimeout_;
        FlowFixture::TearDown();
    }

    // The sound goes into a music subfolder, apart from the cache files, which Cache looks for
    // directly in the test's folder. A failed write is reported but does not stop the test, since
    // a helper that returns a value cannot use ASSERT; the path is returned either way.
    std::string Write(const std::string& name, SoundFormat format, double seconds, const std::function<float(double)>& wave) {
        std::string path = (folder.Path() / "music" / name).string();
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(song_test::WriteSound(path, format, seconds, wave)) << name;
        return path;
    }
    // Fills in just what is known at picking time: for .../clicks.ogg the name is "clicks".
    // versionCode, bpm and frameLength keep their defaults, so tests compare those against the
    // saved entry and not against this one.
    static SongUploadDataModel Picked(const std::string& path) {
        SongUploadDataModel s;
        s.filePath = path;
        s.songName = fs::path(path).stem().string();
        s.author = "Me";
        return s;
    }
    // Picks the file and waits (frames on the manual clock, while the worker runs in real time)
    // until the game opens or the import fails.
    bool Import(const SongUploadDataModel& song) {
        uploader->OnSongSelected(song);
        // True means that the import ended, not that it worked; FailedToPlay tells the two apart.
        // The comma expression runs two more frames and then yields true. If 20 s pass first, the
        // && skips those frames and the result is false.
        return tambrel_test::PumpUntil(*engine, [&] { return !uploader->IsImporting(); }, 20s) && (Frames(2), true);
    }
    bool FailedToPlay() {
        // The popup layer of the scene on show now: the import may have changed scenes.
        UIPopUpManager* layer = UIPopUpManager::Instance();
        // The flag is tested before the title is read, so the text counts only while the
        // notification is showing.
        return layer && layer->isShowNotifi &&
               ui->GetText("Canvas/PopUps/Container/UI_PopUp_Notification/TextTitle") == "Failed To Play";
    }
    std::string SavedText() {
        eng::SaveSetting plain;
        plain.encrypt = false;
        return eng::SaveStore::Load(SongUploader::SONG_DATA_PATH, plain).text;
    }
    fs::path Cache(const SongUploadDataModel& s) const { return folder.Path() / SongUploader::CacheFileName(s); }

    UIPopUpManager* popups = nullptr;
    SongUploader* uploader = nullptr;
    float savedTimeout_ = 0;
};

struct FormatCase {
    const char* name;
    SoundFormat format;
    // GoogleTest finds this friend through the argument's type and uses it to print the parameter;
    // without it a failing case would be shown as the raw bytes of the struct.
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class SongImportFormats : public SongImport, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SongImportFormats, ClickTrackIsAnalysedSavedAndPlayed) {
    // At 120 bpm a click falls every 0.5 s, from the default offset 0.25 to 19.75, which makes 40
    // clicks in 20 s. The check for more than 30 beats below therefore leaves room for a few that
    // the analysis misses, at the edges or after lossy coding.
    auto song = Picked(Write(std::string("clicks.") + GetParam().name, GetParam().format, 20, song_test::ClickTrack(120)));
    ASSERT_TRUE(Import(song));
    EXPECT_FALSE(FailedToPlay());
    // The game scene opens some frames after the import has ended, so it is awaited. ASSERT stops
    // here because the checks below read the state left by a started game.
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneIDs::MainGame; }, 10));
    EXPECT_EQ(GameManager::PlayMode, PlayMode::SongUpload);
    EXPECT_FALSE(GameManager::IsPlayMusic);
    ASSERT_EQ(uploader->SongUploadList.size(), 1u);
    const SongUploadDataModel& saved = uploader->SongUploadList[0];
    EXPECT_EQ(saved.versionCode, 1);
    EXPECT_EQ(saved.filePath, song.filePath);
    EXPECT_NEAR(saved.bpm, 120, 2);
    // One analysis frame is 512 samples at the 44100 Hz the file is written with, about 0.0116 s.
    EXPECT_NEAR(saved.frameLength, 512.0 / 44100, 1e-6);
    EXPECT_EQ(uploader->currentSong, saved);
    EXPECT_GT(uploader->Analysis().beats.size(), 30u);
    EXPECT_TRUE(fs::is_regular_file(Cache(song)));
    // Plain JSON, readable without the store's password.
    EXPECT_NE(SavedText().find("\"songUploadList\""), std::string::npos) << SavedText();
    EXPECT_TRUE(eng::AudioService::Get().Song().IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Formats, SongImportFormats,
                         ::testing::Values(FormatCase{"wav", SoundFormat::Wav}, FormatCase{"ogg", SoundFormat::Ogg},
                                           FormatCase{"mp3", SoundFormat::Mp3}, FormatCase{"flac", SoundFormat::Flac}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongImport, ImportedClicksBecomeTheTilesOfTheGame) {
    // Registers the real game scene, since this test needs TambrelGamePlay to turn the beats into
    // tiles; the other tests here look no further than the scene's ID or the uploader.
    eng::SceneManager::RegisterScene(SceneIDs::MainGame, "MainGame", &MainGameScene::Build);
    auto song = Picked(Write("clicks.ogg", SoundFormat::Ogg, 20, song_test::ClickTrack(120, 0.25)));
    ASSERT_TRUE(Import(song));
    // The instance is tested for null before its tiles are read, because the condition also runs
    // on frames before the game is up.
    ASSERT_TRUE(StepUntil([] { return TambrelGamePlay::Instance() && !TambrelGamePlay::Instance()->listTilesData.empty(); }, 10));
    const auto& tiles = TambrelGamePlay::Instance()->listTilesData;
    EXPECT_GT(tiles.size(), 20u);
    // Each click is a beat of 0.5 s: a normal tile of that length, one on each click.
    EXPECT_NEAR(TambrelGamePlay::SECOND_PER_TILE, 0.5f, 0.03f);
    int onClick = 0;
    for (const auto& t : tiles) {
        // Distance to the nearest click, from -0.25 to 0.25 s. Clicks lie at 0.25 + 0.5k; adding
        // half a period before fmod and taking it off afterwards keeps early tiles close to zero.
        // A tile at 0.73 gives 0.23 - 0.25 = -0.02, where a plain remainder from the click at 0.25
        // would give 0.48. The offset and the half period happen to cancel out.
        double off = std::fmod(t.startTime - 0.25 + 0.25, 0.5) - 0.25;
        // 35 ms is about three analysis frames of 11.6 ms.
        onClick += std::fabs(off) < 0.035;
    }
    // One tile in ten may be off the clicks; in whole numbers, 38 tiles need 34 hits.
    EXPECT_GE(onClick, static_cast<int>(tiles.size() * 9 / 10));
    ASSERT_TRUE(GameManager::m_currentSongData);
    EXPECT_NEAR(GameManager::m_currentSongData->TilePerSecond[0], 1 / TambrelGamePlay::SECOND_PER_TILE, 1e-3);
    EXPECT_EQ(uploader->currentSong.songName, "clicks");
}

TEST_F(SongImport, SecondImportUsesTheSavedEntryAndTheCache) {
    auto song = Picked(Write("clicks.wav", SoundFormat::Wav, 15, song_test::ClickTrack(120)));
    ASSERT_TRUE(Import(song));
    ASSERT_EQ(uploader->SongUploadList.size(), 1u);
    // A copy, because the second import may fill the uploader's analysis anew and a reference
    // would then compare it with itself.
    const auto firstBeats = uploader->Analysis().beats;
    // The first import leaves Home for the game, so Home is opened again as a player would do. The
    // log is cleared next, so that the cache message can come only from the second import.
    Open(SceneIDs::MenuHome);
    log.Clear();
    ASSERT_TRUE(Import(song));
    EXPECT_EQ(uploader->SongUploadList.size(), 1u);
    EXPECT_TRUE(log.Contains("from its cache"));
    EXPECT_EQ(uploader->Analysis().beats, firstBeats);
}

TEST_F(SongImport, EntryOfAnOlderVersionIsReplaced) {
    auto song = Picked(Write("clicks.wav", SoundFormat::Wav, 15, song_test::ClickTrack(120)));
    SongUploadDataModel old = song;
    old.versionCode = 0;
    // A tempo that a 120 bpm click track cannot give, so a bpm near 120 afterwards proves a new
    // analysis. The junk cache written below serves the same end: its text must be gone.
    old.bpm = 77;
    uploader->SongUploadList = {old};
    ASSERT_TRUE(eng::AtomicFile::Write(Cache(old), "an old cache"));
    ASSERT_TRUE(Import(song));
    ASSERT_EQ(uploader->SongUploadList.size(), 1u);
    EXPECT_EQ(uploader->SongUploadList[0].versionCode, 1);
    EXPECT_NEAR(uploader->SongUploadList[0].bpm, 120, 2);
    EXPECT_NE(song_test::ReadAll(Cache(song).string()), "an old cache");
}

TEST_F(SongImport, SilenceFailsToPlayAndRemovesOnlyItsOwnRecord) {
    auto song = Picked(Write("quiet.wav", SoundFormat::Wav, 10, song_test::Silence()));
    // Saved before under this version (as a file that since lost its sound), and another record
    // of the same path.
    SongUploadDataModel saved = song;
    saved.versionCode = 1;
    saved.bpm = 100;
    SongUploadDataModel other = Picked("/elsewhere/other.wav");
    other.versionCode = 1;
    uploader->SongUploadList = {saved, other};
    // Saved to the store as well as set in memory; otherwise the last check, that "quiet" is
    // missing from the saved text, would pass without anything having been removed.
    uploader->SaveSongData();
    ASSERT_TRUE(eng::AtomicFile::Write(Cache(saved), "stale"));
    ASSERT_TRUE(Import(song));
    EXPECT_TRUE(FailedToPlay());
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);
    ASSERT_EQ(uploader->SongUploadList.size(), 1u);
    EXPECT_EQ(uploader->SongUploadList[0], other);
    EXPECT_FALSE(fs::exists(Cache(saved)));
    // "quiet" occurs in both the name and the path of the removed record and in neither of the
    // other one, so a plain text search is enough.
    EXPECT_EQ(SavedText().find("quiet"), std::string::npos);
}

TEST_F(SongImport, UnreadableFileFailsToPlay) {
    std::string path = (folder.Path() / "broken.mp3").string();
    // The extension promises MP3 but the bytes are no sound, so the file opens and the decoding is
    // what fails. The missing file further down fails one step earlier.
    ASSERT_TRUE(eng::AtomicFile::Write(path, std::string(5000, 'x')));
    ASSERT_TRUE(Import(Picked(path)));
    EXPECT_TRUE(FailedToPlay());
    EXPECT_TRUE(uploader->SongUploadList.empty());
    ASSERT_TRUE(Import(Picked((folder.Path() / "missing.ogg").string())));
    EXPECT_TRUE(FailedToPlay());
}

TEST_F(SongImport, ImportThatNeverReportsFailsAfterItsTimeOut) {
    // A pipe nobody writes to: opening it blocks the worker until the test lets it go.
    std::string fifo = (folder.Path() / "stuck.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SongUploader::IMPORT_TIMEOUT_SECONDS = 3;
    // Calls the uploader directly, since Import would wait for the end and the test has to look in
    // the middle. With frames of about 1/60 s, the first 60 make 1 s and all 210 make 3.5 s, so
    // the 3 s limit falls between the two looks.
    uploader->OnSongSelected(Picked(fifo));
    Frames(60);
    EXPECT_TRUE(uploader->IsImporting());
    EXPECT_FALSE(FailedToPlay());
    Frames(150);
    EXPECT_FALSE(uploader->IsImporting());
    EXPECT_TRUE(FailedToPlay());
    { std::ofstream release(fifo); }  // the worker reads an empty file and ends unheard
    // Gives the released worker's late result some frames to arrive; the scene must still be Home,
    // as this import has already been given up.
    Frames(5);
    EXPECT_EQ(ActiveScene(), SceneIDs::MenuHome);
}

TEST_F(SongImport, RemoveSongTouchesOnlyThatVeryRecord) {
    SongUploadDataModel a = Picked("/m/a.ogg"), b = Picked("/m/b.ogg");
    a.versionCode = b.versionCode = 1;
    uploader->SongUploadList = {a, b};
    SongUploadDataModel sameFile = a;
    // Same file, different bpm: the whole record has to match, not just the path, so removing this
    // one leaves the list at two.
    sameFile.bpm = 99;
    uploader->RemoveSong(sameFile);
    EXPECT_EQ(uploader->SongUploadList.size(), 2u);
    uploader->RemoveSong(a);
    ASSERT_EQ(uploader->SongUploadList.size(), 1u);
    EXPECT_EQ(uploader->SongUploadList[0], b);
    // Reads the list back from the store, replacing the one in memory, so the count now speaks for
    // what was saved.
    uploader->LoadSongData();
    EXPECT_EQ(uploader->SongUploadList.size(), 1u) << "the removal was saved";
}

TEST(SongImportCacheName, OneFileNameFromNameAndPath) {
    SongUploadDataModel a;
    a.filePath = "/music/x/Song.mp3";
    a.songName = "Song";
    SongUploadDataModel b = a;
    b.filePath = "/music/y/Song.mp3";
    SongUploadDataModel evil = a;
    // Holds both kinds of separator and "..", any of which could lead the name out of the folder
    // it is joined to.
    evil.songName = "../../etc/passwd\\x";
    EXPECT_NE(SongUploader::CacheFileName(a), SongUploader::CacheFileName(b));
    // The name must come out the same on each call, because a later import finds the cache by
    // working it out again.
    EXPECT_EQ(SongUploader::CacheFileName(a), SongUploader::CacheFileName(a));
    for (const auto& s : {a, b, evil}) {
        std::string name = SongUploader::CacheFileName(s);
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_TRUE(name.ends_with(".rthm")) << name;
    }
}

}  // namespace
