/*
 * Keeps rooms, members and presence in Redis, where several server processes can share them. Room
 * changes run as Lua scripts through the pool's Eval; Redis runs a script atomically, so its
 * checks, writes and publishing happen with no other client in between. The C++ side encodes the
 * arguments and turns the reply array into a result. Published events come back through Listen,
 * which runs on its own thread and connection between Start and Stop and calls the handlers.
 * Presence keys expire on their own, and StaleMembers finds the members whose key is gone.
 */
#include "server/RedisRoomStore.h"

#include <algorithm>
#include <chrono>

#include "server/ServerLog.h"

namespace Velmoor::Tambrel::Server {

using namespace eng::rooms;

namespace {

// Keys: "room:{name}" the room's fields, "room:{name}:m" its members (actor -> JSON), "rooms" every
// room by creation order, "rooms:open" the rooms a newcomer may enter, "presence:{session}".
// Channels: "roomev:{name}" the room's events, "rooms:lobby" a change of the room list.
std::string RoomKey(const std::string& room) { return "room:" + room; }
// The scripts spell out both key forms themselves ('room:' .. name .. ':m'), so a change of either
// has to be made there too.
std::string MembersKey(const std::string& room) { return "room:" + room + ":m"; }
const char* const kRooms = "rooms";
// Has to be passed as the third key: refreshOpen and the searches use KEYS[3] whatever the
// script's other keys are.
const char* const kOpen = "rooms:open";
const char* const kOrder = "rooms:order";
const char* const kLobby = "rooms:lobby";
const char* const kEventPattern = "roomev:*";

// Every script that changes a room numbers its event and publishes it in the same step, so that
// the order of the events is the order of the changes. Events come as JSON objects without their
// "seq"; the script appends it.
const std::string kPublishFn = R"LUA(
local function publish(roomKey, channel, event)
  local seq = redis.call('HINCRBY', roomKey, 'seq', 1)
  redis.call('PUBLISH', channel, string.sub(event, 1, -2) .. ',"seq":' .. seq .. '}')
  return seq
end
local function refreshOpen(roomKey, membersKey, name)
  local f = redis.call('HMGET', roomKey, 'open', 'max', 'visible')
  if f[1] == '1' and f[3] == '1' and redis.call('HLEN', membersKey) < tonumber(f[2]) then
    redis.call('ZADD', KEYS[3], redis.call('HGET', roomKey, 'order'), name)
  else
    redis.call('ZREM', KEYS[3], name)
  end
end
-- The joiner's reply: code, actor, master, seq, open, max, visible, room props, members...
local function enter(roomKey, membersKey, name, member, nickJson, propsJson)
  local actor = redis.call('HINCRBY', roomKey, 'next', 1) - 1
  redis.call('HSET', membersKey, actor, member)
  publish(roomKey, 'roomev:' .. name, '{"ev":"entered","actor":' .. actor .. ',"player":{"actor":' .. actor ..
    ',"nick":' .. nickJson .. ',"props":' .. propsJson .. '}}')
  refreshOpen(roomKey, membersKey, name)
  redis.call('PUBLISH', 'rooms:lobby', '1')
  local f = redis.call('HMGET', roomKey, 'master', 'seq', 'open', 'max', 'visible', 'props')
  local reply = {0, actor, tonumber(f[1]), tonumber(f[2]), f[3], f[4], f[5], f[6], name}
  for _, v in ipairs(redis.call('HGETALL', membersKey)) do reply[#reply + 1] = v end
  return reply
end
)LUA";

// KEYS: room, members, open set, rooms, order counter. ARGV: name, max, open, visible, props, lobby, member.
const std::string kCreate = kPublishFn + R"LUA(
if redis.call('EXISTS', KEYS[1]) == 1 then return {32766} end
local order = redis.call('INCR', KEYS[5])
redis.call('HSET', KEYS[1], 'max', ARGV[2], 'open', ARGV[3], 'visible', ARGV[4], 'props', ARGV[5],
  'lobby', ARGV[6], 'next', 2, 'master', 1, 'seq', 0, 'order', order)
redis.call('HSET', KEYS[2], 1, ARGV[7])
redis.call('ZADD', KEYS[4], order, ARGV[1])
refreshOpen(KEYS[1], KEYS[2], ARGV[1])
redis.call('PUBLISH', 'rooms:lobby', '1')
return {0, 1, 1, 0}
)LUA";

// The matching open room of the prefix, oldest first (KEYS[3] the open set); nil when none.
const std::string kFindOpenFn = R"LUA(
local function findOpen(prefix, expected, max)
  for _, name in ipairs(redis.call('ZRANGE', KEYS[3], 0, -1)) do
    if string.sub(name, 1, #prefix) == prefix then
      local roomKey, membersKey = 'room:' .. name, 'room:' .. name .. ':m'
      local f = redis.call('HMGET', roomKey, 'open', 'max', 'visible', 'props')
      if f[1] == '1' and f[3] == '1' and tonumber(f[2]) == max and redis.call('HLEN', membersKey) < tonumber(f[2]) then
        local props = cjson.decode(f[4])
        local match = true
        for k, v in pairs(expected) do
          if props[k] ~= v then match = false break end
        end
        if match then return name end
      end
    end
  end
  return nil
end
)LUA";

// KEYS: room, members, open set, rooms, order counter. ARGV: name, max, open, visible, props,
// lobby, member, prefix, expected JSON, nick JSON, member props JSON.
const std::string kCreateOrJoin = kPublishFn + kFindOpenFn + R"LUA(
local found = findOpen(ARGV[8], cjson.decode(ARGV[9]), tonumber(ARGV[2]))
if found then
  return enter('room:' .. found, 'room:' .. found .. ':m', found, ARGV[7], ARGV[10], ARGV[11])
end
if redis.call('EXISTS', KEYS[1]) == 1 then return {32766} end
local order = redis.call('INCR', KEYS[5])
redis.call('HSET', KEYS[1], 'max', ARGV[2], 'open', ARGV[3], 'visible', ARGV[4], 'props', ARGV[5],
  'lobby', ARGV[6], 'next', 2, 'master', 1, 'seq', 0, 'order', order)
redis.call('HSET', KEYS[2], 1, ARGV[7])
redis.call('ZADD', KEYS[4], order, ARGV[1])
refreshOpen(KEYS[1], KEYS[2], ARGV[1])
redis.call('PUBLISH', 'rooms:lobby', '1')
return {1}
)LUA";

