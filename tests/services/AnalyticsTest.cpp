// Usage events: the front's forms and named events as each of the three services receives them,
// the recorders (bounded memory, the rotated JSON-lines file, the server's batches), a game played
// headless from the first launch to its result, and the server's route that keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

#include "../core/StartupSupport.h"
#include "../server/ServerApi.h"
#include "../support/ServerFixture.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/OnlineServices.h"
#include "services/AnalyticsEventID.h"
#include "services/FacebookController.h"
#include "services/GameAnalyser.h"

namespace {

using namespace Velmoor::Tambrel;

// "sink:name" of every recorded event, oldest first.
std::vector<std::string> Names(const std::deque<eng::AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.sink + ":" + e.name);
    return out;
}

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // A line that is not valid JSON throws and so fails the test, which makes each read a check of
    // the file's format too. A missing file gives an empty list.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The analytics stream as the operator reads it.
std::vector<nlohmann::json> Stream(const tambrel_test::ServerStack& stack) {
    // The range from - to + covers the whole stream, in the order in which the entries were added.
    // Tests rely on that order when they index the result.
    const std::string command = "redis-cli -s " + stack.RedisSocket() + " --json XRANGE analytics:events - +";
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        // fread may return less than a full buffer, so exactly the n bytes read are appended until
        // it returns 0.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
    }
    std::vector<nlohmann::json> out;
    auto all = nlohmann::json::parse(text, nullptr, false);
    // Output that is not a JSON array, such as an error text, gives an empty list.
    if (!all.is_array()) return out;
    for (const auto& entry : all) {
        nlohmann::json fields = nlohmann::json::object();
        const auto& kv = entry[1];
        // An entry is a pair of its id and a flat list of names and values: ["sink", "engine",
        // "name", "e0"] becomes {"sink": "engine", "name": "e0"}. The values stay text, so callers
        // convert the time and parse the parameters themselves.
        for (size_t i = 0; i + 1 < kv.size(); i += 2) fields[kv[i].get<std::string>()] = kv[i + 1];
        out.push_back(fields);
    }
    return out;
}

