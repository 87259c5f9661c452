// The song-upload popup: the scan of the music folders on a worker thread, the rows it lists, the
// close rule while it runs, and the storage permission's refused paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../core/FlowTestSupport.h"
#include "../core/LoopbackServer.h"
#include "SongSoundFiles.h"
#include "core/UIPopUpManager.h"
#include "platform/host/MediaLibrary.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongUploadItem.h"
#include "songs/Browser.h"
#include "songs/SongUploader.h"
#include "songs/UIPopUpPermissionNeeded.h"

using namespace Velmoor::Tambrel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using song_test::SoundFormat;
using State = eng::StoragePermission::State;

namespace {

// Gives each test a Home scene with its own popup manager and an empty music folder. The roots,
// the permission state and the setting popup's pointer are static, so they are put back after each
// test.
class SongBrowser : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The builder runs when Open loads the scene, so popups is null until then. Registering
        // the template here lets OpenBrowser create the popup by its name.
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "Home", [this](eng::Scene&) {
            Browser::RegisterTemplate();
            popups = UIPopUpManager::AddTo(eng::ui::MakeCanvas("Canvas"));
        });
        Open(SceneIDs::MenuHome);
        music = folder.Path() / "Music";
        fs::create_directories(music);
    }
    void TearDown() override {
        // This state outlives the fixture; left as it is, a refused permission or an old music
        // root would carry over into the next test.
        eng::MediaLibrary::SetMusicRoots(std::nullopt);
        eng::StoragePermission::Reset();
        Browser::openAppSettingPopUp = nullptr;
        FlowFixture::TearDown();
    }

    // A short mono file of `seconds` (8 kHz keeps a minute small).
    fs::path Song(const fs::path& path, double seconds, const std::string& artist = "", SoundFormat format = SoundFormat::Wav) {
        fs::create_directories(path.parent_path());
        // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(song_test::WriteSound(path.string(), format, seconds, song_test::Tone(440, 0.2), 8000, artist)) << path;
        return path;
    }
    // Takes the roots as one string separated by colons. They are set before the popup is created,
    // since with permission granted the scan begins on opening. Returns null if no popup was made.
    Browser* OpenBrowser(const std::string& roots) {
        eng::MediaLibrary::SetMusicRoots(roots);
        eng::GameObject* go = popups->CreatePopUp(Browser::TEMPLATE, PopUpAppearType::None, 0.4f, {}, true);
        return go ? go->GetComponent<Browser>() : nullptr;
    }
    // Frames until the worker has finished and everything it handed over has arrived.
    void FinishScan(Browser* b) {
        // A timeout leaves only this helper, so the calling test goes on to its own checks.
        ASSERT_TRUE(tambrel_test::PumpUntil(*engine, [&] { return !b->IsScanning(); }, 20s));
        Frames(2);
    }
    // Gives "name|author", so a song without an artist ends in a bar, as in "deep|". The list
    // pointer must be set, which it is not before a scan has begun.
    static std::vector<std::string> Listed(Browser* b) {
        std::vector<std::string> names;
        for (const auto& s : *b->ListSongInDevice) names.push_back(s.songName + "|" + s.author);
        return names;
    }

    UIPopUpManager* popups = nullptr;
    fs::path music;
};

TEST_F(SongBrowser, ListsFilesOverAMinuteWithExactExtensionsAndTheirArtists) {
    // The limit is strict: 61 s is listed, while 45 s and exactly 60 s are not.
    Song(music / "long.ogg", 61, "Ada", SoundFormat::Ogg);
    Song(music / "short.wav", 45);
    Song(music / "minute.wav", 60);
    Song(music / "loud.WAV", 90);  // the extension is compared as written
    // An artist tag holding the word null counts as no artist, so the row expected is "null
    // artist|".
    Song(music / "null artist.flac", 200, "null", SoundFormat::Flac);
    Song(music / "b" / "deep.ogg", 70, "", SoundFormat::Ogg);
    ASSERT_TRUE(eng::AtomicFile::Write(music / "notes.txt", "not a song"));
    fs::create_directories(music / "a");
    // These bytes give no duration, and the one-minute rule must not drop a file whose length is
    // unknown.
    ASSERT_TRUE(eng::AtomicFile::Write(music / "a" / "broken.mp3", std::string(4000, 'x')));
    Browser* b = OpenBrowser(music.string());
    ASSERT_TRUE(b);
    FinishScan(b);
    // The folder's own files first, then each subfolder's; a file whose information cannot be
    // read is listed all the same.
    EXPECT_EQ(Listed(b), (std::vector<std::string>{"long|Ada", "null artist|", "broken|", "deep|"}));
    ASSERT_EQ(b->Rows().size(), 4u);
    EXPECT_TRUE(b->canClose);
    EXPECT_EQ(b->ListSongInDevice->at(0).filePath, (music / "long.ogg").string());
}

