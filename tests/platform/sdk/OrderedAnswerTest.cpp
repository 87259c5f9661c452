// The shared server's ordered answer as the game reads it: the one-pass reader of its text, and
// the raw GET that brings it (a real Redis and server).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../../server/ServerApi.h"
#include "../../support/ServerFixture.h"
#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/ServerClient.h"

namespace {

// One text for the reader and what must come out of it. For a text with read false, exists and
// rows are never looked at, so those cases simply leave them false and empty.
struct AnswerCase {
    std::string name;
    std::string text;
    bool read;                                               // the reader takes it
    bool exists;
    // The value is compared as the text that stood in the answer, not as parsed JSON: "[1, 2]"
    // keeps the space after its comma.
    std::vector<std::pair<std::string, std::string>> rows;  // key, value text
};

// GoogleTest finds this function by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class OrderedAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(OrderedAnswer, ReadsTheRowsWhereTheyStand) {
    const AnswerCase& c = GetParam();
    eng::DbSnapshot s;
    ASSERT_EQ(eng::ReadOrderedAnswer(c.text, s), c.read);
    // After a refusal nothing is asked of what the snapshot holds, so callers must go by the
    // returned bool first.
    if (!c.read) return;
    EXPECT_EQ(s.exists, c.exists);
    // Has to stop the test when it fails: the loop indexes children by the expected row count and
    // would run past a shorter list.
    ASSERT_EQ(s.children.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_TRUE(s.children[i].exists);
        EXPECT_EQ(s.children[i].key, c.rows[i].first);
        EXPECT_EQ(s.children[i].rawJson, c.rows[i].second);
    }
}

// The name generator at the end uses each case's name as test name, so names must be unique and
// made of letters and digits. "children" has to be a list, while a missing "exists" reads as
// false. A row of the wrong shape is dropped and the rest are kept: of the seven elements in
// RowsOfAnotherShapeAreLeftOut only "ok" stays. Broken syntax refuses the whole text, even after
// good rows.
INSTANTIATE_TEST_SUITE_P(
    Texts, OrderedAnswer,
    ::testing::Values(
        AnswerCase{"AsTheServerWritesIt",
                   R"({"children":[{"key":"a","value":{"Crown":1}},{"key":"b","value":{"Crown":5,"Name":"x}]{"}}],"exists":true})",
                   true, true, {{"a", R"({"Crown":1})"}, {"b", R"({"Crown":5,"Name":"x}]{"})"}}},
        AnswerCase{"NoRows", R"({"children":[],"exists":false})", true, false, {}},
        AnswerCase{"SpacesAndMembersInAnyOrder",
                   " {\n \"exists\" : true , \"children\" : [ { \"value\" : [1, 2] , \"key\" : \"k\\u00e9\\\"\" } ] } ", true, true,
                   {{"k\xC3\xA9\"", "[1, 2]"}}},
        AnswerCase{"ARowWithoutValueReadsNull", R"({"children":[{"key":"a"}],"exists":true})", true, true, {{"a", "null"}}},
        AnswerCase{"RowsOfAnotherShapeAreLeftOut",
                   R"({"children":[5,"x",{"value":1},{"key":7,"value":2},{},{"key":"ok","value":3},[{"key":"no"}]],"exists":true})",
                   true, true, {{"ok", "3"}}},
        AnswerCase{"TheLastKeyAndValueCount", R"({"children":[{"key":"a","value":1,"key":"b","value":2}],"exists":true})", true,
                   true, {{"b", "2"}}},
        AnswerCase{"ALaterNonTextKeyLeavesTheRowOut", R"({"children":[{"key":"a","key":null}],"exists":true})", true, true, {}},
        AnswerCase{"OtherMembersAreSkipped", R"({"x":{"children":[{"key":"no"}]},"children":[{"key":"a","value":1}]})", true,
                   false, {{"a", "1"}}},
        AnswerCase{"NoChildren", R"({"exists":true})", false, false, {}},
        AnswerCase{"ChildrenNotAList", R"({"children":{"key":"a"}})", false, false, {}},
        AnswerCase{"TrailingComma", R"({"children":[{"key":"a","value":1},]})", false, false, {}},
        AnswerCase{"BrokenRow", R"({"children":[{"key":"a" "value":1}]})", false, false, {}},
        AnswerCase{"Unterminated", R"({"children":[{"key":"a","value":{"Crown":1})", false, false, {}},
        AnswerCase{"TextAfterTheAnswer", R"({"children":[]} x)", false, false, {}},
        AnswerCase{"NotAnObject", R"([{"key":"a"}])", false, false, {}}),
    [](const auto& info) { return info.param.name; });

