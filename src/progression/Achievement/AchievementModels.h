#pragma once
// The records of the achievement engine. The same records describe the built-in definition tables
// and the state saved in the user record, so their field names are their JSON keys.
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace Achievement {

struct PropertyModel {
    std::string ID;
    int initValue = 0;
    int currentValue = 0;
    std::string tag;

    void Copy(const PropertyModel& other) { *this = other; }
};
TAMBREL_JSON_RECORD(PropertyModel, ID, initValue, currentValue, tag)

struct PropertyModelList {
    std::vector<PropertyModel> listProperties;
};
TAMBREL_JSON_RECORD(PropertyModelList, listProperties)

struct OperatorModel {
    std::string ID;
    std::string propertyID;
    std::string expressionString;
    int targetValue = 0;
    bool isSoloUse = false;
};
TAMBREL_JSON_RECORD(OperatorModel, ID, propertyID, expressionString, targetValue, isSoloUse)

struct AchievementRewardModel {
    std::string type;
    int value = 0;
};
TAMBREL_JSON_RECORD(AchievementRewardModel, type, value)

struct AchievementModel {
    std::string ID;
    std::string AchievementListID;
    std::vector<OperatorModel> listConditions;
    std::string title;
    std::string description;
    std::string icon;
    std::vector<AchievementRewardModel> listReward;
    bool isActive = false;
    bool isHidden = false;
    bool isClaimed = false;
    bool isUnlocked = false;
    std::string tag;

    // Takes the saved state over; the presentation fields stay those of the definition.
    void Copy(const AchievementModel& saved) {
        ID = saved.ID;
        listConditions = saved.listConditions;
        listReward = saved.listReward;
        isActive = saved.isActive;
        isHidden = saved.isHidden;
        isClaimed = saved.isClaimed;
        isUnlocked = saved.isUnlocked;
    }
};
TAMBREL_JSON_RECORD(AchievementModel, ID, AchievementListID, listConditions, title, description, icon, listReward,
                    isActive, isHidden, isClaimed, isUnlocked, tag)

struct AchievementModelList {
    std::vector<AchievementModel> listAchievements;
};
TAMBREL_JSON_RECORD(AchievementModelList, listAchievements)

enum class AchievementType { RepeatDaily = 0, RepeatWeekly = 1, RepeatMonthly = 2, RepeatCustom = 3, Once = 4 };

}  // namespace Achievement
