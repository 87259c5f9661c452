/*
 * Turns a finished game's score, stars and crowns into whole experience points, paying more for
 * stars and crowns beyond the song's best, then takes off a share when the player is above the
 * song's unlock level.
 */
#include "progression/GameResultExp.h"

#include <algorithm>
#include <climits>

namespace Velmoor::Tambrel {

int GameResultExp::MathRoundUp(float n) {
    // The negated test also sends NaN to 0.
    if (!(n > 0.0f)) return 0;
    if (n >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    int whole = static_cast<int>(n);
    return n - static_cast<float>(whole) > 0.0f ? whole + 1 : whole;
}

float GameResultExp::LevelDeduction(int level, int lvToUnlock) {
    float d = 0.0f;
    // Level 10 on a song unlocked at 4 gives 0.05 * 6 = 0.3.
    if (lvToUnlock >= 1 && level > lvToUnlock) d = expDeductPerLevel * static_cast<float>(level - lvToUnlock);
    return std::min(d, MaxexpDeductPerLevel);
}

int GameResultExp::Compute(const GameResultExpInput& in) {
    int s = std::clamp(in.stars, 0, 3);
    int c = std::clamp(in.crowns, 0, 3);
    long long exp = MathRoundUp(static_cast<float>(in.score) * 0.125f);

    int repeatedStars = s;
    // With 3 stars against a best of 1, this adds 2 * 150 and then 1 * 30.
    if (s > in.bestStars) {
        exp += static_cast<long long>(s - in.bestStars) * FirstExpForStar;
        repeatedStars = in.bestStars;
    }
    exp += static_cast<long long>(repeatedStars) * ReceivedExpForStar;

    int repeatedCrowns = c;
    if (c > in.bestCrowns) {
        exp += static_cast<long long>(c - in.bestCrowns) * FirstExpForCrown;
        repeatedCrowns = in.bestCrowns;
    }
    exp += static_cast<long long>(repeatedCrowns) * ReceivedExpForCrown;
    exp = std::min<long long>(exp, INT_MAX);

    float d = LevelDeduction(in.level, in.lvToUnlock);
    float whole = static_cast<float>(exp);
    float kept = whole - whole * d;
    // INT_MAX becomes 2^31 as a float, which an int cannot hold, so it is caught before the cast.
    if (kept >= 2147483520.0f) return INT_MAX;
    return kept > 0.0f ? static_cast<int>(kept) : 0;
}

}  // namespace Velmoor::Tambrel
