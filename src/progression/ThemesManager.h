#pragma once
// Stand-in for the themes manager until the progression subsystem builds it: start-up only needs
// it to exist and be initialised.
#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

class ThemesManager : public SingletonMono<ThemesManager> {
public:
    void Initialize() { isInitialized_ = true; }
    bool IsInitialized() const { return isInitialized_; }

private:
    bool isInitialized_ = false;
};

}  // namespace Velmoor::Tambrel