// KEYS: room, members, open set. ARGV: name, member, nick JSON, props JSON.
const std::string kJoin = kPublishFn + R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return {32758} end
local f = redis.call('HMGET', KEYS[1], 'open', 'max')
if f[1] ~= '1' then return {32764} end
if redis.call('HLEN', KEYS[2]) >= tonumber(f[2]) then return {32765} end
return enter(KEYS[1], KEYS[2], ARGV[1], ARGV[2], ARGV[3], ARGV[4])
)LUA";

// KEYS: -, -, open set. ARGV: prefix, expected JSON, max, member, nick JSON, props JSON. The oldest
// open room of the prefix whose properties include the expected ones.
const std::string kJoinRandom = kPublishFn + R"LUA(
local expected = cjson.decode(ARGV[2])
local prefix = ARGV[1]
for _, name in ipairs(redis.call('ZRANGE', KEYS[3], 0, -1)) do
  if string.sub(name, 1, #prefix) == prefix then
    local roomKey, membersKey = 'room:' .. name, 'room:' .. name .. ':m'
    local f = redis.call('HMGET', roomKey, 'open', 'max', 'visible', 'props')
    if f[1] == '1' and f[3] == '1' and tonumber(f[2]) == tonumber(ARGV[3]) and
       redis.call('HLEN', membersKey) < tonumber(f[2]) then
      local props = cjson.decode(f[4])
      local match = true
      for k, v in pairs(expected) do
        if props[k] ~= v then match = false break end
      end
      if match then return enter(roomKey, membersKey, name, ARGV[4], ARGV[5], ARGV[6]) end
    end
  end
end
return {32760}
)LUA";

