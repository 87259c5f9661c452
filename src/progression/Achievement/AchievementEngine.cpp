/*
 * Turns changes of integer counters into achievement unlocks. A new property value is raised to
 * the operators subscribed to it; an operator that starts to hold raises its done event, the
 * achievement recounts its conditions, and when all hold it marks its record and raises the event
 * that the manager passes on. All this runs synchronously inside SetValue. Operators and
 * properties are shared between achievements. Properties must be added before the achievements
 * that refer to them, because operators are looked up when an achievement is created.
 */
#include "progression/Achievement/AchievementEngine.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace Achievement {

using eng::Log;

// ---- Property

Property::Property(std::shared_ptr<PropertyModel> data) : Data(std::move(data)) {}

Property::Property(const std::string& id, int initialValue, int value)
    : Data(std::make_shared<PropertyModel>(PropertyModel{id, initialValue, 0, ""})) {
    SetValue(value);
}

// Raises the event even when the value is unchanged, so setting a counter again still makes its
// operators judge it.
void Property::SetValue(int value) {
    Data->currentValue = value;
    OnValueChanged.Raise(*this);
}

void Property::Reset() { SetValue(Data->initValue); }

// ---- Operator

Operator::Operator(const OperatorModel* data, std::shared_ptr<Property> property) {
    // Each early return leaves expression_ empty and nothing subscribed, so the object exists but
    // no counter can complete it.
    if (!data) {
        Log::Error("Trying to initialize an Achievement Operator with null data. Skipping...");
        return;
    }
    Data = *data;
    if (!property) {
        Log::Error("Trying to initialize an Achievement Operator with a null property. Skipping...");
        return;
    }
    const std::string& e = data->expressionString;
    if (e != AchievementManager::ACTIVE_IF_EQUALS_TO && e != AchievementManager::ACTIVE_IF_GREATER_THAN &&
        e != AchievementManager::ACTIVE_IF_LESS_THAN) {
        Log::Error("Trying to initialize an Achievement Operator with an invalid expression string of " + e +
                   ". Skipping...");
        return;
    }
    expression_ = e;
    property_ = std::move(property);
    if (subscription_) property_->OnValueChanged.Remove(subscription_);
    // The callback holds a bare this, which is why the destructor must unsubscribe: the property
    // can outlive the operator. The present value is not read here; currentValue_ stays 0 until
    // the property next raises its event.
    subscription_ = property_->OnValueChanged.Add([this](Property& p) { OnPropertyValueChanged(p); });
}

Operator::~Operator() {
    if (property_ && subscription_) property_->OnValueChanged.Remove(subscription_);
}

// The solo limit counts per event, so a solo operator still accepts one done and one undone
// listener. 0 is free to mean refusal, as Event numbers its listeners from 1.
int Operator::AddListener(Event<Operator&>& event, std::function<void(Operator&)> callback) {
    if (!callback) {
        Log::Info(eng::Format("You are trying to set call back for this Operator ({0}) as null, skipping...", ID()));
        return 0;
    }
    if (IsSoloUse() && event.Count() > 0) {
        Log::Info(eng::Format("You are trying to set another call back for a Solo Operator ({0}), skipping...", ID()));
        return 0;
    }
    return event.Add(std::move(callback));
}

int Operator::SetOperatorCompleteCallBack(std::function<void(Operator&)> callback) {
    return AddListener(OnOperatorDone, std::move(callback));
}

int Operator::SetOperatorUndoneCallback(std::function<void(Operator&)> callback) {
    return AddListener(OnOperatorUndone, std::move(callback));
}

// The value is stored before any event goes out, so listeners asking for progress see the new one.
// With a target of 10, "=" holds from 10 up, ">" from 11 up and "<" up to 9.
void Operator::OnPropertyValueChanged(Property& property) {
    currentValue_ = property.Value();
    if (expression_.empty()) return;
    bool met = false;
    if (expression_ == AchievementManager::ACTIVE_IF_EQUALS_TO)
        met = currentValue_ >= Data.targetValue;  // "=" reads as "at least"
    else if (expression_ == AchievementManager::ACTIVE_IF_GREATER_THAN)
        met = currentValue_ > Data.targetValue;
    else
        met = currentValue_ < Data.targetValue;
    if (met)
        MarkDone();
    else
        MarkUndone();
}

// Acts only on the change from open to done, so a counter going from 10 to 11 with "=" and a
// target of 10 raises nothing more. The flag is set before the event because TryUnlockAchievement
// reads IsCompleted from inside it.
void Operator::MarkDone() {
    if (completed_) return;
    completed_ = true;
    OnOperatorDone.Raise(*this);
}

