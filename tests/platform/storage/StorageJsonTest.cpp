/*
 * Turns records into JSON text and back, and checks the text, the defaults, the error places and
 * the limits on bad input. The records at the top are tied to their keys by macros that list the
 * fields; ToText, FromText and nlohmann's own conversions all work from those lists. FromText
 * reports Ok, Null or Invalid instead of throwing, and an Invalid result names the place that
 * failed. The last tests turn to the parser itself, with repeated keys, extreme depth and very
 * many keys.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace storagetest {

struct SongItemModel {
    std::string itemName;
    int highestScore = 0;
    int highestStar = 0;
    int highestCrown = 0;
};
// The order of the names here is the order of the keys in the text, and a name is also the key, so
// renaming a field changes what older text can be read into.
TAMBREL_JSON_RECORD(SongItemModel, itemName, highestScore, highestStar, highestCrown)

enum class Kind { Normal = 1, Big = 10 };

// Level, life and kind start at values other than zero, so a test can tell a kept default from a
// field that was merely zeroed.
struct Profile {
    std::string name;
    int level = 1;
    int life = 15;
    bool isRated = false;
    float maxTilePerSecond = 0;
    // Written as its number, so Big becomes 10 in the text.
    Kind kind = Kind::Normal;
    std::vector<SongItemModel> listHightScore;
    std::vector<std::string> listSongBought;
    std::vector<int> listThemesBought;
    std::map<std::string, int> counters;
    std::map<std::string, int> highScoreMiniGame;  // kept in memory only: not listed below
};
TAMBREL_JSON_RECORD(Profile, name, level, life, isRated, maxTilePerSecond, kind, listHightScore, listSongBought,
                    listThemesBought, counters)

struct Speeds {
    // Floats and doubles side by side, as each is written and range-checked by its own precision.
    std::vector<float> tilePerSecond;
    double exact = 0;
    // Without a value this is written as null, not left out.
    std::optional<int> chosen;
};
TAMBREL_JSON_RECORD(Speeds, tilePerSecond, exact, chosen)

struct Base {
    int id = 0;
    std::string label;
};
TAMBREL_JSON_RECORD(Base, id, label)

struct Derived : Base {
    int extra = 0;
};
// The base's fields come first and then the derived ones, all in one flat object: id, label,
// extra.
TAMBREL_JSON_RECORD_DERIVED(Derived, Base, extra)

struct Empty {};
TAMBREL_JSON_RECORD(Empty)

}  // namespace storagetest

namespace {

using eng::Json::FromText;
using eng::Json::Status;
using eng::Json::ToText;
using namespace storagetest;

TEST(StorageJson, KeysAreFieldNamesInFieldOrder) {
    SongItemModel item{"Fur Elise", 120, 3, 1};
    EXPECT_EQ(ToText(item), R"({"itemName":"Fur Elise","highestScore":120,"highestStar":3,"highestCrown":1})");

    Derived d;
    d.id = 7;
    d.label = "x";
    d.extra = 2;
    EXPECT_EQ(ToText(d), R"({"id":7,"label":"x","extra":2})");
    EXPECT_EQ(ToText(Empty{}), "{}");
}

TEST(StorageJson, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    auto r = FromText<Profile>(R"({"name":"Ann","unknown":{"deep":[1,2]},"coin":5,"listHightScore":[{"itemName":"A"}]})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value.name, "Ann");
    EXPECT_EQ(r.value.level, 1);
    EXPECT_EQ(r.value.life, 15);
    EXPECT_EQ(r.value.kind, Kind::Normal);
    ASSERT_EQ(r.value.listHightScore.size(), 1u);
    EXPECT_EQ(r.value.listHightScore[0].itemName, "A");
    EXPECT_EQ(r.value.listHightScore[0].highestScore, 0);

    // A key holding null keeps the default too; so does a null list element.
    auto n = FromText<Profile>(R"({"level":null,"listSongBought":["a",null,"b"]})");
    ASSERT_TRUE(n.ok()) << n.error;
    EXPECT_EQ(n.value.level, 1);
    // The null element becomes an empty text and keeps its place, so the list still has three
    // elements and "b" stays third.
    EXPECT_EQ(n.value.listSongBought, (std::vector<std::string>{"a", "", "b"}));
}

// Text holding only null has a status of its own, so a caller can tell it from broken text. Empty
// or blank text is Invalid, not Null.
TEST(StorageJson, NullTextInvalidTextAndWrongKinds) {
    struct Case {
        const char* text;
        Status status;
        const char* errorFragment;
    };
    // For an int field the value decides and not the spelling: 3.0 is whole and accepted, 1.5 is
    // not. 2147483648 and -2147483649 lie one step outside a 32-bit int and are refused rather
    // than wrapped.
    const Case cases[] = {
        {"null", Status::Null, ""},
        {"  null\n", Status::Null, ""},
        {R"({"itemName":"a"})", Status::Ok, ""},
        {R"({"highestScore":3.0})", Status::Ok, ""},
        {"", Status::Invalid, "parse"},
        {"   ", Status::Invalid, "parse"},
        {"{", Status::Invalid, "parse"},
        {"nul", Status::Invalid, "parse"},
        {R"({"itemName":"a"} trailing)", Status::Invalid, "parse"},
        {"[]", Status::Invalid, "$: expected an object"},
        {"42", Status::Invalid, "$: expected an object"},
        {R"("text")", Status::Invalid, "$: expected an object"},
        {R"({"highestScore":"abc"})", Status::Invalid, "$.highestScore: expected an integer"},
        {R"({"highestScore":1.5})", Status::Invalid, "$.highestScore"},
        {R"({"highestScore":true})", Status::Invalid, "$.highestScore"},
        {R"({"highestScore":2147483648})", Status::Invalid, "$.highestScore"},
        {R"({"highestScore":-2147483649})", Status::Invalid, "$.highestScore"},
        {R"({"highestScore":1e300})", Status::Invalid, "$.highestScore"},
        {R"({"itemName":12})", Status::Invalid, "$.itemName: expected a text"},
        {R"({"itemName":{}})", Status::Invalid, "$.itemName"},
    };
    for (const auto& c : cases) {
        auto r = FromText<SongItemModel>(c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << c.text << " -> " << r.error;
        if (!r.ok()) {
            EXPECT_EQ(r.value.highestScore, 0) << "a failed read leaves no half record: " << c.text;
        }
    }
}

// The place starts at "$" for the whole text and adds ".name" for a field or map key and "[i]" for
// a list element counted from 0. In the first case the empty record at 0 reads well, and the text
// "x" in the next one gives "$.listHightScore[1].highestScore".
TEST(StorageJson, WrongKindsInsideNestedValuesNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"listHightScore":[{},{"highestScore":"x"}]})", "$.listHightScore[1].highestScore: expected an integer"},
        {R"({"listHightScore":{}})", "$.listHightScore: expected a list"},
        {R"({"listThemesBought":[1,"2"]})", "$.listThemesBought[1]: expected an integer"},
        {R"({"counters":{"a":1,"b":[]}})", "$.counters.b: expected an integer"},
        {R"({"counters":[]})", "$.counters: expected an object"},
        {R"({"isRated":1})", "$.isRated: expected true or false"},
        {R"({"maxTilePerSecond":"fast"})", "$.maxTilePerSecond: expected a number"},
        {R"({"maxTilePerSecond":1e39})", "$.maxTilePerSecond: expected a number in the range of a float"},
        {R"({"maxTilePerSecond":-3.402824e38})", "$.maxTilePerSecond: expected a number in the range of a float"},
    };
    for (const auto& [text, error] : cases) {
        auto r = FromText<Profile>(text);
        EXPECT_TRUE(r.invalid()) << text;
        // Compared whole, not by fragment, so the wording of these messages is fixed by the test.
        EXPECT_EQ(r.error, error) << text;
    }
}

// Writing the float by way of a double would give digits such as 4.333333492279053; the text must
// stop at the shortest one that reads back as the same float. A whole value keeps ".0", as in
// "2.0".
TEST(StorageJson, FloatsAreWrittenAsTheShortestTextOfTheFloat) {
    const std::pair<float, const char*> cases[] = {
        {4.3333335f, "4.3333335"}, {120.0f / 60.0f, "2.0"},   {0.1f, "0.1"},
        {6.3333335f, "6.3333335"}, {1.0f / 3.0f, "0.33333334"}, {-2.5f, "-2.5"},
        {1e-30f, "1e-30"},         {FLT_MAX, "3.4028235e+38"},
    };
    for (const auto& [value, text] : cases) {
        Speeds s;
        s.tilePerSecond = {value};
        EXPECT_EQ(ToText(s), std::string(R"({"tilePerSecond":[)") + text + R"(],"exact":0.0,"chosen":null})");
    }
}

TEST(StorageJson, FloatsReadBackBitForBit) {
    // Picked for the edges: 16777217 is 2^24 + 1, which a float cannot hold and rounds to
    // 16777216, FLT_TRUE_MIN and 7.006492e-45 are subnormal, and -0.0 carries only a sign.
    const float values[] = {4.3333335f, 4.666667f, 5.3333335f, 0.1f, 1.0f / 3.0f, 16777217.0f, FLT_MIN,
                            FLT_TRUE_MIN, FLT_MAX, -0.0f, 123456.79f, 7.006492e-45f};
    Speeds s;
    s.tilePerSecond.assign(std::begin(values), std::end(values));
    auto r = FromText<Speeds>(ToText(s));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.value.tilePerSecond.size(), s.tilePerSecond.size());
    // Bytes are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
    for (size_t i = 0; i < s.tilePerSecond.size(); ++i)
        EXPECT_EQ(std::memcmp(&r.value.tilePerSecond[i], &s.tilePerSecond[i], sizeof(float)), 0) << i;

    // An int in the text reads into a float field; a double keeps its full precision.
    auto d = FromText<Speeds>(R"({"tilePerSecond":[2],"exact":0.1,"chosen":4})");
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.value.tilePerSecond, std::vector<float>{2.0f});
    // Had the value passed through a float, it would be 0.10000000149011612 and not equal to 0.1.
    EXPECT_EQ(d.value.exact, 0.1);
    EXPECT_EQ(d.value.chosen, 4);
}

TEST(StorageJson, NestedRecordsListsAndMapsRoundTrip) {
    Profile p;
    // Holds a letter beyond ASCII, quotes and a line break, so both UTF-8 and escaping have to
    // survive the trip.
    p.name = "Zoë \"quoted\"\n";
    p.level = 12;
    p.isRated = true;
    p.maxTilePerSecond = 4.3333335f;
    p.kind = Kind::Big;
    p.listHightScore = {{"A", 1, 2, 3}, {"B", 4, 5, 6}};
    p.listSongBought = {"x", "y"};
    p.listThemesBought = {3, 1, 2};
    // Given with "b" first, but a std::map keeps its keys sorted, so the text has "a" first and
    // writing it again gives the same order.
    p.counters = {{"b", 2}, {"a", 1}};
    p.highScoreMiniGame = {{"snake", 99}};

    std::string text = ToText(p);
    EXPECT_EQ(text.find("snake"), std::string::npos) << "fields not listed are not written";
    auto r = FromText<Profile>(text);
    ASSERT_TRUE(r.ok()) << r.error;
    // Comparing the two texts covers every listed field at once, without the records needing an
    // operator==.
    EXPECT_EQ(ToText(r.value), text);
    EXPECT_EQ(r.value.kind, Kind::Big);
    EXPECT_TRUE(r.value.highScoreMiniGame.empty());
    EXPECT_NE(text.find(R"("kind":10)"), std::string::npos);
}

TEST(StorageJson, InvalidUtf8IsWrittenWithoutThrowing) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xfeb" would
    // be read as one escape, too large for a char.
    SongItemModel item{std::string("a\xff\xfe" "b"), 0, 0, 0};
    std::string text;
    // nlohmann's dump throws on invalid UTF-8 by default, so ToText has to deal with such bytes
    // itself. What they turn into is left open; the result only has to parse.
    ASSERT_NO_THROW(text = ToText(item));
    EXPECT_TRUE(FromText<SongItemModel>(text).ok()) << text;
}

// The macros also serve nlohmann's implicit conversion and get<>. On this way a wrong kind throws
// TypeError, unlike FromText, which returns it as Invalid.
TEST(StorageJson, WorksWithNlohmannConversions) {
    eng::Json::Value j = SongItemModel{"A", 1, 2, 3};
    EXPECT_EQ(j.dump(), R"({"itemName":"A","highestScore":1,"highestStar":2,"highestCrown":3})");
    EXPECT_EQ(j.get<SongItemModel>().highestStar, 2);
    j["highestStar"] = "two";
    EXPECT_THROW(j.get<SongItemModel>(), eng::Json::TypeError);
}

TEST(StorageJson, DeeplyNestedTextIsInvalidNotACrash) {
    // 200,000 open brackets: code that calls itself once for each level would run out of stack
    // here.
    std::string deep(200000, '[');
    EXPECT_TRUE(FromText<SongItemModel>(deep).invalid());
    deep += std::string(200000, ']');
    // Now the brackets match and the text is well formed, so this is no longer a case of text that
    // breaks off. The next check puts the same nesting inside a list field of a record.
    EXPECT_TRUE(FromText<SongItemModel>(deep).invalid());
    EXPECT_TRUE(FromText<Profile>(R"({"listThemesBought":)" + deep + "}").invalid());
}

TEST(StorageJson, ParsingGivesWhatNlohmannsOwnParserGives) {
    // Repeated keys keep the first place and the last value; nesting, arrays and numbers as usual.
    for (const char* text : {R"({"a":1,"b":2,"a":3})", R"({"z":{"y":[1,{"x":null,"x":true}],"w":-0.5},"z":7,"v":"s"})",
                             R"([{"k":1,"k":2,"k":3,"j":[],"k":{}}])", R"({"b":1,"a":2,"c":3,"a":4,"b":5})", "[]", "{}",
                             "12345678901234567890", R"("text")", R"({"":1,"":2})"}) {
        SCOPED_TRACE(text);
        eng::Json::Value ours;
        ASSERT_TRUE(eng::Json::Parse(text, ours));
        // Compared as dumped text so that the order of keys counts as well: {"a":1,"b":2,"a":3}
        // must give {"a":3,"b":2}.
        EXPECT_EQ(eng::Json::Dump(ours), eng::Json::Value::parse(text).dump());
    }
    // Refused texts have to leave a message as well as return false. The error pointer may be left
    // out, as the loop above does.
    for (const char* text : {"", "{", R"({"a":})", "[1,]", R"({"a":1}x)", "nul"}) {
        eng::Json::Value ours;
        std::string error;
        EXPECT_FALSE(eng::Json::Parse(text, ours, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(StorageJson, AnObjectWithAGreatManyKeysParsesInOrder) {
    // Searching the keys read so far for every new key takes minutes here (n^2).
    const int n = 200000;
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("highestScore":5})";
    eng::Json::Value v;
    ASSERT_TRUE(eng::Json::Parse(text, v));
    // One more than n, for the highestScore key that closes the object; no key is repeated, so
    // none may be merged.
    ASSERT_EQ(v.size(), static_cast<size_t>(n + 1));
    EXPECT_EQ(v.begin().key(), "k0");
    EXPECT_EQ(v.back(), 5);
    // The record is read past 200,000 unknown keys to its one known key at the very end.
    auto record = FromText<SongItemModel>(text);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record.value.highestScore, 5);
}

}  // namespace
