/*
 * Checks the store that keeps each key as a file in the data folder, sealed with a password unless
 * the setting turns encryption off. Most tests save through SaveStore, then read or change the raw
 * file through AtomicFile, and load again to see which status comes back. Missing means that there
 * is nothing under the key, and Unreadable covers damaged, wrongly sealed and refused input.
 * Failed and interrupted writes are staged with the AtomicFile fault hook, which is shared static
 * state and is cleared after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"

namespace {

namespace fs = std::filesystem;
using eng::AtomicFile;
using eng::LoadStatus;
using eng::SaveSetting;
using eng::SaveStore;

class StorageSaveStore : public ::testing::Test {
protected:
    void TearDown() override { AtomicFile::SetFaultHook(nullptr); }
    // Reads the file behind a key without decrypting it, which works because the key is the path
    // relative to the data folder.
    std::string FileBytes(const std::string& key) { return AtomicFile::Read(folder.Path() / key).bytes; }
    void PutFileBytes(const std::string& key, const std::string& bytes) {
        ASSERT_TRUE(AtomicFile::Write(folder.Path() / key, bytes));
    }

    eng::ScopedDataFolder folder;
    SaveSetting setting;  // the default: encrypted with the built-in password
};

TEST_F(StorageSaveStore, RoundTripsTextsUnderNestedKeys) {
    // Covers an empty text, a key with folders, UTF-8, an embedded zero byte that needs the
    // explicit length 4, and one mebibyte of data.
    const std::pair<std::string, std::string> cases[] = {
        {"user_data", R"({"level":3,"coin":120})"},
        {"GameConfig.json", ""},
        {"Music/Song Name.json", "Zoë ♪ \"quoted\"\n"},
        {"Music/deeper/bin", std::string("a\0b\xff", 4)},
        {"big", std::string(1 << 20, 'x')},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_FALSE(SaveStore::HasKey(key, setting)) << key;
        ASSERT_TRUE(SaveStore::Save(key, text, setting)) << key;
        EXPECT_TRUE(SaveStore::HasKey(key, setting)) << key;
        auto r = SaveStore::Load(key, setting);
        ASSERT_EQ(r.status, LoadStatus::Ok) << key;
        EXPECT_EQ(r.text, text) << key;
        // Very short texts are left out, since a few bytes could turn up in encrypted data by
        // chance.
        if (text.size() > 8) {
            EXPECT_EQ(FileBytes(key).find(text.substr(0, 8)), std::string::npos) << "no clear text on disk";
        }
    }
    // Saving to an existing key replaces the whole text.
    ASSERT_TRUE(SaveStore::Save("user_data", "second", setting));
    EXPECT_EQ(SaveStore::Load("user_data", setting).text, "second");
}

TEST_F(StorageSaveStore, EveryWriteHasItsOwnSaltAndNonce) {
    ASSERT_TRUE(SaveStore::Save("a", "same text", setting));
    ASSERT_TRUE(SaveStore::Save("b", "same text", setting));
    std::string a = FileBytes("a"), b = FileBytes("b");
    // Equal texts give files of equal length, so the parts compared below line up.
    ASSERT_EQ(a.size(), b.size());
    // The file starts with 5 fixed bytes. The next 28 differ on each write, and the sealed text
    // starts at 5 + 28 = 33.
    EXPECT_EQ(a.substr(0, 5), "TBSV\x01");
    EXPECT_NE(a.substr(5, 28), b.substr(5, 28));
    // The same text under the same password must still give different sealed bytes.
    EXPECT_NE(a.substr(33), b.substr(33));
}

TEST_F(StorageSaveStore, AnyChangedByteReadsAsUnreadable) {
    ASSERT_TRUE(SaveStore::Save("user_data", R"({"coin":5})", setting));
    const std::string good = FileBytes("user_data");
    for (size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest and the highest bit in turn, at every position. Even a change in the
        // fixed header has to be noticed.
        for (unsigned char flip : {0x01, 0x80}) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ flip);
            PutFileBytes("user_data", bad);
            EXPECT_EQ(SaveStore::Load("user_data", setting).status, LoadStatus::Unreadable) << "byte " << i;
        }
    }
    // Takes every shorter length, from the empty file to one byte short of the full one.
    for (size_t len = 0; len < good.size(); ++len) {
        PutFileBytes("user_data", good.substr(0, len));
        EXPECT_EQ(SaveStore::Load("user_data", setting).status, LoadStatus::Unreadable) << "cut to " << len;
    }
    PutFileBytes("user_data", good + "x");
    EXPECT_EQ(SaveStore::Load("user_data", setting).status, LoadStatus::Unreadable);
    // The untouched bytes load again, so the failures above came from the changes and not from
    // something left in the store.
    PutFileBytes("user_data", good);
    EXPECT_TRUE(SaveStore::Load("user_data", setting).ok());
}

TEST_F(StorageSaveStore, WrongPasswordOrModeIsUnreadableAndMissingIsMissing) {
    ASSERT_TRUE(SaveStore::Save("user_data", "secret record", setting));
    SaveSetting other;
    other.password = "Ab0pAc0nJb0eUz2t";
    // A wrong password gives the same status as a damaged file, so callers cannot tell the two
    // apart.
    EXPECT_EQ(SaveStore::Load("user_data", other).status, LoadStatus::Unreadable);

    SaveSetting plain;
    plain.encrypt = false;
    ASSERT_TRUE(SaveStore::Save("song_upload", R"({"songUploadList":[]})", plain));
    EXPECT_EQ(FileBytes("song_upload"), R"({"songUploadList":[]})") << "stored as is";
    EXPECT_EQ(SaveStore::Load("song_upload", plain).text, R"({"songUploadList":[]})");
    EXPECT_EQ(SaveStore::Load("song_upload", setting).status, LoadStatus::Unreadable) << "plain text is no sealed file";

    EXPECT_EQ(SaveStore::Load("never_saved", setting).status, LoadStatus::Missing);
    // A missing parent folder is treated like a missing file and is not an error.
    EXPECT_EQ(SaveStore::Load("Music/none/x.json", setting).status, LoadStatus::Missing);
    // A folder in the place of a file cannot be loaded, yet HasKey does not count it as a key.
    fs::create_directory(folder.Path() / "a_folder");
    EXPECT_EQ(SaveStore::Load("a_folder", setting).status, LoadStatus::Unreadable);
    EXPECT_FALSE(SaveStore::HasKey("a_folder", setting));

    EXPECT_TRUE(SaveStore::DeleteKey("user_data"));
    EXPECT_FALSE(SaveStore::HasKey("user_data", setting));
    EXPECT_EQ(SaveStore::Load("user_data", setting).status, LoadStatus::Missing);
    EXPECT_TRUE(SaveStore::DeleteKey("user_data")) << "deleting a missing key leaves it missing";
}

TEST_F(StorageSaveStore, UnsafeKeysAreRefused) {
    // The data folder sits inside a parent that a bad key would reach.
    fs::path data = folder.Path() / "data";
    eng::DataFolder::SetPath(data);
    ASSERT_TRUE(SaveStore::Save("inside", "x", setting));
    // The explicit length 3 keeps the zero byte inside the key; without it the string would end
    // after "a".
    const std::string keys[] = {"", "/tmp/abs", "..", "../outside", "Music/../../outside", std::string("a\0b", 3), "."};
    for (const auto& key : keys) {
        EXPECT_FALSE(SaveStore::Save(key, "x", setting)) << key;
        EXPECT_FALSE(SaveStore::HasKey(key, setting)) << key;
        EXPECT_EQ(SaveStore::Load(key, setting).status, LoadStatus::Unreadable) << key;
        EXPECT_FALSE(SaveStore::DeleteKey(key)) << key;
    }
    // This is where "../outside" would land, one level above the data folder set for this test.
    EXPECT_FALSE(fs::exists(folder.Path() / "outside"));
    EXPECT_TRUE(SaveStore::Load("inside", setting).ok());
}

TEST_F(StorageSaveStore, AFailedWriteIsReportedAndKeepsTheOldText) {
    ASSERT_TRUE(SaveStore::Save("user_data", "old", setting));
    // Returning false makes a step fail, so only Write fails and the other steps go through.
    AtomicFile::SetFaultHook([](AtomicFile::Step s) { return s != AtomicFile::Step::Write; });
    EXPECT_FALSE(SaveStore::Save("user_data", "new", setting));
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(SaveStore::Load("user_data", setting).text, "old");
}

// A real crash: a child process is killed after the new bytes are written and before the
// rename that would publish them.
TEST_F(StorageSaveStore, AWriterKilledMidSaveLeavesTheOldTextReadable) {
    ASSERT_TRUE(SaveStore::Save("user_data", "old record", setting));
    // Each round stops the save at a later step, the last one at Rename, when the complete new
    // bytes exist only in the temp file.
    for (auto step : {AtomicFile::Step::Write, AtomicFile::Step::SyncFile, AtomicFile::Step::Rename}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, so the hook exists only in the child and the parent's later
            // saves run normally.
            AtomicFile::SetFaultHook([step](AtomicFile::Step s) {
                if (s == step) raise(SIGKILL);
                return true;
            });
            SaveStore::Save("user_data", std::string(1 << 20, 'n'), SaveSetting{});
            // Reached only if the kill never came. _exit skips destructors and exit handlers, and
            // the normal exit makes the signal check below fail.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died in the save";

        auto r = SaveStore::Load("user_data", setting);
        ASSERT_EQ(r.status, LoadStatus::Ok) << static_cast<int>(step);
        // The old text must come back whole, with no part of the child's long run of n.
        EXPECT_EQ(r.text, "old record");
    }
    // The crashed writers' temp files are hidden, never a key of their own, and stop nothing.
    int temps = 0;
    for (auto& e : fs::directory_iterator(folder.Path())) {
        std::string name = e.path().filename().string();
        if (name != "user_data") {
            ++temps;
            EXPECT_EQ(name.front(), '.') << name;
        }
    }
    // Proves that at least one killed writer left a temp file, so the check on names did not run
    // on nothing.
    EXPECT_GE(temps, 1);
    ASSERT_TRUE(SaveStore::Save("user_data", "new record", setting));
    EXPECT_EQ(SaveStore::Load("user_data", setting).text, "new record");
}

TEST_F(StorageSaveStore, ThePasswordIsNeverLogged) {
    const std::string& password = SaveSetting::DefaultPassword();
    // The length and the character check make sure that the search below looks for a real password
    // and not an empty string.
    ASSERT_EQ(password.size(), 16u);
    for (char c : password) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));

    eng::LogCapture log;
    SaveStore::Save("user_data", "x", setting);
    // The loads that follow each take a different failing path: a file that is not sealed, a
    // refused key and a missing resource.
    PutFileBytes("broken", "garbage that is no sealed file at all, long enough to look like one");
    SaveStore::Load("broken", setting);
    SaveStore::Load("../x", setting);
    SaveStore::LoadResource("Songs/none.bytes", setting);
    // Without any captured line, the loop below would pass without checking anything.
    EXPECT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

}  // namespace
