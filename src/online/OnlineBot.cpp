/*
 * Gives a bot a made-up record and ends its run when its score passes a limit.
 */
#include "online/OnlineBot.h"

#include <cstdlib>

#include "core/Shared.h"
#include "gameplay/CounterGame.h"

namespace Velmoor::Tambrel {

OnlineBot::OnlineBot(std::string name, bool isMen) : Name(std::move(name)), IsMen(isMen) {
    int r = RandomExtension::GetRandomNumber(0, 500);
    int d1 = RandomExtension::GetRandomNumber(-50, 50);
    int d2 = RandomExtension::GetRandomNumber(-50, 50);
    // Both counts start from the same r, so wins and losses differ by at most 100; abs turns 10 -
    // 50 into 40.
    Win = std::abs(r + d1);
    Lose = std::abs(r + d2);
}

void OnlineBot::SetScore(int value) {
    if (IsDie) return;
    score_ = value;
    if (isWinner) {
        int player = PlayerScore ? PlayerScore() : CounterGame::GetValue(KeyCounter::Score);
        if (score_ > player) IsDie = true;
    } else if (score_ >= TargetScore) {
        IsDie = true;
    }
}

}  // namespace Velmoor::Tambrel