struct Analytics : flow_test::FlowFixture {
    // The flag is static and outlives the test, so its value is kept for TearDown. SetUp turns it
    // on because the cloud service receives events only while it is set.
    bool savedSafe = FirebaseController::SafeUseFirebase;
    void SetUp() override {
        FlowFixture::SetUp();
        FirebaseController::SafeUseFirebase = true;
    }
    void TearDown() override {
        FirebaseController::SafeUseFirebase = savedSafe;
        eng::AnalyticsService::Reset();
        FlowFixture::TearDown();
    }
    GameAnalyser* front() { return GameAnalyser::Instance(); }
    const std::deque<eng::AnalyticsEvent>& recorded() { return front()->Recorded().Events(); }
    // Returns the first match, or null when there is none. The pointer leads into the live
    // recording, so use it before the front is destroyed or older events are pushed out.
    const eng::AnalyticsEvent* Find(const std::string& sink, const std::string& name) {
        for (const auto& e : recorded())
            if (e.sink == sink && e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(Analytics, EveryNameIsAsTheServicesExpectIt) {
    std::set<std::string> seen;
    for (const std::string* name : AnalyticsEventID::All()) {
        // insert reports false for a name already in the set, so two constants that share one text
        // are caught here.
        EXPECT_TRUE(seen.insert(*name).second) << *name;
        for (char c : *name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << *name;
    }
    // Adding or removing a name means changing this count as well.
    EXPECT_EQ(seen.size(), 49u);
    // The text is pinned letter by letter, including "anser". Services tell events apart by this
    // text, so correcting the spelling would start a separate event.
    EXPECT_EQ(AnalyticsEventID::USER_ANSWERS_CONSENT_ADS, "user_anser_consent_ads");
    EXPECT_EQ(AnalyticsEventID::FIRST_TIME_PLAY_ID, "first_time_play_song_id");
    EXPECT_EQ(AnalyticsEventID::VIEW_ADS_TO_TRIAL_SONG_GAMERESULT, "view_ads_to_trial_song_gameresult");
    EXPECT_EQ(AnalyticsEventID::PLAY_MINIGAME_2048, "play_minigame_2048");
}

TEST_F(Analytics, TheFormsReachEachServiceTheCloudOnlyWhileUsable) {
    struct Case {
        const char* name;
        std::function<void(GameAnalyser&)> log;
        nlohmann::json params;
        // Whether the social service receives the event too. In this table the two cases with a
        // text value stay away from it, while numbers and events without a parameter reach it.
        bool social;
    } cases[] = {
        {"no parameter", [](GameAnalyser& a) { a.LogEvent("load_game_completed"); }, nlohmann::json::object(), true},
        {"integer", [](GameAnalyser& a) { a.PlaySong(300009); }, {{"index", 300009}}, true},
        {"text, default name", [](GameAnalyser& a) { a.LogEvent("play_song_mp3", "Greensleeves"); }, {{"index", "Greensleeves"}}, false},
        {"real", [](GameAnalyser& a) { a.LogEvent("x_real", "speed", 1.5); }, {{"speed", 1.5}}, true},
        {"named parameter", [](GameAnalyser& a) { a.DownloadFileFailed("Music/a.ogg", "timed out"); }, {{"Music/a.ogg", "timed out"}}, false},
        {"count", [](GameAnalyser& a) { a.BuyToContinueGame(2); }, {{"index", 2}}, true},
    };
    for (bool cloud : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cloud ? ", cloud usable" : ", no cloud"));
            FirebaseController::SafeUseFirebase = cloud;
            // Destroying the front drops what it recorded. After a frame front() makes a new one,
            // so each case sees only its own event.
            eng::GameObject::Destroy(front()->gameObject());
            Frames();
            c.log(*front());
            std::vector<std::string> sinks;
            for (const auto& e : recorded()) {
                sinks.push_back(e.sink);
                EXPECT_EQ(e.params, c.params);
            }
            // Built in the order in which the services receive an event: cloud, engine, social.
            // The order is compared too, not just the set of names.
            std::vector<std::string> expected;
            if (cloud) expected.push_back("cloud");
            expected.push_back("engine");
            if (c.social) expected.push_back("social");  // the social SDK has not started
            EXPECT_EQ(sinks, expected);
        }
    }
}

TEST_F(Analytics, TheEndOfASongGoesOutUnderTwoNames) {
    // The second name is made from the song's: "Fur Elise" becomes z_Fur_Elise, as blanks are not
    // allowed in names. Each of the three services gets both events.
    front()->EndSong("Fur Elise", 72, 70);
    const nlohmann::json all{{"song_name", "Fur Elise"}, {"percent", 72}, {"percent_group", 70}};
    EXPECT_EQ(Names(recorded()), (std::vector<std::string>{"cloud:end_song", "cloud:z_Fur_Elise", "engine:end_song",
                                                           "engine:z_Fur_Elise", "social:end_song", "social:z_Fur_Elise"}));
    EXPECT_EQ(Find("cloud", "end_song")->params, all);
    // For the cloud the event named after the song leaves out song_name, while the engine and
    // social versions keep all three parameters.
    EXPECT_EQ(Find("cloud", "z_Fur_Elise")->params, (nlohmann::json{{"percent", 72}, {"percent_group", 70}}));
    EXPECT_EQ(Find("engine", "z_Fur_Elise")->params, all);
    EXPECT_EQ(Find("social", "z_Fur_Elise")->params, all);
}

TEST_F(Analytics, TheFirstPlayOfEachSongIsCountedOnce) {
    front()->playIndividualSong("Ode to Joy", 40);
    // The repeat adds nothing: the first play has left a mark for this song in the preferences.
    // That is why the parameters checked below show 40 percent and not 90.
    front()->playIndividualSong("Ode to Joy", 90);
    front()->playIndividualSong("Two  Blanks", 10);
    EXPECT_EQ(eng::Prefs::GetInt("VLSC_Ode_to_Joy"), 1);
    // Blanks are replaced one by one, so two in a row become two underscores and are not merged.
    // Changing that would change the stored key and count known songs as new.
    EXPECT_EQ(eng::Prefs::GetInt("VLSC_Two__Blanks"), 1);
    EXPECT_EQ(eng::Prefs::GetInt("VL_SONG_COUNT"), 2);
    // Each event is recorded once per service; looking at one service alone gives the plain order
    // of events.
    std::vector<std::string> engine;
    for (const auto& e : recorded())
        if (e.sink == "engine") engine.push_back(e.name);
    // Three calls leave only two pairs. The number in y_play_2 is the count of different songs,
    // not of plays.
    EXPECT_EQ(engine, (std::vector<std::string>{"play_individual_song", "y_play_1", "play_individual_song", "y_play_2"}));
    EXPECT_EQ(Find("engine", "y_play_1")->params,
              (nlohmann::json{{"song_name", "Ode to Joy"}, {"song_count", 1}, {"song_percent", 40}}));
    // The cloud version has no song_count, and song_name keeps its blanks: only keys and event
    // names are rewritten.
    EXPECT_EQ(Find("cloud", "y_play_2")->params, (nlohmann::json{{"song_name", "Two  Blanks"}, {"song_percent", 10}}));
}

TEST(AnalyticsRecorders, MemoryIsBoundedAndTheFileRotatesAtItsCap) {
    eng::MemoryAnalyticsSink memory(3);
    // Five events go into room for three, so e0 and e1 are pushed out and counted as dropped.
    for (int i = 0; i < 5; ++i) memory.Record({"engine", "e" + std::to_string(i), nlohmann::json::object(), i});
    EXPECT_EQ(Names(memory.Events()), (std::vector<std::string>{"engine:e2", "engine:e3", "engine:e4"}));
    EXPECT_EQ(memory.Dropped(), 2u);

    eng::ScopedDataFolder folder;
    const auto file = folder.Path() / "analytics" / "events.jsonl";
    {
        // At most 1000 bytes a file and two older files beside the current one. Sixty events need
        // more than that, so the oldest are lost. The block closes the sink before the files are
        // read.
        eng::FileAnalyticsSink sink(file, 1000, 2);
        for (int i = 0; i < 60; ++i) sink.Record({"engine", "event_" + std::to_string(i), {{"index", i}}, 1000 + i});
        sink.Flush();
    }
    std::vector<int> seen;
    // From the oldest file to the current one, so that the numbers collected must rise without a
    // break across the file borders.
    for (const char* suffix : {".2", ".1", ""}) {
        const auto path = std::filesystem::path(file.string() + suffix);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_LE(std::filesystem::file_size(path), 1000u);
        for (const auto& line : ReadLines(path)) seen.push_back(line["params"]["index"].get<int>());
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".3"));
    // The newest events, in order, with nothing missing between the files kept.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 59);
    // Where the kept events begin depends on the length of the lines, so no first number is fixed;
    // only the unbroken run up to 59 is.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
}