// The raw GET against the real server: the text, a cap, a refusal and no server.
class RawGet : public ::testing::Test {
protected:
    // Runs before each test against servers of its own: one player signs up, then writes the
    // single leaderboard row that the ordered GET brings back.
    void SetUp() override {
        tambrel_test::Api api(stack_.Url(0));
        auto r = api.SignUp("Raw_reader");
        ASSERT_EQ(r.status, 201) << r.raw;
        token_ = api.token;
        uid_ = r.body["uid"];
        nlohmann::json row{{"Id", uid_}, {"Name", "Raw reader"}, {"Crown", 4}, {"Star", 2}, {"Level", 3}};
        // The row goes under the player's own uid and carries the same uid as Id, since the server
        // accepts a leaderboard row only from its owner.
        ASSERT_EQ(api.Put("/v1/db/Leaders/" + uid_, row.dump()).status, 200);
    }
    tambrel_test::ServerStack stack_{1};
    std::string token_, uid_;
};

TEST_F(RawGet, BringsTheAnswerTextWithinItsCap) {
    eng::ServerClient client(stack_.Url(0));
    // The cap is 1 << 20 = 1,048,576 bytes, far above an answer of one row, so it plays no part in
    // this first call.
    eng::ServerReply whole = client.GetRaw("/v1/db/Leaders?orderBy=Crown", token_, 1 << 20);
    ASSERT_TRUE(whole.Ok()) << whole.error;
    eng::DbSnapshot s;
    ASSERT_TRUE(eng::ReadOrderedAnswer(whole.raw, s)) << whole.raw;
    ASSERT_EQ(s.children.size(), 1u);
    EXPECT_EQ(s.children[0].key, uid_);

    // The same request with a cap one byte below the length just received, the smallest excess
    // there can be. It relies on the answer keeping its length, which holds as no row is written
    // in between.
    eng::ServerReply capped = client.GetRaw("/v1/db/Leaders?orderBy=Crown", token_, whole.raw.size() - 1);
    EXPECT_FALSE(capped.Ok());
    // Status 0 although a server replied: a cut answer counts as none, and its partial text is not
    // handed on. The code "too_large" is what tells it from a server that cannot be reached.
    EXPECT_EQ(capped.status, 0);
    EXPECT_NE(capped.error.find("larger than"), std::string::npos) << capped.error;
    EXPECT_TRUE(capped.raw.empty());
    EXPECT_EQ(capped.code, "too_large");
}

TEST_F(RawGet, ARefusalCarriesTheServersMessage) {
    eng::ServerClient client(stack_.Url(0));
    // Asks for the User collection itself, not one player's record, which the access rules refuse.
    // Status, message and code must then all be filled.
    eng::ServerReply refused = client.GetRaw("/v1/db/User?orderBy=Crown", token_, 1 << 20);
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.Ok());
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(refused.error.find("the server answered"), std::string::npos) << "the server's own message: " << refused.error;
    EXPECT_FALSE(refused.code.empty());
    EXPECT_NE(refused.code, "http_403") << "the server's own code";
}

// A plain TEST without the fixture, whose SetUp needs a running server to sign up.
TEST(RawGetDown, NoServerIsNoAnswer) {
    std::string url;
    {
        // Lives only to the end of this block, which leaves a well-formed URL with no server
        // behind it any more.
        tambrel_test::ServerStack stack;
        url = stack.Url(0);
    }
    // The empty token makes no difference, as no server is there to check it.
    eng::ServerReply r = eng::ServerClient(url).GetRaw("/v1/db/Leaders?orderBy=Crown", "", 1 << 20);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("did not answer"), std::string::npos) << r.error;
    EXPECT_EQ(r.code, "unreachable");
}

}  // namespace