// KEYS: room, members, open set, rooms. ARGV: name, actor. Reply: was member, removed, new master.
const std::string kLeave = kPublishFn + R"LUA(
if redis.call('HDEL', KEYS[2], ARGV[2]) == 0 then return {0, 0, -1} end
redis.call('PUBLISH', 'rooms:lobby', '1')
if redis.call('HLEN', KEYS[2]) == 0 then
  redis.call('DEL', KEYS[1], KEYS[2])
  redis.call('ZREM', KEYS[3], ARGV[1])
  redis.call('ZREM', KEYS[4], ARGV[1])
  return {1, 1, -1}
end
local master = tonumber(redis.call('HGET', KEYS[1], 'master'))
local newMaster = -1
if master == tonumber(ARGV[2]) then
  for _, a in ipairs(redis.call('HKEYS', KEYS[2])) do
    local n = tonumber(a)
    if newMaster == -1 or n < newMaster then newMaster = n end
  end
  redis.call('HSET', KEYS[1], 'master', newMaster)
  master = newMaster
end
publish(KEYS[1], 'roomev:' .. ARGV[1], '{"ev":"left_player","actor":' .. ARGV[2] .. ',"master":' .. master .. '}')
refreshOpen(KEYS[1], KEYS[2], ARGV[1])
return {1, 0, newMaster}
)LUA";

// KEYS: room, members. ARGV: name, actor, the whole new property table, event. The member keeps
// its session and nickname.
const std::string kSetProps = kPublishFn + R"LUA(
local old = redis.call('HGET', KEYS[2], ARGV[2])
if not old then return 0 end
local m = cjson.decode(old)
redis.call('HSET', KEYS[2], ARGV[2], '{"nick":' .. cjson.encode(m.nick) .. ',"props":' .. ARGV[3] ..
  ',"session":' .. cjson.encode(m.session) .. '}')
publish(KEYS[1], 'roomev:' .. ARGV[1], ARGV[4])
return 1
)LUA";

// KEYS: room, members, open set. ARGV: name, open flag, event.
const std::string kSetOpen = kPublishFn + R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'open', ARGV[2])
refreshOpen(KEYS[1], KEYS[2], ARGV[1])
publish(KEYS[1], 'roomev:' .. ARGV[1], ARGV[3])
redis.call('PUBLISH', 'rooms:lobby', '1')
return 1
)LUA";

// KEYS: room. ARGV: name, event.
const std::string kPublish = kPublishFn + R"LUA(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
publish(KEYS[1], 'roomev:' .. ARGV[1], ARGV[2])
return 1
)LUA";

// The session is stored so that StaleMembers can look up its presence key. kSetProps rebuilds this
// object by hand from the same three fields, so a field added here would be lost on the next
// property change.
Json MemberJson(const NewMember& m) { return Json{{"session", m.session}, {"nick", m.nickname}, {"props", m.props}}; }

Json ParseOr(const std::string& text, Json fallback) {
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? fallback : j;
}

}  // namespace

RedisRoomStore::RedisRoomStore(RedisPool& pool, std::string processId) : pool_(pool), processId_(std::move(processId)) {}

RedisRoomStore::~RedisRoomStore() { Stop(); }

// Reads what enter returns: code, actor, master, seq, open, max, visible, props, name, then actor
// and JSON in turn for the members, so two members make 13 elements. A refusal is the code alone.
// The script adds the joiner and numbers its entered event before it reads the room, so the
// snapshot includes the joiner and seq is that event's number.
StoreResult RedisRoomStore::JoinReply(const RedisReply& r) {
    if (r.type != RedisReply::Type::Array || r.elements.empty()) return {InvalidOperation, std::nullopt};
    int code = static_cast<int>(r.elements[0].integer);
    if (code != Ok) return {code, std::nullopt};
    if (r.elements.size() < 9) return {InvalidOperation, std::nullopt};
    RoomSnapshot s;
    s.localActor = static_cast<int>(r.elements[1].integer);
    s.masterActor = static_cast<int>(r.elements[2].integer);
    s.seq = r.elements[3].integer;
    s.info.isOpen = r.elements[4].str == "1";
    s.info.maxPlayers = std::atoi(r.elements[5].str.c_str());
    s.info.isVisible = r.elements[6].str == "1";
    s.info.props = ParseOr(r.elements[7].str, Props::object());
    s.info.name = r.elements[8].str;
    for (size_t i = 9; i + 1 < r.elements.size(); i += 2) {
        Json m = ParseOr(r.elements[i + 1].str, Json::object());
        s.players.push_back(PlayerInfo{std::atoi(r.elements[i].str.c_str()), m.value("nick", ""),
                                       m.value("props", Props::object())});
    }
    std::sort(s.players.begin(), s.players.end(), [](auto& a, auto& b) { return a.actorNumber < b.actorNumber; });
    s.info.playerCount = static_cast<int>(s.players.size());
    return {Ok, std::move(s)};
}

