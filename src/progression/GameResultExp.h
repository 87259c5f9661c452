#pragma once
// The experience a finished game earns on the result screen. Computed in single-precision floats,
// step by step in a fixed order (its source file is compiled without fused multiply-adds), so the
// same game gives the same amount on every device.
namespace Velmoor::Tambrel {

struct GameResultExpInput {
    int level = 1;       // the player's level
    int lvToUnlock = 0;  // the song's unlock level
    int score = 0;
    int stars = 0;       // of this game; clamped to 0..3
    int crowns = 0;      // of this game; clamped to 0..3
    int bestStars = 0;   // the song's best before this game
    int bestCrowns = 0;
};

struct GameResultExp {
    static constexpr int FirstExpForStar = 150;
    static constexpr int ReceivedExpForStar = 30;
    static constexpr int FirstExpForCrown = 100;
    static constexpr int ReceivedExpForCrown = 20;
    static constexpr float expDeductPerLevel = 0.05f;
    static constexpr float MaxexpDeductPerLevel = 0.9f;

    // The ceiling of a non-negative n: its integer part, plus 1 when a fraction remains.
    static int MathRoundUp(float n);
    // The share of experience removed for playing below one's level, at most 0.9.
    static float LevelDeduction(int level, int lvToUnlock);
    static int Compute(const GameResultExpInput& in);
};

}  // namespace Velmoor::Tambrel
