#pragma once
// Canvas scalers that match the screen's height on squat screens and its width on tall ones.
// Each works on the canvas scaler of its own object, so it is added after that scaler.
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class CanvasAutoScaler : public eng::Component {
public:
    // 1 (match the height) when h / w < 1.6, else 0 (match the width).
    static float MatchFor(float w, float h);
    void Awake() override;
};

class AutoCanvas : public eng::Component {
public:
    // 1 (match the height) when h / w <= 4/3, else 0 (match the width).
    static float MatchFor(float w, float h);
    void Awake() override;
};

}  // namespace Velmoor::Tambrel