// Success returns no room data, so the snapshot is built from the arguments: the script gives the
// creator actor 1 and the master role, sets seq to 0 and publishes no room event. next starts at
// 2, so the first joiner raises it to 3 and takes 3 - 1 = 2. A name in use gives 32766 before
// anything is written.
StoreResult RedisRoomStore::Create(const std::string& room, const RoomOptions& o, const Props& roomProps,
                                   const NewMember& creator) {
    RedisReply r = pool_.Eval(kCreate, {RoomKey(room), MembersKey(room), kOpen, kRooms, kOrder},
                              {room, std::to_string(o.maxPlayers), o.isOpen ? "1" : "0", o.isVisible ? "1" : "0",
                               roomProps.dump(), Json(o.lobbyProps).dump(), MemberJson(creator).dump()});
    if (r.type != RedisReply::Type::Array || r.elements.empty()) return {InvalidOperation, std::nullopt};
    if (r.elements[0].integer != Ok) return {static_cast<int>(r.elements[0].integer), std::nullopt};
    RoomSnapshot s;
    s.info = RoomInfo{room, 1, o.maxPlayers, o.isOpen, o.isVisible, roomProps};
    s.players.push_back(PlayerInfo{1, creator.nickname, creator.props});
    s.masterActor = 1;
    s.localActor = 1;
    s.seq = 0;
    return {Ok, std::move(s)};
}

// Searching and creating are one script, so no room can appear or fill up between the two steps.
// The search wants a visible, open room of the prefix with a free seat, exactly o.maxPlayers as
// its limit and the expected values among its properties; the name in room is used only when none
// is found.
StoreResult RedisRoomStore::CreateOrJoin(const std::string& prefix, const Props& expected, const std::string& room,
                                         const RoomOptions& o, const Props& roomProps, const NewMember& creator) {
    // The nickname and props are sent a second time as ready JSON, which the script splices into
    // the entered event. An empty expected goes as {}, since a null value would dump as null and
    // pairs() cannot walk that.
    RedisReply r = pool_.Eval(kCreateOrJoin, {RoomKey(room), MembersKey(room), kOpen, kRooms, kOrder},
                              {room, std::to_string(o.maxPlayers), o.isOpen ? "1" : "0", o.isVisible ? "1" : "0",
                               roomProps.dump(), Json(o.lobbyProps).dump(), MemberJson(creator).dump(), prefix,
                               expected.empty() ? "{}" : expected.dump(), Json(creator.nickname).dump(),
                               creator.props.dump()});
    // {1}: created as asked.
    if (r.type == RedisReply::Type::Array && r.elements.size() == 1 && r.elements[0].integer == 1) {
        // Has to be caught before JoinReply, which would take the 1 for a refusal code.
        RoomSnapshot s;
        s.info = RoomInfo{room, 1, o.maxPlayers, o.isOpen, o.isVisible, roomProps};
        s.players.push_back(PlayerInfo{1, creator.nickname, creator.props});
        s.masterActor = s.localActor = 1;
        return {Ok, std::move(s)};
    }
    return JoinReply(r);
}

