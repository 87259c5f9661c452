#pragma once
#include <memory>

#include "platform/ui/Platform.h"

// A platform that draws into a software surface of the given size.
inline std::unique_ptr<eng::Platform> SoftwarePlatform(eng::Engine& engine, int width, int height) {
    eng::PlatformOptions o;
    o.video = eng::PlatformOptions::Video::Software;
    o.width = width;
    o.height = height;
    return std::make_unique<eng::Platform>(engine, o);
}
