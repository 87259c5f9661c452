/*
 * Keeps rooms, their members and session deadlines in the process's own memory. A change runs
 * under one mutex and collects its events and a lobby flag in a Pending; once the mutex is
 * released, Flush hands them to the handlers. Events get the room's next sequence number while the
 * lock is held, so the numbers give the true order of changes even when two threads deliver at the
 * same moment. Presence is kept apart from membership: an expired session is only reported, and
 * its member stays until Leave is called.
 */
#include <algorithm>
#include <map>
#include <mutex>

#include "rules/rooms/RoomStore.h"

namespace eng::rooms {

namespace {

// Every expected property must be there with an equal value; properties beyond those are ignored,
// and an empty set matches any room.
bool Matches(const Props& props, const Props& expected) {
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        auto p = props.find(it.key());
        if (p == props.end() || *p != it.value()) return false;
    }
    return true;
}

class MemoryRoomStore final : public RoomStore {
    // What one operation has to announce, gathered under mu_ and delivered after it is released.
    struct Pending {
        std::vector<std::pair<std::string, Json>> events;
        bool lobby = false;
    };

public:
    explicit MemoryRoomStore(std::function<double()> now) : now_(std::move(now)) {}

    StoreResult Create(const std::string& room, const RoomOptions& options, const Props& roomProps,
                       const NewMember& creator) override {
        Pending out;
        StoreResult r;
        {
            std::lock_guard<std::mutex> lock(mu_);
            r = CreateLocked(room, options, roomProps, creator, out);
        }
        Flush(out);
        return r;
    }

    // Expects mu_ to be held by the caller, which also flushes out. Create and CreateOrJoin share
    // it because std::mutex cannot be locked twice by one thread.
    StoreResult CreateLocked(const std::string& room, const RoomOptions& options, const Props& roomProps,
                             const NewMember& creator, Pending& out) {
        // This test must come before rooms_[room], which would add an empty room under a new name.
        if (rooms_.count(room)) return {GameIdAlreadyExists, std::nullopt};
        Room& rm = rooms_[room];
        rm.options = options;
        // The open state is copied out of the options because SetOpen changes it later; the
        // options stay as they were at creation.
        rm.isOpen = options.isOpen;
        rm.props = roomProps;
        rm.order = nextOrder_++;
        int actor = rm.nextActor++;
        rm.members[actor] = Member{creator.session, creator.nickname, creator.props};
        rm.master = actor;
        // Only the lobby is told: the creator is the sole member and learns the room's state from
        // the snapshot.
        out.lobby = true;
        return {Ok, Snapshot(room, rm, actor)};
    }

    StoreResult Join(const std::string& room, const NewMember& member) override {
        Pending out;
        StoreResult r;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(room);
            // The early returns in this block skip Flush, which loses nothing, since out is still
            // empty.
            if (it == rooms_.end()) return {GameDoesNotExist, std::nullopt};
            Room& rm = it->second;
            if (!rm.isOpen) return {GameClosed, std::nullopt};
            // With maxPlayers 4, the fourth member still enters and the fifth is refused.
            if (static_cast<int>(rm.members.size()) >= rm.options.maxPlayers) return {GameFull, std::nullopt};
            r.snapshot = Add(room, rm, member, out);
        }
        Flush(out);
        return r;
    }

