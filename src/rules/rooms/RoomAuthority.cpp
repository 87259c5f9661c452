/*
 * Turns the JSON requests of client sessions into room store calls and sends replies and room
 * events back through each session's sink. Handle finds the session, takes its op lock and lets
 * HandleLocked branch on the request's "op" text. A join is bracketed by BeginJoin and EndJoin:
 * OnRoomEvent buffers what it hears meanwhile, and Entered replies first and replays the buffer
 * after. Room events otherwise go from the store through OnRoomEvent and Deliver to the sessions
 * in that room. Tick drives what depends on time: presence, time-outs, stale members and lobby
 * lists. Where both locks are needed, op is taken before mu_.
 */
#include "rules/rooms/RoomAuthority.h"

#include <algorithm>


namespace eng::rooms {

std::string RoomRules::CheckCreate(const Props&, const RoomOptions&) const { return {}; }
std::string RoomRules::CheckPlayerProps(const Props&, Props&) const { return {}; }
std::string RoomRules::CheckEntryProps(const Props&) const { return {}; }
std::string RoomRules::CheckRpc(const std::string&, const Json&, bool, int) const { return {}; }
double RoomRules::RpcMinInterval(const std::string&) const { return 0; }
bool RoomRules::RpcClosesRoom(const std::string&) const { return false; }

namespace {

// Cuts at the first bar, which is the one Prefix added because "hello" refuses a version with a
// bar in it. "1.2|a|b" gives "a|b", so a bar in the room's own name survives. A name without a bar
// comes back whole.
std::string StripPrefix(const std::string& storeName) {
    auto bar = storeName.find('|');
    return bar == std::string::npos ? storeName : storeName.substr(bar + 1);
}

// Null stands for a missing key and also for a value that is not an object. The pointer leads into
// j, so it is good only while j lives unchanged.
const Json* Field(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Missing, wrongly typed and unclean text all give the same empty result, so callers have one case
// to refuse.
std::optional<std::string> TextField(const Json& j, const char* key, size_t max) {
    const Json* f = Field(j, key);
    if (!f || !f->is_string()) return std::nullopt;
    const std::string& s = f->get_ref<const std::string&>();
    if (!IsCleanText(s, max)) return std::nullopt;
    return s;
}

}  // namespace

RoomAuthority::RoomAuthority(RoomStore& store, std::shared_ptr<const RoomRules> rules, std::function<double()> now)
    : RoomAuthority(store, std::move(rules), std::move(now), Settings{}) {}

// A null rules pointer is replaced by the permissive defaults, so rules_ can be used without a
// check elsewhere.
RoomAuthority::RoomAuthority(RoomStore& store, std::shared_ptr<const RoomRules> rules, std::function<double()> now,
                             Settings settings)
    : store_(store), rules_(rules ? std::move(rules) : std::make_shared<RoomRules>()), now_(std::move(now)),
      settings_(std::move(settings)) {
    // Both handlers capture this, which is why the destructor takes them off the store again.
    store_.SetEventHandler([this](const std::string& room, const Json& event) { OnRoomEvent(room, event); });
    // Only raises a flag, under its own small lock. The next Tick sends the lists, so many changes
    // between two ticks cost one push.
    store_.SetLobbyHandler([this] {
        std::lock_guard<std::mutex> lock(lobbyMu_);
        lobbyDirty_ = true;
    });
}

RoomAuthority::~RoomAuthority() {
    // The ids are copied first because Close takes mu_ itself, which is not recursive, and erases
    // from the map being walked.
    std::vector<std::string> ids;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& [id, s] : sessions_) ids.push_back(id);
    }
    for (auto& id : ids) Close(id);
    store_.SetEventHandler(nullptr);
    store_.SetLobbyHandler(nullptr);
}

size_t RoomAuthority::SessionCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return sessions_.size();
}

// Hands out a shared pointer, so the session outlives its removal from the table by another
// thread. A caller that then takes op has to look at closed again.
RoomAuthority::SessionPtr RoomAuthority::Find(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : it->second;
}