void Operator::MarkUndone() {
    if (!completed_) return;
    completed_ = false;
    OnOperatorUndone.Raise(*this);
}

// The operator is marked undone first; the property's reset then raises its value, and a condition
// that holds at the initial value completes again at once. The property is shared, so other
// operators on it see the reset too.
void Operator::Reset() {
    MarkUndone();
    if (property_) property_->Reset();
}

// ---- Achievement

Achievement::Achievement(std::shared_ptr<AchievementModel> data, AchievementManager* manager)
    : Data(std::move(data)), manager_(manager) {}

// Operators can live on in the manager or in other achievements, and their callbacks hold a bare
// this, so both listeners have to go. Id 0, left by a refused listener, matches nothing.
Achievement::~Achievement() {
    for (auto& m : operators_) {
        if (!m.op) continue;
        m.op->OnOperatorDone.Remove(m.doneListener);
        m.op->OnOperatorUndone.Remove(m.undoneListener);
    }
}

std::shared_ptr<Achievement> Achievement::CreateAchievement(std::shared_ptr<AchievementModel> data,
                                                            AchievementManager* manager) {
    if (!data) {
        Log::Warning("Trying to create achievement with null data, skipping...");
        return nullptr;
    }
    if (!manager) {
        Log::Warning("Trying to create achievement without manager, skipping...");
        return nullptr;
    }
    std::shared_ptr<Achievement> a(new Achievement(std::move(data), manager));
    // A record that is already unlocked gets no operators, and its progress then reads 0 and
    // "0/0".
    if (!a->Data->isUnlocked) a->Initialize();
    return a;
}

void Achievement::Initialize() {
    if (!Data) {
        Log::Warning("Trying to initialize a null achievement, skipping...");
        return;
    }
    // Conditions are stored by value, so a record always has a list; an empty one makes an
    // achievement without logic, which is what a missing list meant.
    if (Data->listConditions.empty()) {
        Log::Warning(eng::Format(
            "List condition for achievement {0} is null, achievement will be created without any logic", Data->ID));
        return;
    }
    operators_.assign(Data->listConditions.size(), Mapped{});
    // Taken from the record and not from the operators made, so a condition without an operator
    // keeps the counters from unlocking the achievement.
    conditionCount_ = static_cast<int>(Data->listConditions.size());
    completedCount_ = 0;
    for (size_t i = 0; i < Data->listConditions.size(); ++i) {
        std::shared_ptr<Operator> op = manager_->AddOperator(&Data->listConditions[i]);
        if (!op) {
            Log::Info("Can NOT find suitable operator, creating Achievement failed for " + Data->ID);
            break;
        }
        Mapped& m = operators_[i];
        m.op = op;
        m.doneListener = op->SetOperatorCompleteCallBack([this](Operator& o) { OnOperatorCompleted(o); });
        m.undoneListener = op->SetOperatorUndoneCallback([this](Operator& o) { OnOperatorUndone(o); });
    }
}

// Counts afresh on each call instead of adding one, so operators that went undone drop out. With
// two conditions and one done, 1 is not 2 and nothing happens; the second completion makes it 2
// and unlocks.
void Achievement::TryUnlockAchievement() {
    int done = 0;
    for (auto& m : operators_)
        if (m.op && m.op->IsCompleted()) ++done;
    completedCount_ = done;
    // Without conditions 0 would equal 0, so the count must be above zero.
    if (conditionCount_ > 0 && completedCount_ == conditionCount_) {
        Data->isUnlocked = true;
        OnAchievementCompleted.Raise(*this);
    }
}

void Achievement::OnOperatorCompleted(Operator&) { TryUnlockAchievement(); }

// An unlocked achievement stays unlocked when a condition stops holding; completedCount_ keeps its
// value until the next recount.
void Achievement::OnOperatorUndone(Operator&) {}

// Every condition weighs the same. With two conditions, one done and the other at 3 of 10, the
// result is 0.5 + 0.5 * 0.3 = 0.65. An open condition with target 0 adds nothing, which avoids a
// division by zero.
float Achievement::GetCurrentProgress() const {
    if (conditionCount_ <= 0) return 0.f;
    const float share = 1.f / static_cast<float>(conditionCount_);
    float progress = 0.f;
    for (auto& m : operators_) {
        if (!m.op) continue;
        if (m.op->IsCompleted())
            progress += share;
        else if (m.op->TargetValue() != 0)
            progress += share * (static_cast<float>(m.op->CurrentValue()) / static_cast<float>(m.op->TargetValue()));
    }
    return progress;
}

