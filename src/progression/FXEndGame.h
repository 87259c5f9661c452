#pragma once
// The star (or crown) animation of the result screen: three grey slots rise and fade in, then the
// earned ones light one after another with a chime.
#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"

namespace eng {
class Image;
}

namespace Velmoor::Tambrel {

class FXEndGame : public eng::Component {
public:
    // How far the slots rise, in canvas units.
    static constexpr float RISE = 100;

    std::array<eng::Ref<eng::Image>, 3> starGray;
    std::array<eng::Ref<eng::GameObject>, 3> starFX;
    // Seconds between two lit stars.
    float delay = 0.3f;
    int currentEffect = 0;
    bool IsCompleted = false;

    void SetEffect(int number);
    // How many are lit now.
    int LitCount() const;

private:
    eng::Task Animate();
};

}  // namespace Velmoor::Tambrel
