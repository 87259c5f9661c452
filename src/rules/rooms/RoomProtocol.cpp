/*
 * Turns room and player records into JSON and back, and checks property tables and short texts.
 * The ToJson functions write short keys that RoomInfoFromJson and PlayerInfoFromJson look up again
 * through Read, so a key renamed on one side must be renamed on the other. The readers and the
 * property getters answer nullopt for a missing or mistyped value. The readers ask only that
 * "props" be an object; what is inside it is checked by IsValidPropTable, which a caller has to
 * run separately.
 */
#include "rules/rooms/RoomProtocol.h"

#include <limits>

namespace eng::rooms {

std::string ErrorMessage(int code) {
    switch (code) {
    case Ok: return "";
    case GameIdAlreadyExists: return "A room with this name already exists.";
    case GameFull: return "The room is full.";
    case GameClosed: return "The room is closed.";
    case NoRandomMatchFound: return "No open room was found.";
    case GameDoesNotExist: return "No room has this name.";
    case InvalidOperation: return "This cannot be done now.";
    case InvalidRequest: return "The request was refused.";
    case NotConnected: return "Not connected to the room service.";
    default: return "The room service refused the request.";
    }
}

Json ToJson(const RoomInfo& r) {
    return Json{{"name", r.name}, {"count", r.playerCount}, {"max", r.maxPlayers},
                {"open", r.isOpen}, {"visible", r.isVisible}, {"props", r.props}};
}

Json ToJson(const PlayerInfo& p) {
    return Json{{"actor", p.actorNumber}, {"nick", p.nickname}, {"props", p.props}};
}

namespace {
// T picks the JSON type that is demanded: boolean, integer, string, or an object for any other T,
// here Props. out is written only after the checks pass, so a failed Read leaves the caller's
// default.
template <typename T>
bool Read(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer()) return false;
        // Read as 64 bits first, so 3000000000 is seen to exceed an int and is refused instead of
        // being cut down to one.
        auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else {
        if (!it->is_object()) return false;
    }
    out = it->get<T>();
    return true;
}
}  // namespace

std::optional<RoomInfo> RoomInfoFromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    RoomInfo r;
    if (!Read(j, "name", r.name) || !Read(j, "count", r.playerCount) || !Read(j, "max", r.maxPlayers) ||
        !Read(j, "open", r.isOpen) || !Read(j, "props", r.props))
        return std::nullopt;
    // This field may be missing: the result is not used, and r.isVisible then keeps its default of
    // true.
    Read(j, "visible", r.isVisible);
    return r;
}

std::optional<PlayerInfo> PlayerInfoFromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    PlayerInfo p;
    if (!Read(j, "actor", p.actorNumber) || !Read(j, "nick", p.nickname) || !Read(j, "props", p.props))
        return std::nullopt;
    return p;
}

std::optional<bool> PropBool(const Props& props, const std::string& key) {
    if (!props.is_object()) return std::nullopt;
    auto it = props.find(key);
    if (it == props.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<int32_t> PropInt(const Props& props, const std::string& key) {
    if (!props.is_object()) return std::nullopt;
    auto it = props.find(key);
    if (it == props.end() || !it->is_number_integer()) return std::nullopt;
    int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<std::string> PropText(const Props& props, const std::string& key) {
    if (!props.is_object()) return std::nullopt;
    auto it = props.find(key);
    if (it == props.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool IsCleanText(const std::string& s, size_t max) {
    if (s.empty() || s.size() > max) return false;
    // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and
    // count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsValidPropTable(const Json& j) {
    if (!j.is_object() || j.size() > Limits::kMaxProps) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!IsCleanText(it.key(), Limits::kMaxKeyLength)) return false;
        const Json& v = it.value();
        if (v.is_boolean()) continue;
        if (v.is_number_integer()) {
            int64_t n = v.get<int64_t>();
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
            continue;
        }
        if (v.is_string() && v.get_ref<const std::string&>().size() <= Limits::kMaxTextLength) continue;
        // Floating-point numbers, null, arrays, nested objects and texts over the cap end here.
        return false;
    }
    return true;
}

}  // namespace eng::rooms