// Sums in long long, as int totals could overflow. The cap is on the sum: 12 of 10 and 3 of 10
// give "15/20", while 12 of 10 alone gives "10/10".
std::string Achievement::GetProgressString() const {
    long long current = 0, target = 0;
    for (auto& m : operators_) {
        if (!m.op) continue;
        current += m.op->CurrentValue();
        target += m.op->TargetValue();
    }
    current = std::min(current, target);
    return std::to_string(current) + "/" + std::to_string(target);
}

// The flags are cleared before the operators reset, because a reset can complete the conditions
// again and unlock anew; cleared afterwards, that unlock would be lost.
void Achievement::Reset() {
    if (Data->isUnlocked || Data->isClaimed) {
        Data->isUnlocked = false;
        Data->isClaimed = false;
    }
    for (auto& m : operators_)
        if (m.op) m.op->Reset();
}

// ---- AchievementManager

AchievementManager::~AchievementManager() { Clear(); }

// Callers may still hold an achievement after the maps are emptied, and its listener holds a bare
// this, so it is detached first.
void AchievementManager::Clear() {
    for (auto& [id, a] : achievements_) {
        auto it = achievementListeners_.find(id);
        if (it != achievementListeners_.end()) a->OnAchievementCompleted.Remove(it->second);
    }
    achievementListeners_.clear();
    achievements_.clear();
    achievementOrder_.clear();
    achievementsByTag_.clear();
    operators_.clear();
    operatorOrder_.clear();
    properties_.clear();
    propertyOrder_.clear();
    propertiesByTag_.clear();
}

void AchievementManager::Initialize(const std::vector<std::shared_ptr<PropertyModel>>& props,
                                    const std::vector<std::shared_ptr<AchievementModel>>& achs) {
    Clear();
    for (auto& p : props) AddAchievementProperty(p);
    for (auto& a : achs) AddAchievement(a);
}

std::shared_ptr<Property> AchievementManager::AddAchievementProperty(std::shared_ptr<PropertyModel> data) {
    if (!data) {
        Log::Warning("Trying to add new achievement property with NULL data, returning NULL");
        return nullptr;
    }
    // The first record for an ID wins; a second one is not merged, and the caller gets the
    // property of the first.
    auto it = properties_.find(data->ID);
    if (it != properties_.end()) {
        Log::Info("Trying to add new achievement property, but the collection already contains the same property: " +
                  data->ID + ", returning existed one.");
        return it->second;
    }
    auto property = std::make_shared<Property>(data);
    properties_.emplace(data->ID, property);
    propertyOrder_.push_back(data->ID);
    if (!data->tag.empty()) propertiesByTag_[data->tag].push_back(property);
    return property;
}

void AchievementManager::AddAchievement(std::shared_ptr<AchievementModel> data) {
    if (!data) {
        Log::Info("Trying to add new achievement with NULL data, skipping...");
        return;
    }
    if (achievements_.count(data->ID)) {
        Log::Info("Trying to add new achievement, but the collection already contains the same property: " + data->ID);
        return;
    }
    std::shared_ptr<Achievement> a = Achievement::CreateAchievement(data, this);
    if (!a) return;
    achievementListeners_[data->ID] = a->OnAchievementCompleted.Add([this](Achievement& done) {
        Log::Info("Achievement Completed: " + done.DisplayName());
        OnAchievementUnlocked.Raise(done);
    });
    achievements_.emplace(data->ID, a);
    achievementOrder_.push_back(data->ID);
    if (!data->tag.empty()) achievementsByTag_[data->tag].push_back(a);
}

// The ID is built from the condition, for example "kills", "=" and 10 give "kills=10", so equal
// conditions share one operator. isSoloUse is not part of it, and the flag of the first condition
// counts for all.
std::shared_ptr<Operator> AchievementManager::AddOperator(OperatorModel* data) {
    if (!data) {
        Log::Error("Trying to add new operator with NULL data, returning NULL...");
        return nullptr;
    }
    data->ID = data->propertyID + data->expressionString + std::to_string(data->targetValue);
    auto existing = operators_.find(data->ID);
    if (existing != operators_.end()) return existing->second;
    auto property = properties_.find(data->propertyID);
    if (property == properties_.end()) {
        Log::Info("Could not find property: " + data->propertyID + ", can't add operator..." + data->ID);
        return nullptr;
    }
    // An invalid expression still yields an operator here, one that no counter completes, and not
    // a null.
    auto op = std::make_shared<Operator>(data, property->second);
    operators_.emplace(data->ID, op);
    operatorOrder_.push_back(data->ID);
    return op;
}

