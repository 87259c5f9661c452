/*
 * Runs the pack tool as a child process on scores in a temp folder and reads its output back
 * through SaveStore, so packing and loading are checked against each other. The tests that start
 * the tool have a body only where TAMBREL_PACK_TOOL is defined. The resource roots are shared
 * static state, which each loading test points at the packed files before it loads. The last test
 * starts no tool and compares the build's own packed scores with their sources.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using eng::AtomicFile;
using eng::LoadStatus;
using eng::Resources;
using eng::SaveStore;

#ifdef TAMBREL_PACK_TOOL
// Returns the tool's exit code, or -1 when it could not be started or did not exit normally.
int RunPack(const std::vector<std::string>& args) {
    std::vector<std::string> all{TAMBREL_PACK_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, so all must not change between here and the
    // spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

class StoragePack : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TAMBREL_PACK_TOOL
        GTEST_SKIP() << "built without the content folder";
#endif
        saved = Resources::Roots();
        fs::create_directories(songs);
    }
    void TearDown() override { Resources::SetRoots(saved); }
    void Put(const fs::path& file, const std::string& text) { ASSERT_TRUE(AtomicFile::Write(file, text)); }

    eng::ScopedDataFolder temp;
    // songs and out are built from temp.Path(), so temp has to be declared before them.
    fs::path songs = temp.Path() / "songs";
    fs::path out = temp.Path() / "resources";
    std::vector<fs::path> saved;
};

TEST_F(StoragePack, PackedScoresLoadThroughTheStore) {
#ifdef TAMBREL_PACK_TOOL
    const std::string score = R"({"baseBpm":90,"musics":[{"id":1,"baseBeats":0.5,"scores":["c1[L],e1[L]"]}]})";
    Put(songs / "100001.json", score);
    Put(songs / "300009.json", "{}");
    Put(songs / "notes.txt", "not a score");
    ASSERT_EQ(RunPack({songs.string(), (out / "Songs").string()}), 0);

    Resources::SetRoots({out});
    auto r = SaveStore::LoadResource("Songs/100001.bytes");
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_EQ(r.text, score);
    EXPECT_TRUE(SaveStore::LoadResource("Songs/300009").ok());
    EXPECT_FALSE(fs::exists(out / "Songs" / "notes.bytes"));
    // The load above proves that the file exists, so not finding the key name means the score is
    // not stored as clear text.
    EXPECT_EQ(AtomicFile::Read(out / "Songs" / "100001.bytes").bytes.find("baseBpm"), std::string::npos);
#endif
}

TEST_F(StoragePack, EmptyFoldersPackNothingAndBrokenScoresFail) {
#ifdef TAMBREL_PACK_TOOL
    EXPECT_EQ(RunPack({songs.string(), (out / "Songs").string()}), 0);
    // is_empty throws on a missing path, so the tool has to create the output folder even with
    // nothing to pack.
    EXPECT_TRUE(fs::is_empty(out / "Songs"));

    // The array is never closed, so the tool must reject the score and leave no .bytes file
    // behind.
    Put(songs / "100002.json", R"({"musics":[)");
    EXPECT_NE(RunPack({(songs / "100002.json").string(), (out / "Songs").string()}), 0);
    EXPECT_FALSE(fs::exists(out / "Songs" / "100002.bytes"));
    EXPECT_NE(RunPack({(songs / "missing.json").string(), (out / "Songs").string()}), 0);
    EXPECT_NE(RunPack({}), 0);
#endif
}

// The build packs every score of content/songs into the first default resource root.
TEST(StoragePackedBuild, EveryContentScoreLoadsFromTheDefaultRoots) {
    fs::path sources = fs::path(TAMBREL_SOURCE_DIR) / "content" / "songs";
    if (!fs::is_directory(sources)) GTEST_SKIP() << "no content/songs";
    auto saved = Resources::Roots();
    Resources::SetRoots(Resources::DefaultRoots());
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".json") continue;
        auto r = SaveStore::LoadResource("Songs/" + entry.path().stem().string() + ".bytes");
        ASSERT_EQ(r.status, LoadStatus::Ok) << entry.path();
        // The text must match the source byte for byte, so packing may not reformat the JSON.
        EXPECT_EQ(r.text, AtomicFile::Read(entry.path()).bytes) << entry.path();
    }
    Resources::SetRoots(saved);
}

}  // namespace
