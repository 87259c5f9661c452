/*
 * Reads, orders and caches the rows of two leaderboards, the crown scores and the online wins.
 * LeaderboardRows holds the pure conversions: database snapshot to sorted rows, rows to JSON and
 * back. LeaderboardStore runs them on a shared work queue and hands results to the caller's
 * callback through the Dispatcher. The latest lists live in one mutex-guarded memory that is tied
 * to the data folder's generation and emptied when that changes. Parsing a snapshot does not store
 * it: the caller passes the rows to a Save method, which updates memory at once and the file
 * later.
 */
#include "progression/LeaderboardRows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <limits>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/sdk/WorkQueue.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonScan.h"
#include "platform/storage/SaveStore.h"

namespace Velmoor::Tambrel::LeaderboardRows {

namespace {

using eng::JsonScan::FlatValue;

// A row's fields, read from its object: the value and presence of each named member.
constexpr size_t N = 5;
// Reused from row to row, so values may still hold an earlier row's data; go through operator[],
// which gives null for a member that was not found. The names are held by reference and must
// outlive the object.
struct RowFields {
    const std::array<std::string_view, N>& names;
    std::array<FlatValue, N> values;
    std::array<bool, N> found{};

    FlatValue* operator[](size_t i) { return found[i] ? &values[i] : nullptr; }

    // The fast reader, or nlohmann for what it leaves.
    bool Read(std::string_view json) {
        switch (eng::JsonScan::ReadFlatObject(json, names, values, found)) {
            case eng::JsonScan::FlatStatus::Ok: return true;
            case eng::JsonScan::FlatStatus::Invalid: return false;
            case eng::JsonScan::FlatStatus::Unsure: break;
        }
        // The fast reader may have marked some members before it gave up, so presence is worked
        // out afresh.
        found.fill(false);
        // With exceptions turned off, bad JSON comes back as a discarded value, which is not an
        // object and fails the next test.
        auto j = nlohmann::json::parse(json, nullptr, false);
        if (!j.is_object()) return false;
        for (size_t i = 0; i < N; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end()) continue;
            FlatValue& v = values[i];
            v = FlatValue{};
            // nlohmann counts unsigned numbers as integers too, so the signed branch excludes them
            // and they get their own range check. Fractions, booleans, null, nested values and
            // numbers above the int64 maximum match no branch: the member is marked as found but
            // keeps a default FlatValue.
            if (it->is_string()) {
                v.kind = FlatValue::Kind::String;
                v.text = it->get<std::string>();
            } else if (it->is_number_integer() && !it->is_number_unsigned()) {
                v.kind = FlatValue::Kind::Integer;
                v.number = it->get<int64_t>();
            } else if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                v.kind = FlatValue::Kind::Integer;
                v.number = static_cast<int64_t>(it->get<uint64_t>());
            }
            found[i] = true;
        }
        return true;
    }
};

// A text field: a string, or a whole number written as its digits. The string is taken.
bool Text(FlatValue* v, std::string& out) {
    // A null pointer means the member is absent. That fails the field and with it the whole row.
    if (!v) return false;
    if (v->kind == FlatValue::Kind::String) out = std::move(v->text);
    else if (v->kind == FlatValue::Kind::Integer) out = std::to_string(v->number);
    else return false;
    return true;
}

// A count: a whole number within 32 bits, or a text holding one.
bool Count(const FlatValue* v, int& out) {
    if (!v) return false;
    int64_t n = 0;
    if (v->kind == FlatValue::Kind::Integer) {
        n = v->number;
    } else if (v->kind == FlatValue::Kind::String) {
        const std::string& t = v->text;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        // The whole text must be the number: "12" passes, while "12a", " 12" and an empty text are
        // refused.
        if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return false;
    } else {
        return false;
    }
    // Checked before narrowing, so 3000000000 is refused instead of wrapping to a negative count.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
}

// The readers below fetch fields by their position here, such as f[2] for Crown, so a change of
// order must be made in both places.
constexpr std::array<std::string_view, 5> kScoreFields{"Id", "Name", "Crown", "Star", "Level"};
constexpr std::array<std::string_view, 5> kOnlineFields{"Name", "UserID", "Win", "Lose", "Level"};
// One per thread, because slices of a big board are parsed at the same time and each needs its own
// scratch fields.
thread_local RowFields t_score{kScoreFields, {}, {}};
thread_local RowFields t_online{kOnlineFields, {}, {}};

