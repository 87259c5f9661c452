#pragma once
// Stand-in for the achievement front until the achievement screens are built: start-up needs it to
// exist and be initialised; the progress it is told of is only counted, in memory.
#include <map>
#include <string>
#include <vector>

#include "core/SingletonMono.h"

class AchievementHelper : public SingletonMono<AchievementHelper> {
public:
    // Property ids.
    static inline const std::string UNLOCK_SONG = "unlockSong";
    static inline const std::string HIT_TILE = "hitTile";
    static inline const std::string SONG_3_STAR = "song3Star";
    static inline const std::string SONG_3_STAR_DAILY = "song3StarDaily";
    static inline const std::string SONG_3_CROWN = "song3Crown";
    static inline const std::string SONG_3_CROWN_DAILY = "song3CrownDaily";

    struct Report {
        std::string property;
        int value = 0;
        bool save = false;
    };

    void Initialize() { ++initializeCount_; }
    int InitializeCount() const { return initializeCount_; }

    // Adds value to the property; saveData writes the state to the user record at once.
    void LogAchievement(const std::string& achievementProperty, int value, bool saveData) {
        logged_[achievementProperty] += value;
        reports_.push_back({achievementProperty, value, saveData});
        if (saveData) ++saves_;
    }
    // Writes the achievement state into the user record.
    void SaveAchievementData() { ++saves_; }
    // True when no completed achievement waits to be claimed.
    bool IsAchievementCompletedHasClaimed() const { return !unclaimed_; }

    int Logged(const std::string& achievementProperty) const {
        auto it = logged_.find(achievementProperty);
        return it == logged_.end() ? 0 : it->second;
    }
    const std::vector<Report>& Reports() const { return reports_; }
    int Saves() const { return saves_; }
    void SetUnclaimedForTests(bool unclaimed) { unclaimed_ = unclaimed; }

private:
    int initializeCount_ = 0;
    std::map<std::string, int> logged_;
    std::vector<Report> reports_;
    int saves_ = 0;
    bool unclaimed_ = false;
};
