#pragma once
#include <functional>

#include "platform/engine/Engine.h"

// Steps frames of a manual-clock engine until the predicate holds or `seconds` of clock time
// have passed. False on time-out.
inline bool StepUntil(eng::Engine& engine, const std::function<bool()>& done, double seconds = 10) {
    double end = engine.manualClock()->Seconds() + seconds;
    while (!done()) {
        if (engine.manualClock()->Seconds() >= end) return false;
        engine.StepFrames(1);
    }
    return true;
}
