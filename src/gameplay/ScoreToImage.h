#pragma once
// A number on UI images, one per digit, that counts up to the value it is given.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Image;
}

class ScoreToImage : public eng::Component {
public:
    std::vector<eng::SpritePtr> spriteNumber;
    std::vector<eng::Ref<eng::Image>> imgNumber;  // left to right
    bool isCompleted = true;
    int shown = 0;

    // Counts the shown number up to `score`: by score / 40 (at least 1) a frame.
    void AnimationScore(int score);
    void Update() override;
    // Shows a number at once.
    void Show(int value);

private:
    int target_ = 0;
    int step_ = 1;
};
