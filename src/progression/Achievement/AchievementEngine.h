/*
 * Declares an event list and the layers built on it: an operator listens to one property, an
 * achievement to its operators, and the manager to its achievements while it keeps the lookup
 * maps. Callbacks hold bare this pointers, so each class that subscribes keeps the listener ids
 * and unsubscribes before it dies, and operators, achievements and the manager cannot be copied.
 * There is no locking, so calls on one manager and its objects must not overlap between threads.
 */
#pragma once
// A small engine of named integer counters (properties), conditions on them (operators) and
// achievements that unlock when all their conditions hold. It knows nothing of the game and only
// logs on bad data; the records it is given are shared with the caller, who saves them.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "progression/Achievement/AchievementModels.h"

namespace Achievement {

class Property;
class Operator;
class Achievement;
class AchievementManager;

// Listeners of one event. The list is copied before the call, so a listener may add or remove
// listeners (its own included) while the event runs.
template <typename... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    // Ids start at 1 and are not reused, so holders can keep 0 for "no listener".
    int Add(Fn fn) {
        listeners_.emplace_back(++lastId_, std::make_shared<Fn>(std::move(fn)));
        return lastId_;
    }
    // An unknown id, 0 included, is ignored.
    void Remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    size_t Count() const { return listeners_.size(); }
    // A listener added during the call waits for the next Raise, while Contains skips one that was
    // removed meanwhile. The Event itself must stay alive until the loop ends, since Contains
    // reads the live list.
    void Raise(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, fn] : copy)
            if (Contains(id)) (*fn)(args...);
    }

private:
    bool Contains(int id) const {
        for (auto& l : listeners_)
            if (l.first == id) return true;
        return false;
    }
    // The shared pointer keeps a listener's closure alive in the copy while it removes itself.
    std::vector<std::pair<int, std::shared_ptr<Fn>>> listeners_;
    int lastId_ = 0;
};

// A counter kept in a shared PropertyModel, with a change event. Data must not be null: the
// accessors read through it.
class Property {
public:
    explicit Property(std::shared_ptr<PropertyModel> data);
    Property(const std::string& id, int initialValue, int value);

    std::shared_ptr<PropertyModel> Data;
    Event<Property&> OnValueChanged;

    int Value() const { return Data->currentValue; }
    void SetValue(int value);
    const std::string& ID() const { return Data->ID; }
    // The manager files a property under the ID it had when added, so a renamed one is still found
    // under the old ID.
    void SetID(const std::string& id) { Data->ID = id; }
    int InitialValue() const { return Data->initValue; }
    // Takes effect at the next Reset; the current value stays.
    void SetInitialValue(int value) { Data->initValue = value; }
    void Reset();
};

// One condition on one property. It copies its record but shares the property, and follows it from
// the first value raised after construction.
class Operator {
public:
    Operator(const OperatorModel* data, std::shared_ptr<Property> property);
    ~Operator();
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    OperatorModel Data;
    Event<Operator&> OnOperatorDone;
    Event<Operator&> OnOperatorUndone;

    const std::shared_ptr<Property>& GetProperty() const { return property_; }
    int CurrentValue() const { return currentValue_; }
    bool IsCompleted() const { return completed_; }
    int TargetValue() const { return Data.targetValue; }
    const std::string& PropertyID() const { return Data.propertyID; }
    const std::string& Expression() const { return expression_; }
    const std::string& ID() const { return Data.ID; }
    bool IsSoloUse() const { return Data.isSoloUse; }

    // Give the listener's id (for removal), or 0 when refused.
    int SetOperatorCompleteCallBack(std::function<void(Operator&)> callback);
    int SetOperatorUndoneCallback(std::function<void(Operator&)> callback);
    void OnPropertyValueChanged(Property& property);
    void MarkDone();
    void MarkUndone();
    void Reset();

private:
    int AddListener(Event<Operator&>& event, std::function<void(Operator&)> callback);

    std::shared_ptr<Property> property_;
    std::string expression_;  // empty when the operator could not be made: it never completes
    int subscription_ = 0;
    int currentValue_ = 0;
    bool completed_ = false;
};

// Made through CreateAchievement only. It holds shared pointers to its operators, so they stay
// alive with it even after the manager empties its maps.
class Achievement {
public:
    static std::shared_ptr<Achievement> CreateAchievement(std::shared_ptr<AchievementModel> data,
                                                         AchievementManager* manager);
    ~Achievement();
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    std::shared_ptr<AchievementModel> Data;
    Event<Achievement&> OnAchievementCompleted;

    void Initialize();
    void TryUnlockAchievement();
    void OnOperatorCompleted(Operator& op);
    void OnOperatorUndone(Operator& op);
    float GetCurrentProgress() const;
    std::string GetProgressString() const;
    void Reset();

