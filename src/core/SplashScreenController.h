#pragma once
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

// The splash picture's component on the start-up scene; it has no behaviour of its own.
class SplashScreenController : public eng::Component {};

}  // namespace Velmoor::Tambrel
