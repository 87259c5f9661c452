#pragma once
// The rows of the two leaderboards: read from the cloud's ordered snapshot (delivered fewest
// first, read in reverse so the most come first), written to and read from their local caches,
// and the neighbours the home cards show. Big boards are read off the main thread through
// LeaderboardStore.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UserDataModel.h"
#include "online/UserLeaderboardOnlineDataModel.h"
#include "platform/sdk/RealtimeDatabase.h"

namespace Velmoor::Tambrel::LeaderboardRows {

// One row from its JSON. False when a field is missing or a count is not a whole number within
// 32 bits (such rows are skipped).
bool ReadScore(std::string_view json, UserScore& out);
bool ReadOnline(std::string_view json, UserLeaderboardOnlineDataModel& out);

// The snapshot's rows, most first, equal counts by id; malformed rows skipped.
std::vector<UserScore> ScoresFromSnapshot(const eng::DbSnapshot& snapshot);
std::vector<UserLeaderboardOnlineDataModel> OnlineFromSnapshot(const eng::DbSnapshot& snapshot);

// The caches' JSON: {"leaderboardData": [...]} and {"userScoreList": [...]}, with the record
// fields as keys. Reading gives none when the text is not such a list.
std::string ScoresToJson(const std::vector<UserScore>& rows);
std::optional<std::vector<UserScore>> ScoresFromJson(std::string_view json);
std::string OnlineToJson(const std::vector<UserLeaderboardOnlineDataModel>& rows);
std::optional<std::vector<UserLeaderboardOnlineDataModel>> OnlineFromJson(std::string_view json);

// The positions the home card shows for the player at position k of n rows: k, then k-1, k+1,
// k-2, k+2 while they lie in the list, three at most, in ascending order.
std::vector<int> NeighbourPositions(int k, int n);

// The position of the first row whose id field equals id; -1 when none (or id is empty).
template <typename Row>
int PositionOf(const std::vector<Row>& rows, const std::string& id, std::string Row::*field) {
    if (id.empty()) return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].*field == id) return static_cast<int>(i);
    return -1;
}

}  // namespace Velmoor::Tambrel::LeaderboardRows

namespace Velmoor::Tambrel {

using ScoreRows = std::shared_ptr<const std::vector<UserScore>>;
using OnlineRows = std::shared_ptr<const std::vector<UserLeaderboardOnlineDataModel>>;

// The leaderboards' caches ("leaderboard", "leaderboard_online") in the encrypted store, with
// the last list kept in memory for the data folder in use. Reads, writes and snapshot parsing
// run on one worker thread; every callback comes on the main thread through the dispatcher.
class LeaderboardStore {
public:
    static inline const std::string SCORES_KEY = "leaderboard";
    static inline const std::string ONLINE_KEY = "leaderboard_online";

    // The last list in memory, or null when it has not been read yet (or there is none).
    static ScoreRows Scores();
    static OnlineRows Online();
    // The cached list (read once from the store); null when there is no cache or it cannot be read.
    static void LoadScores(std::function<void(ScoreRows)> done);
    static void LoadOnline(std::function<void(OnlineRows)> done);
    // A non-empty list becomes the cache (in memory at once, in the store on the worker).
    static void SaveScores(ScoreRows rows);
    // Counts the lists SaveScores took, so that what shows the cache can tell it is stale.
    static uint64_t ScoresVersion();
    static void SaveOnline(OnlineRows rows);

    // Reads a snapshot off the main thread; the list may be empty.
    static void ParseScores(std::shared_ptr<const eng::DbSnapshot> snapshot, std::function<void(ScoreRows)> done);
    static void ParseOnline(std::shared_ptr<const eng::DbSnapshot> snapshot, std::function<void(OnlineRows)> done);

    // Waits for the worker's jobs (tests); Forget drops the memory copies.
    static void Flush();
    static void Forget();
};

}  // namespace Velmoor::Tambrel
