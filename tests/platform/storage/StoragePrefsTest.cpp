/*
 * Checks that preferences reach prefs.json on every set and come back after Prefs::Reload, which
 * stands in for a restart. Prefs is static and follows the current data folder, so each test gets
 * its own temp folder from the fixture. Bad files and failed writes are produced through
 * AtomicFile, by writing broken bytes or by setting a fault hook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;
using eng::AtomicFile;
using eng::Prefs;

class StoragePrefs : public ::testing::Test {
protected:
    // The hook is static, so one left behind would make writes fail in later tests.
    void TearDown() override { AtomicFile::SetFaultHook(nullptr); }
    fs::path File() const { return folder.Path() / "prefs.json"; }

    eng::ScopedDataFolder folder;
};

TEST_F(StoragePrefs, ValuesSurviveARestart) {
    EXPECT_EQ(Prefs::GetInt("Sound", 1), 1) << "defaults before anything is set";
    EXPECT_EQ(Prefs::GetString("DailyReward", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("Sound"));

    EXPECT_TRUE(Prefs::SetInt("Sound", 0));
    EXPECT_TRUE(Prefs::SetInt("ListenMode", -7));
    // The exact comparison after the reload needs the full float precision: a value cut to 4.33333
    // would fail.
    EXPECT_TRUE(Prefs::SetFloat("Volume", 4.3333335f));
    EXPECT_TRUE(Prefs::SetString("DailyReward", "2024-03-01 10:00:00"));
    EXPECT_TRUE(Prefs::SetString("VLSC_Fur_Elise", "Zoë ♪"));
    EXPECT_TRUE(fs::exists(File())) << "written at once";

    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Sound", 1), 0);
    EXPECT_EQ(Prefs::GetInt("ListenMode"), -7);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 4.3333335f);
    EXPECT_EQ(Prefs::GetString("DailyReward"), "2024-03-01 10:00:00");
    EXPECT_EQ(Prefs::GetString("VLSC_Fur_Elise"), "Zoë ♪");
    EXPECT_TRUE(Prefs::HasKey("Volume"));
}

TEST_F(StoragePrefs, AKeyHoldsOneKindAtATime) {
    Prefs::SetInt("k", 5);
    // A getter of another kind acts as if the key were unset and returns the caller's default.
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("k", 2.5f), 2.5f);
    Prefs::SetString("k", "text");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "text");
}

TEST_F(StoragePrefs, DeleteKeyAndDeleteAllLast) {
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2);
    Prefs::SetString("c", "3");
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    // Deleting a key that was never set counts as success, since the key is absent afterwards.
    EXPECT_TRUE(Prefs::DeleteKey("never"));
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    EXPECT_TRUE(Prefs::DeleteAll());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(StoragePrefs, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    // Empty, cut off, valid JSON that is no object, a value of the wrong type, and bytes that are
    // not UTF-8. One wrong value is enough to reject the whole file.
    const char* texts[] = {"", "{\"ints\":{\"a\":1", "null", "[]", R"({"ints":{"a":"one"}})", "\xff\xfe"};
    for (const char* text : texts) {
        // Removes the copy set aside in the previous round, so the check below can only see this
        // round's bytes.
        fs::remove(File().string() + ".corrupt");
        ASSERT_TRUE(AtomicFile::Write(File(), text));
        Prefs::Reload();
        // The capture starts after Reload, so the message is expected from HasKey, the first
        // access that needs the file.
        eng::LogCapture log;
        EXPECT_FALSE(Prefs::HasKey("a")) << text;
        EXPECT_TRUE(log.Contains("prefs.json.corrupt")) << text;
        EXPECT_EQ(AtomicFile::Read(File().string() + ".corrupt").bytes, text);
        EXPECT_FALSE(fs::exists(File())) << text;

        EXPECT_TRUE(Prefs::SetInt("a", 2));
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("a"), 2) << text;
    }
}

TEST_F(StoragePrefs, AFailedWriteIsReportedAndRetried) {
    AtomicFile::SetFaultHook([](AtomicFile::Step) { return false; });
    EXPECT_FALSE(Prefs::SetInt("Sound", 0));
    EXPECT_EQ(Prefs::GetInt("Sound", 1), 0) << "kept in memory";
    EXPECT_FALSE(Prefs::Save());
    AtomicFile::SetFaultHook(nullptr);
    // No value is set again here: Save must write the one that stayed in memory after the failure.
    EXPECT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Sound", 1), 0);
}

TEST_F(StoragePrefs, AnotherDataFolderHasItsOwnPrefs) {
    Prefs::SetInt("first_time_join_game", 1);
    {
        eng::ScopedDataFolder other;
        EXPECT_FALSE(Prefs::HasKey("first_time_join_game"));
        Prefs::SetInt("first_time_join_game", 2);
    }
    // The inner folder is gone, and its 2 must not replace the 1 stored in the outer one.
    EXPECT_EQ(Prefs::GetInt("first_time_join_game"), 1);
}

}  // namespace
