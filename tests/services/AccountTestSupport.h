#pragma once
// What the account tests share on top of their scene fixture: the sign-in events heard, the
// services put back to the embedded ones around each test, and a wait that lets the server's
// answers arrive between frames.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/EventDispatcher.h"
#include "platform/engine/Dispatcher.h"
#include "platform/sdk/OnlineServices.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"

namespace account_test {

using namespace Velmoor::Tambrel;

template <typename SceneFixture>
struct AccountFixture : SceneFixture {
    std::vector<std::string> events;

    void SetUp() override {
        SceneFixture::SetUp();
        Reset();
    }
    void TearDown() override {
        eng::OnlineServices::Database().Flush();
        eng::Dispatcher::Drain();
        Reset();
        SceneFixture::TearDown();
    }
    static void Reset() {
        eng::OnlineServices::SetServerUrl("");
        FirebaseController::SetCurrentUser(std::nullopt);
        FacebookController::SetUserID("");
    }
    void Hear(std::initializer_list<EventID> ids) {
        for (EventID id : ids)
            EventDispatcher::Instance()->RegisterListener(
                id, EventCallback::Lambda([this, id](const EventParam&) { events.push_back(EventIDName(id)); }));
    }
    int Seen(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    bool Saw(const std::string& e) const { return Seen(e) > 0; }
    // Steps frames, letting background results arrive, until `done` or about 15 s of clock time.
    bool Wait(const std::function<bool()>& done) {
        for (int i = 0; i < 900 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            this->Frames();
        }
        return done();
    }
};

}  // namespace account_test