void RoomAuthority::Log(const std::string& line) const {
    if (settings_.log) settings_.log(line);
}

std::string RoomAuthority::Open(Sink sink) {
    auto s = std::make_shared<Session>();
    s->sink = std::move(sink);
    // Starts the silence clock at opening; left at 0, the next Tick could take the new session for
    // a silent one.
    s->lastSeen = now_();
    std::string id;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // The counter only grows, so an id is not reused within this object. With the default
        // settings the first one is "p:1".
        id = settings_.processId + ":" + std::to_string(nextSession_++);
        sessions_.emplace(id, s);
    }
    // Marks presence at once, since Tick renews the marks only at intervals.
    store_.Touch(id, settings_.presenceTtl);
    return id;
}

void RoomAuthority::Close(const std::string& id) {
    if (SessionPtr s = Find(id)) CloseSession(id, s);
}

void RoomAuthority::CloseSession(const std::string& id, const SessionPtr& sp) {
    // Waits for a request still running on this session, so its store calls finish before the
    // player leaves.
    std::lock_guard<std::mutex> op(sp->op);
    // A time-out and a lost connection can both get here; the second finds the work done.
    if (sp->closed) return;
    LeaveCurrent(id, *sp);
    store_.Forget(id);
    std::lock_guard<std::mutex> lock(mu_);
    sp->closed = true;
    sessions_.erase(id);
    // joining_ holds raw pointers, so no entry may outlast its session.
    joining_.erase(sp.get());
}

// Can run with mu_ held, from Entered and Deliver. A sink that called back into this object would
// deadlock there. A session opened with an empty sink drops its events.
void RoomAuthority::Send(Session& s, Json event) {
    if (s.sink) s.sink(event);
}

void RoomAuthority::Fail(Session& s, const char* ev, int code, const std::string& msg) {
    Send(s, Json{{"ev", ev}, {"code", code}, {"msg", msg.empty() ? ErrorMessage(code) : msg}});
}

void RoomAuthority::Handle(const std::string& id, const Json& req) {
    SessionPtr sp = Find(id);
    if (!sp) return;
    std::lock_guard<std::mutex> op(sp->op);
    // The session may have been closed between Find and getting op.
    if (sp->closed) return;
    {
        // Tick reads lastSeen under mu_ alone, so op would not be enough here. Any request renews
        // it, even one that is refused later.
        std::lock_guard<std::mutex> lock(mu_);
        sp->lastSeen = now_();
    }
    HandleLocked(id, sp, req);
}

// Has to run before the store call. An event raised between the store's snapshot and its answer
// would otherwise be lost, as the session is not yet listed under the room.
void RoomAuthority::BeginJoin(const SessionPtr& s) {
    std::lock_guard<std::mutex> lock(mu_);
    s->joining = true;
    s->heardWhileJoining.clear();
    joining_.insert(s.get());
}

void RoomAuthority::EndJoin(Session& s) {
    std::lock_guard<std::mutex> lock(mu_);
    s.joining = false;
    s.heardWhileJoining.clear();
    joining_.erase(&s);
}

