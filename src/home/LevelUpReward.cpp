/*
 * Sums what a list of levels gives and pays it out; Of only reads the tables, and Pay changes the
 * profile.
 */
#include "home/LevelUpReward.h"

#include <climits>

#include "core/GameManager.h"
#include "core/ProfileManager.h"

namespace Velmoor::Tambrel {

namespace {
// Adds in 64 bits and clamps, so INT_MAX + 1 stays INT_MAX instead of overflowing.
int Sum(int a, int b) {
    long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : s < INT_MIN ? INT_MIN : static_cast<int>(s);
}
}  // namespace

LevelUpReward LevelUpReward::Of(const std::vector<int>& levels) {
    LevelUpReward reward;
    GameManager* gm = GameManager::Instance();
    for (int level : levels) {
        ConfigUserLevelItem row = gm->GetConfigUserByLevel(level);
        reward.diamond = Sum(reward.diamond, row.RewardDiamond);
        reward.coin = Sum(reward.coin, row.RewardCoin);
        reward.songs.push_back({level, gm->StoreData().GetSongRewardByLevel(level)});
    }
    return reward;
}

// Keeps no mark of having paid: a second call pays again.
void LevelUpReward::Pay() const {
    ProfileManager* profile = ProfileManager::Instance();
    profile->AddDiamond(diamond);
    profile->AddCoin(coin);
}

}  // namespace Velmoor::Tambrel
