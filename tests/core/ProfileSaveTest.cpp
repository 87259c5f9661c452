// The user record's local save: the load cases, failures of the store, saves asked for during a
// save, the side copy of an unreadable entry, the foreground save and the first cloud push.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/CaseNames.h"
#include "ProfileTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "progression/AchievementHelper.h"

using namespace profile_test;

namespace {

// Resolved on each call and not kept, since each test has a data folder of its own.
std::filesystem::path EntryPath() { return *eng::DataFolder::Resolve(ProfileManager::kSaveKey); }
std::filesystem::path SidePath() { return *eng::DataFolder::Resolve(ProfileManager::kUnreadableCopyKey); }

// The bytes as they lie in the file, without opening the save, so a test can tell whether the
// entry was touched at all.
std::string RawEntry() { return eng::AtomicFile::Read(EntryPath()).bytes; }

// Goes round the save store, so the entry is a file that the store cannot open. It still uses
// AtomicFile, so call it before a fault hook is set.
void WriteRaw(const std::string& bytes) { ASSERT_TRUE(eng::AtomicFile::Write(EntryPath(), bytes)); }

// Stored with the settings the profile loads with, so the entry opens and only its text can be at
// fault. A failed ASSERT in this helper leaves the helper, not the test that called it.
void SaveText(const std::string& text) {
    ASSERT_TRUE(eng::SaveStore::Save(ProfileManager::kSaveKey, text, GameManager::es2Setting()));
}

// Clears the hook even when a failed ASSERT leaves the test early. Otherwise it would go on
// failing writes in later tests, and some hooks refer to locals of the test.
struct FaultHookReset {
    ~FaultHookReset() { eng::AtomicFile::SetFaultHook(nullptr); }
};

}  // namespace

class ProfileSave : public ProfileFixture {};

TEST_F(ProfileSave, RecordJsonHasTheKeysInOrderAndNoMiniGameScores) {
    UserDataModel fresh;
    // Set so that its absence from the text below means something: this map is not part of the
    // saved form.
    fresh.HighScoreMiniGame["g1"] = 5;
    // The text is compared whole, so a renamed key fails here. A load would treat the old key as
    // unknown and give the field its default, losing the player's value.
    EXPECT_EQ(eng::Json::ToText(fresh),
              R"({"ID":"","name":"","AvatarURL":"","level":1,"currentEXP":0,"life":15,"coin":0,"diamond":0,)"
              R"("countWin":0,"countLose":0,"isLoginFacebook":false,"MaxTilePerSecond":0.0,"listHightScore":[],)"
              R"("listSongBought":[],"listSongFavorite":[],"listThemesBought":[],"lastTimeWheelFortune":"",)"
              R"("lastLifeCountdownUnixTimeStamp":"","achievementPropertiesValue":"","achievementUserValue":"",)"
              R"("isRated":false,"CountShowRate":0})");
    SongItemModel row{"Ode", 10, 2, 1};
    EXPECT_EQ(eng::Json::ToText(row), R"({"itemName":"Ode","highestScore":10,"highestStar":2,"highestCrown":1})");
    EXPECT_EQ(eng::Json::ToText(UserScore{}), R"({"Id":"","Name":"","Crown":0,"Star":0,"Level":1})");
    EXPECT_EQ(eng::Json::ToText(RateDataModel{4, "Nice", "20260101"}),
              R"({"Star":4,"ContentReview":"Nice","DateString":"20260101"})");
}

TEST_F(ProfileSave, MiniGameScoresAreGoneAfterSaveAndLoad) {
    profile()->LoadLocalUserData();
    profile()->SetHighScoreMiniGame({{"tiles", 40}});
    // The load replaces the record in memory, and the text it reads never held the scores.
    profile()->LoadLocalUserData();
    EXPECT_TRUE(record().HighScoreMiniGame.empty());
}