void RoomAuthority::HandleLocked(const std::string& id, const SessionPtr& sp, const Json& req) {
    Session& s = *sp;
    // A missing or non-text "op" becomes empty text and ends as a refusal instead of an exception.
    const std::string op = req.is_object() && req.contains("op") && req["op"].is_string() ? req["op"].get<std::string>() : "";
    auto refuse = [&](const std::string& why) {
        Send(s, Json{{"ev", "error"}, {"op", op}, {"msg", why}});
    };
    // Handle has already renewed lastSeen, which is all a ping is for; it gets no reply and works
    // before "hello".
    if (op == "ping") return;
    if (op == "hello") {
        auto version = TextField(req, "version", Limits::kMaxVersionLength);
        // A bar would make store names ambiguous: version "1" with room "2|x" and version "1|2"
        // with room "x" would both be "1|2|x".
        if (!version || version->find('|') != std::string::npos) return refuse("bad version");
        if (s.hello && *version != s.version) return refuse("already connected with another version");
        // The version never changes after the first hello: the tick reads it without the session's lock.
        if (!s.hello) s.version = *version;
        // A bad nickname is passed over here and does not fail the connection, unlike in "nick". A
        // repeated "hello" with the same version may refresh it.
        if (auto nick = TextField(req, "nick", Limits::kMaxNicknameLength)) s.nickname = *nick;
        // Inside a room the table is the member's own, changed only through "props" and its rules.
        if (const Json* p = Field(req, "props"); p && IsValidPropTable(*p) && s.room.empty()) s.props = *p;
        s.hello = true;
        Send(s, Json{{"ev", "connected"}, {"session", id}});
        return;
    }
    if (!s.hello) return refuse("hello first");

    if (op == "nick") {
        auto nick = TextField(req, "nick", Limits::kMaxNicknameLength);
        if (!nick) return refuse("bad nickname");
        // Kept in the session only; the store is given the name when the next room is entered.
        s.nickname = *nick;
        return;
    }
    if (op == "lobby") {
        {
            std::lock_guard<std::mutex> lock(mu_);
            s.inLobby = true;
        }
        Send(s, Json{{"ev", "joined_lobby"}});
        // Sends the list at once, as the next push from Tick waits for a change.
        PushLobby({sp});
        return;
    }
    if (op == "props") {
        const Json* p = Field(req, "props");
        if (!p || !IsValidPropTable(*p)) return refuse("bad property table");
        // A copy, because CheckPlayerProps may trim it and the request is const.
        Props changes = *p;
        if (s.room.empty()) {
            for (auto it = changes.begin(); it != changes.end(); ++it) s.props[it.key()] = it.value();
            // When old and new keys together pass the limit, the old table is dropped and just the
            // new one stays.
            if (s.props.size() > Limits::kMaxProps) s.props = changes;
            return;
        }
        // Only this session writes its member's table, so its own copy is the stored one.
        std::string why = rules_->CheckPlayerProps(s.props, changes);
        if (!why.empty()) return refuse(why);
        // The rules may have trimmed the change to nothing, which is not an error.
        if (changes.empty()) return;
        Props merged = s.props;
        for (auto it = changes.begin(); it != changes.end(); ++it) merged[it.key()] = it.value();
        // Counts the merged table, since a small change can still push a full table over the
        // limit.
        if (merged.size() > Limits::kMaxProps) return refuse("too many properties");
        // The session's copy is replaced only after the store accepts, so a refusal leaves the two
        // in step.
        if (!store_.SetPlayerProps(s.room, s.actor, changes, merged)) return refuse("not in the room");
        s.props = std::move(merged);
        return;
    }
    if (op == "create" || op == "join" || op == "random") {
        const char* failEv = op == "create" ? "create_failed" : op == "join" ? "join_failed" : "random_failed";
        if (!s.room.empty()) return Fail(s, failEv, InvalidOperation, "Already in a room.");
        // The table set outside a room passed no rule yet: it is checked on the way in.
        if (std::string why = rules_->CheckEntryProps(s.props); !why.empty())
            return Fail(s, failEv, InvalidRequest, "The player's properties were refused: " + why + ".");
        NewMember member{id, s.nickname.empty() ? "Player" : s.nickname, s.props};
        // Events of the room may come before the store's answer does: they are kept until then.
        BeginJoin(sp);
        // Ends the join on each way out of this branch, early returns and exceptions included, so
        // the session does not go on collecting events.
        struct JoinEnd {
            RoomAuthority* self;
            Session& s;
            ~JoinEnd() { self->EndJoin(s); }
        } joinEnd{this, s};
        StoreResult r;
        std::string storeName;
        if (op == "random") {
            const Json* expected = Field(req, "expected");
            const Json* max = Field(req, "max");
            if (!expected || !IsValidPropTable(*expected) || !max || !max->is_number_integer() ||
                max->get<int64_t>() < 1 || max->get<int64_t>() > Limits::kMaxPlayers)
                return Fail(s, failEv, InvalidRequest, "");
            // The prefix keeps the search to rooms of the same client version.
            r = store_.JoinRandom(Prefix(s), *expected, max->get<int>(), member);
            // The store's snapshot names the room as the store does (with its prefix).
            if (r.code == Ok && r.snapshot) storeName = r.snapshot->info.name;
        } else {
            auto name = TextField(req, "name", Limits::kMaxNameLength);
            // "create" refuses the same names, so to a joining player such a room simply does not
            // exist.
            if (!name) return Fail(s, failEv, op == "join" ? GameDoesNotExist : InvalidRequest, "The room name is not valid.");
            storeName = Prefix(s) + *name;
            if (op == "join") {
                r = store_.Join(storeName, member);
            } else {
                const Json* props = Field(req, "props");
                RoomOptions options;
                if (const Json* o = Field(req, "options"); o && o->is_object()) {
                    // An option that is absent or of the wrong type leaves the default in place.
                    // An oversized "lobby" list is ignored whole, while a bad key inside an
                    // accepted list is skipped alone.
                    if (auto v = PropInt(*o, "max")) options.maxPlayers = *v;
                    if (auto v = PropBool(*o, "open")) options.isOpen = *v;
                    if (auto v = PropBool(*o, "visible")) options.isVisible = *v;
                    if (auto l = o->find("lobby"); l != o->end() && l->is_array() && l->size() <= Limits::kMaxProps)
                        for (auto& k : *l)
                            if (k.is_string() && IsCleanText(k.get<std::string>(), Limits::kMaxKeyLength))
                                options.lobbyProps.push_back(k.get<std::string>());
                }
                std::string why;
                // The order matters: props is tested for null before CheckCreate reads through it.
                if (!props || !IsValidPropTable(*props)) why = "bad room properties";
                else if (options.maxPlayers < 1 || options.maxPlayers > Limits::kMaxPlayers) why = "bad player count";
                else why = rules_->CheckCreate(*props, options);
                if (!why.empty()) return Fail(s, failEv, InvalidRequest, "The room was refused: " + why + ".");
                const Json* orJoin = Field(req, "orJoin");
                // An empty or invalid filter falls back to a plain create.
                if (orJoin && IsValidPropTable(*orJoin) && !orJoin->empty()) {
                    r = store_.CreateOrJoin(Prefix(s), *orJoin, storeName, options, *props, member);
                    // Joined another seeker's room instead of making this one.
                    if (r.code == Ok && r.snapshot && r.snapshot->info.name != storeName)
                        return Entered(id, s, r.snapshot->info.name, r, false);
                } else {
                    r = store_.Create(storeName, options, *props, member);
                }
            }
        }
        // Entered reads the snapshot unchecked, so an Ok answer without one is turned into a
        // failure here.
        if (r.code != Ok || !r.snapshot) return Fail(s, failEv, r.code == Ok ? InvalidOperation : r.code, "");
        return Entered(id, s, storeName, r, op == "create");
    }
    if (op == "leave") {
        if (s.room.empty()) return;
        LeaveCurrent(id, s);
        Send(s, Json{{"ev", "left"}});
        return;
    }
    if (op == "close") {
        if (s.room.empty()) return refuse("not in a room");
        store_.SetOpen(s.room, false);
        return;
    }
    if (op == "rpc") {
        if (s.room.empty()) return refuse("not in a room");
        auto name = TextField(req, "name", Limits::kMaxRpcNameLength);
        const Json* args = Field(req, "args");
        // Left-out arguments count as an empty list.
        Json a = args ? *args : Json::array();
        // Arguments must be whole numbers that fit 32 bits: 2147483647 passes, 2147483648 and 1.5
        // do not.
        bool argsOk = a.is_array() && a.size() <= Limits::kMaxRpcArgs &&
                      std::all_of(a.begin(), a.end(), [](const Json& v) {
                          return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
                      });
        if (!name || !argsOk) return refuse("bad remote call");
        double gap = rules_->RpcMinInterval(*name);
        double t = now_();
        // With a gap of 2 and the last call at 10.0, a call at 11.5 is refused and one at 12.0
        // passes. Gaps are kept per call name.
        if (gap > 0) {
            auto last = s.lastRpc.find(*name);
            if (last != s.lastRpc.end() && t - last->second < gap) return refuse("too many calls of " + *name);
        }
        auto state = store_.State(s.room);
        if (!state) return refuse("not in a room");
        std::string why = rules_->CheckRpc(*name, a, state->masterActor == s.actor, state->playerCount);
        if (!why.empty()) return refuse(why);
        // Noted only after the rules accept, so a refused call does not use up the interval.
        s.lastRpc[*name] = t;
        // Closes before publishing, so the room is shut to newcomers by the time the others hear
        // the call.
        if (rules_->RpcClosesRoom(*name) && state->isOpen) store_.SetOpen(s.room, false);
        // Comes back through OnRoomEvent like any room event; Deliver leaves out the sender.
        store_.Publish(s.room, Json{{"ev", "rpc"}, {"name", *name}, {"args", a}, {"sender", s.actor}});
        return;
    }
    refuse("unknown request");
}

