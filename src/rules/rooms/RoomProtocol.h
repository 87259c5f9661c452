#pragma once
// The room service's messages and values. Requests and events are JSON objects, the same in
// process and on the wire: a request has "op", an event has "ev". Property tables are JSON
// objects whose values are booleans, 32-bit integers or texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::rooms {

using Json = nlohmann::json;
// A property table: key -> bool, int32 or text. Absent is not 0.
using Props = nlohmann::json;

// Failure codes of the join and create operations.
enum ErrorCode : int {
    Ok = 0,
    GameIdAlreadyExists = 32766,
    GameFull = 32765,
    GameClosed = 32764,
    NoRandomMatchFound = 32760,
    GameDoesNotExist = 32758,
    InvalidOperation = -2,
    InvalidRequest = -3,
    NotConnected = -4,
};
std::string ErrorMessage(int code);

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    Props props = Props::object();  // the lobby-visible properties
};

// A player of a room as every client sees it.
struct PlayerInfo {
    int actorNumber = -1;
    std::string nickname;
    Props props = Props::object();
};

Json ToJson(const RoomInfo& r);
Json ToJson(const PlayerInfo& p);
// Strict readers of peer input: nullopt when a field is missing or of the wrong type.
std::optional<RoomInfo> RoomInfoFromJson(const Json& j);
std::optional<PlayerInfo> PlayerInfoFromJson(const Json& j);

// Typed reads of one property; a value of another type counts as missing.
std::optional<bool> PropBool(const Props& props, const std::string& key);
std::optional<int32_t> PropInt(const Props& props, const std::string& key);
std::optional<std::string> PropText(const Props& props, const std::string& key);

// Limits that bound what a peer may send.
struct Limits {
    static constexpr size_t kMaxNameLength = 32;        // room names
    static constexpr size_t kMaxNicknameLength = 40;
    static constexpr size_t kMaxVersionLength = 16;
    static constexpr size_t kMaxKeyLength = 32;
    static constexpr size_t kMaxTextLength = 128;       // any text property
    static constexpr size_t kMaxProps = 16;             // keys of one table
    static constexpr size_t kMaxRpcArgs = 4;
    static constexpr size_t kMaxRpcNameLength = 32;
    static constexpr size_t kMaxMessageBytes = 8192;    // one request on the wire
    static constexpr int kMaxPlayers = 4;
    static constexpr size_t kMaxListedRooms = 1000;
};

// A text fit to be a name or a key: not empty, at most `max` bytes, no control characters.
bool IsCleanText(const std::string& s, size_t max);
// A property table of bool / int32 / capped text values with clean keys.
bool IsValidPropTable(const Json& j);

}  // namespace eng::rooms
