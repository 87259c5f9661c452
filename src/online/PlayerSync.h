#pragma once
// One player of the room as the online screens show it.
#include <memory>
#include <string>

#include "rules/rooms/RoomProtocol.h"

namespace eng {
class Sprite;
}

namespace Velmoor::Tambrel {

struct PlayerSync {
    std::string Name;
    int ID = 0;
    int Win = 0;
    int Lose = 0;
    int Score = 0;
    bool IsLost = false;
    std::string AvatarURL;  // the player's social-network user id, empty when none
    std::shared_ptr<eng::Sprite> avatar;
    int DefaultAvatarIndex = 0;

    void SetUp(int id, const std::string& name, int win, int lose, int score, bool isLost, const std::string& userID,
               int avatarID) {
        ID = id;
        Name = name;
        Win = win;
        Lose = lose;
        Score = score;
        IsLost = isLost;
        AvatarURL = userID;
        DefaultAvatarIndex = avatarID;
    }
    // Score and loss from the player's properties; a missing or mistyped value keeps the last one.
    void UpdateStatus(const eng::rooms::PlayerInfo& player) {
        if (auto s = eng::rooms::PropInt(player.props, "player_score")) Score = *s;
        if (auto l = eng::rooms::PropBool(player.props, "player_lose")) IsLost = *l;
    }
};

}  // namespace Velmoor::Tambrel