void RoomAuthority::Entered(const std::string& id, Session& s, const std::string& room, const StoreResult& r,
                            bool created) {
    // The reply is built before mu_ is taken, which keeps the time under the lock short.
    const RoomSnapshot& snap = *r.snapshot;
    Json players = Json::array();
    for (const PlayerInfo& p : snap.players) players.push_back(ToJson(p));
    RoomInfo info = snap.info;
    info.name = StripPrefix(info.name);
    Json joined{{"ev", "joined"}, {"room", ToJson(info)}, {"players", players}, {"master", snap.masterActor},
                {"actor", snap.localActor}, {"created", created}};
    // Under the table lock, so that no live event of the room slips in before the reply and the
    // events heard meanwhile.
    std::lock_guard<std::mutex> lock(mu_);
    // Room, actor and joinSeq must be set before the replay below, because Deliver filters by all
    // three.
    s.room = room;
    s.actor = snap.localActor;
    s.joinSeq = snap.seq;
    // A client back from a room gets lobby lists again only after another "lobby" request.
    s.inLobby = false;
    roomSessions_[room].insert(id);
    Send(s, std::move(joined));
    // The buffer holds events of other rooms as well; Deliver drops those.
    for (const auto& [heardRoom, event] : s.heardWhileJoining) Deliver(s, heardRoom, event);
    s.heardWhileJoining.clear();
}