// The script answers 32758 for a missing room, 32764 for a closed one and 32765 for a full one,
// tested in that order. It does not look at visible, so a hidden room can still be joined by name.
// The entered event carries nickname and props, while the session stays in the stored member.
StoreResult RedisRoomStore::Join(const std::string& room, const NewMember& m) {
    return JoinReply(pool_.Eval(kJoin, {RoomKey(room), MembersKey(room), kOpen},
                                {room, MemberJson(m).dump(), Json(m.nickname).dump(), m.props.dump()}));
}

// The first two keys are empty because the room is not known until the script has picked one; its
// name comes back as the ninth element. With maxPlayers 4, a room limited to 4 that holds 3
// players qualifies, one limited to 8 does not. No match gives 32760.
StoreResult RedisRoomStore::JoinRandom(const std::string& prefix, const Props& expected, int maxPlayers,
                                       const NewMember& m) {
    // cjson reads an empty object as an empty table, which matches everything: as it should.
    return JoinReply(pool_.Eval(kJoinRandom, {"", "", kOpen},
                                {prefix, expected.empty() ? "{}" : expected.dump(), std::to_string(maxPlayers),
                                 MemberJson(m).dump(), Json(m.nickname).dump(), m.props.dump()}));
}

// When the last member goes, the script deletes the room's keys and takes it off both lists. When
// the master goes, the lowest actor number left takes over: with 1, 2 and 5 present and 1 the
// master, removing 1 gives newMaster 2, while removing 5 gives -1 for unchanged. A second call for
// the same actor finds no member, publishes nothing and reports wasMember false.
LeaveResult RedisRoomStore::Leave(const std::string& room, int actor) {
    RedisReply r = pool_.Eval(kLeave, {RoomKey(room), MembersKey(room), kOpen, kRooms}, {room, std::to_string(actor)});
    LeaveResult out;
    if (r.type != RedisReply::Type::Array || r.elements.size() < 3) return out;
    out.wasMember = r.elements[0].integer == 1;
    out.roomRemoved = r.elements[1].integer == 1;
    out.newMaster = static_cast<int>(r.elements[2].integer);
    return out;
}

std::optional<Props> RedisRoomStore::PlayerProps(const std::string& room, int actor) {
    RedisReply r = pool_.Command({"HGET", MembersKey(room), std::to_string(actor)});
    if (!r.IsString()) return std::nullopt;
    return ParseOr(r.str, Json::object()).value("props", Props::object());
}

// merged replaces the stored table whole, so it must already hold the properties that did not
// change; changes goes only into the event. The script keeps nick and session from the stored
// member, and answers 0 when the actor is no longer in the room.
bool RedisRoomStore::SetPlayerProps(const std::string& room, int actor, const Props& changes, const Props& merged) {
    Json event{{"ev", "props"}, {"actor", actor}, {"props", changes}};
    RedisReply r = pool_.Eval(kSetProps, {RoomKey(room), MembersKey(room)},
                              {room, std::to_string(actor), merged.dump(), event.dump()});
    return r.integer == 1;
}

std::optional<RoomStore::RoomState> RedisRoomStore::State(const std::string& room) {
    auto replies = pool_.Pipeline({{"HMGET", RoomKey(room), "master", "open"}, {"HLEN", MembersKey(room)}});
    // HMGET on a missing room still returns two elements, both nil, so the test is whether master
    // is a string.
    if (replies.size() < 2 || replies[0].elements.size() < 2 || !replies[0].elements[0].IsString()) return std::nullopt;
    return RoomState{std::atoi(replies[0].elements[0].str.c_str()), static_cast<int>(replies[1].integer),
                     replies[0].elements[1].str == "1"};
}

// Besides the flag, the script updates the open set: closing takes the room out, and opening puts
// it back only if it is visible and has a free seat. A missing room gives false and no event.
bool RedisRoomStore::SetOpen(const std::string& room, bool open) {
    RedisReply r = pool_.Eval(kSetOpen, {RoomKey(room), MembersKey(room), kOpen},
                              {room, open ? "1" : "0", Json{{"ev", "room"}, {"open", open}}.dump()});
    return r.integer == 1;
}