// The first launch played headless until its result: the events, in order, in the data folder.
struct AnalyticsGame : startup_test::StartupFixture {
    int gameOvers = 0;
    // Plays through two game overs to the result scene. It returns void because ASSERT needs that,
    // and a failed ASSERT leaves only this function, not the test that called it.
    void PlayToTheResult() {
        // Marks the question about ad consent as answered before the boot, so that it does not
        // come up during the first launch.
        eng::Prefs::SetInt(PlayerPrefDefine::CHECK_USER_CONSENT_ADS, 1);
        Boot();
        ASSERT_TRUE(StepUntil([] { return GameInitializer::isInit; }, 1));
        EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver,
                                                      EventCallback::Lambda([this](const EventParam&) { ++gameOvers; }));
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::MainGame; }, 10));
        Frames();
        auto* game = TambrelGamePlay::Instance();
        eng::Vec3 p = game->noteStart->gameObject()->WorldPosition();
        // Aims half the note's height above its position, which puts the tap inside the note.
        // Nothing is touched afterwards, so the song runs into its first game over.
        ui->TapWorld(1, {p.x, p.y + game->noteStart->heightInUnit / 2, 0});
        ASSERT_TRUE(StepUntil([&] { return gameOvers == 1; }, 30));
        Frames();
        // After the first game over the game waits on this note. Touching it continues the song,
        // and the second game over then leads to the result scene.
        NoteSimple* next = game->GetNoteNeedTouch();
        ASSERT_NE(next, nullptr);
        p = next->gameObject()->WorldPosition();
        ui->TapWorld(2, {p.x, p.y + next->heightInUnit / 2, 0});
        ASSERT_TRUE(StepUntil([&] { return gameOvers == 2; }, 30));
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == SceneIDs::ResultGame; }, 15));
        // A few more frames give the result scene time to log its own events before the caller
        // reads them.
        Frames(5);
    }
    static std::vector<std::string> EngineNames(const std::vector<nlohmann::json>& events, const std::string& sinkField) {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e[sinkField] == "engine") out.push_back(e["name"].get<std::string>());
        return out;
    }
    // `expected` appears in `names` in this order (other events may come between).
    static bool InOrder(const std::vector<std::string>& names, const std::vector<std::string>& expected) {
        // The index of the next name to find; it moves only on a match. For {a, b} expected, a, x,
        // b ends at 2 and passes, while b, a ends at 1 and fails.
        size_t at = 0;
        for (const auto& n : names)
            if (at < expected.size() && n == expected[at]) ++at;
        return at == expected.size();
    }
    std::vector<std::string> Expected() const {
        // Read after the game, when the current song is the one just played. Without a song the
        // "?" gives a name that matches nothing, so the test fails with a readable list instead of
        // crashing.
        const std::string song = GameManager::CurrentSong() ? GameManager::CurrentSong()->Name : "?";
        std::string z = "z_" + song;
        for (char& c : z)
            if (c == ' ') c = '_';
        // y_play_1 is right only for a first launch, where no song has been counted yet.
        return {"first_time_play_song_id", "play_song", "end_song", z, "play_individual_song", "y_play_1"};
    }
    // The remote values may answer after the first launch's wait, which the manual clock runs
    // through in little real time under load, so the listen-mode event has no fixed place.
    static bool HasListenMode(const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), "cfg_listen_mode") != names.end();
    }
};

