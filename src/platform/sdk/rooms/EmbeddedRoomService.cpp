#include "platform/sdk/rooms/EmbeddedRoomService.h"

#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace eng::rooms {

namespace {

std::function<double()> g_clock;
double Now() { return g_clock ? g_clock() : Time::realtimeSinceStartupAsDouble(); }

struct Service {
    std::unique_ptr<RoomStore> store = MakeMemoryRoomStore(&Now);
    std::shared_ptr<const RoomRules> rules;
    std::unique_ptr<RoomAuthority> authority;
    RoomAuthority& Get() {
        if (!authority) {
            RoomAuthority::Settings settings;
            settings.processId = "local";
            settings.log = [](const std::string& line) { Log::Warning("[Rooms] " + line); };
            authority = std::make_unique<RoomAuthority>(*store, rules, &Now, settings);
        }
        return *authority;
    }
};

std::mutex g_mu;
std::shared_ptr<Service> g_service;
std::shared_ptr<const RoomRules> g_rules;

std::shared_ptr<Service> Current() {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_service) {
        g_service = std::make_shared<Service>();
        g_service->rules = g_rules;
    }
    return g_service;
}

class EmbeddedTransport final : public RoomTransport {
public:
    void Open(std::function<void(const Json&)> onEvent) override {
        service_ = Current();
        session_ = service_->Get().Open(std::move(onEvent));
    }
    void Send(const Json& request) override {
        if (service_) service_->Get().Handle(session_, request);
    }
    void Close() override {
        if (service_) service_->Get().Close(session_);
        service_.reset();
    }
    void Tick() override {
        if (service_) service_->Get().Tick();
    }
    std::string Region() const override { return "local"; }
    ~EmbeddedTransport() override { Close(); }

private:
    std::shared_ptr<Service> service_;
    std::string session_;
};

}  // namespace

void EmbeddedRoomService::SetClock(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_clock = std::move(now);
}

void EmbeddedRoomService::SetRules(std::shared_ptr<const RoomRules> rules) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_rules = std::move(rules);
    if (g_service && !g_service->authority) g_service->rules = g_rules;
    else g_service.reset();
}

std::unique_ptr<RoomTransport> EmbeddedRoomService::MakeTransport() { return std::make_unique<EmbeddedTransport>(); }

void EmbeddedRoomService::Reset() {
    std::lock_guard<std::mutex> lock(g_mu);
    g_service.reset();
}

}  // namespace eng::rooms
