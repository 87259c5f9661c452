#pragma once
// The heads-up display of the gameplay scene built by code, on a canvas that follows the main
// camera, in the game's palette.
namespace Velmoor::Tambrel {

class UIMainGameController;

struct HudSprites {
    // "hud_digit_0" to "hud_digit_9", the empty and earned star and crown marks, the gift.
    static void Register();
};

// Builds the display at the root of the active scene.
UIMainGameController* BuildInGameDisplay();

}  // namespace Velmoor::Tambrel