// Rows from this many on are read in slices on a few threads: a board of a hundred thousand rows
// then takes a few milliseconds instead of tens.
constexpr size_t kRowsPerSlice = 20000;
constexpr size_t kMaxSlices = 4;

// Parses the children in parallel slices, then closes the gaps left by malformed rows. The result
// is in reverse child order; any further sorting is up to the caller.
template <typename Row, typename Read>
std::vector<Row> FromSnapshot(const eng::DbSnapshot& snapshot, Read read, const char* what) {
    const auto& children = snapshot.children;
    const size_t n = children.size();
    // Row i is child n-1-i: the snapshot comes fewest first.
    std::vector<Row> rows(n);
    // Holds char and not bool: vector<bool> packs its flags into shared words, so threads writing
    // neighbouring flags would race.
    std::vector<char> good(n);
    // 19999 rows give 1 slice, 45000 give 2 and 100000 give 4, the cap. An empty board still gets
    // one slice, which does nothing.
    const size_t slices = std::clamp<size_t>(n / kRowsPerSlice, 1, kMaxSlices);
    // Each slice ends where the next begins, so every row is written by exactly one thread and
    // needs no lock. With 45001 rows in 2 slices the ranges are 0 to 22500 and 22500 to 45001,
    // ends excluded.
    auto readSlice = [&](size_t slice) {
        for (size_t i = n * slice / slices; i < n * (slice + 1) / slices; ++i)
            good[i] = read(children[n - 1 - i].rawJson, rows[i]);
    };
    std::vector<std::thread> helpers;
    for (size_t slice = 1; slice < slices; ++slice) helpers.emplace_back(readSlice, slice);
    // The calling thread takes the first slice itself, so a small board starts no thread.
    readSlice(0);
    // All helpers must finish before the flags and rows are read below; they also use this
    // function's locals by reference.
    for (auto& t : helpers) t.join();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (good[i]) {
            // Moves good rows forward in order. With flags 1, 0, 1 the third row goes to place 1
            // and two rows remain. The test avoids moving a row onto itself.
            if (kept != i) rows[kept] = std::move(rows[i]);
            ++kept;
        }
    if (kept < n) {
        rows.resize(kept);
        eng::Log::Warning(std::string("[Leaderboard] ") + std::to_string(n - kept) + " malformed " + what + " rows skipped");
    }
    return rows;
}

// Gives nullopt only when the scan of the text fails. A missing list or a null one gives an empty
// list, and a malformed row is dropped without failing the rest. Rows keep the order they were
// saved in.
template <typename Row, typename Read>
std::optional<std::vector<Row>> FromCache(std::string_view json, const char* listKey, Read read) {
    std::vector<Row> rows;
    bool found = false;
    bool ok = eng::JsonScan::ForEachMember(json, [&](const std::string& name, std::string_view value) {
        if (name != listKey) return true;
        found = true;
        // If the key appears twice, the later list replaces the earlier one.
        rows.clear();
        if (value == "null") return true;
        return eng::JsonScan::ForEachElement(value, [&](std::string_view element) {
            Row row;
            if (read(element, row)) rows.push_back(std::move(row));
            return true;
        });
    });
    if (!ok) return std::nullopt;
    (void)found;
    return rows;
}

void AppendInt(std::string& out, int v) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and its error code is ignored.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}

}  // namespace

bool ReadScore(std::string_view json, UserScore& out) {
    RowFields& f = t_score;
    if (!f.Read(json)) return false;
    // All five members are required. The texts come last because reading them moves the strings
    // out of the scratch fields. After a false return, out may be partly filled and should be
    // dropped.
    return Count(f[2], out.Crown) && Count(f[3], out.Star) && Count(f[4], out.Level) && Text(f[0], out.Id) &&
           Text(f[1], out.Name);
}

bool ReadOnline(std::string_view json, UserLeaderboardOnlineDataModel& out) {
    RowFields& f = t_online;
    if (!f.Read(json)) return false;
    // Follows the same rule as ReadScore, with the positions of kOnlineFields.
    return Count(f[2], out.Win) && Count(f[3], out.Lose) && Count(f[4], out.Level) && Text(f[0], out.Name) &&
           Text(f[1], out.UserID);
}

