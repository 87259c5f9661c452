#pragma once
// A fresh engine on a manual clock with a headless platform and a test driver, for UI tests.
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuild.h"

struct UiFixtureBase {
    eng::Engine engine{std::make_unique<eng::ManualClock>()};
    eng::TestDriver ui{engine, {1080, 1920}};
};
