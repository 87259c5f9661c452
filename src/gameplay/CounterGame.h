#pragma once
// The score table of a game. It stays readable after the game until the next game resets it.
#include <map>

namespace Velmoor::Tambrel {

enum class KeyCounter { Score = 0, Star = 1, Crown = 2, Gift = 3 };

class CounterGame {
public:
    static inline std::map<KeyCounter, int> DicData;

    // Adds to the key's total (an absent key starts at 0) and returns the new total.
    static int AddValue(KeyCounter key, int value) {
        auto it = DicData.find(key);
        if (it == DicData.end()) it = DicData.emplace(key, 0).first;
        it->second += value;
        return it->second;
    }
    static int GetValue(KeyCounter key) {
        auto it = DicData.find(key);
        return it == DicData.end() ? 0 : it->second;
    }
    static void Clear() { DicData.clear(); }
};

}  // namespace Velmoor::Tambrel