// What is in the store before the load, and what the load makes of it.
struct LoadCase {
    const char* name;
    // Text is stored through the save store and opens normally; RawBytes go straight into the
    // file; NoEntry leaves the folder empty.
    enum Kind { NoEntry, Text, RawBytes } kind;
    std::string content;
    bool fresh;              // a fresh record replaced the entry
    bool savedAtOnce;        // the entry holds the fresh record after the load
    bool corruptedLog;       // "User's data corrupted!"
    bool keptAside;          // the entry's bytes were copied to the side file
};
// GoogleTest finds this by the type's namespace and prints the case name instead of the bytes of
// the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ProfileLoad : public ProfileFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ProfileLoad, Case) {
    const LoadCase& c = GetParam();
    if (c.kind == LoadCase::Text) SaveText(c.content);
    if (c.kind == LoadCase::RawBytes) WriteRaw(c.content);
    // Read before the load, so that an entry changed by the load shows up as a difference.
    std::string before = c.kind == LoadCase::NoEntry ? "" : RawEntry();

    eng::LogCapture log;
    profile()->LoadLocalUserData();

    EXPECT_EQ(ProfileManager::LoadedFreshRecord(), c.fresh);
    if (c.fresh) {
        EXPECT_EQ(record().level, 1);
        EXPECT_EQ(record().life, 15);
        EXPECT_EQ(record().coin, 0);
        EXPECT_TRUE(record().listSongBought.empty());
    } else {
        EXPECT_EQ(record().level, 7);
        EXPECT_EQ(record().coin, 1234);
        EXPECT_EQ(record().life, 15);  // a key missing from the text keeps its default
    }
    EXPECT_EQ(log.Contains("User's data corrupted!"), c.corruptedLog);
    // Only a missing entry is filled at once. When something was there, the fresh record stays in
    // memory and the entry waits for the next save.
    if (c.savedAtOnce) {
        auto stored = Stored();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->level, 1);
    } else if (c.kind != LoadCase::NoEntry) {
        EXPECT_EQ(RawEntry(), before) << "the load must not touch the entry";
    }
    EXPECT_EQ(std::filesystem::exists(SidePath()), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(eng::AtomicFile::Read(SidePath()).bytes, before);
    }

    // The next save writes the current record over whatever was there; the side copy stays.
    record().coin = 99;
    // For an unreadable entry this overwrite is allowed only because the load has already put its
    // bytes aside.
    EXPECT_TRUE(profile()->SaveLocalUserData());
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->coin, 99);
    EXPECT_EQ(std::filesystem::exists(SidePath()), c.keptAside);
}

// The error line is logged only for an entry that cannot be opened. Text that opens but does not
// parse is kept aside without it, and "null" or empty text holds nothing to keep, so no copy is
// made. The valid text lacks "life" and has an unknown key, which is ignored.
INSTANTIATE_TEST_SUITE_P(
    ProfileSave, ProfileLoad,
    ::testing::Values(LoadCase{"NoEntry", LoadCase::NoEntry, "", true, true, false, false},
                      LoadCase{"Null", LoadCase::Text, "null", true, false, false, false},
                      LoadCase{"Empty", LoadCase::Text, "", true, false, false, false},
                      LoadCase{"Undecryptable", LoadCase::RawBytes, "TBSV\x01 not really a save", true, false, true, true},
                      LoadCase{"NotJson", LoadCase::Text, "{\"level\":7,", true, false, false, true},
                      LoadCase{"WrongKind", LoadCase::Text, R"({"level":"seven"})", true, false, false, true},
                      LoadCase{"Valid", LoadCase::Text, R"({"level":7,"coin":1234,"unknownKey":1})", false, false, false,
                               false}),
    testnames::ByName{});

TEST_F(ProfileSave, FreshRecordTakesMaxLifeOfTheConfigurationOr15WithoutOne) {
    UseConfig(Config(20));
    EXPECT_EQ(ProfileManager::NewUserData().life, 20);
    // A MaxLife of 0 stands for no configuration, and a new player gets 15 lives rather than none.
    UseConfig(std::nullopt);
    EXPECT_EQ(ProfileManager::NewUserData().life, 15);
}

