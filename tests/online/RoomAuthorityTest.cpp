// The room authority on its own: a store whose events may arrive before its answer does, as they
// do from Redis (a room event published while a join is on its way must still reach the joiner,
// after its "joined" reply), and the property table it checks the rules against.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rules/rooms/BattleRoomRules.h"
#include "rules/rooms/RoomAuthority.h"
#include "rules/rooms/RoomStore.h"

using namespace eng::rooms;

namespace {

// The memory store, except that a join is followed, before its answer, by a change another
// process makes to the room's first player.
class EventBeforeReplyStore final : public RoomStore {
public:
    explicit EventBeforeReplyStore(std::function<double()> now) : inner_(MakeMemoryRoomStore(std::move(now))) {}
    StoreResult Create(const std::string& room, const RoomOptions& o, const Props& p, const NewMember& m) override {
        return inner_->Create(room, o, p, m);
    }
    StoreResult CreateOrJoin(const std::string& prefix, const Props& e, const std::string& room, const RoomOptions& o,
                             const Props& p, const NewMember& m) override {
        return inner_->CreateOrJoin(prefix, e, room, o, p, m);
    }
    // The joiner is already in the inner store when the score is written, and r is held back until
    // that write is done. An event raised by the write therefore comes while the caller still
    // waits for the result, which is the order the first test needs.
    StoreResult Join(const std::string& room, const NewMember& m) override {
        StoreResult r = inner_->Join(room, m);
        Props change{{"player_score", 5}};
        // The change is passed both as the change and as the merged table, so the score is written
        // without reading what the player had. Actor 1 is the room's creator. The join's result is
        // not looked at first, so a refused join is followed by the same write.
        inner_->SetPlayerProps(room, 1, change, change);
        return r;
    }
    StoreResult JoinRandom(const std::string& prefix, const Props& e, int max, const NewMember& m) override {
        return inner_->JoinRandom(prefix, e, max, m);
    }
    LeaveResult Leave(const std::string& room, int actor) override { return inner_->Leave(room, actor); }
    std::optional<Props> PlayerProps(const std::string& room, int actor) override { return inner_->PlayerProps(room, actor); }
    bool SetPlayerProps(const std::string& room, int actor, const Props& c, const Props& m) override {
        return inner_->SetPlayerProps(room, actor, c, m);
    }
    std::optional<RoomState> State(const std::string& room) override { return inner_->State(room); }
    bool SetOpen(const std::string& room, bool open) override { return inner_->SetOpen(room, open); }
    void Publish(const std::string& room, const Json& event) override { inner_->Publish(room, event); }
    std::vector<RoomInfo> List(const std::string& prefix, size_t max) override { return inner_->List(prefix, max); }
    // The handler goes straight to the inner store, so the change made inside Join reaches the
    // authority without passing through this class. Wrapping the handler here could alter the very
    // order under test.
    void SetEventHandler(EventHandler h) override { inner_->SetEventHandler(std::move(h)); }
    void SetLobbyHandler(std::function<void()> h) override { inner_->SetLobbyHandler(std::move(h)); }
    void Touch(const std::string& session, double ttl) override { inner_->Touch(session, ttl); }
    void Forget(const std::string& session) override { inner_->Forget(session); }
    std::vector<MemberRef> StaleMembers() override { return inner_->StaleMembers(); }

private:
    std::unique_ptr<RoomStore> inner_;
};

struct Session {
    std::string id;
    std::vector<Json> events;
};

}  // namespace

// The joiner's event list is compared whole, so a "props" that overtakes "joined", goes missing or
// comes twice fails the test.
TEST(RoomAuthorityTest, AnEventPublishedWhileAJoinIsOnItsWayFollowsTheJoinedReply) {
    double now = 0;
    Session a, b;  // outlive the authority, which closes them
    // The store and the authority read the same clock, which stays at 0 throughout. No time passes
    // for either, so a time-out cannot add events to the lists.
    EventBeforeReplyStore store([&] { return now; });
    RoomAuthority authority(store, nullptr, [&] { return now; });
    for (Session* s : {&a, &b}) {
        // The lambda copies the pointer s. A capture by reference would be left pointing at the
        // loop variable, which is gone by the time later events arrive.
        s->id = authority.Open([s](const Json& e) { s->events.push_back(e); });
        authority.Handle(s->id, Json{{"op", "hello"}, {"version", "1"}, {"nick", "N"}});
    }
    authority.Handle(a.id, Json{{"op", "create"}, {"name", "r"}, {"props", Props::object()}, {"options", {{"max", 4}}}});
    authority.Handle(b.id, Json{{"op", "join"}, {"name", "r"}});

    std::vector<std::string> seen;
    for (const Json& e : b.events) seen.push_back(e.value("ev", ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"connected", "joined", "props"}));
    // Stops the test here if an event is missing, because the next lines index the third one.
    ASSERT_EQ(b.events.size(), 3u);
    // The event names actor 1, the creator, and not the joiner who receives it: b is told of
    // somebody else's change.
    EXPECT_EQ(b.events[2]["actor"], 1);
    EXPECT_EQ(b.events[2]["props"]["player_score"], 5);
}

// The scores 10, 0 and 5 are chosen to show a reset. Checked against 10, the last 5 is a fall and
// is refused. Had the second hello put 0 in the table, 5 would be a rise and would go through to
// the store and to a.
TEST(RoomAuthorityTest, ASecondHelloInsideARoomCannotResetTheTableTheRulesCheck) {
    double now = 0;
    Session a, b;
    auto store = MakeMemoryRoomStore([&] { return now; });
    RoomAuthority authority(*store, std::make_shared<Velmoor::Tambrel::BattleRoomRules>(10), [&] { return now; });
    for (Session* s : {&a, &b}) {
        s->id = authority.Open([s](const Json& e) { s->events.push_back(e); });
        authority.Handle(s->id, Json{{"op", "hello"}, {"version", "1"}, {"nick", "N"}});
    }
    // A room the rules accept: a bet of 5 is allowed because the room is not a random one, and
    // song 1 lies below the 10 given to the rules.
    const Props room{{"is_random_match", false}, {"song_id", 1}, {"room_description", "d"}, {"diamond", 5}};
    authority.Handle(a.id, Json{{"op", "create"}, {"name", "r"}, {"props", room}, {"options", {{"max", 4}}}});
    authority.Handle(b.id, Json{{"op", "join"}, {"name", "r"}});
    authority.Handle(b.id, Json{{"op", "props"}, {"props", {{"player_score", 10}}}});
    authority.Handle(b.id, Json{{"op", "hello"}, {"version", "1"}, {"props", {{"player_score", 0}}}});
    authority.Handle(b.id, Json{{"op", "props"}, {"props", {{"player_score", 5}}}});

    // The store knows the room by the version from the hello and the name, joined as "1|r". A
    // missing player or score gives -1, which differs from the 0, 5 and 10 sent above, so a failed
    // lookup cannot pass for a kept score.
    EXPECT_EQ(store->PlayerProps("1|r", 2).value_or(Props::object()).value("player_score", -1), 10);
    std::vector<int> scoresSeenByA;
    for (const Json& e : a.events)
        if (e.value("ev", "") == "props") scoresSeenByA.push_back(e["props"].value("player_score", -1));
    // One element of value 10: a heard of the accepted score once, and neither the 0 of the second
    // hello nor the refused 5 was sent on to it.
    EXPECT_EQ(scoresSeenByA, std::vector<int>{10});
}
