/*
 * Joins the achievement engine to the saved profile. Initialize merges the definition resources
 * with the saved records, builds the engine, replays the saved counters so that unlocks are worked
 * out, and then handles the change of day. After that, progress comes in through LogAchievement,
 * unlocks come back through the manager's event, and ClaimAchievement pays the rewards. The
 * records in the lists are shared with the engine, so a flag set there shows here at once.
 */
#include "progression/AchievementHelper.h"

#include <unordered_map>

#include "core/DateText.h"
#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/ProfileManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Json.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/Resources.h"

using namespace Velmoor::Tambrel;
using Achievement::AchievementModel;
using Achievement::AchievementModelList;
using Achievement::PropertyModel;
using Achievement::PropertyModelList;

namespace {

// Empty text and a parsed null give an empty value without a log line; unreadable text gives one
// with a warning, so a damaged save does not stop the start.
template <typename T>
T ReadList(const std::string& text, const char* what) {
    if (text.empty()) return T{};
    auto result = eng::Json::FromText<T>(text);
    if (!result.ok()) {
        if (!result.null()) eng::Log::Warning(std::string("[AchievementHelper] ") + what + " cannot be read, taken as empty: " + result.error);
        return T{};
    }
    return std::move(result.value);
}

template <typename T>
T ReadResource(const std::string& path, const char* what) {
    auto text = eng::Resources::LoadText(path);
    if (!text) {
        eng::Log::Error("[AchievementHelper] missing resource " + path);
        return T{};
    }
    return ReadList<T>(*text, what);
}

}  // namespace

// The initializing_ flag keeps a call that arrives while Initialize runs from starting it a second
// time.
void AchievementHelper::EnsureInitialized() {
    // Progress reported before start-up reached this manager still counts.
    if (!initialized_ && !initializing_) Initialize();
}

void AchievementHelper::Initialize() {
    initializing_ = true;
    ProfileManager* profile = ProfileManager::Instance();

    // 1. Definitions, with the saved state of each one that was saved.
    auto definitions = ReadResource<AchievementModelList>(achievementDataPath, "achievement definitions");
    if (profile->AchievementUserValue().empty())
        profile->SetAchievementUserValue(eng::Json::ToText(AchievementModelList{}));
    auto saved = ReadList<AchievementModelList>(profile->AchievementUserValue(), "saved achievements");
    // Points into saved.listAchievements, which must not change while the map is in use. With
    // duplicate ids the first is kept.
    std::unordered_map<std::string, const AchievementModel*> savedById;
    for (const auto& s : saved.listAchievements) savedById.emplace(s.ID, &s);
    listAchievements.clear();
    for (auto& def : definitions.listAchievements) {
        auto model = std::make_shared<AchievementModel>(std::move(def));
        auto it = savedById.find(model->ID);
        // Conditions, rewards and flags come from the save, title and icon from the definition.
        // Saved records without a definition are dropped.
        if (it != savedById.end()) model->Copy(*it->second);
        // Unlocking is worked out again from the counters.
        model->isUnlocked = false;
        // With the flag cleared, CreateAchievement also gives the record its operators; an
        // unlocked one would get none.
        listAchievements.push_back(std::move(model));
    }

    // 2. Property definitions.
    auto properties = ReadResource<PropertyModelList>(propertyDataPath, "achievement properties");
    listProperties.clear();
    for (auto& p : properties.listProperties) listProperties.push_back(std::make_shared<PropertyModel>(std::move(p)));

    // 3. The engine, then the saved counters.
    if (unlockListener_) manager_.OnAchievementUnlocked.Remove(unlockListener_);
    unlockListener_ = 0;
    manager_.Initialize(listProperties, listAchievements);
    if (!profile->AchievementPropertiesValue().empty() && !profile->AchievementUserValue().empty()) {
        auto savedProps = ReadList<PropertyModelList>(profile->AchievementPropertiesValue(), "saved achievement counters");
        std::unordered_map<std::string, int> values;
        for (const auto& p : savedProps.listProperties) values.emplace(p.ID, p.currentValue);
        // Setting a value makes the operators judge it, even at 0. A counter missing from the save
        // gets 0 and not its initValue.
        for (const auto& p : listProperties) {
            auto it = values.find(p->ID);
            manager_.SetPropertyValue(p->ID, it == values.end() ? 0 : it->second);
        }
        PropertyModelList out;
        for (const auto& p : manager_.GetAllPropertiesData()) out.listProperties.push_back(*p);
        profile->SetAchievementPropertiesValue(eng::Json::ToText(out));
    }
    unlockListener_ = manager_.OnAchievementUnlocked.Add([this](Achievement::Achievement& a) { OnAchievementUnlocked(a); });
    // Both flags change before the daily steps, since those can reach LogAchievement and through
    // it EnsureInitialized, which must not start over.
    initialized_ = true;
    initializing_ = false;

    // 4. and 5.
    CheckDailyAchievement();
    listDailyAchievements = manager_.GetAllAchievementsDataWithTag(TAG_DAILY);
    CheckAllDailyAchievement();
}

