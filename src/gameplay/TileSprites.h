#pragma once
// The sprites of the default tile skin, drawn by code and registered by name in the sprite
// library (a skin replaces them by registering its own pictures under other names).
#include "platform/render/Sprite.h"

namespace Velmoor::Tambrel {

struct TileSprites {
    // Registers them once per process; later calls do nothing.
    static void Register();
    // A disc of the colour fading from its centre to its rim.
    static eng::SpritePtr Glow(eng::Color c);
};

}  // namespace Velmoor::Tambrel