    StoreResult CreateOrJoin(const std::string& prefix, const Props& expected, const std::string& room,
                             const RoomOptions& options, const Props& roomProps, const NewMember& creator) override {
        Pending out;
        StoreResult r;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // Search and entry happen under one lock, so the room found cannot fill up or close in
            // between, and two seekers arriving together cannot both create one.
            if (const std::string* found = FindOpen(prefix, expected, options.maxPlayers))
                r.snapshot = Add(*found, rooms_[*found], creator, out);
            else
                r = CreateLocked(room, options, roomProps, creator, out);
        }
        Flush(out);
        return r;
    }

    StoreResult JoinRandom(const std::string& prefix, const Props& expected, int maxPlayers,
                           const NewMember& member) override {
        Pending out;
        StoreResult r;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (const std::string* found = FindOpen(prefix, expected, maxPlayers)) {
                // The name found is a key of rooms_, so the subscript returns that room and
                // creates nothing.
                r.snapshot = Add(*found, rooms_[*found], member, out);
            } else {
                return {NoRandomMatchFound, std::nullopt};
            }
        }
        Flush(out);
        return r;
    }

    // The oldest open, visible, not full room of the prefix with the expected properties.
    const std::string* FindOpen(const std::string& prefix, const Props& expected, int maxPlayers) {
            // Oldest room first, so that simultaneous seekers gather in one room.
            const std::string* best = nullptr;
            // Expects mu_ to be held. The pointer returned refers to a key inside rooms_ and is
            // good only until that room is erased, so callers use it before unlocking.
            const Room* bestRoom = nullptr;
            for (auto& [name, rm] : rooms_) {
                if (name.compare(0, prefix.size(), prefix) != 0) continue;
                // The size must be equal, not just large enough: a seeker asking for 4 players
                // does not enter a room for 2.
                if (!rm.isOpen || !rm.options.isVisible || rm.options.maxPlayers != maxPlayers) continue;
                if (static_cast<int>(rm.members.size()) >= rm.options.maxPlayers) continue;
                if (!Matches(rm.props, expected)) continue;
                // The map runs by name, so age has to be compared through order: of rooms numbered
                // 7 and 3, the one with 3 wins.
                if (!bestRoom || rm.order < bestRoom->order) best = &name, bestRoom = &rm;
            }
            return best;
    }

    LeaveResult Leave(const std::string& room, int actor) override {
        Pending out;
        LeaveResult r;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(room);
            // A second Leave for the same actor ends here, without an event or a lobby update.
            if (it == rooms_.end() || !it->second.members.count(actor)) return r;
            Room& rm = it->second;
            r.wasMember = true;
            // The member goes before the new master is picked; otherwise the one leaving could be
            // picked again.
            rm.members.erase(actor);
            out.lobby = true;
            if (rm.members.empty()) {
                // No event is queued for a removed room, as nobody is left in it. The reference rm
                // is invalid from here on.
                rooms_.erase(it);
                r.roomRemoved = true;
            } else {
                if (rm.master == actor) {
                    // The lowest remaining actor number takes over, which is the member who has
                    // been in the room longest. When master 1 leaves a room of 1, 2 and 3, actor 2
                    // becomes master.
                    rm.master = rm.members.begin()->first;
                    r.newMaster = rm.master;
                }
                out.events.push_back({room, Json{{"ev", "left_player"}, {"actor", actor}, {"master", rm.master},
                                                 {"seq", ++rm.seq}}});
            }
        }
        Flush(out);
        return r;
    }

    std::optional<Props> PlayerProps(const std::string& room, int actor) override {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = rooms_.find(room);
        if (it == rooms_.end()) return std::nullopt;
        auto m = it->second.members.find(actor);
        if (m == it->second.members.end()) return std::nullopt;
        // Returns a copy, so the caller can work on the table without holding the lock.
        return m->second.props;
    }

    bool SetPlayerProps(const std::string& room, int actor, const Props& changes, const Props& merged) override {
        Pending out;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(room);
            if (it == rooms_.end()) return false;
            auto m = it->second.members.find(actor);
            if (m == it->second.members.end()) return false;
            // The caller has already merged the tables: merged replaces the stored one whole,
            // while the event carries only the changes.
            m->second.props = merged;
            out.events.push_back({room, Json{{"ev", "props"}, {"actor", actor}, {"props", changes},
                                             {"seq", ++it->second.seq}}});
        }
        Flush(out);
        return true;
    }

    std::optional<RoomState> State(const std::string& room) override {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = rooms_.find(room);
        if (it == rooms_.end()) return std::nullopt;
        return RoomState{it->second.master, static_cast<int>(it->second.members.size()), it->second.isOpen};
    }

    bool SetOpen(const std::string& room, bool open) override {
        Pending out;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(room);
            if (it == rooms_.end()) return false;
            // A closed room refuses Join and is passed over by the searches, but its members stay
            // and it is still listed.
            it->second.isOpen = open;
            out.lobby = true;
            out.events.push_back({room, Json{{"ev", "room"}, {"open", open}, {"seq", ++it->second.seq}}});
        }
        Flush(out);
        return true;
    }

    void Publish(const std::string& room, const Json& event) override {
        Pending out;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto it = rooms_.find(room);
            if (it == rooms_.end()) return;
            // The event is copied because the sequence number is written into it; a "seq" set by
            // the caller is overwritten.
            Json e = event;
            e["seq"] = ++it->second.seq;
            out.events.push_back({room, std::move(e)});
        }
        Flush(out);
    }

    std::vector<RoomInfo> List(const std::string& prefix, size_t max) override {
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<std::pair<uint64_t, RoomInfo>> found;
        for (auto& [name, rm] : rooms_) {
            // Full and closed rooms are listed as well; only the prefix and visibility filter
            // here.
            if (name.compare(0, prefix.size(), prefix) != 0 || !rm.options.isVisible) continue;
            RoomInfo info;
            info.name = name;
            info.playerCount = static_cast<int>(rm.members.size());
            info.maxPlayers = rm.options.maxPlayers;
            info.isOpen = rm.isOpen;
            info.isVisible = rm.options.isVisible;
            // Only properties named in lobbyProps reach the list, while a member's snapshot
            // carries all of them.
            for (const std::string& k : rm.options.lobbyProps)
                if (rm.props.contains(k)) info.props[k] = rm.props[k];
            found.emplace_back(rm.order, std::move(info));
        }
        // Rooms were gathered in name order, so they have to be sorted by age before the limit is
        // applied; stopping the first loop at max would keep the wrong ones.
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<RoomInfo> out;
        for (auto& [order, info] : found) {
            if (out.size() >= max) break;
            out.push_back(std::move(info));
        }
        return out;
    }

    void SetEventHandler(EventHandler handler) override {
        std::lock_guard<std::mutex> lock(handlerMu_);
        // A Flush already under way may still call the earlier handler, since it works on its own
        // copy.
        events_ = std::move(handler);
    }
    void SetLobbyHandler(std::function<void()> handler) override {
        std::lock_guard<std::mutex> lock(handlerMu_);
        lobby_ = std::move(handler);
    }

    void Touch(const std::string& session, double ttlSeconds) override {
        std::lock_guard<std::mutex> lock(mu_);
        // Stores a deadline, not a duration: touched at 100 with 30 seconds, the session lasts to
        // 130. A later touch replaces the deadline, even with an earlier one.
        presence_[session] = now_() + ttlSeconds;
    }
    void Forget(const std::string& session) override {
        std::lock_guard<std::mutex> lock(mu_);
        presence_.erase(session);
    }
    std::vector<MemberRef> StaleMembers() override {
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<MemberRef> stale;
        const double t = now_();
        for (auto& [name, rm] : rooms_)
            for (auto& [actor, m] : rm.members) {
                auto p = presence_.find(m.session);
                // A session never touched, or forgotten, counts as stale at once. A deadline equal
                // to the current time still holds: one of 130 is stale only after 130.
                if (p == presence_.end() || p->second < t) stale.push_back({name, actor, m.session});
            }
        return stale;
    }

