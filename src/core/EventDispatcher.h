#pragma once
// The event bus: one callback list per event id, delivered synchronously in registration order.
#include <map>
#include <memory>
#include <vector>

#include "core/EventID.h"
#include "core/SingletonMono.h"

class EventDispatcher : public SingletonMono<EventDispatcher> {
public:
    // Only makes the bus exist before the other managers.
    void Initialize() {}
    void RegisterListener(EventID eventID, const EventCallback& callback);
    void RemoveListener(EventID eventID, const EventCallback& callback);
    // Runs the id's callbacks with param. The list is fixed when the post starts: a listener added
    // during the post waits for the next one, and one removed (or whose object is destroyed) during
    // the post is not called any more. A callback that throws ends the delivery and the exception
    // reaches the poster.
    void PostEvent(EventID eventID, const EventParam& param = {});
    void ClearAllListener();

    // For tests and diagnostics: -1 when the id has no entry.
    int ListenerCount(EventID eventID) const;

private:
    struct Listener {
        EventCallback callback;
        std::shared_ptr<bool> registered;  // cleared on removal, seen by posts under way
    };
    std::map<EventID, std::vector<Listener>> _listeners;
};

// The shorthand every component may use; the component itself is not used.
struct EventDispatcherExtension {
    static void RegisterListener(const eng::Component*, EventID eventID, const EventCallback& callback) {
        EventDispatcher::Instance()->RegisterListener(eventID, callback);
    }
    static void PostEvent(const eng::Component*, EventID eventID, const EventParam& param) {
        EventDispatcher::Instance()->PostEvent(eventID, param);
    }
    static void PostEvent(const eng::Component*, EventID eventID) { EventDispatcher::Instance()->PostEvent(eventID, EventParam{}); }
    static void RemoveListener(const eng::Component*, EventID eventID, const EventCallback& callback) {
        EventDispatcher::Instance()->RemoveListener(eventID, callback);
    }
};