TEST_F(AnalyticsGame, AGamePlayedHeadlessIsRecordedInOrderInTheDataFolder) {
    PlayToTheResult();
    // Events may still be held back, so the file is complete only after the flush.
    eng::AnalyticsService::Flush();
    const auto file = eng::AnalyticsService::File()->File();
    const auto names = EngineNames(ReadLines(file), "sink");
    // Joined into one text so that a failure shows the whole sequence and not just false.
    std::string all;
    for (const auto& n : names) all += n + " ";
    EXPECT_TRUE(InOrder(names, Expected())) << all;
    EXPECT_TRUE(HasListenMode(names)) << all;
    eng::AnalyticsService::Reset();
}

TEST_F(AnalyticsGame, WithTheServerTheSameEventsArriveInTheStream) {
    tambrel_test::ServerStack stack(1);
    // Must be set before PlayToTheResult, whose Boot sets up the services.
    serverUrl = stack.Url(0);
    PlayToTheResult();
    eng::AnalyticsService::Flush();
    ASSERT_NE(eng::AnalyticsService::Server(), nullptr);
    // Nothing may be left waiting after the flush, or the stream read below would be short. The
    // server's log is printed to show why a batch was refused.
    EXPECT_EQ(eng::AnalyticsService::Server()->Waiting(), 0u) << stack.ServerLog(0);
    const auto fromFile = EngineNames(ReadLines(eng::AnalyticsService::File()->File()), "sink");
    const auto fromStream = EngineNames(Stream(stack), "sink");
    std::string all;
    for (const auto& n : fromStream) all += n + " ";
    EXPECT_TRUE(InOrder(fromStream, Expected())) << all;
    EXPECT_TRUE(HasListenMode(fromStream)) << all;
    // Stricter than InOrder: file and stream must hold the same engine events, with none missing,
    // doubled or moved.
    EXPECT_EQ(fromStream, fromFile);
    // The game shuts down while the server is still running, as the stack goes only at the end of
    // the test. The address is cleared last so that later tests do not inherit it.
    Shutdown();
    eng::AnalyticsService::Reset();
    eng::OnlineServices::SetServerUrl("");
}

