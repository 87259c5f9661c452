#pragma once
// The result scene (build index 3): a plain screen with the song, the score and the Home and
// Replay buttons, until the result screen is built.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct ResultScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
