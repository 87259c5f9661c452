// The leaderboards' rows: the reversed snapshot read, malformed rows, ties, the caches' text and
// the home cards' neighbours; and the fast JSON reading they stand on, against nlohmann.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "../support/CaseNames.h"
#include "platform/storage/JsonScan.h"
#include "progression/LeaderboardRows.h"

namespace {

using namespace Velmoor::Tambrel;

// Children keep the order of the argument, so each test decides how the database seems to deliver
// its rows. The keys k0, k1 and so on only count positions and are unrelated to the Id inside a
// row's text.
eng::DbSnapshot Snapshot(const std::vector<std::string>& rows) {
    eng::DbSnapshot s;
    s.exists = true;
    int i = 0;
    for (const std::string& r : rows) s.children.push_back({true, "k" + std::to_string(i++), r, {}});
    return s;
}

// The id is pasted into the JSON unescaped, so it must hold no quote or backslash. Name is "N"
// plus the id, which lets a test see that a name stayed with its own row.
std::string Row(const std::string& id, int crown, int star = 1, int level = 2) {
    return R"({"Id":")" + id + R"(","Name":"N)" + id + R"(","Crown":)" + std::to_string(crown) + R"(,"Star":)" +
           std::to_string(star) + R"(,"Level":)" + std::to_string(level) + "}";
}

TEST(LeaderboardRows, SnapshotReadsMostCrownsFirst) {
    // The rows go in by rising crowns, the order a plain reversal turns into the expected one.
    auto rows = LeaderboardRows::ScoresFromSnapshot(Snapshot({Row("a", 2), Row("b", 7), Row("c", 11)}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Crown, 11);
    EXPECT_EQ(rows[1].Crown, 7);
    EXPECT_EQ(rows[2].Crown, 2);
    EXPECT_EQ(rows[0].Name, "Nc");
}

TEST(LeaderboardRows, EqualCrownsComeByIdAscending) {
    // The database delivers ties by key ascending; the reversed read must not flip them.
    auto rows = LeaderboardRows::ScoresFromSnapshot(Snapshot({Row("a", 1), Row("b", 5), Row("c", 5), Row("d", 9)}));
    std::vector<std::string> ids;
    for (auto& r : rows) ids.push_back(r.Id);
    // Reversal alone would give d, c, b, a. The two rows with 5 crowns, b and c, have to be turned
    // back into id order.
    EXPECT_EQ(ids, (std::vector<std::string>{"d", "b", "c", "a"}));
    // Rows not in the database order (ties by key descending, counts mixed) are sorted all the same.
    ids.clear();
    for (auto& r : LeaderboardRows::ScoresFromSnapshot(Snapshot({Row("e", 5), Row("d", 9), Row("c", 5), Row("b", 1), Row("a", 5)})))
        ids.push_back(r.Id);
    // 9 crowns puts d first, the three rows with 5 follow as a, c, e, and b with 1 crown ends the
    // list.
    EXPECT_EQ(ids, (std::vector<std::string>{"d", "a", "c", "e", "b"}));
}

TEST(LeaderboardRows, ABigBoardReadInSlicesKeepsOrderAndSkipsOnlyTheMalformed) {
    // Big enough to be read on several threads; malformed rows sit at the slices' edges.
    constexpr int n = 90001;
    // 22500, 45000 and 67500 are the quarter points of 90001 rows. Bad rows lie on them and beside
    // two of them, and also at the very first and very last index.
    const std::set<int> malformed{0, 22499, 22500, 45000, 67500, 67501, n - 1};
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::string>> expected;  // crown, id
    for (int i = 0; i < n; ++i) {
        char id[16];
        // Zero padding makes the text order of the ids equal their numeric order, so comparing ids
        // as strings gives the same ties as comparing i.
        std::snprintf(id, sizeof id, "k%06d", i);
        if (malformed.count(i)) {
            // This is valid JSON, but Name, Star and Level are missing. If it were let through,
            // the count would be too high and an id "x" would turn up among the others.
            texts.push_back(R"({"Id":"x","Crown":1})");
            continue;
        }
        // Seven neighbouring rows share a crown count, so ties also run across the quarter points:
        // rows 22498 to 22504 all have 3214 crowns. Joining the slices therefore has to respect
        // ids as well as crowns.
        texts.push_back(Row(id, i / 7));
        expected.emplace_back(i / 7, id);
    }
    // Ids are unique, so this order leaves no two rows equal and the unstable std::sort has just
    // one possible result. The top row is k089999 with 89999 / 7 = 12857 crowns, since the last
    // index, 90000, is malformed.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    auto rows = LeaderboardRows::ScoresFromSnapshot(Snapshot(texts));
    // The sizes must match before the loop indexes both lists by the same i; 90001 rows less 7
    // malformed leave 89994.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // ASSERT rather than EXPECT stops at the first wrong row; one shifted row would otherwise
        // report tens of thousands of failures.
        ASSERT_EQ(rows[i].Crown, expected[i].first) << "row " << i;
        ASSERT_EQ(rows[i].Id, expected[i].second) << "row " << i;
        ASSERT_EQ(rows[i].Name, "N" + expected[i].second) << "row " << i;
    }
}

struct MalformedCase {
    std::string name;
    std::string json;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Failure messages then show the case's name instead of the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedRow : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRow, IsSkipped) {
    // The bad row sits between two good ones, so the test fails both when it is accepted and when
    // it ends the read early.
    auto rows = LeaderboardRows::ScoresFromSnapshot(Snapshot({Row("a", 1), GetParam().json, Row("b", 3)}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, "b");
    EXPECT_EQ(rows[1].Id, "a");
}

// Each text breaks one rule: a member is missing, a count is not a whole number, or the text is no
// object at all. HugeLevel is 2^32, which would become 0 if cut to 32 bits, so the range has to be
// checked before narrowing. The lambda's names become part of the test names and must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedRow,
    ::testing::Values(MalformedCase{"NoId", R"({"Name":"x","Crown":1,"Star":1,"Level":1})"},
                      MalformedCase{"NoLevel", R"({"Id":"x","Name":"x","Crown":1,"Star":1})"},
                      MalformedCase{"FractionCrown", R"({"Id":"x","Name":"x","Crown":1.5,"Star":1,"Level":1})"},
                      MalformedCase{"TextCrown", R"({"Id":"x","Name":"x","Crown":"many","Star":1,"Level":1})"},
                      MalformedCase{"NullStar", R"({"Id":"x","Name":"x","Crown":1,"Star":null,"Level":1})"},
                      MalformedCase{"HugeLevel", R"({"Id":"x","Name":"x","Crown":1,"Star":1,"Level":4294967296})"},
                      MalformedCase{"NotAnObject", R"([1,2,3])"},
                      MalformedCase{"NotJson", R"({"Id":"x",)"},
                      MalformedCase{"NestedName", R"({"Id":"x","Name":{"a":1},"Crown":1,"Star":1,"Level":1})"}),
    [](const auto& info) { return info.param.name; });

TEST(LeaderboardRows, CountsWrittenAsTextAreRead) {
    UserScore s;
    // Crown and Level are digits in quotes while Star is a plain number, so both forms may be
    // mixed in one row. Text that is no number, such as "many" in the cases above, still makes the
    // row malformed.
    ASSERT_TRUE(LeaderboardRows::ReadScore(R"({"Id":"x","Name":"Ann","Crown":"12","Star":3,"Level":"4"})", s));
    EXPECT_EQ(s.Crown, 12);
    EXPECT_EQ(s.Level, 4);
    // Non-ASCII names go through the document parser and still read.
    ASSERT_TRUE(LeaderboardRows::ReadScore(R"({"Id":"x","Name":"Zoë","Crown":1,"Star":3,"Level":4})", s));
    EXPECT_EQ(s.Name, "Zoë");
}

TEST(LeaderboardRows, OnlineSnapshotReadsMostWinsFirst) {
    auto row = [](const std::string& id, int win) {
        return R"({"Name":"P","UserID":")" + id + R"(","Win":)" + std::to_string(win) + R"(,"Lose":1,"Level":3})";
    };
    // The incomplete row stands between the 5 and the 9, where accepting it would change the count
    // and stopping at it would lose a neighbour.
    auto rows = LeaderboardRows::OnlineFromSnapshot(Snapshot({row("a", 3), row("c", 5), R"({"UserID":"bad"})", row("b", 9)}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Win, 9);
    EXPECT_EQ(rows[1].Win, 5);
    EXPECT_EQ(rows[2].Win, 3);
}

TEST(LeaderboardRows, CachesReadBackWhatTheyWrite) {
    // The first record needs escaping for a quote, a line break and a backslash, and carries a
    // non-ASCII letter. The second has an empty name and zero counts, which must not make it look
    // like a row with missing members.
    std::vector<UserScore> scores = {{"a\"b", "Line\nTwo \\ é", 9, 8, 7}, {"c", "", 0, 0, 1}};
    std::string text = LeaderboardRows::ScoresToJson(scores);
    // The text is the record list's JSON as any JSON reader sees it.
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["leaderboardData"][0]["Name"], "Line\nTwo \\ é");
    auto back = LeaderboardRows::ScoresFromJson(text);
    // The result is tested before it is dereferenced: a text that can't be read gives no list,
    // which differs from an empty list.
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].Id, "a\"b");
    EXPECT_EQ((*back)[0].Name, "Line\nTwo \\ é");
    EXPECT_EQ((*back)[1].Level, 1);

    std::vector<UserLeaderboardOnlineDataModel> online = {{"Me", "u1", 4, 2, 6}};
    auto onlineBack = LeaderboardRows::OnlineFromJson(LeaderboardRows::OnlineToJson(online));
    ASSERT_TRUE(onlineBack);
    ASSERT_EQ(onlineBack->size(), 1u);
    EXPECT_EQ((*onlineBack)[0].UserID, "u1");
    EXPECT_EQ((*onlineBack)[0].Lose, 2);

    EXPECT_FALSE(LeaderboardRows::ScoresFromJson("not json"));
    // A text cut off inside a row yields nothing at all, not the rows read so far.
    EXPECT_FALSE(LeaderboardRows::ScoresFromJson(R"({"leaderboardData":[{"Id":)"));
}

