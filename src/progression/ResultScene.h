#pragma once
// The result scene (build index 3): the result screen under the top bar, with its popups.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct ResultScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
