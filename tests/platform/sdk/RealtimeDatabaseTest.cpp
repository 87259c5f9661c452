// One table of database cases run against both implementations: the embedded SQLite file and
// the shared server (a private Redis and two server processes, one per player).
#include <gtest/gtest.h>

#include <filesystem>

#include "../../server/ServerApi.h"
#include "../../support/ServerFixture.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/RealtimeDatabase.h"

namespace {

using eng::DbResult;
using eng::DbStatus;
using eng::RealtimeDatabase;

// Two players, each with a database client of their own.
class Backend {
public:
    // The fixture deletes the backend through a pointer to this base, so the destructor must be
    // virtual for the clients and folders to be released.
    virtual ~Backend() = default;
    virtual RealtimeDatabase& Db(int player) = 0;
    // The id that the access rules compare with the path and with a row's Id.
    virtual std::string Uid(int player) const = 0;
};

// Both clients open the same file and differ only in the player id they report, so what one player
// writes the other can read.
class EmbeddedBackend : public Backend {
public:
    EmbeddedBackend() {
        // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/tambrel-db-XXXXXX";
        dir_ = mkdtemp(pattern);
        for (int i = 0; i < 2; ++i)
            dbs_[i] = eng::MakeSqliteDatabase(dir_ + "/realtime.db", [i] { return "player-" + std::to_string(i); });
    }
    ~EmbeddedBackend() override {
        // Both clients are closed before the folder goes, so that neither still has the database
        // file open when it is deleted.
        for (auto& d : dbs_) d.reset();
        std::filesystem::remove_all(dir_);
    }
    RealtimeDatabase& Db(int p) override { return *dbs_[p]; }
    std::string Uid(int p) const override { return "player-" + std::to_string(p); }

private:
    std::string dir_;
    std::unique_ptr<RealtimeDatabase> dbs_[2];
};

class ServerBackend : public Backend {
public:
    // Player i signs up at server i and keeps talking to that one. A row written by one player and
    // read by the other has therefore passed through the store the two processes share.
    ServerBackend() {
        for (int i = 0; i < 2; ++i) {
            tambrel_test::Api api(stack_.Url(i));
            auto r = api.SignUp("Player_" + std::to_string(i));
            // A constructor cannot use ASSERT_EQ, which returns from the function. GoogleTest
            // reports the exception thrown during SetUp as a failure of the test.
            if (r.status != 201) throw std::runtime_error("sign-up failed: " + r.raw);
            uids_[i] = r.body["uid"];
            tokens_[i] = api.token;
            // The callback reads the token through this object when it is called, so the backend
            // must stay at its address and outlive the client.
            dbs_[i] = eng::MakeRemoteDatabase(stack_.Url(i), [this, i] { return tokens_[i]; });
        }
    }
    ~ServerBackend() override {
        // Clients end first, while the tokens their callbacks read and the servers they call still
        // exist.
        for (auto& d : dbs_) d.reset();
    }
    RealtimeDatabase& Db(int p) override { return *dbs_[p]; }
    std::string Uid(int p) const override { return uids_[p]; }
    tambrel_test::ServerStack& Stack() { return stack_; }

private:
    // Declared first, so it is running before the constructor body signs anyone up and is
    // destroyed after the other members.
    tambrel_test::ServerStack stack_{2};
    std::string uids_[2], tokens_[2];
    std::unique_ptr<RealtimeDatabase> dbs_[2];
};

enum class Kind { Embedded, Server };
void PrintTo(Kind k, std::ostream* os) { *os << (k == Kind::Embedded ? "Embedded" : "Server"); }

// Every TEST_P below runs once for each Kind, with a new backend each time, so no test sees rows
// of another.
class RealtimeDatabaseTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // The dispatcher's queue is shared by the whole process; a completion left by an earlier
        // test would otherwise run in this test's Drain.
        eng::Dispatcher::Clear();
        if (GetParam() == Kind::Embedded) backend_ = std::make_unique<EmbeddedBackend>();
        else backend_ = std::make_unique<ServerBackend>();
    }
    void TearDown() override {
        // The backend goes before the queue is cleared, so completions its clients queued up to
        // their end are dropped too.
        backend_.reset();
        eng::Dispatcher::Clear();
    }

    // Runs one request to its completion; checks the completion did not run inside the call.
    template <typename Start>
    DbResult Await(int player, Start start) {
        // Filled by the completion through a reference to this local, so the request has to be
        // finished and drained before the function returns.
        std::optional<DbResult> got;
        start(backend_->Db(player), [&](const DbResult& r) { got = r; });
        EXPECT_FALSE(got) << "completed inside the call";
        // Flush waits for the request, then Drain runs its completion on this thread. In the other
        // order Drain could find an empty queue and the completion would never be seen.
        backend_->Db(player).Flush();
        eng::Dispatcher::Drain();
        EXPECT_TRUE(got) << "no completion";
        // With no completion a default result goes back, so the test fails on its checks instead
        // of reading an empty optional.
        return got.value_or(DbResult{});
    }
    DbResult Set(int p, const std::string& path, const std::string& json) {
        return Await(p, [&](RealtimeDatabase& db, eng::DbCallback cb) { db.Set(path, json, cb); });
    }
    DbResult Get(int p, const std::string& path) {
        return Await(p, [&](RealtimeDatabase& db, eng::DbCallback cb) { db.Get(path, cb); });
    }
    DbResult Ordered(int p, const std::string& path, const std::string& child) {
        return Await(p, [&](RealtimeDatabase& db, eng::DbCallback cb) { db.GetOrderedByChild(path, child, cb); });
    }
    std::string Me(int p) const { return backend_->Uid(p); }
    // A row the rules accept when player p writes it under the own uid. Written by player 0,
    // Row(1, 5) carries a foreign Id and is refused.
    std::string Row(int p, int crown) const {
        return nlohmann::json{{"Id", Me(p)}, {"Name", "P" + std::to_string(p)}, {"Crown", crown}, {"Star", 1}, {"Level", 1}}.dump();
    }
    std::unique_ptr<Backend> backend_;
};

