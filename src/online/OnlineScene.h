#pragma once
#include "platform/engine/Scene.h"

namespace Velmoor::Tambrel {

// Scene 4: the waiting room of a random match, or the custom rooms with their list.
struct OnlineScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
