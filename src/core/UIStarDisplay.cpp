/*
 * Turns a best result into three symbols and puts the matching sprites on the images; a song name
 * is first reduced to its best stars plus best crowns.
 */
#include "core/UIStarDisplay.h"

#include "core/HighScoreManager.h"
#include "platform/ui/Graphic.h"

namespace Velmoor::Tambrel {

std::array<UIStarDisplay::Symbol, 3> UIStarDisplay::SymbolsFor(int numStar) {
    std::array<Symbol, 3> out{};
    if (numStar <= 3) {
        for (int i = 0; i < 3; ++i) out[i] = i < numStar ? Symbol::Star : Symbol::StarGray;
    } else {
        // Crowns start at 4: 4 lights only image 0, and 5 gives 5 - 4 = 1, so images 0 and 1 are
        // crowns and image 2 is gray.
        for (int i = 0; i < 3; ++i) out[i] = i <= numStar - 4 ? Symbol::Crown : Symbol::CrownGray;
    }
    return out;
}

void UIStarDisplay::DisplayStar(int numStar) {
    auto symbols = SymbolsFor(numStar);
    for (size_t i = 0; i < imgStar.size(); ++i) {
        eng::Image* image = imgStar[i].Get();
        if (!image) continue;
        switch (symbols[i]) {
            case Symbol::StarGray: image->SetSprite(spriteStarGray); break;
            case Symbol::Star: image->SetSprite(spriteStar); break;
            case Symbol::CrownGray: image->SetSprite(spriteCrownGray); break;
            case Symbol::Crown: image->SetSprite(spriteCrown); break;
        }
        // Star and crown sprites may differ in size; without a sprite there is no native size to
        // take.
        if (image->sprite) image->SetNativeSize();
    }
}

void UIStarDisplay::DisplayStar(const std::string& songName) {
    DisplayStar(HighScoreManager::GetHighScore(songName, ScoreType::Star) + HighScoreManager::GetHighScore(songName, ScoreType::Crown));
}

}  // namespace Velmoor::Tambrel
