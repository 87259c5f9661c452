#pragma once
// The score table of a game. It stays readable after the game until the next game resets it.
#include <array>

namespace Velmoor::Tambrel {

enum class KeyCounter { Score = 0, Star = 1, Crown = 2, Gift = 3 };

class CounterGame {
public:
    // Adds to the key's total (an absent key starts at 0) and returns the new total.
    static int AddValue(KeyCounter key, int value) { return Slot(key) += value; }
    static int GetValue(KeyCounter key) { return Slot(key); }
    static void Clear() { totals_.fill(0); }

private:
    static int& Slot(KeyCounter key) { return totals_[static_cast<size_t>(key)]; }
    static inline std::array<int, 4> totals_{};
};

}  // namespace Velmoor::Tambrel