// event must be an object with at least one field. The script cuts the closing brace and appends
// the number, so {"ev":"x"} goes out as {"ev":"x","seq":7}, while {} would turn into {,"seq":7},
// which the listener cannot parse and drops. For a missing room nothing is published.
void RedisRoomStore::Publish(const std::string& room, const Json& event) {
    pool_.Eval(kPublish, {RoomKey(room)}, {room, event.dump()});
}

// Works in two round trips: all room names first, then the fields and head count of those with the
// prefix. max limits the rooms asked about, before hidden ones are dropped, so the result can be
// shorter.
std::vector<RoomInfo> RedisRoomStore::List(const std::string& prefix, size_t max) {
    RedisReply names = pool_.Command({"ZRANGE", kRooms, "0", "-1"});
    std::vector<std::string> mine;
    for (const RedisReply& n : names.elements)
        if (n.str.compare(0, prefix.size(), prefix) == 0 && mine.size() < max) mine.push_back(n.str);
    std::vector<std::vector<std::string>> cmds;
    for (const std::string& name : mine) {
        cmds.push_back({"HMGET", RoomKey(name), "max", "open", "visible", "props", "lobby"});
        cmds.push_back({"HLEN", MembersKey(name)});
    }
    std::vector<RoomInfo> out;
    if (cmds.empty()) return out;
    auto replies = pool_.Pipeline(cmds);
    for (size_t i = 0; i < mine.size() && 2 * i + 1 < replies.size(); ++i) {
        const RedisReply& f = replies[2 * i];
        if (f.elements.size() < 5 || !f.elements[0].IsString() || f.elements[2].str != "1") continue;
        RoomInfo info;
        info.name = mine[i];
        info.maxPlayers = std::atoi(f.elements[0].str.c_str());
        info.isOpen = f.elements[1].str == "1";
        info.playerCount = static_cast<int>(replies[2 * i + 1].integer);
        // Only the properties named in the room's lobby list are shown; a listed name that the
        // room does not have is left out.
        Json props = ParseOr(f.elements[3].str, Json::object());
        for (const Json& key : ParseOr(f.elements[4].str, Json::array()))
            if (key.is_string() && props.contains(key.get<std::string>())) info.props[key.get<std::string>()] = props[key.get<std::string>()];
        out.push_back(std::move(info));
    }
    return out;
}

// Listen copies the handler under this lock and calls it after unlocking. A new one therefore
// counts from the next message, and a call to the old one may still be running when this returns.
void RedisRoomStore::SetEventHandler(EventHandler handler) {
    std::lock_guard<std::mutex> lock(handlerMu_);
    events_ = std::move(handler);
}

void RedisRoomStore::SetLobbyHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(handlerMu_);
    lobby_ = std::move(handler);
}

// PX takes whole milliseconds: 2.5 s becomes 2500, and anything under 0.001 s becomes 0, which
// Redis refuses. A new call restarts the time to live, so a session stays present as long as calls
// come faster than ttlSeconds.
void RedisRoomStore::Touch(const std::string& session, double ttlSeconds) {
    pool_.Command({"SET", "presence:" + session, "1", "PX", std::to_string(static_cast<long long>(ttlSeconds * 1000))});
}

void RedisRoomStore::TouchAll(const std::vector<std::string>& sessions, double ttlSeconds) {
    const std::string ms = std::to_string(static_cast<long long>(ttlSeconds * 1000));
    std::vector<std::vector<std::string>> cmds;
    cmds.reserve(sessions.size());
    for (const std::string& s : sessions) cmds.push_back({"SET", "presence:" + s, "1", "PX", ms});
    if (!cmds.empty()) pool_.Pipeline(cmds);
}

void RedisRoomStore::Forget(const std::string& session) { pool_.Command({"DEL", "presence:" + session}); }