TEST_F(ProfileSave, FailedWriteIsRetriedOnceAndKeepsThePreviousCopy) {
    FaultHookReset reset;
    profile()->LoadLocalUserData();
    record().coin = 5;
    ASSERT_TRUE(profile()->SaveLocalUserData());

    // One failure: the second try lands.
    int opens = 0;
    // Steps other than Open pass without counting. The first Open makes opens 1 and fails, the
    // second makes it 2 and passes, so only the first try is lost.
    eng::AtomicFile::SetFaultHook([&](eng::AtomicFile::Step s) { return s != eng::AtomicFile::Step::Open || ++opens > 1; });
    record().coin = 6;
    {
        eng::LogCapture log;
        EXPECT_TRUE(profile()->SaveLocalUserData());
        // The failed try is logged even though the save as a whole succeeds.
        EXPECT_EQ(log.Count("Cant save user_data!!!"), 1);
    }
    EXPECT_EQ(Stored()->coin, 6);

    // Two failures: reported to the caller; the stored copy is the previous one, never deleted.
    eng::AtomicFile::SetFaultHook([](eng::AtomicFile::Step s) { return s != eng::AtomicFile::Step::Rename; });
    record().coin = 7;
    EXPECT_FALSE(profile()->SaveLocalUserData());
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->coin, 6);

    // The in-progress mark was cleared: the next save runs normally.
    eng::AtomicFile::SetFaultHook(nullptr);
    EXPECT_TRUE(profile()->SaveLocalUserData());
    EXPECT_EQ(Stored()->coin, 7);
}

TEST_F(ProfileSave, SaveAskedForDuringASaveWritesTheLatestRecordWhenItEnds) {
    FaultHookReset reset;
    profile()->LoadLocalUserData();
    int writes = 0;
    eng::AtomicFile::SetFaultHook([&](eng::AtomicFile::Step s) {
        if (s != eng::AtomicFile::Step::Write) return true;
        // Asks only during the first write; asking during each one would call for yet another
        // write every time.
        if (++writes == 1) {
            // Something changes the record and asks for a save while this one is writing.
            record().coin = 42;
            // The inner call reports success without writing. It leaves a request behind, and the
            // outer save writes once more when it ends, so the store gets 42 and not the 41 it
            // began with.
            EXPECT_TRUE(profile()->SaveLocalUserData());
        }
        return true;
    });
    record().coin = 41;
    EXPECT_TRUE(profile()->SaveLocalUserData());
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(Stored()->coin, 42);
}

TEST_F(ProfileSave, UnreadableEntryIsNotOverwrittenUntilItsCopyIsSafe) {
    FaultHookReset reset;
    const std::string garbage = "TBSV\x01 bytes of a save this build cannot open";
    WriteRaw(garbage);
    // Set after the entry is in place. With every Open failing, the side copy cannot be made
    // during the load.
    eng::AtomicFile::SetFaultHook([](eng::AtomicFile::Step s) { return s != eng::AtomicFile::Step::Open; });
    profile()->LoadLocalUserData();
    record().coin = 3;
    // As long as the bytes have no copy, the save reports failure and leaves the entry as it was.
    EXPECT_FALSE(profile()->SaveLocalUserData());
    EXPECT_EQ(RawEntry(), garbage);

    eng::AtomicFile::SetFaultHook(nullptr);
    // The missing copy is made up for here, before the record goes over the entry.
    EXPECT_TRUE(profile()->SaveLocalUserData());
    EXPECT_EQ(eng::AtomicFile::Read(SidePath()).bytes, garbage);
    EXPECT_EQ(Stored()->coin, 3);
}