// The cases run in order on one backend, all as player 0, and the reads below depend on what they
// left behind.
TEST_P(RealtimeDatabaseTest, WritesAndReadsWithTheAccessRules) {
    struct Case {
        const char* label;
        std::string path;
        std::string json;
        DbStatus status;
        int code;
    };
    const std::vector<Case> cases{
        {"own user record", "User/" + Me(0), R"({"level": 3, "coin": 40})", DbStatus::Completed, 0},
        {"another's user record", "User/" + Me(1), R"({"coin": 1})", DbStatus::Faulted, 403},
        {"own leaderboard row", "Leaders/" + Me(0), Row(0, 5), DbStatus::Completed, 0},
        {"another's row", "Leaders/" + Me(1), Row(1, 5), DbStatus::Faulted, 403},
        {"own path with another's id", "Leaders/" + Me(0), Row(1, 5), DbStatus::Faulted, 400},
        {"a row with an extra field", "Leaders/" + Me(0),
         R"({"Id": ")" + Me(0) + R"(", "Name": "x", "Crown": 1, "Star": 1, "Level": 1, "Admin": true})", DbStatus::Faulted, 400},
        {"the song chart", "SongChart", "{}", DbStatus::Faulted, 403},
        {"a path with a dot", "User/" + Me(0) + ".x", "{}", DbStatus::Faulted, 400},
        {"a user record that is not an object", "User/" + Me(0) + "", "[1, 2]", DbStatus::Faulted, 400},
        {"feedback", "feedback/device-9", R"({"Star": 5, "DateString": "20261231"})", DbStatus::Completed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DbResult r = Set(0, c.path, c.json);
        EXPECT_EQ(r.status, c.status) << r.error;
        // Code 0 alone does not mean success, as a server that is down gives it as well; status
        // and code have to be read together.
        EXPECT_EQ(r.code, c.code);
    }
    DbResult mine = Get(0, "User/" + Me(0));
    ASSERT_EQ(mine.status, DbStatus::Completed) << mine.error;
    EXPECT_TRUE(mine.snapshot.exists);
    // Still the coin of the first case: the refused writes after it, among them "[1, 2]" to this
    // very path, must not have touched the record.
    EXPECT_EQ(mine.snapshot.Child("coin"), "40");
    EXPECT_EQ(Get(1, "User/" + Me(0)).code, 403);
    // Feedback can be written but not read back, not even by the player who has just written it.
    EXPECT_EQ(Get(0, "feedback/device-9").code, 403);
    // A record that is not there is a completed read with exists false, not a fault. It also shows
    // that player 0's refused write to this path left nothing.
    DbResult none = Get(1, "User/" + Me(1));
    EXPECT_EQ(none.status, DbStatus::Completed);
    EXPECT_FALSE(none.snapshot.exists);
}

TEST_P(RealtimeDatabaseTest, BothPlayersSeeEveryRowInTheDatabaseOrder) {
    // Player 0 gets the higher crown on purpose: ascending order puts player 1 first, while the
    // embedded ids sorted by key would put player 0 first.
    ASSERT_EQ(Set(0, "Leaders/" + Me(0), Row(0, 9)).status, DbStatus::Completed);
    ASSERT_EQ(Set(1, "Leaders/" + Me(1), Row(1, 2)).status, DbStatus::Completed);
    for (int reader : {0, 1}) {
        DbResult r = Ordered(reader, "Leaders", "Crown");
        ASSERT_EQ(r.status, DbStatus::Completed) << r.error;
        // Has to stop the test when it fails, as the next lines index both rows.
        ASSERT_EQ(r.snapshot.ChildrenCount(), 2u);
        EXPECT_EQ(r.snapshot.children[0].key, Me(1));
        EXPECT_EQ(r.snapshot.children[1].key, Me(0));
        EXPECT_EQ(r.snapshot.children[1].Child("Crown"), "9");
        // Child gives a text without its JSON quotes and a number as its digits, hence "P0" and
        // "9".
        EXPECT_EQ(r.snapshot.children[1].Child("Name"), "P0");
    }
    // Equal crowns: by key.
    ASSERT_EQ(Set(0, "Leaders/" + Me(0), Row(0, 2)).status, DbStatus::Completed);
    DbResult tie = Ordered(1, "Leaders", "Crown");
    ASSERT_EQ(tie.snapshot.ChildrenCount(), 2u);
    // The server hands out its own uids, so which player comes first is unknown here; only the
    // order of the keys can be checked.
    EXPECT_LT(tie.snapshot.children[0].key, tie.snapshot.children[1].key);
    // Ordering a path that nobody has written to completes with no rows.
    DbResult empty = Ordered(0, "LeadersOnline", "Win");
    EXPECT_EQ(empty.status, DbStatus::Completed);
    EXPECT_EQ(empty.snapshot.ChildrenCount(), 0u);
}

TEST_P(RealtimeDatabaseTest, SongPlaysCountByIncrementOnly) {
    // Nobody creates the record beforehand: the first increment has to make it. Players 0, 1 and 0
    // then add to one shared count, which reaches 3.
    for (int p : {0, 1, 0})
        EXPECT_EQ(Await(p, [](RealtimeDatabase& db, eng::DbCallback cb) { db.Increment("SongRecord/12", cb); }).status,
                  DbStatus::Completed);
    DbResult r = Get(1, "SongRecord/12");
    ASSERT_EQ(r.status, DbStatus::Completed) << r.error;
    EXPECT_EQ(r.snapshot.Child("Play"), "3");
    // The same record refuses a direct Set, so a player cannot put a count of 99 in place of the
    // 3.
    EXPECT_EQ(Set(0, "SongRecord/12", R"({"ID": 12, "Play": 99})").code, 403);
}

// Stands apart from the table because only the remote client has a server that can be gone.
TEST(RealtimeDatabaseRemote, ServerDownIsAFaultNotAHang) {
    eng::Dispatcher::Clear();
    std::string url;
    {
        tambrel_test::ServerStack stack;
        url = stack.Url(0);
    }
    auto db = eng::MakeRemoteDatabase(url, [] { return std::string("token"); });
    std::optional<DbResult> got;
    db->Get("User/x", [&](const DbResult& r) { got = r; });
    // This is where a hang would show: Flush has to return although nobody answers the request.
    db->Flush();
    eng::Dispatcher::Drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, DbStatus::Faulted);
    // No HTTP status was received, so the code is 0 and only the Faulted status tells this from
    // success.
    EXPECT_EQ(got->code, 0);
}

// The lambda turns the parameter into the suffix of the test name, so a failure shows which
// implementation broke.
INSTANTIATE_TEST_SUITE_P(BothImplementations, RealtimeDatabaseTest, ::testing::Values(Kind::Embedded, Kind::Server),
                         [](const auto& info) { return info.param == Kind::Embedded ? "Embedded" : "Server"; });

}  // namespace