// Three round trips: the room names, then the members of the rooms, then the presence of their
// sessions. Nothing is removed; the room and actor in a result are what Leave takes.
std::vector<MemberRef> RedisRoomStore::StaleMembers() {
    std::vector<MemberRef> stale;
    RedisReply names = pool_.Command({"ZRANGE", kRooms, "0", "-1"});
    if (names.elements.empty()) return stale;
    std::vector<std::vector<std::string>> cmds;
    for (const RedisReply& n : names.elements) cmds.push_back({"HGETALL", MembersKey(n.str)});
    auto members = pool_.Pipeline(cmds);
    std::vector<MemberRef> all;
    for (size_t i = 0; i < members.size() && i < names.elements.size(); ++i)
        for (size_t k = 0; k + 1 < members[i].elements.size(); k += 2) {
            Json m = ParseOr(members[i].elements[k + 1].str, Json::object());
            all.push_back({names.elements[i].str, std::atoi(members[i].elements[k].str.c_str()), m.value("session", "")});
        }
    if (all.empty()) return stale;
    std::vector<std::vector<std::string>> exists;
    // One EXISTS per member keeps the replies in step with all; a single EXISTS over many keys
    // would return only a count.
    for (const MemberRef& m : all) exists.push_back({"EXISTS", "presence:" + m.session});
    auto alive = pool_.Pipeline(exists);
    for (size_t i = 0; i < all.size() && i < alive.size(); ++i)
        if (alive[i].integer == 0) stale.push_back(all[i]);
    return stale;
}

// stop_ is cleared before the thread starts, or a start after Stop would end at once. Must not be
// called while the listener runs: assigning to a joinable std::thread ends the process.
void RedisRoomStore::Start() {
    stop_ = false;
    listener_ = std::thread([this] { Listen(); });
}

void RedisRoomStore::Stop() {
    if (!listener_.joinable()) return;
    // Set before the wake message, because the listener tests stop_ right after it receives one.
    // It waits in Read without a time limit, so the flag alone would not be noticed.
    stop_ = true;
    try {
        pool_.Command({"PUBLISH", "rooms:wake:" + processId_, "stop"});
    } catch (const std::exception&) {
    }
    listener_.join();
}

void RedisRoomStore::Listen() {
    while (!stop_) {
        try {
            // A connection that has subscribed is no longer free for ordinary commands, so it is
            // not taken from the pool. The zero timeout lets Read wait through quiet periods
            // without failing.
            auto sub = pool_.OpenDedicated(std::chrono::milliseconds(0));
            sub->Command({"PSUBSCRIBE", kEventPattern});
            // Redis confirms each channel with its own reply and Command reads just one; the other
            // reaches the loop below as kind subscribe and is ignored.
            sub->Command({"SUBSCRIBE", kLobby, "rooms:wake:" + processId_});
            // Anything may have changed while nobody listened.
            {
                std::lock_guard<std::mutex> lock(handlerMu_);
                if (lobby_) lobby_();
            }
            while (!stop_) {
                RedisReply msg = sub->Read();
                if (msg.type != RedisReply::Type::Array || msg.elements.empty()) continue;
                const std::string& kind = msg.elements[0].str;
                // A pmessage is kind, pattern, channel, payload; a message is kind, channel,
                // payload. That is why the channel is at index 2 here and at 1 below.
                if (kind == "pmessage" && msg.elements.size() >= 4) {
                    std::string room = msg.elements[2].str.substr(7);  // after "roomev:"
                    Json event = ParseOr(msg.elements[3].str, Json());
                    if (!event.is_object()) continue;
                    EventHandler h;
                    {
                        std::lock_guard<std::mutex> lock(handlerMu_);
                        h = events_;
                    }
                    // Called without the lock, so the handler may itself set handlers. It runs on
                    // this thread, so a slow one delays later messages, and a std::exception from
                    // it drops the subscription and starts a new one.
                    if (h) h(room, event);
                } else if (kind == "message" && msg.elements.size() >= 3 && msg.elements[1].str == kLobby) {
                    std::function<void()> h;
                    {
                        std::lock_guard<std::mutex> lock(handlerMu_);
                        h = lobby_;
                    }
                    if (h) h();
                }
            }
        } catch (const std::exception& e) {
            if (stop_) break;
            ServerLog::Error(std::string("rooms: the event subscription broke, again in a moment: ") + e.what());
            // The pause keeps the thread from spinning while Redis is down; stop_ is tested again
            // right after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
}

}  // namespace Velmoor::Tambrel::Server
