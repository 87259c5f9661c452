#pragma once
// Builds the online result scene.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct ResultOnlineScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
