#pragma once
// A number drawn with one sprite per digit: the in-game score. Only as many renderers as the
// number has digits show, and they are laid out again, centred, whenever that count changes.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class SpriteRenderer;
}

class ScoreToSprite : public eng::Component {
public:
    // The digit sprites 0 to 9.
    std::vector<eng::SpritePtr> spriteNumber;
    // The digit renderers, left to right.
    std::vector<eng::Ref<eng::SpriteRenderer>> imgNumber;
    float sizeImage = 0;
    float padding = 5;
    // The digit count of the last number shown.
    int oldCount = 0;

    // A score of 0 or less shows one "0". More digits than renderers show the lowest ones.
    void DisplayScore(int score);

    // What the renderers show, most significant first ("1024"), for checks.
    std::string ShownDigits() const;

private:
    // Kept to spare an allocation per score.
    std::vector<int> stack_;
};