std::vector<UserScore> ScoresFromSnapshot(const eng::DbSnapshot& snapshot) {
    auto rows = FromSnapshot<UserScore>(snapshot, ReadScore, "leaderboard");
    // The database orders equal counts by key; read in reverse they come by id backwards, so
    // each run of equal counts is turned round, and only rows in some other order are sorted.
    auto before = [](const UserScore& a, const UserScore& b) { return a.Crown != b.Crown ? a.Crown > b.Crown : a.Id < b.Id; };
    // Children A:5, B:5, C:9 arrive reversed as C, B, A; turning round the run of fives gives C,
    // A, B. This takes linear time, so a board in the expected order needs no sort.
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = std::find_if(first, rows.end(), [&](const UserScore& r) { return r.Crown != first->Crown; });
        std::reverse(first, last);
        first = last;
    }
    if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
    return rows;
}

std::vector<UserLeaderboardOnlineDataModel> OnlineFromSnapshot(const eng::DbSnapshot& snapshot) {
    auto rows = FromSnapshot<UserLeaderboardOnlineDataModel>(snapshot, ReadOnline, "online leaderboard");
    // Most wins first, then by UserID. Rows equal in both keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.Win != b.Win ? a.Win > b.Win : a.UserID < b.UserID;
    });
    return rows;
}