TEST_F(ProfileSave, AnEarlierSideCopyIsKeptToo) {
    WriteRaw("first unreadable");
    profile()->LoadLocalUserData();
    WriteRaw("second unreadable");
    profile()->LoadLocalUserData();
    EXPECT_EQ(eng::AtomicFile::Read(SidePath()).bytes, "first unreadable");
    // A second, different entry gets a numbered name, so the first copy is not lost.
    EXPECT_EQ(eng::AtomicFile::Read(SidePath().string() + ".2").bytes, "second unreadable");
    // The same bytes again make no third copy.
    WriteRaw("second unreadable");
    profile()->LoadLocalUserData();
    EXPECT_FALSE(std::filesystem::exists(SidePath().string() + ".3"));
}

TEST_F(ProfileSave, ReturnToTheForegroundSavesGoingToTheBackgroundDoesNot) {
    profile()->LoadLocalUserData();
    // Changed without a setter, so nothing has saved it yet and the store still holds the 0 of the
    // fresh record.
    record().coin = 11;
    engine.SetPaused(true);
    EXPECT_EQ(Stored()->coin, 0);
    engine.SetPaused(false);
    EXPECT_EQ(Stored()->coin, 11);
}

TEST_F(ProfileSave, FirstLoadPushesAStoredRecordOnceWhenSignedIn) {
    SaveText(R"({"level":4})");
    FirebaseController::SetCurrentUser(CloudUser{"cloud-1", "Ann"});
    profile()->Initialize();
    profile()->InitializeUserData();
    const auto& pushed = FirebaseController::Instance()->SavedUserData();
    // Both calls above can load the user data, but the push happens only the first time.
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0], eng::Json::ToText(record()));
    EXPECT_EQ(record().level, 4);
}

TEST_F(ProfileSave, FreshRecordIsNotPushedOverTheCloudCopy) {
    for (bool unreadable : {false, true}) {
        // Makes the second pass load like a new process. It also signs the user out, so the user
        // is set after it.
        ResetProcessState();
        std::filesystem::remove(EntryPath());
        if (unreadable) WriteRaw("not a save");
        FirebaseController::SetCurrentUser(CloudUser{"cloud-1", "Ann"});
        // Pushed records stay in the controller's list, so the count is compared with the one from
        // just before the load.
        size_t before = FirebaseController::Instance()->SavedUserData().size();
        profile()->InitializeUserData();
        EXPECT_EQ(FirebaseController::Instance()->SavedUserData().size(), before) << "unreadable=" << unreadable;
        EXPECT_TRUE(ProfileManager::LoadedFreshRecord());
    }
}

TEST_F(ProfileSave, NothingIsPushedWithoutASignedInCloudUser) {
    SaveText(R"({"level":4})");
    profile()->InitializeUserData();
    // Asking for the push directly makes no difference: without a cloud user nothing is sent.
    profile()->PushUserDataToSever();
    EXPECT_TRUE(FirebaseController::Instance()->SavedUserData().empty());
}

TEST_F(ProfileSave, CloudSignOutStartsOverWithAFreshRecord) {
    SaveText(R"({"level":9,"coin":500,"life":3})");
    profile()->Initialize();
    EXPECT_EQ(record().level, 9);
    // Gives the achievement a value other than 0, so that the 0 expected after the sign-out proves
    // the rebuild.
    AchievementHelper::Instance()->LogAchievement(AchievementHelper::PLAY_SONG, 3, false);
    eng::LogCapture log;
    // The profile listens for this event only after Initialize, which therefore has to come first.
    EventDispatcher::Instance()->PostEvent(EventID::FirebaseSignOut);
    EXPECT_TRUE(log.Contains("Reload game"));
    // The achievements are rebuilt from the new record too.
    EXPECT_EQ(AchievementHelper::Instance()->GetPropertyValue(AchievementHelper::PLAY_SONG), 0);
    EXPECT_EQ(record().level, 1);
    EXPECT_EQ(record().life, 15);
    // The fresh record is stored as well, so the 500 coins do not return with the next load.
    EXPECT_EQ(Stored()->coin, 0);
}
