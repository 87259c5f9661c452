#pragma once
// Stand-in for the achievement front until the progression subsystem builds it: start-up only
// needs it to exist and be initialised; the progress it is told of is only counted.
#include <map>
#include <string>

#include "core/SingletonMono.h"

class AchievementHelper : public SingletonMono<AchievementHelper> {
public:
    // Property ids.
    static inline const std::string UNLOCK_SONG = "unlockSong";

    void Initialize() { ++initializeCount_; }
    int InitializeCount() const { return initializeCount_; }

    // Adds value to the property; saveData writes the state to the user record at once.
    void LogAchievement(const std::string& achievementProperty, int value, bool /*saveData*/) {
        logged_[achievementProperty] += value;
    }
    int Logged(const std::string& achievementProperty) const {
        auto it = logged_.find(achievementProperty);
        return it == logged_.end() ? 0 : it->second;
    }

private:
    int initializeCount_ = 0;
    std::map<std::string, int> logged_;
};
