#pragma once
// The start-up scene (build index 0): a canvas with the splash and the loading bar, and the
// initialiser that brings the game up.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct StartupScene {
    // The initialiser's debug flag: the command line's --debug.
    static inline bool IsDebug = false;
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