TEST_F(SongBrowser, TwoRootsAMissingRootAndALoopingLinkListEachFileOnce) {
    Song(music / "top.wav", 61);
    Song(music / "inner" / "below.wav", 61);
    // The link points back to the root and makes a cycle, so a walk that followed it blindly would
    // meet the same files again and again.
    fs::create_directory_symlink(music, music / "inner" / "back to top");
    fs::create_symlink(music / "top.wav", music / "inner" / "top link.wav");
    // Four entries: the music folder, a folder that does not exist, an empty one between the two
    // colons, and a folder already inside the first. below.wav can thus be reached from two roots
    // and must still appear once.
    const std::string roots = music.string() + ":" + (folder.Path() / "no such folder").string() + "::" + (music / "inner").string();
    Browser* b = OpenBrowser(roots);
    FinishScan(b);
    std::vector<std::string> names = Listed(b);
    // This test is about duplicates, so the order of the rows is left out of the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"below|", "top|"}));
}

TEST_F(SongBrowser, AnUnreadableFolderIsSkippedAndTheScanGoesOn) {
    // Root passes over permission bits, so the locked folder would be read and its song listed.
    if (::geteuid() == 0) GTEST_SKIP() << "every folder is readable to root";
    Song(music / "a" / "locked" / "hidden.wav", 61);
    Song(music / "b" / "open.wav", 61);
    fs::permissions(music / "a" / "locked", fs::perms::none);
    Browser* b = OpenBrowser(music.string());
    FinishScan(b);
    // The rights are given back before the check, so the folder can be read and removed again
    // whatever the result.
    fs::permissions(music / "a" / "locked", fs::perms::owner_all);
    EXPECT_EQ(Listed(b), std::vector<std::string>{"open|"});
}

TEST_F(SongBrowser, CannotCloseUntilTheFirstSongIsListedOrTheScanEnds) {
    Song(music / "long.wav", 61);
    Browser* b = OpenBrowser(music.string());
    // No frame has run since the popup opened, so nothing the worker found can have been listed
    // yet.
    EXPECT_FALSE(b->canClose);
    b->ClosePopUp(false, true);
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "the back key does nothing while the scan has shown nothing";
    FinishScan(b);
    // The same call that was ignored above now hides the popup, and closing also sets the stop
    // flag.
    b->ClosePopUp(false, true);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->forceStop());
}

TEST_F(SongBrowser, ReopeningShowsTheSameRowsWithoutAScanOrDuplicates) {
    Song(music / "one.wav", 61);
    Song(music / "two.wav", 61);
    Browser* b = OpenBrowser(music.string());
    FinishScan(b);
    ASSERT_EQ(b->Rows().size(), 2u);
    b->ClosePopUp(false, false);
    // With this third file on disk, a scan on reopening would make the counts below 3 instead of
    // 2.
    Song(music / "three.wav", 61);  // found only by the next visit's scan
    // Closing only hides the popup, so the manager hands back the same object with its rows still
    // in place.
    EXPECT_EQ(popups->CreatePopUp(Browser::TEMPLATE, PopUpAppearType::None, 0.4f, {}, true), b->gameObject());
    b->BuildContent();  // as a retry after a failed walk does
    Frames(2);
    EXPECT_EQ(b->Rows().size(), 2u);
    EXPECT_EQ(Listed(b).size(), 2u);
}

