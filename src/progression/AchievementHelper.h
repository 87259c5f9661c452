#pragma once
// The achievement front: the whole game reports its progress here. It owns the achievement engine,
// loads the built-in definitions, merges the player's saved state from the user record, resets the
// daily quests once a day, pays claims and writes the state back into the user record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Math.h"
#include "progression/Achievement/AchievementEngine.h"

class AchievementHelper : public SingletonMono<AchievementHelper> {
public:
    // Property ids.
    static inline const std::string PLAY_SONG = "playSong";
    static inline const std::string HIT_TILE = "hitTile";
    static inline const std::string MISS_TILE = "missTile";
    static inline const std::string SONG_3_STAR = "song3Star";
    static inline const std::string SONG_3_STAR_DAILY = "song3StarDaily";
    static inline const std::string SONG_3_CROWN = "song3Crown";
    static inline const std::string SONG_3_CROWN_DAILY = "song3CrownDaily";
    static inline const std::string CONTINUE_GAME = "continueGame";
    static inline const std::string PICK_BONUS = "pickBonus";
    static inline const std::string VIEW_ADS = "viewAds";
    static inline const std::string UNLOCK_SONG = "unlockSong";
    static inline const std::string PLAY_ONLINE = "playOnlineSong";
    static inline const std::string LOGIN_FACEBOOK = "loginFacebook";
    static inline const std::string LIKE_FANPAGE = "likeFanpage";
    static inline const std::string DAILY_QUEST = "finishQuest";

    static inline const std::string TAG_DAILY = "daily";
    static inline const std::string TAG_ONCE = "once";
    static inline const std::string QUEST_CHAMPION = "questChampion";

    std::string achievementDataPath = "Database/achievement";
    std::string propertyDataPath = "Database/property";

    using Model = std::shared_ptr<Achievement::AchievementModel>;

    void Initialize();
    bool IsInitialized() const { return initialized_; }
    // Initialises once if start-up has not yet done it.
    void EnsureInitialized();

    // Adds value to the property; saveData writes the state to the user record at once.
    void LogAchievement(const std::string& achievementProperty, int value, bool saveData);
    void SaveAchievementData();
    // Pays the rewards of an unlocked achievement once; startPos is where flying diamonds start.
    void ClaimAchievement(const Model& achievement, eng::Vec3 startPos);
    void ResetAchievementsWithTag(const std::string& tag);

    float GetAchievementProgress(const std::string& id) const { return manager_.GetAchievementProgress(id); }
    std::string GetAchievementProgressString(const std::string& id) const {
        return manager_.GetAchievementProgressString(id);
    }
    std::vector<Model> GetListAchievements() const { return manager_.GetAllAchievementsData(); }
    std::vector<Model> GetListAchievements(Achievement::AchievementType type) const;
    std::vector<std::string> GetUnlockedAchievements() const;
    // False as soon as one achievement is unlocked and not claimed.
    bool IsAchievementCompletedHasClaimed() const;
    int GetPropertyValue(const std::string& id) const { return manager_.GetPropertyValue(id); }
    const Achievement::AchievementManager& Manager() const { return manager_; }


private:
    void CheckDailyAchievement();
    void CheckAllDailyAchievement();
    void OnAchievementUnlocked(Achievement::Achievement& achievement);

    Achievement::AchievementManager manager_;
    std::vector<Model> listAchievements;
    std::vector<std::shared_ptr<Achievement::PropertyModel>> listProperties;
    std::vector<Model> listDailyAchievements;
    int unlockListener_ = 0;
    bool initialized_ = false;
    bool initializing_ = false;
};
