#pragma once
// The whole gameplay scene (build index 2): the board with its scene flow, the popup layer with
// the continue offer and the tip, and the board's links to the game manager, the popups, the ad
// policy and the other scenes.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct MainGameScene {
    static void Build(eng::Scene& scene);
    // Fills the board's slots (GameplayBridge) with the rest of the game.
    static void ConnectBridge();
};

}  // namespace Velmoor::Tambrel
