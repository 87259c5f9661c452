/*
 * Exercises whole-file writes with their failures, the mapping of relative keys into the data
 * folder, and the clearing of leftover temp files, all on the real file system. Most tests work
 * inside a scoped data folder that is deleted when it goes out of scope. The fault hook, the data
 * folder, the environment and the working directory belong to the whole process, so a test that
 * changes one has to put it back for those that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;
using eng::AtomicFile;
using eng::DataFolder;
using eng::ReadStatus;

// Counts the direct entries of the folder, hidden ones and subfolders included, so a forgotten
// temp file raises the number.
int FilesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class StorageAtomicFile : public ::testing::Test {
protected:
    // The hook is static and may hold references to a test's locals. An ASSERT that leaves a test
    // early would otherwise pass it on to the next one.
    void TearDown() override { AtomicFile::SetFaultHook(nullptr); }
    eng::ScopedDataFolder folder;
    // Built from the folder's path, so it must stay declared after it.
    fs::path file = folder.Path() / "save";
};

TEST_F(StorageAtomicFile, WritesReadsAndReplacesWholeFiles) {
    // The explicit length of 4 keeps the zero byte and what follows; from the literal alone the
    // string would end after "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(AtomicFile::Write(file, binary));
    auto r = AtomicFile::Read(file);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, binary);

    ASSERT_TRUE(AtomicFile::Write(file, "new"));
    EXPECT_EQ(AtomicFile::Read(file).bytes, "new");
    ASSERT_TRUE(AtomicFile::Write(file, ""));
    // An empty file reads as Ok with no bytes, distinct from Missing.
    EXPECT_TRUE(AtomicFile::Read(file).ok());
    EXPECT_EQ(AtomicFile::Read(file).bytes, "");
    EXPECT_EQ(FilesIn(folder.Path()), 1) << "no temp file stays behind";
}

TEST_F(StorageAtomicFile, MissingAndUnreadableAreTold) {
    EXPECT_EQ(AtomicFile::Read(folder.Path() / "none").status, ReadStatus::Missing);
    // A missing parent folder counts as Missing too, not as an error.
    EXPECT_EQ(AtomicFile::Read(folder.Path() / "none" / "deeper").status, ReadStatus::Missing);
    fs::create_directory(folder.Path() / "dir");
    EXPECT_EQ(AtomicFile::Read(folder.Path() / "dir").status, ReadStatus::Error);
    EXPECT_FALSE(AtomicFile::Write(folder.Path() / "dir", "x")) << "a folder is not replaced";
    EXPECT_FALSE(AtomicFile::Write(folder.Path() / "no-such-folder" / "f", "x"));
    EXPECT_FALSE(AtomicFile::Remove(folder.Path() / "dir"));
    // Removing what is not there succeeds, since the wanted state already holds, whereas a folder
    // is refused.
    EXPECT_TRUE(AtomicFile::Remove(folder.Path() / "none"));
}

TEST_F(StorageAtomicFile, AFifoNamedLikeTheFileIsRefusedWithoutWaiting) {
    // Mode 0600 lets the owner read and write, so the refusal below comes from the kind of file
    // and not from its permissions.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // A blocking open would wait here for a writer that never comes.
    EXPECT_EQ(AtomicFile::Read(file).status, ReadStatus::Error);
    EXPECT_TRUE(fs::is_fifo(file)) << "the read leaves it alone";
}

TEST_F(StorageAtomicFile, AFailedStepReportsFailureAndKeepsTheOldFile) {
    // These are the steps up to and including the rename. When any of them fails the old bytes
    // must survive, and the temp file must be gone, which leaves one entry in the folder.
    for (auto failing : {AtomicFile::Step::Open, AtomicFile::Step::Write, AtomicFile::Step::SyncFile,
                         AtomicFile::Step::Rename}) {
        ASSERT_TRUE(AtomicFile::Write(file, "old"));
        // Returning false makes that step fail and true lets it go ahead. The hook refers to the
        // loop variable, so it is taken off again before the round ends.
        AtomicFile::SetFaultHook([&](AtomicFile::Step s) { return s != failing; });
        EXPECT_FALSE(AtomicFile::Write(file, "new")) << static_cast<int>(failing);
        AtomicFile::SetFaultHook(nullptr);
        EXPECT_EQ(AtomicFile::Read(file).bytes, "old") << static_cast<int>(failing);
        EXPECT_EQ(FilesIn(folder.Path()), 1) << static_cast<int>(failing);
    }
    // The folder sync comes after the rename: the new data is in place but not known to be on
    // disk, which is still reported.
    AtomicFile::SetFaultHook([](AtomicFile::Step s) { return s != AtomicFile::Step::SyncFolder; });
    EXPECT_FALSE(AtomicFile::Write(file, "new"));
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(AtomicFile::Read(file).bytes, "new");
}

// Works on the text of the paths alone; the root need not exist. A key must name something below
// the root, so "Music/..", which comes back to the root itself, is refused like "../outside". Only
// a whole ".." component climbs, which is why "..hidden" is an ordinary name.
TEST(StorageDataFolder, ResolvesOnlyPlainRelativePaths) {
    const fs::path root = "/data/tambrel";
    const std::pair<std::string, std::optional<fs::path>> cases[] = {
        {"user_data", root / "user_data"},
        {"Music/Song Name.json", root / "Music" / "Song Name.json"},
        {"a/./b", root / "a" / "b"},
        {"a//b/", root / "a" / "b"},
        {"..hidden", root / "..hidden"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"./", std::nullopt},
        {"/", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"..", std::nullopt},
        {"../outside", std::nullopt},
        {"Music/../../outside", std::nullopt},
        {"Music/..", std::nullopt},
        {std::string("user\0data", 9), std::nullopt},
    };
    for (const auto& [key, expected] : cases) {
        auto got = eng::ResolveInside(root, key);
        EXPECT_EQ(got, expected) << key;
        if (got) {
            // Checks the result a second way, independent of the table: seen from the root it must
            // not be empty or begin with "..".
            auto rel = got->lexically_relative(root);
            EXPECT_FALSE(rel.empty() || *rel.begin() == "..") << key;
        }
    }
}

TEST(StorageDataFolder, DefaultFollowsXdgDataHome) {
    // Copied into strings, because the pointers from getenv may no longer be valid after setenv.
    std::optional<std::string> savedXdg, savedHome;
    if (const char* v = std::getenv("XDG_DATA_HOME")) savedXdg = v;
    if (const char* v = std::getenv("HOME")) savedHome = v;

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(DataFolder::DefaultPath(), fs::path("/xdg/data/tambrel"));
    // A relative XDG_DATA_HOME is ignored as if it were unset, and the path falls back to the one
    // under HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(DataFolder::DefaultPath(), fs::path("/home/player/.local/share/tambrel"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder::DefaultPath(), fs::path("/home/player/.local/share/tambrel"));

    // The variable is unset at this point, so it needs putting back only if it had a value. HOME
    // was overwritten and must be either restored or removed.
    if (savedXdg) setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
    else unsetenv("HOME");
}

TEST(StorageDataFolder, SetPathAndScopedFolders) {
    fs::path before = DataFolder::Path();
    fs::path temp;
    {
        eng::ScopedDataFolder scoped;
        temp = scoped.Path();
        EXPECT_EQ(DataFolder::Path(), temp);
        auto gen = DataFolder::Generation();

        auto file = DataFolder::Resolve("Music/deep/song.json");
        ASSERT_TRUE(file);
        EXPECT_EQ(*file, temp / "Music" / "deep" / "song.json");
        // Creates "Music/deep" but not the file. The write needs this step first, as
        // AtomicFile::Write fails when the parent folder is missing.
        ASSERT_TRUE(DataFolder::EnsureParentFolders(*file));
        EXPECT_TRUE(fs::is_directory(temp / "Music" / "deep"));
        EXPECT_TRUE(AtomicFile::Write(*file, "x"));

        fs::path cwd = fs::current_path();
        // The working directory is changed only around SetPath and is back before the path is
        // asked for. A path made absolute later, on reading, would come out under the old
        // directory and fail the check.
        fs::current_path(temp);
        DataFolder::SetPath("rel");
        fs::current_path(cwd);
        EXPECT_EQ(DataFolder::Path(), temp / "rel") << "made absolute when set";
        EXPECT_NE(DataFolder::Generation(), gen);
    }
    // The end of the scope restores the earlier folder even though SetPath replaced the scoped one
    // in between.
    EXPECT_EQ(DataFolder::Path(), before);
    EXPECT_FALSE(fs::exists(temp));
}

}  // namespace

TEST(StorageStaleTemps, TempsOfGoneWritersAreCleared) {
    eng::ScopedDataFolder folder;
    // Forking a child that ends at once gives a process id that was real and is now gone.
    pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers the child copied from the test program,
    // which would otherwise run or be written twice.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Without this the child would stay a zombie, and its id would still count as an existing
    // process.
    waitpid(child, nullptr, 0);  // a writer that is gone
    const std::string dead = std::to_string(child), live = std::to_string(getpid());
    const auto& root = folder.Path();
    std::filesystem::create_directories(root / "Music");
    std::filesystem::create_directories(root / "tools/cache");
    char outsideName[] = "/tmp/tambrel-outside-XXXXXX";
    ASSERT_NE(mkdtemp(outsideName), nullptr);
    const std::filesystem::path outside = outsideName;
    std::filesystem::create_directory_symlink(outside, root / "linked");
    struct Case { std::filesystem::path file; bool stays; };
    // A temp is named as a dot, the file's name, the writer's process id, a number and
    // ".tambrel.tmp". Each case that stays differs from this in one respect, such as a live
    // process, a process id that is no number, or another place.
    std::vector<Case> cases = {
        {root / (".user_data." + dead + ".3.tambrel.tmp"), false},
        {root / ("Music/.Sakura.json." + dead + ".0.tambrel.tmp"), false},
        {root / (".user_data." + live + ".4.tambrel.tmp"), true},  // this process may still be writing it
        {root / "user_data", true},
        {root / ".notes.tambrel.tmp", true},
        {root / (".user_data.x" + dead + ".3.tambrel.tmp"), true},
        // Named like temps, but another program's: not our suffix, or deeper than the game writes.
        {root / (".user_data." + dead + ".3.tmp"), true},
        {root / ("Music/.other." + dead + ".1.tmp"), true},
        {root / ("tools/cache/.index." + dead + ".0.tambrel.tmp"), true},
        {outside / (".x." + dead + ".0.tambrel.tmp"), true},  // behind a link: not the game's folder
    };
    for (auto& c : cases) ASSERT_TRUE(eng::AtomicFile::Write(c.file, "x")) << c.file;
    // The returned count is the number of files removed: one directly in the root and one in
    // Music.
    EXPECT_EQ(eng::AtomicFile::RemoveStaleTemps(root), 2);
    for (auto& c : cases) EXPECT_EQ(std::filesystem::exists(c.file), c.stays) << c.file;
    // This folder lies outside the scoped one, so nothing else would delete it.
    std::filesystem::remove_all(outside);
    EXPECT_EQ(eng::AtomicFile::RemoveStaleTemps(root / "missing"), 0);
}
