#pragma once
// A bot of a match against bots: a name, a record, and a score that only its setter moves.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Sprite;
}

namespace Velmoor::Tambrel {

class OnlineBot {
public:
    OnlineBot(std::string name, bool isMen);

    int ID = 0;
    std::string Name;
    int Win = 0;
    int Lose = 0;
    bool IsMen = true;
    std::string AvatarURL;
    std::shared_ptr<eng::Sprite> Avatar;
    int TargetScore = 0;
    bool IsDie = false;
    bool isWinner = false;

    int Score() const { return score_; }
    // Ignored once the bot is out. A winner bot is out as soon as it passes the player's score;
    // any other bot once it reaches its target.
    void SetScore(int value);

    // The player's current score (the game's counter); replaceable in tests.
    static inline std::function<int()> PlayerScore;

private:
    int score_ = 0;
};

}  // namespace Velmoor::Tambrel
