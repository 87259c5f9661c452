/*
 * Posts events on the dispatcher and checks who is called, in what order and how often, including
 * when the list of listeners changes in the middle of a post. The Listener component registers
 * itself when enabled and removes itself when disabled, so creating one through the fixture is
 * already a registration. Its calls go into a journal shared by the test's listeners and into a
 * counter of its own. The tests compare these, the listener count and the log with what each post
 * should have caused.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "../platform/engine/EngineTestSupport.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Log.h"

using namespace eng;

namespace {
struct Listener : Component {
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    int hits = 0;
    bool removeSelf = false;
    void OnCoin(const EventParam&) {
        ++hits;
        if (journal) journal->push_back(tag);
        // Removes the callback that is running at this moment, so the dispatcher's list changes
        // while it is being walked. The callback is built anew here and still matches, since
        // equality goes by target and method.
        if (removeSelf) EventDispatcherExtension::RemoveListener(this, EventID::CoinChanged, EventCallback::Of(this, &Listener::OnCoin));
    }
    void OnEnable() override { EventDispatcherExtension::RegisterListener(this, EventID::CoinChanged, EventCallback::Of(this, &Listener::OnCoin)); }
    void OnDisable() override { EventDispatcherExtension::RemoveListener(this, EventID::CoinChanged, EventCallback::Of(this, &Listener::OnCoin)); }
};
}  // namespace

class CoreEventBus : public ::testing::Test, public EngineFixtureBase {
protected:
    // The base classes are constructed before this member, so the engine fixture is in place by
    // the time the dispatcher is asked for.
    EventDispatcher* bus = EventDispatcher::Instance();
    Listener* Make(const std::string& tag) {
        // AddComponent enables the component and so registers it before the journal and tag are
        // set. Post only after this method has returned, or the call goes unrecorded.
        auto* l = GameObject::Create(tag)->AddComponent<Listener>();
        l->journal = &order;
        l->tag = tag;
        return l;
    }
    std::vector<std::string> order;
};

TEST_F(CoreEventBus, DeliversInRegistrationOrder) {
    Make("a");
    Make("b");
    Make("c");
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CoreEventBus, EnableDisableEnableLeavesOneRegistration) {
    auto* l = Make("a");
    l->SetEnabled(false);
    l->SetEnabled(true);
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(l->hits, 1);
    // Disabling took the first registration away; otherwise enabling again would leave two and a
    // single post would count two hits.
    EXPECT_EQ(bus->ListenerCount(EventID::CoinChanged), 1);
}

TEST_F(CoreEventBus, DuplicatesRunTwiceAndOneRemovalLeavesOne) {
    auto* l = Make("a");
    auto cb = EventCallback::Of(l, &Listener::OnCoin);
    // Make has registered the same callback once already, so this is the second entry and one post
    // gives 2 hits. Removing one entry leaves the other, and the next post brings the total to 3.
    bus->RegisterListener(EventID::CoinChanged, cb);
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(l->hits, 2);
    bus->RemoveListener(EventID::CoinChanged, EventCallback::Of(l, &Listener::OnCoin));
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(l->hits, 3);
}

TEST_F(CoreEventBus, RemovalTakesTheLastEqualRegistration) {
    auto* a = Make("a");
    auto* b = Make("b");
    bus->RegisterListener(EventID::CoinChanged, EventCallback::Of(a, &Listener::OnCoin));  // a, b, a
    bus->RemoveListener(EventID::CoinChanged, EventCallback::Of(a, &Listener::OnCoin));    // a, b
    bus->PostEvent(EventID::CoinChanged);
    // The order tells which entry went: taking the first "a" out of a, b, a would have left b, a.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    (void)b;
}

TEST_F(CoreEventBus, SelfRemovalDuringPostStillReachesLaterCallbacks) {
    auto* a = Make("a");
    // With "a" gone from the list during its own call, "b" moves up a place. A walk by position
    // over the live list would then skip "b", and the first check guards against that.
    a->removeSelf = true;
    Make("b");
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(CoreEventBus, EmptyEntryIsLoggedThenRemoved) {
    auto* a = Make("a");
    LogCapture log;
    // Disabling the only listener leaves an empty entry behind for the id. The first post logs
    // this and drops the entry, so the second post finds no entry and logs the other message.
    a->SetEnabled(false);
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_TRUE(log.Contains("PostEvent CoinChanged, but no listener remain, Remove this key"));
    bus->PostEvent(EventID::CoinChanged);
    EXPECT_TRUE(log.Contains("No listeners for this event : CoinChanged"));
    // -1 means that the id has no entry.
    EXPECT_EQ(bus->ListenerCount(EventID::CoinChanged), -1);
}

TEST_F(CoreEventBus, UnregisteredIdLogsEveryPost) {
    LogCapture log;
    bus->PostEvent(EventID::GetUserScore, std::string("{}"));
    bus->PostEvent(EventID::GetUserScore);
    // Posting to an unknown id creates no entry, so the second post logs the same line as the
    // first, with or without a payload.
    EXPECT_EQ(log.Count("No listeners for this event : GetUserScore"), 2);
}

TEST_F(CoreEventBus, PayloadAndNullPayload) {
    std::vector<bool> seen;
    bus->RegisterListener(EventID::GetFriendsList, EventCallback::Lambda([&](const EventParam& p) { seen.push_back(p.has_value()); }));
    EventDispatcherExtension::PostEvent(nullptr, EventID::GetFriendsList);
    EventDispatcherExtension::PostEvent(nullptr, EventID::GetFriendsList, std::vector<std::string>{"1"});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(CoreEventBus, AThrowingCallbackStopsDeliveryAndReachesThePoster) {
    // The throwing callback has to be registered first; callbacks run in registration order, so
    // the counter behind it shows whether delivery went on.
    bus->RegisterListener(EventID::OnGameOver, EventCallback::Lambda([](const EventParam&) { throw std::runtime_error("x"); }));
    int after = 0;
    bus->RegisterListener(EventID::OnGameOver, EventCallback::Lambda([&](const EventParam&) { ++after; }));
    EXPECT_THROW(bus->PostEvent(EventID::OnGameOver), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST_F(CoreEventBus, CallbacksOfOtherTargetsOrMethodsAreDistinct) {
    struct T : Component {
        void A(const EventParam&) {}
        void B(const EventParam&) {}
    };
    auto* x = GameObject::Create("x")->AddComponent<T>();
    auto* y = GameObject::Create("y")->AddComponent<T>();
    // Two callbacks built separately are equal when both object and method match. This is what
    // lets a listener remove itself without keeping the callback it registered.
    EXPECT_EQ(EventCallback::Of(x, &T::A), EventCallback::Of(x, &T::A));
    EXPECT_FALSE(EventCallback::Of(x, &T::A) == EventCallback::Of(x, &T::B));
    EXPECT_FALSE(EventCallback::Of(x, &T::A) == EventCallback::Of(y, &T::A));
}

namespace {
// Registers without ever removing itself, so only the bus can tell that it is gone.
struct Forgetful : Component {
    int* calls = nullptr;
    void OnCoin(const EventParam&) { ++*calls; }
};
}  // namespace

TEST_F(CoreEventBus, AListenerRemovedOrDestroyedDuringAPostIsNotCalled) {
    // Each case: what the first callback does to the second listener in the middle of the post.
    enum class Act { Remove, DestroyRemovingItself, DestroyForgetful };
    for (Act act : {Act::Remove, Act::DestroyRemovingItself, Act::DestroyForgetful}) {
        SCOPED_TRACE(static_cast<int>(act));
        bus->ClearAllListener();
        int victimCalls = 0;
        GameObject* victimGo = nullptr;
        EventCallback victimCb;
        int firstCalls = 0;
        // Registered first so that it runs before the victim in the same post. It captures by
        // reference because victimGo and victimCb are filled in only further down.
        bus->RegisterListener(EventID::CoinChanged, EventCallback::Lambda([&](const EventParam&) {
            ++firstCalls;
            if (act == Act::Remove) bus->RemoveListener(EventID::CoinChanged, victimCb);
            else GameObject::DestroyImmediate(std::exchange(victimGo, nullptr));  // once: the pointer dangles after
        }));
        victimGo = GameObject::Create("victim");
        if (act == Act::DestroyForgetful) {
            auto* v = victimGo->AddComponent<Forgetful>();
            v->calls = &victimCalls;
            victimCb = EventCallback::Of(v, &Forgetful::OnCoin);
            bus->RegisterListener(EventID::CoinChanged, victimCb);
        } else {
            auto* v = victimGo->AddComponent<Listener>();  // registers itself when enabled
            victimCb = EventCallback::Of(v, &Listener::OnCoin);
        }
        // Null in the DestroyForgetful case, and dangling once a post has destroyed the victim. It
        // may be read only in the Remove case, where the object stays alive.
        auto* victimListener = victimGo->GetComponent<Listener>();
        bus->PostEvent(EventID::CoinChanged);
        EXPECT_EQ(firstCalls, 1);
        EXPECT_EQ(victimCalls, 0);
        if (act == Act::Remove) {
            EXPECT_EQ(victimListener->hits, 0);
        }
        bus->PostEvent(EventID::CoinChanged);
        EXPECT_EQ(firstCalls, 2);
        EXPECT_EQ(victimCalls, 0);
        // In the two destroying cases the object went during the first post; here it still exists
        // and would otherwise stay on into the next case.
        if (act == Act::Remove) GameObject::DestroyImmediate(std::exchange(victimGo, nullptr));
    }
}

TEST_F(CoreEventBus, ClearingAllListenersDuringAPostStopsTheDelivery) {
    int later = 0;
    // Clears the list, including the entry of this running callback, while the second callback is
    // still waiting for its turn.
    bus->RegisterListener(EventID::OnGameOver, EventCallback::Lambda([&](const EventParam&) { bus->ClearAllListener(); }));
    bus->RegisterListener(EventID::OnGameOver, EventCallback::Lambda([&](const EventParam&) { ++later; }));
    bus->PostEvent(EventID::OnGameOver);
    EXPECT_EQ(later, 0);
}
