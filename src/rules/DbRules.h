#pragma once
// Who may read and write what in the realtime database, and what a written row must look like.
// The server enforces these on every request; the embedded database runs them too, so a test of
// the rules is a test of both.
//   User/{uid}            read and written only by that uid; never listed
//   Leaders/{uid}         written only by that uid, "Id" equal to it; counts non-negative int32
//   LeadersOnline/{uid}   the same with "UserID"; both readable and queryable by signed-in players
//   feedback/{id}         write-only, stars 1-5, date yyyyMMdd, size-capped
//   SongRecord/{songId}   changed only by an atomic increment; readable by signed-in players
//   SongChart             read-only
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Velmoor::Tambrel::Rules {

enum class DbOp { Read, Write, Query, Increment };

constexpr size_t MaxUserRecordBytes = 48 * 1024;
constexpr size_t MaxRowBytes = 1024;
constexpr size_t MaxFeedbackBytes = 4 * 1024;
constexpr size_t MaxNameBytes = 48;
constexpr size_t MaxReviewBytes = 2000;

struct DbAccess {
    DbAccess(DbOp op, std::string_view path, std::string_view uid) : op(op), path(path), uid(uid) {}
    DbOp op = DbOp::Read;
    std::string_view path;
    std::string_view uid;                   // the signed-in account; empty when nobody is
    const nlohmann::json* value = nullptr;  // Write: the parsed node
    size_t bytes = 0;                       // Write: the size of its JSON text
    std::string_view orderBy;               // Query: the child the children are ordered by
};

struct DbVerdict {
    bool allowed = false;
    int status = 403;  // 400 malformed, 401 not signed in, 403 forbidden, 413 too large
    std::string code;
    std::string message;
    explicit operator bool() const { return allowed; }
};

DbVerdict CheckDbAccess(const DbAccess& access);

// The segments of a database path ("Leaders/abc" -> {"Leaders", "abc"}), each a valid id; empty
// when the path is malformed (empty segments, bad characters, more than 4 segments).
std::vector<std::string> SplitDbPath(std::string_view path);

// The child that orders a parent's rows where the server keeps an index ("Leaders" -> "Crown",
// "LeadersOnline" -> "Win"); empty for other parents.
std::string_view IndexedChild(std::string_view parent);

}  // namespace Velmoor::Tambrel::Rules