    const std::string& DisplayName() const { return Data->title; }
    const std::string& ID() const { return Data->ID; }
    const std::string& Description() const { return Data->description; }
    bool IsUnlocked() const { return Data->isUnlocked; }
    bool IsActive() const { return Data->isActive; }
    bool IsHidden() const { return Data->isHidden; }
    // As of the last TryUnlockAchievement; an operator that went undone since is still counted.
    int NumOperatorCompleted() const { return completedCount_; }

private:
    Achievement(std::shared_ptr<AchievementModel> data, AchievementManager* manager);

    // The listener ids are kept so that the destructor can take this achievement off an operator
    // others still use.
    struct Mapped {
        std::shared_ptr<Operator> op;
        int doneListener = 0;
        int undoneListener = 0;
    };
    // Not owned; Initialize asks it for operators, so it must be alive then.
    AchievementManager* manager_;
    // By condition index; a condition whose operator could not be made has none.
    std::vector<Mapped> operators_;
    int conditionCount_ = 0;
    int completedCount_ = 0;
};

// Keeps properties, operators and achievements in maps by id, each with a list of ids beside it
// for the order of adding. A map and its list must change together, as the getters look up each
// listed id with at(), which throws on a missing one.
class AchievementManager {
public:
    // The accepted texts of expressionString; they also go into the operator's ID.
    static inline const std::string ACTIVE_IF_EQUALS_TO = "=";
    static inline const std::string ACTIVE_IF_GREATER_THAN = ">";
    static inline const std::string ACTIVE_IF_LESS_THAN = "<";

    AchievementManager() = default;
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    Event<Achievement&> OnAchievementUnlocked;

    // Drops the objects held so far and builds them anew; listeners of OnAchievementUnlocked stay
    // attached.
    void Initialize(const std::vector<std::shared_ptr<PropertyModel>>& props,
                    const std::vector<std::shared_ptr<AchievementModel>>& achs);
    std::shared_ptr<Property> AddAchievementProperty(std::shared_ptr<PropertyModel> data);
    void AddAchievement(std::shared_ptr<AchievementModel> data);
    // Takes a non-const record because the generated ID is written back into it.
    std::shared_ptr<Operator> AddOperator(OperatorModel* data);

    std::shared_ptr<Achievement> GetAchievement(const std::string& id) const;
    std::shared_ptr<Property> GetProperty(const std::string& id) const;
    int GetPropertyValue(const std::string& id) const;
    void IncreaseAchievementProperty(const std::string& propertyID, int value, bool noCallback = false);
    void SetPropertyValue(const std::string& propertyID, int value);

    std::vector<std::shared_ptr<AchievementModel>> GetAllAchievementsData() const;
    std::vector<std::shared_ptr<PropertyModel>> GetAllPropertiesData() const;
    std::vector<std::shared_ptr<AchievementModel>> GetAllAchievementsDataWithTag(const std::string& tag) const;

    float GetAchievementProgress(const std::string& id) const;
    // Empty for an id that is not present.
    std::string GetAchievementProgressString(const std::string& id) const;
    void MarkAchievementAsUnlocked(const std::string& id);
    void MarkAchievementAsClaimed(const std::string& id);
    void ResetPropertiesByTag(const std::string& tag);
    void ResetAchievementsByTag(const std::string& tag);
    std::vector<std::shared_ptr<AchievementModel>> CheckAllAchievements() const { return {}; }

    // Live maps, not copies: Initialize empties and refills them, so do not call it while
    // iterating.
    const std::unordered_map<std::string, std::shared_ptr<Achievement>>& Achievements() const { return achievements_; }
    const std::unordered_map<std::string, std::shared_ptr<Operator>>& Operators() const { return operators_; }
    const std::unordered_map<std::string, std::shared_ptr<Property>>& Properties() const { return properties_; }

private:
    void Clear();
    std::shared_ptr<Achievement> Find(const std::string& id) const;

    std::unordered_map<std::string, std::shared_ptr<Achievement>> achievements_;
    std::vector<std::string> achievementOrder_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Achievement>>> achievementsByTag_;
    // Listener id by achievement id, needed by Clear to detach from achievements that outlive the
    // maps.
    std::unordered_map<std::string, int> achievementListeners_;
    std::unordered_map<std::string, std::shared_ptr<Operator>> operators_;
    std::vector<std::string> operatorOrder_;
    std::unordered_map<std::string, std::shared_ptr<Property>> properties_;
    std::vector<std::string> propertyOrder_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Property>>> propertiesByTag_;
};

}  // namespace Achievement