// Yesterday's stored date gives 1 and resets, today's gives 0 and does not. With the clock set
// back the stored date is kept, so the next reset waits until the clock has passed that day.
void AchievementHelper::CheckDailyAchievement() {
    const eng::DateTime now = eng::Time::clock().LocalNow();
    const std::string stored = eng::Prefs::GetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS);
    bool reset = stored.empty();
    if (!reset) {
        auto last = DateText::Read(stored);
        // An unreadable date counts as another day; a clock set back is not a new day.
        reset = !last || DateText::DaysBetween(*last, now) > 0;
    }
    if (!reset) return;
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_ACHIEVEMENTS, DateText::Write(now));
    ResetAchievementsWithTag(TAG_DAILY);
}

void AchievementHelper::ResetAchievementsWithTag(const std::string& tag) { manager_.ResetAchievementsByTag(tag); }

// One open daily record other than QUEST_CHAMPION ends the check without logging. The tag is
// compared in full because the list was gathered by partial match. With no such record at all, any
// stays false and nothing is logged.
void AchievementHelper::CheckAllDailyAchievement() {
    bool any = false;
    for (const auto& a : listDailyAchievements) {
        if (a->tag != TAG_DAILY || a->ID == QUEST_CHAMPION) continue;
        if (!a->isUnlocked) return;
        any = true;
    }
    if (any) LogAchievement(DAILY_QUEST, 1, false);
}

void AchievementHelper::OnAchievementUnlocked(Achievement::Achievement&) { CheckAllDailyAchievement(); }

// Operators and unlocks run inside the increase, so the save that follows already contains their
// effects. With saveData false the change stays in memory until a later save.
void AchievementHelper::LogAchievement(const std::string& achievementProperty, int value, bool saveData) {
    EnsureInitialized();
    manager_.IncreaseAchievementProperty(achievementProperty, value, false);
    if (saveData) SaveAchievementData();
}

void AchievementHelper::SaveAchievementData() {
    EnsureInitialized();
    ProfileManager* profile = ProfileManager::Instance();
    PropertyModelList props;
    for (const auto& p : manager_.GetAllPropertiesData()) props.listProperties.push_back(*p);
    profile->SetAchievementPropertiesValue(eng::Json::ToText(props));
    AchievementModelList achs;
    for (const auto& a : manager_.GetAllAchievementsData()) achs.listAchievements.push_back(*a);
    profile->SetAchievementUserValue(eng::Json::ToText(achs));
}

void AchievementHelper::ClaimAchievement(const Model& achievement, eng::Vec3) {
    EnsureInitialized();
    // A null, already claimed or still locked record is turned away, so a repeated call pays
    // nothing.
    if (!achievement || achievement->isClaimed || !achievement->isUnlocked) return;
    manager_.MarkAchievementAsClaimed(achievement->ID);
    // The claim flag and the reward reach the disk in one save of the user record: a kill right
    // after the claim neither loses the reward nor lets it be claimed again.
    UserDataModel& record = ProfileManager::GetUserDataModel();
    // Built after the claimed flag is set and before the rewards, so a save made while paying
    // stores the claim too.
    PropertyModelList props;
    for (const auto& p : manager_.GetAllPropertiesData()) props.listProperties.push_back(*p);
    record.achievementPropertiesValue = eng::Json::ToText(props);
    AchievementModelList achs;
    for (const auto& a : manager_.GetAllAchievementsData()) achs.listAchievements.push_back(*a);
    record.achievementUserValue = eng::Json::ToText(achs);
    bool paid = false;
    for (const auto& reward : achievement->listReward) {
        eng::Log::Info("[AchievementHelper] reward " + reward.type);
        if (reward.value <= 0) continue;
        // Types match by partial text, with diamond tested first; a type with neither word pays
        // nothing.
        if (reward.type.find("diamond") != std::string::npos) {
            ProfileManager::Instance()->AddDiamond(reward.value);
            paid = true;
        } else if (reward.type.find("life") != std::string::npos) {
            ProfileManager::Instance()->AddLife(reward.value);
            paid = true;
        }
    }
    // With a payment the saving is left to AddDiamond or AddLife; without one it has to be done
    // here.
    if (!paid) ProfileManager::Instance()->SaveLocalUserData();
    EventDispatcher::Instance()->PostEvent(EventID::AchievementTaked);
}

// Weekly, monthly and custom types all give the records without a tag. Nothing is loaded here, so
// before Initialize the list is empty.
std::vector<AchievementHelper::Model> AchievementHelper::GetListAchievements(Achievement::AchievementType type) const {
    switch (type) {
        case Achievement::AchievementType::RepeatDaily: return manager_.GetAllAchievementsDataWithTag(TAG_DAILY);
        case Achievement::AchievementType::Once: return manager_.GetAllAchievementsDataWithTag(TAG_ONCE);
        default: return manager_.GetAllAchievementsDataWithTag("");
    }
}

std::vector<std::string> AchievementHelper::GetUnlockedAchievements() const {
    std::vector<std::string> ids;
    for (const auto& a : manager_.GetAllAchievementsData())
        if (a->isUnlocked) ids.push_back(a->ID);
    return ids;
}

// Also true when nothing is unlocked.
bool AchievementHelper::IsAchievementCompletedHasClaimed() const {
    for (const auto& a : manager_.GetAllAchievementsData())
        if (a->isUnlocked && !a->isClaimed) return false;
    return true;
}
