/*
 * Downloads files through StorageManager from a loopback HTTP server into a temporary data folder
 * and checks the callbacks, the log and what is left on disk. The manager checks the name, and
 * AmazonStorageController builds the address, makes the request and saves the result, encrypted if
 * asked. The callbacks arrive while the engine is pumped, so the Download helper starts a request,
 * steps until an outcome arrives and returns the counts. The base address and the hooks are
 * static, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/engine/EngineTestSupport.h"
#include "LoopbackServer.h"
#include "core/AmazonStorageController.h"
#include "core/GameManager.h"
#include "core/StorageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"

using namespace Velmoor::Tambrel;
using tambrel_test::Answer;
using tambrel_test::LoopbackServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Opened as binary so that bytes compare exactly. A missing file reads as an empty string, so
// tests check separately that a file exists where that matters.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files a download left (the usage-event log that a failure adds to is not one of them).
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).generic_string();
        if (e.is_regular_file() && name.rfind("analytics/", 0) != 0) out.push_back(name);
    }
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// Counters rather than flags, so that a callback that runs twice, or success followed by failure,
// shows up.
struct Outcome {
    int success = 0;
    int failed = 0;
    std::vector<float> progress;
    bool done() const { return success + failed > 0; }
};

class StorageFront : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        eng::SceneManager::RegisterScene(0, "Scene0", [](eng::Scene&) {});
        eng::SceneManager::LoadScene(0);
        engine.StepFrames(1);
        // Saved before the server check: if that check fails, TearDown still runs and must have
        // the real address to restore.
        savedStorageUrl_ = AmazonStorageController::URL_AMAZON;
        ASSERT_TRUE(server.running());
        AmazonStorageController::URL_AMAZON = server.Url();
        storage = StorageManager::Instance();
        storage->Initialize();
    }
    void TearDown() override {
        // Destroyed at once, so that the next test's Instance() builds a new manager for its own
        // folder.
        eng::GameObject::DestroyImmediate(storage->gameObject());
        server.Stop();
        AmazonStorageController::URL_AMAZON = savedStorageUrl_;
        // Tests set these hooks to lambdas that refer to their local variables, so they must not
        // outlive the test.
        AmazonStorageController::onCancelled = {};
        AmazonStorageController::onSaveFailed = {};
        eng::AtomicFile::SetFaultHook({});
    }

    Outcome Download(const std::string& name, bool encrypted = false, std::function<void()> afterStart = {}) {
        Outcome out;
        storage->DownloadFile(
            name, encrypted, [&] { ++out.success; }, [&] { ++out.failed; }, [&](float p) { out.progress.push_back(p); });
        // Runs after the request was made but before the engine is pumped, which is where a test
        // can cancel before any progress is reported.
        if (afterStart) afterStart();
        EXPECT_TRUE(tambrel_test::PumpUntil(engine, [&] { return out.done(); })) << name;
        // The callbacks write to the local out, so a late second one has to show up here, before
        // the function returns.
        engine.StepFrames(2);  // nothing else may arrive
        EXPECT_EQ(out.success + out.failed, 1) << name;
        return out;
    }

    // Constructed before SetUp runs, so the manager's Initialize already sees the temporary
    // folder.
    eng::ScopedDataFolder data;
    LoopbackServer server;
    StorageManager* storage = nullptr;
    std::string savedStorageUrl_;
};

}  // namespace

TEST_F(StorageFront, InitializeKeepsTheDataFolderAndAController) {
    EXPECT_EQ(StorageManager::FILE_PATH, data.Path().string());
    ASSERT_NE(storage->storageController, nullptr);
    EXPECT_NE(storage->gameObject()->GetComponent<AmazonStorageController>(), nullptr);
}

TEST_F(StorageFront, AddressIsBaseSlashAndTheEncodedName) {
    struct Case {
        std::string base, name, address;
    };
    // The base is used as given, so a trailing slash yields two. In the name, slashes stay and
    // other special characters become percent-encoded UTF-8 bytes: ü turns into %C3%BC. A bare #
    // or ? would end the path early.
    for (const auto& c : std::vector<Case>{{"http://h", "Music/Song.ogg", "http://h/Music/Song.ogg"},
                                           {"http://h/", "Music/Song.ogg", "http://h//Music/Song.ogg"},
                                           {"http://h", "Music/Für Elise #2?.ogg", "http://h/Music/F%C3%BCr%20Elise%20%232%3F.ogg"}}) {
        AmazonStorageController::URL_AMAZON = c.base;
        EXPECT_EQ(AmazonStorageController::AddressOf(c.name), c.address);
    }
}

TEST_F(StorageFront, SetUpKeepsTheOldBaseWhenGivenNone) {
    auto* controller = storage->storageController;
    controller->SetUp("http://files.example");
    EXPECT_EQ(AmazonStorageController::URL_AMAZON, "http://files.example");
    controller->SetUp("");
    EXPECT_EQ(AmazonStorageController::URL_AMAZON, "http://files.example");
}

TEST_F(StorageFront, PlainDownloadLandsUnderTheSamePathWithProgress) {
    const std::string body(200000, 'm');
    server.Set("/Music/Ode to Joy.ogg", body);  // the server decodes the address
    eng::LogCapture log;
    Outcome out = Download("Music/Ode to Joy.ogg");
    EXPECT_EQ(out.success, 1);
    EXPECT_EQ(ReadFile(data.Path() / "Music" / "Ode to Joy.ogg"), body);
    // Only the address is encoded; the file on disk keeps its plain name with spaces.
    EXPECT_TRUE(log.Contains("Url download: " + server.Url("/Music/Ode%20to%20Joy.ogg")));
    ASSERT_FALSE(out.progress.empty());
    for (float p : out.progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
    // The whole folder is compared, so a temporary file left beside the song would fail the test.
    EXPECT_EQ(FilesUnder(data.Path()), std::vector<std::string>{"Music/Ode to Joy.ogg"});
}

TEST_F(StorageFront, EncryptedDownloadReadsBackThroughTheSaveStore) {
    const std::string chart = R"({"SongName":"Chart","DurationNote":0.5})";
    server.Set("/Music/Chart.json", chart);
    Outcome out = Download("Music/Chart.json", true);
    EXPECT_EQ(out.success, 1);
    // Loading needs the same settings the controller saved with. The raw bytes are compared
    // afterwards, because a readable result alone would not show that the file was encrypted.
    auto back = eng::SaveStore::Load("Music/Chart.json", GameManager::es2Setting());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.text, chart);
    EXPECT_NE(ReadFile(data.Path() / "Music" / "Chart.json"), chart);
}

TEST_F(StorageFront, UnsuccessfulRequestsRunTheFailureActionAndSaveNothing) {
    struct Case {
        const char* name;
        Answer answer;
        const char* logLine;
    };
    server.Set("/Music/404.ogg", Answer{404, "no such song"});
    server.Set("/Music/500.ogg", Answer{500, "it broke"});
    // This answer has status 200 and still ends as a failed request, so the status alone does not
    // make a success. It is logged as a request error, while the 404 and 500 answers are logged
    // with their status code.
    server.Set("/Music/cut.ogg", Answer{200, std::string(1000, 'c'), 0ms, 50000});
    eng::LogCapture log;
    Outcome out = Download("Music/404.ogg");
    EXPECT_EQ(out.failed, 1);
    EXPECT_TRUE(log.Contains("Status Code: 404-Not Found Message: no such song"));
    EXPECT_EQ(Download("Music/500.ogg").failed, 1);
    EXPECT_TRUE(log.Contains("Status Code: 500-"));
    EXPECT_EQ(Download("Music/cut.ogg").failed, 1);
    EXPECT_TRUE(log.Contains("Request Finished with Error! "));
    AmazonStorageController::URL_AMAZON = tambrel_test::ClosedUrl();
    EXPECT_EQ(Download("Music/404.ogg").failed, 1);
    // The error texts the server sent must not have been saved under the song's name.
    EXPECT_TRUE(FilesUnder(data.Path()).empty());
}

TEST_F(StorageFront, FailedSaveIsAFailureNotASuccess) {
    server.Set("/Music/Song.ogg", "audio");
    std::string reported;
    AmazonStorageController::onSaveFailed = [&](const std::string& why) { reported = why; };
    // The hook returns false for the rename alone, so the data is written but never put in place.
    // The download must then report failure and remove what it wrote.
    eng::AtomicFile::SetFaultHook([](eng::AtomicFile::Step step) { return step != eng::AtomicFile::Step::Rename; });
    Outcome out = Download("Music/Song.ogg");
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.success, 0);
    EXPECT_FALSE(reported.empty());
    EXPECT_FALSE(fs::exists(data.Path() / "Music" / "Song.ogg"));
    for (const auto& f : FilesUnder(data.Path())) ADD_FAILURE() << "left behind: " << f;

    // A folder where the file should go.
    eng::AtomicFile::SetFaultHook({});
    // With the hook gone, the failure now comes from the file system itself: a folder cannot be
    // replaced by the file.
    fs::create_directories(data.Path() / "Music" / "Song.ogg");
    EXPECT_EQ(Download("Music/Song.ogg").failed, 1);
}

TEST_F(StorageFront, NamesThatLeaveTheDataFolderAreRefusedWithoutARequest) {
    const fs::path outside = data.Path().parent_path() / "tambrel-outside.txt";
    // Offered by the server, so that the direct download further down cannot fail merely because
    // the file is missing.
    server.Set("/evil.txt", "x");
    // The explicit length 13 keeps the zero byte in the name; without it the string would stop at
    // "Music/a". The list also covers climbing out from a subfolder, an absolute path, an empty
    // name and a bare parent.
    for (const std::string& name : std::vector<std::string>{"../tambrel-outside.txt", "Music/../../tambrel-outside.txt", "/tmp/tambrel-outside.txt",
                                   std::string("Music/a\0b.ogg", 13), "", ".."}) {
        Outcome out = Download(name);
        EXPECT_EQ(out.failed, 1) << name;
    }
    // No request at all: the names are refused before the network is used, not when the file is
    // saved.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(FilesUnder(data.Path()).empty());

    // The controller checks its destination on its own too.
    Outcome out;
    // Calls the controller directly with an absolute destination, going past the manager's check
    // of the name.
    storage->storageController->DownloadFile(
        "evil.txt", outside.string(), false, [&] { ++out.success; }, [&] { ++out.failed; }, {});
    ASSERT_TRUE(tambrel_test::PumpUntil(engine, [&] { return out.done(); }));
    EXPECT_EQ(out.failed, 1);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(storage->storageController->SaveFile(outside.string(), "x", false));
    EXPECT_FALSE(storage->storageController->SaveFile("../x", "x", true));
}

TEST_F(StorageFront, SongFileNamesAreChecked) {
    struct Case {
        std::string song;
        bool ok;
    };
    // A song name becomes one path component, so both kinds of slash, control characters, a zero
    // byte and an empty name are refused. Two dots are refused anywhere, even in "x..y", while
    // letters outside ASCII pass.
    for (const auto& c : std::vector<Case>{{"Ode to Joy", true},
                                           {"Für Elise", true},
                                           {"a/b", false},
                                           {"a\\b", false},
                                           {"..", false},
                                           {"x..y", false},
                                           {"", false},
                                           {std::string("a\0b", 3), false},
                                           {"tab\there", false}}) {
        auto name = StorageManager::SongFileName("Music", c.song, ".ogg");
        EXPECT_EQ(name.has_value(), c.ok) << c.song;
        if (name) {
            EXPECT_EQ(*name, "Music/" + c.song + ".ogg");
        }
    }
}

TEST_F(StorageFront, UnknownTotalReportsZeroProgress) {
    Answer chunked{200, std::string(50000, 's')};
    // A chunked answer carries no total length, so there is nothing to divide by. Progress is
    // still reported, as 0, and the download succeeds.
    chunked.chunked = true;
    server.Set("/Music/stream.ogg", chunked);
    Outcome out = Download("Music/stream.ogg");
    EXPECT_EQ(out.success, 1);
    EXPECT_EQ(ReadFile(data.Path() / "Music" / "stream.ogg").size(), 50000u);
    ASSERT_FALSE(out.progress.empty());
    for (float p : out.progress) EXPECT_EQ(p, 0.0f);
}

TEST_F(StorageFront, CancelTakesEffectAtTheFirstProgressReport) {
    Answer slow{200, std::string(400 * 1024, 'b')};
    // The 5 ms trickle keeps the 400 KiB transfer going long enough for the cancel to meet an
    // unfinished download.
    slow.trickle = 5ms;
    server.Set("/Music/big.ogg", slow);
    int cancelled = 0;
    AmazonStorageController::onCancelled = [&] { ++cancelled; };
    eng::LogCapture log;
    // The cancel only leaves a request to stop, which the first progress report acts on. It counts
    // as a failure, so the caller gets its failure action once, next to onCancelled.
    Outcome out = Download("Music/big.ogg", false, [&] { storage->CancelDownloadFile(); });
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(log.Contains("Cancel download file"));
    EXPECT_TRUE(log.Contains("Request Aborted!"));
    EXPECT_FALSE(fs::exists(data.Path() / "Music" / "big.ogg"));
    // A new download clears an old cancel.
    storage->CancelDownloadFile();
    server.Set("/Music/small.ogg", "s");
    // The cancel just above came with no download running. If starting a download did not clear
    // it, this one would be aborted at its first report.
    EXPECT_EQ(Download("Music/small.ogg").success, 1);
}