struct NeighbourCase {
    std::string name;
    // k is the player's position counted from 0, with -1 for a player who is not in the list; n is
    // the length of the list.
    int k, n;
    std::vector<int> expected;
};

void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class Neighbours : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(Neighbours, ArePicked) {
    // The result is a window of at most three positions that holds k. At an end it shifts instead
    // of shrinking: k = 9 of 10 gives 7, 8, 9. It is shorter only when the list is, and empty for
    // k = -1.
    EXPECT_EQ(LeaderboardRows::NeighbourPositions(GetParam().k, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cards, Neighbours,
                         ::testing::Values(NeighbourCase{"Top", 0, 10, {0, 1, 2}}, NeighbourCase{"Middle", 4, 10, {3, 4, 5}},
                                           NeighbourCase{"End", 9, 10, {7, 8, 9}}, NeighbourCase{"TwoPlayers", 1, 2, {0, 1}},
                                           NeighbourCase{"Alone", 0, 1, {0}}, NeighbourCase{"NotInList", -1, 5, {}}),
                         [](const auto& info) { return info.param.name; });

// The fast reader agrees with nlohmann wherever it answers.
struct FlatCase {
    std::string name;
    std::string json;
    // Ok and Invalid are firm answers that must match the document parser. Unsure leaves the text
    // to that parser, so it is no verdict on whether the text is valid.
    eng::JsonScan::FlatStatus status;
};

void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }

class FlatObject : public ::testing::TestWithParam<FlatCase> {};

// Each text is read three ways: all members, two named members, and nlohmann. The first two must
// return the same status, and the third is compared only where that status is firm.
TEST_P(FlatObject, AgreesWithTheDocumentParser) {
    std::vector<eng::JsonScan::FlatField> fields;
    const auto status = eng::JsonScan::ReadFlatObject(GetParam().json, fields);
    EXPECT_EQ(status, GetParam().status);
    // Reading only named members says the same and keeps the same last values.
    const std::array<std::string_view, 2> names{"a", "zz"};
    std::array<eng::JsonScan::FlatValue, 2> values;
    // The braces start both flags at false; "zz" occurs in none of the texts, so its flag has to
    // stay that way.
    std::array<bool, 2> found{};
    EXPECT_EQ(eng::JsonScan::ReadFlatObject(GetParam().json, names, values, found), status);
    if (status == eng::JsonScan::FlatStatus::Ok) {
        auto a = std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.name == "a"; });
        ASSERT_EQ(found[0], a != fields.end());
        if (found[0]) {
            EXPECT_EQ(values[0].kind, a->value.kind);
            EXPECT_EQ(values[0].text, a->value.text);
            EXPECT_EQ(values[0].number, a->value.number);
        }
        EXPECT_FALSE(found[1]);
    }
    // With exceptions off, a syntax error gives a discarded value, for which is_object() is false.
    // That is what the Invalid branch checks.
    auto j = nlohmann::json::parse(GetParam().json, nullptr, false);
    if (status == eng::JsonScan::FlatStatus::Invalid) {
        EXPECT_FALSE(j.is_object());
        return;
    }
    if (status != eng::JsonScan::FlatStatus::Ok) return;
    ASSERT_TRUE(j.is_object());
    // nlohmann keeps one member per name, the last. For {"a":1,"a":2} it holds a single 2, so the
    // fast reader must also merge duplicates and not list both.
    EXPECT_EQ(fields.size(), j.size());
    for (const auto& f : fields) {
        ASSERT_TRUE(j.contains(f.name)) << f.name;
        const auto& v = j[f.name];
        if (f.value.kind == eng::JsonScan::FlatValue::Kind::String) EXPECT_EQ(v.get<std::string>(), f.value.text);
        else if (f.value.kind == eng::JsonScan::FlatValue::Kind::Integer) EXPECT_EQ(v.get<int64_t>(), f.value.number);
        else EXPECT_TRUE(v.is_boolean() || v.is_null());
    }
}