std::string ScoresToJson(const std::vector<UserScore>& rows) {
    std::string out;
    // 80 bytes a row is only an estimate to limit reallocation; longer names just make the string
    // grow.
    out.reserve(32 + rows.size() * 80);
    out += "{\"leaderboardData\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const UserScore& r = rows[i];
        if (i) out += ',';
        // The member names must match kScoreFields, and the list's key the one in ScoresFromJson,
        // or the saved cache will not read back.
        out += "{\"Id\":";
        eng::JsonScan::AppendQuoted(out, r.Id);
        out += ",\"Name\":";
        eng::JsonScan::AppendQuoted(out, r.Name);
        out += ",\"Crown\":";
        AppendInt(out, r.Crown);
        out += ",\"Star\":";
        AppendInt(out, r.Star);
        out += ",\"Level\":";
        AppendInt(out, r.Level);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<std::vector<UserScore>> ScoresFromJson(std::string_view json) {
    return FromCache<UserScore>(json, "leaderboardData", ReadScore);
}

std::string OnlineToJson(const std::vector<UserLeaderboardOnlineDataModel>& rows) {
    std::string out;
    out.reserve(32 + rows.size() * 80);
    out += "{\"userScoreList\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (i) out += ',';
        // These names must match kOnlineFields in the same way.
        out += "{\"Name\":";
        eng::JsonScan::AppendQuoted(out, r.Name);
        out += ",\"UserID\":";
        eng::JsonScan::AppendQuoted(out, r.UserID);
        out += ",\"Win\":";
        AppendInt(out, r.Win);
        out += ",\"Lose\":";
        AppendInt(out, r.Lose);
        out += ",\"Level\":";
        AppendInt(out, r.Level);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<std::vector<UserLeaderboardOnlineDataModel>> OnlineFromJson(std::string_view json) {
    return FromCache<UserLeaderboardOnlineDataModel>(json, "userScoreList", ReadOnline);
}

// Picks position k and up to two others close to it, in ascending order. In a list of 5, k = 2
// gives 1, 2, 3; at the ends, k = 0 gives 0, 1, 2 and k = 4 gives 2, 3, 4. A k outside the list
// gives nothing, and a short list gives fewer than three.
std::vector<int> NeighbourPositions(int k, int n) {
    std::vector<int> chosen;
    if (k < 0 || k >= n) return chosen;
    chosen.push_back(k);
    for (int i = 0; i < 2 && chosen.size() < 3; ++i) {
        // This push needs no size test of its own, as the loop condition has just made sure there
        // is room; the next one does.
        if (k - 1 - i >= 0) chosen.push_back(k - 1 - i);
        if (chosen.size() < 3 && k + 1 + i < n) chosen.push_back(k + 1 + i);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

}  // namespace Velmoor::Tambrel::LeaderboardRows

namespace Velmoor::Tambrel {

namespace {

// What the process remembers of both boards. Every access takes the mutex. A read flag that is set
// with null rows means that no usable cache was found, so the file is not tried again.
struct Memory {
    std::mutex mutex;
    uint64_t generation = 0;
    bool scoresRead = false, onlineRead = false;  // the store was read (or written) for this folder
    ScoreRows scores;
    OnlineRows online;

    // Drops what belongs to another data folder. Under the lock.
    void Check() {
        if (generation == eng::DataFolder::Generation()) return;
        generation = eng::DataFolder::Generation();
        scoresRead = onlineRead = false;
        scores.reset();
        online.reset();
    }
};

Memory& Mem() {
    static Memory m;
    return m;
}

eng::WorkQueue& Worker() {
    static eng::WorkQueue q;
    return q;
}

// Gives null when the key is absent, the load fails or the text does not parse, with an error
// logged for the last two. An empty list is a valid result and differs from null.
template <typename Rows, typename Parse>
Rows ReadCache(const std::string& key, const eng::SaveSetting& setting, Parse parse) {
    if (!eng::SaveStore::HasKey(key, setting)) return nullptr;
    eng::LoadResult r = eng::SaveStore::Load(key, setting);
    if (!r.ok()) {
        eng::Log::Error("[Leaderboard] The cache '" + key + "' cannot be read");
        return nullptr;
    }
    auto rows = parse(r.text);
    if (!rows) {
        eng::Log::Error("[Leaderboard] The cache '" + key + "' is not a list");
        return nullptr;
    }
    return std::make_shared<typename Rows::element_type>(std::move(*rows));
}

}  // namespace

// Gives what memory holds now without reading the file, so it is null until a load or save has
// filled it for this data folder.
ScoreRows LeaderboardStore::Scores() {
    std::lock_guard lock(Mem().mutex);
    Mem().Check();
    return Mem().scores;
}

OnlineRows LeaderboardStore::Online() {
    std::lock_guard lock(Mem().mutex);
    Mem().Check();
    return Mem().online;
}

// Answers from memory if the cache was already read or saved, otherwise reads it on the work
// queue. Both ways reply through the Dispatcher, and done gets null when there is no usable cache.
void LeaderboardStore::LoadScores(std::function<void(ScoreRows)> done) {
    {
        std::lock_guard lock(Mem().mutex);
        Mem().Check();
        if (Mem().scoresRead) {
            eng::Dispatcher::Enqueue([done, rows = Mem().scores] { done(rows); });
            return;
        }
    }
    // Remembered so that the worker can tell whether memory has moved on to another folder while
    // the file was being read.
    const uint64_t generation = eng::DataFolder::Generation();
    Worker().Post([done, generation, setting = GameManager::es2Setting()] {
        ScoreRows rows = ReadCache<ScoreRows>(SCORES_KEY, setting, LeaderboardRows::ScoresFromJson);
        {
            std::lock_guard lock(Mem().mutex);
            // Stored only if memory still belongs to the same folder and nobody has filled it
            // meanwhile. After a change of folder the rows still go to done but are not kept.
            if (Mem().generation == generation && !Mem().scoresRead) {
                Mem().scoresRead = true;
                Mem().scores = rows;
            } else if (Mem().generation == generation) {
                rows = Mem().scores;  // a newer list was saved meanwhile
            }
        }
        eng::Dispatcher::Enqueue([done, rows] { done(rows); });
    });
}

// Works as LoadScores does, with the online list's own flag, rows and key.
void LeaderboardStore::LoadOnline(std::function<void(OnlineRows)> done) {
    {
        std::lock_guard lock(Mem().mutex);
        Mem().Check();
        if (Mem().onlineRead) {
            eng::Dispatcher::Enqueue([done, rows = Mem().online] { done(rows); });
            return;
        }
    }
    const uint64_t generation = eng::DataFolder::Generation();
    Worker().Post([done, generation, setting = GameManager::es2Setting()] {
        OnlineRows rows = ReadCache<OnlineRows>(ONLINE_KEY, setting, LeaderboardRows::OnlineFromJson);
        {
            std::lock_guard lock(Mem().mutex);
            if (Mem().generation == generation && !Mem().onlineRead) {
                Mem().onlineRead = true;
                Mem().online = rows;
            } else if (Mem().generation == generation) {
                // Another load or a save filled memory first, so its list is handed out instead of
                // the one just read.
                rows = Mem().online;
            }
        }
        eng::Dispatcher::Enqueue([done, rows] { done(rows); });
    });
}

namespace {
std::atomic<uint64_t> g_scoresVersion{0};
}  // namespace

// Goes up with each accepted SaveScores, so a caller can compare two values to see whether a new
// list was saved. Loads and Forget do not change it.
uint64_t LeaderboardStore::ScoresVersion() { return g_scoresVersion.load(); }

void LeaderboardStore::SaveScores(ScoreRows rows) {
    // An empty or null list is ignored, so it cannot wipe a board that was cached earlier.
    if (!rows || rows->empty()) return;
    {
        std::lock_guard lock(Mem().mutex);
        Mem().Check();
        // Marks memory as filled, so a load still under way will take this list and not overwrite
        // it with the older file.
        Mem().scoresRead = true;
        Mem().scores = rows;
    }
    // Raised after memory is updated, so whoever sees the new version also finds the new rows
    // there.
    ++g_scoresVersion;
    // The worker shares ownership of the rows and writes them after this call returns, so a failed
    // write is only logged and memory keeps the list.
    Worker().Post([rows, setting = GameManager::es2Setting()] {
        if (!eng::SaveStore::Save(SCORES_KEY, LeaderboardRows::ScoresToJson(*rows), setting))
            eng::Log::Error("[Leaderboard] The cache '" + SCORES_KEY + "' could not be saved");
    });
}

// The online counterpart of SaveScores, without a version counter.
void LeaderboardStore::SaveOnline(OnlineRows rows) {
    if (!rows || rows->empty()) return;
    {
        std::lock_guard lock(Mem().mutex);
        Mem().Check();
        Mem().onlineRead = true;
        Mem().online = rows;
    }
    Worker().Post([rows, setting = GameManager::es2Setting()] {
        if (!eng::SaveStore::Save(ONLINE_KEY, LeaderboardRows::OnlineToJson(*rows), setting))
            eng::Log::Error("[Leaderboard] The cache '" + ONLINE_KEY + "' could not be saved");
    });
}

// Turns a snapshot into sorted rows off the calling thread. Memory and file are left untouched. A
// null snapshot gives an empty list, not null.
void LeaderboardStore::ParseScores(std::shared_ptr<const eng::DbSnapshot> snapshot, std::function<void(ScoreRows)> done) {
    // Declared mutable so that the captured snapshot can be released inside the body. That frees
    // it only if the caller has kept no other reference.
    Worker().Post([snapshot = std::move(snapshot), done]() mutable {
        ScoreRows rows = std::make_shared<const std::vector<UserScore>>(
            snapshot ? LeaderboardRows::ScoresFromSnapshot(*snapshot) : std::vector<UserScore>{});
        eng::Dispatcher::Enqueue([done, rows] { done(rows); });
        snapshot.reset();  // a big snapshot is freed here, after the rows are on their way, not on the main thread
    });
}

void LeaderboardStore::ParseOnline(std::shared_ptr<const eng::DbSnapshot> snapshot, std::function<void(OnlineRows)> done) {
    Worker().Post([snapshot = std::move(snapshot), done]() mutable {
        OnlineRows rows = std::make_shared<const std::vector<UserLeaderboardOnlineDataModel>>(
            snapshot ? LeaderboardRows::OnlineFromSnapshot(*snapshot) : std::vector<UserLeaderboardOnlineDataModel>{});
        eng::Dispatcher::Enqueue([done, rows] { done(rows); });
        // Releases the snapshot early, for the same reason as in ParseScores.
        snapshot.reset();
    });
}

void LeaderboardStore::Flush() { Worker().Flush(); }

void LeaderboardStore::Forget() {
    std::lock_guard lock(Mem().mutex);
    // Generation 0 stands for no folder: Check sees a mismatch with the current one and drops both
    // lists, so the next load reads the files again. This relies on the data folder's own
    // generation not being 0.
    Mem().generation = 0;
    Mem().Check();
}

}  // namespace Velmoor::Tambrel