TEST(AnalyticsServer, ABatchTheServerMissedIsKeptBoundedAndSentLater) {
    eng::ScopedDataFolder folder;
    tambrel_test::ServerStack stack(1);
    eng::ServerAnalyticsSink::Options options;
    // Small limits make both rules visible with few events: two fill a batch, and at most four
    // wait.
    options.batchSize = 2;
    options.maxWaiting = 4;
    eng::ServerAnalyticsSink sink(stack.Url(0), nullptr, options);
    auto event = [](int i) { return eng::AnalyticsEvent{"engine", "e" + std::to_string(i), {{"index", i}}, 1000 + i}; };
    sink.Record(event(0));
    // One event does not fill a batch, so it is the flush that sends it.
    sink.Flush();
    EXPECT_EQ(Stream(stack).size(), 1u);
    // A full batch is already on its way when the flush comes: the rest still goes.
    sink.Record(event(100));
    sink.Record(event(101));
    sink.Record(event(102));
    sink.Flush();
    EXPECT_EQ(sink.Waiting(), 0u);
    EXPECT_EQ(Stream(stack).size(), 4u);
    // Outside text (a file's path as the parameter name, a control character) is made sendable
    // rather than costing the batch.
    sink.Record({"engine", "z_a\nb", {{"Music/a b.ogg", std::string("x\x01y")}}, 7});
    sink.Flush();
    ASSERT_EQ(Stream(stack).size(), 5u);
    EXPECT_EQ(Stream(stack)[4]["name"], "z_a_b");
    // Parameters are stored in the stream as JSON text and need a parse of their own. Slash,
    // blank, dot and control character have each become an underscore.
    EXPECT_EQ(nlohmann::json::parse(Stream(stack)[4]["params"].get<std::string>()), (nlohmann::json{{"Music_a_b_ogg", "x_y"}}));

    stack.StopServer(0);
    // Six events meet room for four while the server is away. The oldest give way, so e1 and e2
    // are dropped and e3 to e6 wait.
    for (int i = 1; i <= 6; ++i) sink.Record(event(i));
    sink.Flush();
    EXPECT_TRUE(sink.LastSendFailed());
    EXPECT_EQ(sink.Waiting(), 4u);
    EXPECT_EQ(sink.Dropped(), 2u);

    stack.StartServer(0);
    // No event is recorded again: the flush sends what was kept, after the events the server
    // already had and in the old order.
    sink.Flush();
    EXPECT_FALSE(sink.LastSendFailed());
    EXPECT_EQ(sink.Waiting(), 0u);
    std::vector<std::string> names;
    for (const auto& e : Stream(stack)) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"e0", "e100", "e101", "e102", "z_a_b", "e3", "e4", "e5", "e6"}));
}

