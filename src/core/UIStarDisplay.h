#pragma once
// The three-symbol best-result display of a song row: up to three gold stars, then crowns.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Image;
}

namespace Velmoor::Tambrel {

class UIStarDisplay : public eng::Component {
public:
    eng::SpritePtr spriteStarGray, spriteStar, spriteCrownGray, spriteCrown;
    std::array<eng::Ref<eng::Image>, 3> imgStar;

    enum class Symbol { StarGray, Star, CrownGray, Crown };
    // What each of the three images shows for numStar = best stars + best crowns (0 to 6).
    static std::array<Symbol, 3> SymbolsFor(int numStar);

    void DisplayStar(int numStar);
    // From the player's best stars and crowns of the song.
    void DisplayStar(const std::string& songName);
};

}  // namespace Velmoor::Tambrel