// 12345678901234567890 is above the int64 maximum of about 9.22e18, hence Unsure. ControlInString
// uses an ordinary literal so that a real line break lands inside the string. NulByte passes its
// length, 9, because the string would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, FlatObject,
    ::testing::Values(FlatCase{"Row", R"({"a":"x","b":-12,"c":true,"d":null})", eng::JsonScan::FlatStatus::Ok},
                      FlatCase{"Empty", " { } ", eng::JsonScan::FlatStatus::Ok},
                      FlatCase{"Escapes", R"({"a":"\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00"})", eng::JsonScan::FlatStatus::Ok},
                      FlatCase{"DuplicateKeepsLast", R"({"a":1,"a":2})", eng::JsonScan::FlatStatus::Ok},
                      FlatCase{"LeadingZero", R"({"a":01})", eng::JsonScan::FlatStatus::Invalid},
                      FlatCase{"TrailingComma", R"({"a":1,})", eng::JsonScan::FlatStatus::Invalid},
                      FlatCase{"LoneLowSurrogate", R"({"a":"\udc00"})", eng::JsonScan::FlatStatus::Invalid},
                      FlatCase{"ControlInString", "{\"a\":\"x\ny\"}", eng::JsonScan::FlatStatus::Invalid},
                      FlatCase{"TrailingText", R"({"a":1} x)", eng::JsonScan::FlatStatus::Invalid},
                      FlatCase{"Fraction", R"({"a":1.5})", eng::JsonScan::FlatStatus::Unsure},
                      FlatCase{"Nested", R"({"a":[1]})", eng::JsonScan::FlatStatus::Unsure},
                      FlatCase{"RawUtf8", R"({"a":"é"})", eng::JsonScan::FlatStatus::Unsure},
                      FlatCase{"HugeNumber", R"({"a":12345678901234567890})", eng::JsonScan::FlatStatus::Unsure},
                      FlatCase{"NulByte", std::string("{\"a\":1}\0x", 9), eng::JsonScan::FlatStatus::Unsure}),
    [](const auto& info) { return info.param.name; });