TEST(AnalyticsServer, WhatStillWaitsAtTheEndIsSentByTheNextRun) {
    eng::ScopedDataFolder folder;
    tambrel_test::ServerStack stack(1);
    eng::ServerAnalyticsSink::Options options;
    // With an outbox path the sink writes what still waits to this file when it is destroyed, and
    // the next sink on the same path takes it in.
    options.outbox = folder.Path() / "analytics" / "outbox.jsonl";
    auto event = [](int i) { return eng::AnalyticsEvent{"engine", "e" + std::to_string(i), {{"index", i}}, 1000 + i}; };
    stack.StopServer(0);
    {
        // The inner block stands for one run of the game: leaving it destroys the sink, and that
        // is when the outbox is written.
        eng::ServerAnalyticsSink sink(stack.Url(0), nullptr, options);
        for (int i = 1; i <= 3; ++i) sink.Record(event(i));
        sink.Flush();
        EXPECT_TRUE(sink.LastSendFailed());
    }  // the game quits with the server away
    ASSERT_TRUE(std::filesystem::exists(options.outbox));
    {
        // A damaged line among them is dropped, not sent.
        std::ofstream(options.outbox, std::ios::app) << "{\"sink\": 5}\nnot json\n";
    }
    stack.StartServer(0);
    {
        eng::ServerAnalyticsSink sink(stack.Url(0), nullptr, options);
        EXPECT_FALSE(std::filesystem::exists(options.outbox)) << "taken in at the start";
        // The three events of the first run are waiting again. The two damaged lines are not
        // counted: one is JSON with a number for its sink, the other is no JSON at all.
        EXPECT_EQ(sink.Waiting(), 3u);
        sink.Record(event(4));
        sink.Flush();
        EXPECT_EQ(sink.Waiting(), 0u);
    }
    // The second sink ended with nothing waiting, so it must not leave even an empty file.
    EXPECT_FALSE(std::filesystem::exists(options.outbox)) << "nothing left to keep";
    std::vector<std::string> names;
    std::vector<int64_t> times;
    for (const auto& e : Stream(stack)) {
        names.push_back(e["name"]);
        // The stream returns the time as text. Comparing it shows that an event sent by a later
        // run keeps the time at which it was recorded.
        times.push_back(std::stoll(e["time"].get<std::string>()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(times, (std::vector<int64_t>{1001, 1002, 1003, 1004})) << "each event keeps its own time";

    // A file far larger than any outbox is not read.
    {
        std::ofstream big(options.outbox, std::ios::binary);
        // 17 << 20 is 17,825,792 bytes in a single line. The file is not read, but it is removed
        // all the same, so it cannot stand in the way of the next start.
        big << std::string(17u << 20, 'x');
    }
    eng::ServerAnalyticsSink sink(stack.Url(0), nullptr, options);
    EXPECT_EQ(sink.Waiting(), 0u);
    EXPECT_FALSE(std::filesystem::exists(options.outbox));
}

TEST(AnalyticsServer, TheRouteTakesOnlyWellFormedBatchesAndNamesTheSignedInAccount) {
    // The 11 bad batches and the two good ones make 13, which stays below 20 a minute even if each
    // of them counts. The 25 at the end go past it.
    tambrel_test::ServerStack stack(1, {"--analytics-batches-per-minute", "20"});
    tambrel_test::Api api(stack.Url(0));
    // Builds a valid event and replaces whole top-level fields. Each case made with it differs
    // from a valid event in one field, so the 400 can be put down to that field.
    auto ev = [](nlohmann::json changes = nlohmann::json::object()) {
        nlohmann::json e{{"sink", "engine"}, {"name", "play_song"}, {"params", {{"index", 1}}}, {"time", 1}};
        e.update(changes);
        return e;
    };
    // 101 events that are each valid, so only their number can be the reason for the refusal.
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 101; ++i) many.push_back(ev());
    nlohmann::json nine = nlohmann::json::object();
    for (int i = 0; i < 9; ++i) nine["p" + std::to_string(i)] = i;
    // The case without a time builds its event by hand, because update can replace a field but not
    // remove one.
    struct Case {
        const char* name;
        nlohmann::json body;
    } bad[] = {
        {"not an object", nlohmann::json::array()},
        {"no events", {{"events", nlohmann::json::array()}}},
        {"too many events", {{"events", many}}},
        {"unknown sink", {{"events", {ev({{"sink", "web"}})}}}},
        {"empty name", {{"events", {ev({{"name", ""}})}}}},
        {"name too long", {{"events", {ev({{"name", std::string(121, 'a')}})}}}},
        {"control character", {{"events", {ev({{"name", "a\nb"}})}}}},
        {"nine parameters", {{"events", {ev({{"params", nine}})}}}},
        {"nested parameter", {{"events", {ev({{"params", {{"a", {{"b", 1}}}}}})}}}},
        {"long text", {{"events", {ev({{"params", {{"a", std::string(257, 'x')}}}})}}}},
        {"no time", {{"events", {nlohmann::json{{"sink", "engine"}, {"name", "x"}}}}}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api.Post("/v1/analytics", c.body).status, 400);
    }
    // A refused batch stores nothing at all, not even the valid events of the batch that was too
    // long.
    EXPECT_TRUE(Stream(stack).empty());

    // Sent before any account exists, so the events are stored with an empty uid. The route does
    // not ask for a sign-in.
    auto guest = api.Post("/v1/analytics", {{"events", {ev(), ev({{"name", "z_Fur_Elise"}})}}});
    ASSERT_EQ(guest.status, 200) << guest.raw;
    EXPECT_EQ(guest.body["stored"], 2);
    ASSERT_EQ(api.SignUp("ana").status, 201);
    // The same client is signed in now, so this third event must carry the account's uid although
    // the body does not name one.
    ASSERT_EQ(api.Post("/v1/analytics", {{"events", {ev()}}}).status, 200);
    auto stream = Stream(stack);
    ASSERT_EQ(stream.size(), 3u);
    EXPECT_EQ(stream[0]["uid"], "");
    EXPECT_EQ(stream[1]["name"], "z_Fur_Elise");
    EXPECT_EQ(nlohmann::json::parse(stream[0]["params"].get<std::string>()), (nlohmann::json{{"index", 1}}));
    EXPECT_NE(stream[2]["uid"], "");

    // Past the rate limit the batch waits (the client keeps it).
    int limited = 0;
    // Each comparison adds 1 for a refused batch. Only "more than none" is checked, because where
    // the refusals begin depends on how the earlier batches count.
    for (int i = 0; i < 25; ++i) limited += api.Post("/v1/analytics", {{"events", {ev()}}}).status == 429;
    EXPECT_GT(limited, 0);
}

}  // namespace
