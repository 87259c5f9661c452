#pragma once
// The home scene (build index 1). A placeholder screen until the home screen is built.
namespace eng {
class Scene;
}

namespace Velmoor::Tambrel {

struct HomeScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
