#pragma once
#include "platform/engine/Clock.h"

namespace eng {

// Frame time of the running engine.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled game time since start.
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float s);
    // Frame deltas are capped so that a long stall does not jump the game.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    static const Clock& clock();
};

}  // namespace eng