TEST_F(SongBrowser, PickingAFileStopsTheScanAndImportsIt) {
    // The numbers 100 to 109 have equal length, so order by name is order by number and the first
    // row is song100.
    for (int i = 0; i < 10; ++i) Song(music / ("song" + std::to_string(100 + i) + ".wav"), 61);
    Browser* b = OpenBrowser(music.string());
    // Waits for the first row and not for the end of the scan, so the click can come while the
    // worker is still running.
    ASSERT_TRUE(StepUntil([&] { return !b->Rows().empty(); }, 20));
    ASSERT_TRUE(b->Rows()[0]->btnUpload.Get());
    ui->Click(b->Rows()[0]->btnUpload->gameObject());
    EXPECT_TRUE(b->forceStop());
    EXPECT_EQ(SongUploader::Instance()->currentSong.songName, "song100");
    EXPECT_TRUE(SongUploader::Instance()->IsImporting());
    // The scan and the import work on files in the test's folder, so both are waited out before
    // the fixture is torn down.
    FinishScan(b);
    ASSERT_TRUE(tambrel_test::PumpUntil(*engine, [] { return !SongUploader::Instance()->IsImporting(); }, 20s));
}

TEST_F(SongBrowser, RefusedPermissionShowsThePanelAndEachAnswerOfTheRequest) {
    Song(music / "long.wav", 61);
    // Set before opening, because the popup looks at the permission as it opens and shows the
    // panel in place of a scan.
    eng::StoragePermission::SetStateForTests(State::Denied);
    Browser* b = OpenBrowser(music.string());
    ASSERT_TRUE(b->permissionRequire.Get());
    EXPECT_TRUE(b->permissionRequire->activeSelf());
    EXPECT_TRUE(b->canClose);
    // The list is still null, not merely empty: no scan has begun.
    EXPECT_FALSE(b->ListSongInDevice);

    // The state is still Denied, so asking again is refused again and leaves only a log line.
    ui->Click(b->permissionRequire->FindChild("ButtonGrant"));
    Frames(2);
    EXPECT_TRUE(log.Contains(" deniedPermission"));
    EXPECT_FALSE(b->ListSongInDevice);

    eng::StoragePermission::SetStateForTests(State::Granted);
    b->RequestPermission();
    Frames(2);
    EXPECT_FALSE(b->ListSongInDevice) << "the scan waits 0.2 s after the grant";
    // Moves the test clock past the 0.2 s delay without real waiting. The next frame lets the scan
    // begin; before that, FinishScan could find no scan running and return too early.
    clock().Advance(0.25);
    Frames(1);
    FinishScan(b);
    EXPECT_FALSE(b->permissionRequire->activeSelf());
    EXPECT_EQ(Listed(b), std::vector<std::string>{"long|"});
}

TEST_F(SongBrowser, RefusedForGoodOpensTheAppSettingPopUpWhoseButtonRunsItsCallback) {
    eng::StoragePermission::SetStateForTests(State::DeniedForever);
    Browser* b = OpenBrowser(music.string());
    b->RequestPermission();
    Frames(2);
    EXPECT_TRUE(log.Contains("Never Show Again!"));
    eng::GameObject* setting = popups->FindPopUp(UIPopUpManager::TemplateName(UIPopUpPermissionNeeded::TEMPLATE));
    ASSERT_TRUE(setting);
    auto* needed = setting->GetComponent<UIPopUpPermissionNeeded>();
    int called = 0;
    needed->AddCallBack([&] { ++called; });
    // The later callback replaces the earlier one, so the click gives 10; both together would give
    // 11 and the first alone 1.
    needed->AddCallBack([&] { called += 10; });  // one callback at a time
    ui->Click(setting->FindChild("Panel")->FindChild("ButtonAppSetting"));
    Frames(1);
    EXPECT_EQ(called, 10);
    EXPECT_FALSE(setting->activeSelf());
    EXPECT_TRUE(log.Contains("settings screen"));
}

}  // namespace
