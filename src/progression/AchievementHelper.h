#pragma once
// Stand-in for the achievement front until the progression subsystem builds it: start-up only
// needs it to exist and be initialised.
#include "core/SingletonMono.h"

class AchievementHelper : public SingletonMono<AchievementHelper> {
public:
    void Initialize() { ++initializeCount_; }
    int InitializeCount() const { return initializeCount_; }

private:
    int initializeCount_ = 0;
};