private:
    struct Member {
        std::string session;
        std::string nickname;
        Props props;
    };
    struct Room {
        RoomOptions options;
        bool isOpen = true;
        Props props;
        std::map<int, Member> members;  // ascending actor number
        // Only ever counts up, so the number of a member who left is not given to another.
        int nextActor = 1;
        int master = -1;
        // Number of the latest event in this room; the first event gets 1.
        int64_t seq = 0;
        // Creation rank across the whole store, used to find the oldest room and to sort the list.
        uint64_t order = 0;
    };

    RoomSnapshot Snapshot(const std::string& name, const Room& rm, int localActor) const {
        RoomSnapshot s;
        s.info.name = name;
        s.info.playerCount = static_cast<int>(rm.members.size());
        s.info.maxPlayers = rm.options.maxPlayers;
        s.info.isOpen = rm.isOpen;
        s.info.isVisible = rm.options.isVisible;
        s.info.props = rm.props;
        for (auto& [actor, m] : rm.members) s.players.push_back(PlayerInfo{actor, m.nickname, m.props});
        s.masterActor = rm.master;
        s.localActor = localActor;
        s.seq = rm.seq;
        return s;
    }

    // Expects mu_ to be held and the checks for an open, not full room to be done already.
    RoomSnapshot Add(const std::string& name, Room& rm, const NewMember& member, Pending& out) {
        int actor = rm.nextActor++;
        rm.members[actor] = Member{member.session, member.nickname, member.props};
        // The number is raised before the snapshot is taken, so the snapshot already covers this
        // event: at seq 4, the event carries 5 and the snapshot reports 5.
        Json entered{{"ev", "entered"}, {"actor", actor},
                     {"player", ToJson(PlayerInfo{actor, member.nickname, member.props})}, {"seq", ++rm.seq}};
        out.events.push_back({name, std::move(entered)});
        out.lobby = true;
        return Snapshot(name, rm, actor);
    }

    // Handlers run outside the store's lock, so that they may call the store again.
    void Flush(Pending& out) {
        // Both handlers are copied under handlerMu_ and called with neither mutex held, so a
        // handler may also replace itself.
        EventHandler events;
        std::function<void()> lobby;
        {
            std::lock_guard<std::mutex> lock(handlerMu_);
            events = events_;
            lobby = lobby_;
        }
        if (events)
            for (auto& [room, e] : out.events) events(room, e);
        // The lobby handler runs once per operation, after the room events, and gets no details,
        // so a listener has to call List for the new state.
        if (out.lobby && lobby) lobby();
    }

    // Called with mu_ held, so the clock function must not call back into the store.
    std::function<double()> now_;
    // Guards rooms_, presence_ and nextOrder_. It is never held together with handlerMu_, so the
    // two need no locking order.
    std::mutex mu_;
    std::mutex handlerMu_;
    std::map<std::string, Room> rooms_;
    std::map<std::string, double> presence_;
    uint64_t nextOrder_ = 1;
    EventHandler events_;
    std::function<void()> lobby_;
};

}  // namespace

// The clock must count in seconds, because Touch adds ttlSeconds to it; its starting point does
// not matter, as deadlines are compared only with the same clock.
std::unique_ptr<RoomStore> MakeMemoryRoomStore(std::function<double()> now) {
    return std::make_unique<MemoryRoomStore>(std::move(now));
}

}  // namespace eng::rooms
