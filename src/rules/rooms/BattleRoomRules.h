#pragma once
// What the battle allows in a room, checked where the rooms are kept (the server, or the
// in-process service): room properties fixed and validated at creation, each player writing only
// sane values of its own table, scores that never fall and freeze once the player has lost, the
// countdown and the start from the master only, chat indexes in range and not too often.
#include <string>

#include "rules/rooms/RoomAuthority.h"

namespace Velmoor::Tambrel {

class BattleRoomRules : public eng::rooms::RoomRules {
public:
    static constexpr int kRandomBet = 2;
    static constexpr int kCustomBets[] = {2, 5, 10, 20};
    static constexpr size_t kMaxDescription = 64;
    static constexpr int kMaxGuestAvatar = 22;
    static constexpr int kChatCount = 8;              // quick-chat entries: 2 animations, 6 texts
    static constexpr double kChatInterval = 0.5;      // seconds between two chats of one player
    static constexpr int kCountdownSeconds = 15;

    // songCount: the number of songs in the catalogue's list of all songs ("song_id" lies below).
    explicit BattleRoomRules(int songCount) : songCount_(songCount) {}

    std::string CheckCreate(const eng::rooms::Props& roomProps, const eng::rooms::RoomOptions& options) const override;
    std::string CheckPlayerProps(const eng::rooms::Props& current, eng::rooms::Props& changes) const override;
    // A player enters a room with sane values and a game not yet begun: score 0, not lost.
    std::string CheckEntryProps(const eng::rooms::Props& table) const override;
    std::string CheckRpc(const std::string& name, const eng::rooms::Json& args, bool senderIsMaster,
                         int playerCount) const override;
    double RpcMinInterval(const std::string& name) const override;
    bool RpcClosesRoom(const std::string& name) const override;

    // The room protocol's remote calls.
    static inline const std::string RPC_TIME_WAITING = "TimeWaitingPlay";
    static inline const std::string RPC_PLAY = "OnPlayOnlineGame";
    static inline const std::string RPC_CHAT = "ChatMessage";

private:
    int songCount_;
};

}  // namespace Velmoor::Tambrel