void RoomAuthority::LeaveCurrent(const std::string& id, Session& s) {
    if (s.room.empty()) return;
    std::string room;
    int actor;
    {
        // The session is taken off the room before the store hears of it, so events raised by the
        // leave no longer reach it.
        std::lock_guard<std::mutex> lock(mu_);
        room = std::move(s.room);
        // A moved-from string has no promised content, and empty is what marks a session as
        // outside a room.
        s.room.clear();
        actor = s.actor;
        s.actor = -1;
        auto it = roomSessions_.find(room);
        if (it != roomSessions_.end()) {
            it->second.erase(id);
            // Dropping empty sets keeps the map from growing with rooms that have no session here.
            if (it->second.empty()) roomSessions_.erase(it);
        }
    }
    store_.Leave(room, actor);
}

void RoomAuthority::PushLobby(const std::vector<SessionPtr>& sessions) {
    // One list per client version.
    std::map<std::string, std::vector<SessionPtr>> byPrefix;
    // Grouping means one store query per version: 30 watchers on two versions cost two List calls.
    for (const SessionPtr& s : sessions) byPrefix[Prefix(*s)].push_back(s);
    for (auto& [prefix, members] : byPrefix) {
        Json rooms = Json::array();
        for (RoomInfo& r : store_.List(prefix, Limits::kMaxListedRooms)) {
            r.name = StripPrefix(r.name);
            rooms.push_back(ToJson(r));
        }
        const Json event{{"ev", "lobby"}, {"rooms", rooms}};
        for (const SessionPtr& s : members) Send(*s, event);
    }
}

