#pragma once
// The rooms in Redis, shared by every server process: each atomic step of the room authority is
// one Lua script, room events go out on one channel per room and every process hears them all
// (a pattern subscription), presence is a key per connection that lapses unless renewed.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "rules/rooms/RoomStore.h"
#include "server/Redis.h"

namespace Velmoor::Tambrel::Server {

class RedisRoomStore final : public eng::rooms::RoomStore {
public:
    // `processId` names this process's wake-up channel; the subscriber starts with Start().
    RedisRoomStore(RedisPool& pool, std::string processId);
    ~RedisRoomStore() override;
    void Start();
    void Stop();

    eng::rooms::StoreResult Create(const std::string& room, const eng::rooms::RoomOptions& options,
                                   const eng::rooms::Props& roomProps, const eng::rooms::NewMember& creator) override;
    eng::rooms::StoreResult CreateOrJoin(const std::string& prefix, const eng::rooms::Props& expected,
                                         const std::string& room, const eng::rooms::RoomOptions& options,
                                         const eng::rooms::Props& roomProps, const eng::rooms::NewMember& creator) override;
    eng::rooms::StoreResult Join(const std::string& room, const eng::rooms::NewMember& member) override;
    eng::rooms::StoreResult JoinRandom(const std::string& prefix, const eng::rooms::Props& expected, int maxPlayers,
                                       const eng::rooms::NewMember& member) override;
    eng::rooms::LeaveResult Leave(const std::string& room, int actor) override;
    std::optional<eng::rooms::Props> PlayerProps(const std::string& room, int actor) override;
    bool SetPlayerProps(const std::string& room, int actor, const eng::rooms::Props& changes,
                        const eng::rooms::Props& merged) override;
    std::optional<RoomState> State(const std::string& room) override;
    bool SetOpen(const std::string& room, bool open) override;
    void Publish(const std::string& room, const eng::rooms::Json& event) override;
    std::vector<eng::rooms::RoomInfo> List(const std::string& prefix, size_t max) override;
    void SetEventHandler(EventHandler handler) override;
    void SetLobbyHandler(std::function<void()> handler) override;
    void Touch(const std::string& session, double ttlSeconds) override;
    void TouchAll(const std::vector<std::string>& sessions, double ttlSeconds) override;
    void Forget(const std::string& session) override;
    std::vector<eng::rooms::MemberRef> StaleMembers() override;

private:
    eng::rooms::StoreResult JoinReply(const RedisReply& r);
    void Listen();

    RedisPool& pool_;
    std::string processId_;
    std::mutex handlerMu_;
    EventHandler events_;
    std::function<void()> lobby_;
    std::atomic<bool> stop_{false};
    std::thread listener_;
};

}  // namespace Velmoor::Tambrel::Server