std::shared_ptr<Achievement> AchievementManager::Find(const std::string& id) const {
    auto it = achievements_.find(id);
    return it == achievements_.end() ? nullptr : it->second;
}

std::shared_ptr<Achievement> AchievementManager::GetAchievement(const std::string& id) const {
    auto a = Find(id);
    if (!a) Log::Info("Could NOT found achievement: " + id + ", returning null...");
    return a;
}

std::shared_ptr<Property> AchievementManager::GetProperty(const std::string& id) const {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        Log::Warning("Could NOT found achievement property: " + id + ", returning null...");
        return nullptr;
    }
    return it->second;
}

// A counter may itself hold -1, so the result alone does not prove that the id is missing.
int AchievementManager::GetPropertyValue(const std::string& id) const {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        Log::Info("Trying to get value of not-existing property: " + id + " returning -1");
        return -1;
    }
    return it->second->Value();
}

void AchievementManager::IncreaseAchievementProperty(const std::string& propertyID, int value, bool) {
    auto it = properties_.find(propertyID);
    if (it == properties_.end()) {
        Log::Info("Trying to increase value of not-existing property: " + propertyID + ", skipping...");
        return;
    }
    // Counters saturate instead of wrapping past the int range.
    long long next = static_cast<long long>(it->second->Value()) + value;
    // The sum is made in long long first: 2147483647 plus 1 is brought back to 2147483647.
    next = std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    it->second->SetValue(static_cast<int>(next));
}

void AchievementManager::SetPropertyValue(const std::string& propertyID, int value) {
    auto it = properties_.find(propertyID);
    if (it == properties_.end()) {
        Log::Info("Trying to set value of not-existing property: " + propertyID + ", skipping...");
        return;
    }
    it->second->SetValue(value);
}

// The id list gives the order of adding, which the hash map does not keep. The pointers are the
// live records, not copies.
std::vector<std::shared_ptr<AchievementModel>> AchievementManager::GetAllAchievementsData() const {
    std::vector<std::shared_ptr<AchievementModel>> out;
    out.reserve(achievementOrder_.size());
    for (auto& id : achievementOrder_) out.push_back(achievements_.at(id)->Data);
    return out;
}

std::vector<std::shared_ptr<PropertyModel>> AchievementManager::GetAllPropertiesData() const {
    std::vector<std::shared_ptr<PropertyModel>> out;
    out.reserve(propertyOrder_.size());
    for (auto& id : propertyOrder_) out.push_back(properties_.at(id)->Data);
    return out;
}

std::vector<std::shared_ptr<AchievementModel>> AchievementManager::GetAllAchievementsDataWithTag(
    const std::string& tag) const {
    std::vector<std::shared_ptr<AchievementModel>> out;
    for (auto& id : achievementOrder_) {
        const auto& data = achievements_.at(id)->Data;
        // An empty tag selects the records without a tag; another tag matches as a part of the
        // text, so "dai" also finds "daily". ResetAchievementsByTag looks for the exact tag
        // instead.
        if (tag.empty() ? data->tag.empty() : data->tag.find(tag) != std::string::npos) out.push_back(data);
    }
    return out;
}

float AchievementManager::GetAchievementProgress(const std::string& id) const {
    auto a = Find(id);
    return a ? a->GetCurrentProgress() : 0.f;
}

std::string AchievementManager::GetAchievementProgressString(const std::string& id) const {
    auto a = Find(id);
    return a ? a->GetProgressString() : std::string();
}

// Sets only the flag: no event is raised and the operators are left alone.
void AchievementManager::MarkAchievementAsUnlocked(const std::string& id) {
    if (auto a = Find(id)) a->Data->isUnlocked = true;
}

void AchievementManager::MarkAchievementAsClaimed(const std::string& id) {
    if (auto a = Find(id)) a->Data->isClaimed = true;
}

// Works from the index filled when the property was added, so a tag changed in the record later is
// not noticed.
void AchievementManager::ResetPropertiesByTag(const std::string& tag) {
    auto it = propertiesByTag_.find(tag);
    if (it == propertiesByTag_.end()) return;
    for (auto& p : it->second) p->Reset();
}

// Resetting an achievement resets its counters, so achievements under other tags that use the same
// property see it change as well.
void AchievementManager::ResetAchievementsByTag(const std::string& tag) {
    auto it = achievementsByTag_.find(tag);
    if (it == achievementsByTag_.end()) return;
    for (auto& a : it->second) a->Reset();
}

}  // namespace Achievement
