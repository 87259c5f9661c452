#pragma once
// The realtime database the cloud wrapper stands on: paths of segments ("Leaders/abc"), each
// node a JSON value. Set replaces the node; Get reads it; GetOrderedByChild reads all children
// in the database order of one child (missing or null, false, true, numbers, strings, objects;
// ties by key). A write is visible to the next read. Completions come through the main-thread
// dispatcher, never inside the call. Two implementations: an SQLite file (alone) and the shared
// server (with --server-url); both apply the same access rules.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct DbSnapshot {
    bool exists = false;
    std::string key;
    std::string rawJson;                // the node's JSON ("" when it does not exist)
    std::vector<DbSnapshot> children;   // ordered reads only

    size_t ChildrenCount() const { return children.size(); }
    // The named child's value as text (a string's contents, else its JSON); "" when missing.
    std::string Child(const std::string& name) const;
};

enum class DbStatus { Completed, Faulted, NotCompleted };

struct DbResult {
    DbStatus status = DbStatus::Faulted;
    DbSnapshot snapshot;
    std::string error;  // Faulted: a message for the log
    int code = 0;       // the refusal's status (401, 403, 400, 413, 429) or 0
};

using DbCallback = std::function<void(const DbResult&)>;
// An ordered read's outcome (its snapshot left empty) and the snapshot itself, shared rather than
// copied: a leaderboard of many rows is handed on to a worker without a copy on the main thread.
using DbSharedCallback = std::function<void(const DbResult& outcome, std::shared_ptr<const DbSnapshot> snapshot)>;

class RealtimeDatabase {
public:
    virtual ~RealtimeDatabase() = default;
    virtual void Set(const std::string& path, const std::string& rawJson, DbCallback done) = 0;
    virtual void Get(const std::string& path, DbCallback done) = 0;
    virtual void GetOrderedByChild(const std::string& path, const std::string& child, DbCallback done) = 0;
    // The same read; the snapshot is null unless the read completed.
    virtual void GetOrderedByChildShared(const std::string& path, const std::string& child, DbSharedCallback done);
    // Counts one more "Play" of a "SongRecord" node in one atomic step.
    virtual void Increment(const std::string& path, DbCallback done) = 0;
    // Waits until every request issued so far has answered (its completion is queued).
    virtual void Flush() = 0;
};

// The embedded database: one SQLite file; the access rules see `uid()` as the signed-in player.
std::unique_ptr<RealtimeDatabase> MakeSqliteDatabase(const std::string& file, std::function<std::string()> uid);
// An ordered answer of the shared server, {"exists": b, "children": [{"key": k, "value": v}, ...]},
// read by spans: each row's value stays text for its reader. False when it is not of that shape.
bool ReadOrderedAnswer(std::string_view body, DbSnapshot& out);
// The shared server's database; `token()` gives the signed-in player's access token ("" for none).
std::unique_ptr<RealtimeDatabase> MakeRemoteDatabase(const std::string& serverUrl, std::function<std::string()> token);

}  // namespace eng
