#pragma once
// Publishes the device's aspect ratio (height over width) beside the design ratio 1334 x 750, for
// the popup scale and the layout helpers. Placed on a camera of the scene; the ratios are also
// set at once by UpdateRatios.
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class CameraController : public eng::Component {
public:
    static inline float SCREEN_HEIGHT = 1334;
    static inline float SCREEN_WIDTH = 750;
    static inline float CAMERA_SIZE = 3.6f;
    static inline float TARGET_RATIO = 1334.0f / 750.0f;
    static inline float CURRENT_RATIO = 1334.0f / 750.0f;

    // Reads the screen size into the two ratios.
    static void UpdateRatios();
    void Awake() override { UpdateRatios(); }
};

}  // namespace Velmoor::Tambrel
