#pragma once
// Scales its object to the screen's shape against the 1080 x 1920 design, in one of eight modes.
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

enum class ScaleMode {
    None = 0,
    MatchWidth = 1,
    MatchHeight = 2,
    KeepWidth = 3,
    KeepHeight = 4,
    MatchWidthAndPortrait = 5,
    MatchWidthAndKeepHeight = 6,
    MatchHeightMax1 = 7,
};

class ScaleWithScreen : public eng::Component {
public:
    static constexpr int DEFAULT_SCREEN_SIZE_X = 1080;
    static constexpr int DEFAULT_SCREEN_SIZE_Y = 1920;

    explicit ScaleWithScreen(ScaleMode mode = ScaleMode::None, bool checkWhenEnable = false)
        : scaleMode(mode), checkWhenEnable(checkWhenEnable) {}

    ScaleMode scaleMode;
    float scaleFactor = 1;
    bool checkWhenEnable;

    struct Result {
        float x = 1, y = 1;
        bool hasFactor = false;  // None leaves scaleFactor as it is
        float factor = 1;
    };
    // The scale for a w x h screen.
    static Result Compute(ScaleMode mode, float w, float h);

    void Awake() override { DoScale(); }
    void OnEnable() override;
    void DoScale();

private:
    bool awakeDone_ = false;
};

}  // namespace Velmoor::Tambrel