// Called with the table lock held.
void RoomAuthority::Deliver(Session& s, const std::string& room, const Json& event) {
    // The snapshot already contains what happened up to joinSeq. With joinSeq 40, event 40 is
    // dropped and 41 goes out. An event without "seq" counts as 0.
    if (s.room != room || event.value("seq", int64_t{0}) <= s.joinSeq) return;
    // The sender ran its own call and holds its own properties already; its own leave is
    // answered directly.
    const std::string ev = event.value("ev", "");
    const int about = ev == "rpc" ? event.value("sender", -1) : event.value("actor", -1);
    if ((ev == "rpc" || ev == "props" || ev == "left_player" || ev == "entered") && about == s.actor) return;
    Send(s, event);
}

void RoomAuthority::OnRoomEvent(const std::string& room, const Json& event) {
    // Bounds what one join can keep; a join takes one store round trip.
    constexpr size_t kMaxHeardWhileJoining = 4096;
    std::lock_guard<std::mutex> lock(mu_);
    // Buffers events of any room, because a random join learns its room only from the store's
    // answer.
    for (Session* s : joining_) {
        if (s->heardWhileJoining.size() >= kMaxHeardWhileJoining) continue;
        s->heardWhileJoining.emplace_back(room, event);
        // True only for the event that fills the buffer, so the log gets one line per join and not
        // one per lost event.
        if (s->heardWhileJoining.size() == kMaxHeardWhileJoining)
            Log("A join heard too many room events meanwhile; later ones are dropped.");
    }
    // Between Entered and EndJoin a session is both joining and listed here. It still gets the
    // event once, since what is buffered after the replay is thrown away by EndJoin.
    auto it = roomSessions_.find(room);
    if (it == roomSessions_.end()) return;
    for (const std::string& id : it->second) {
        auto s = sessions_.find(id);
        if (s != sessions_.end()) Deliver(*s->second, room, event);
    }
}

void RoomAuthority::Tick() {
    std::lock_guard<std::mutex> tick(tickMu_);
    const double t = now_();
    std::vector<std::string> timedOut, alive;
    bool touch;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Renewing at a third of the lifetime leaves room for a late tick: with 10 seconds, about
        // every 3.3. The start value of lastTouch_ lies far back, so the first tick normally
        // renews.
        touch = t - lastTouch_ >= settings_.presenceTtl / 3;
        if (touch) lastTouch_ = t;
        for (auto& [id, s] : sessions_) {
            // Silence of exactly presenceTtl still passes.
            if (t - s->lastSeen > settings_.presenceTtl) timedOut.push_back(id);
            else if (touch) alive.push_back(id);
        }
    }
    if (!alive.empty()) store_.TouchAll(alive, settings_.presenceTtl);
    for (const std::string& id : timedOut) {
        // mu_ was released since the list was made, so the session may be gone by now.
        SessionPtr s = Find(id);
        if (!s) continue;
        Log("A silent connection timed out: " + id);
        // Sent before closing, so that the client learns the reason.
        Send(*s, Json{{"ev", "disconnected"}, {"reason", "timeout"}});
        CloseSession(id, s);
    }
    // Runs at the pace of the renewals and after them, so this process's live sessions have fresh
    // marks first.
    if (touch)
        for (const MemberRef& m : store_.StaleMembers()) {
            // A session still in this table is alive even if its mark ran out, so its member
            // stays.
            if (Find(m.session)) continue;
            store_.Leave(m.room, m.actor);
        }
    bool dirty;
    {
        std::lock_guard<std::mutex> lock(lobbyMu_);
        dirty = lobbyDirty_;
        // Cleared before the lists are read. A change during the push raises the flag again and is
        // sent by the next tick.
        lobbyDirty_ = false;
    }
    if (dirty) {
        std::vector<SessionPtr> watching;
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (auto& [id, s] : sessions_)
                if (s->inLobby && s->room.empty()) watching.push_back(s);
        }
        PushLobby(watching);
    }
}

}  // namespace eng::rooms