TEST(JsonScan, SplitsAnOrderedAnswerIntoSpans) {
    // The body holds traps for a splitter that only counts brackets: an escaped quote in a key, a
    // "]" inside a string, spaces around the whole text, and key and value in either order.
    const std::string body = R"( {"children":[{"key":"a\"1","value":{"x":[1,{"y":"]"}]}}, {"value":2,"key":"b"}],"exists":true} )";
    std::vector<std::string> values;
    bool ok = eng::JsonScan::ForEachMember(body, [&](const std::string& name, std::string_view v) {
        if (name != "children") return true;
        return eng::JsonScan::ForEachElement(v, [&](std::string_view e) {
            return eng::JsonScan::ForEachMember(e, [&](const std::string& n, std::string_view x) {
                // The view points into body; emplace_back copies its characters, so values owns
                // its text.
                if (n == "value") values.emplace_back(x);
                return true;
            });
        });
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(values, (std::vector<std::string>{R"({"x":[1,{"y":"]"}]})", "2"}));
    // An array that is never closed, brackets that don't pair up, and 200 nested openings must
    // each be reported as failure.
    EXPECT_FALSE(eng::JsonScan::ForEachElement("[1,2", [](std::string_view) { return true; }));
    EXPECT_FALSE(eng::JsonScan::ForEachElement("[{]", [](std::string_view) { return true; }));
    EXPECT_FALSE(eng::JsonScan::ForEachElement(std::string(200, '['), [](std::string_view) { return true; }));
}

}  // namespace
