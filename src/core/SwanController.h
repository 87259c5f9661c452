#pragma once
// A decorative sprite on a home background that swims from side to side.
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class SwanController : public eng::Component {
public:
    bool isMoveRight = false;
    float speedMove = 5;
    // Where it turns, in world units either side of the centre.
    static constexpr float TURN_X = 4.8f;

    void Update() override;
};

}  // namespace Velmoor::Tambrel
