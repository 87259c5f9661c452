#pragma once
// A fresh profile for each test: a temp data folder, an engine on a manual clock, the game
// configuration of the shipped content (15 lives, 600 s a life) and a small level table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../platform/engine/EngineTestSupport.h"
#include "core/EventDispatcher.h"
#include "core/LifeManager.h"
#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Json.h"
#include "platform/storage/SaveStore.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "songs/SoundManager.h"

namespace profile_test {

using namespace Velmoor::Tambrel;

inline GameConfigDataModel Config(int maxLife = 15, int secondsPerLife = 600) {
    GameConfigDataModel c;
    c.MaxLife = maxLife;
    c.SecondsPerLife = secondsPerLife;
    return c;
}

// Levels 1..3 need 100, 200 and 300 experience; later levels take the fallback row.
inline std::vector<ConfigUserLevelItem> Levels() {
    return {{1, 100, 10, 1, 1, {}}, {2, 200, 20, 2, 1, {}}, {3, 300, 30, 3, 1, {}}};
}

// Sets the lives of the game configuration; nothing makes it the configuration of no lives
// (as before any is loaded).
inline void UseConfig(std::optional<GameConfigDataModel> config) {
    GameConfigDataModel& current = GameManager::GameConfig();
    current.MaxLife = config ? config->MaxLife : 0;
    current.SecondsPerLife = config ? config->SecondsPerLife : 0;
}

inline void UseLevels(std::vector<ConfigUserLevelItem> levels) {
    GameManager::Instance()->SetConfigUserLevelItems(std::move(levels));
}

// Keeps the game configuration of the process as it was before the test.
struct KeepGameConfig {
    GameConfigDataModel saved = GameManager::GameConfig();
    ~KeepGameConfig() { GameManager::GameConfig() = saved; }
};

// The record as it is stored now, or nothing when the entry is missing or unreadable.
inline std::optional<UserDataModel> Stored() {
    auto loaded = eng::SaveStore::Load(ProfileManager::kSaveKey, GameManager::es2Setting());
    if (!loaded.ok()) return std::nullopt;
    auto parsed = eng::Json::FromText<UserDataModel>(loaded.text);
    if (!parsed.ok()) return std::nullopt;
    return parsed.value;
}

inline void ResetProcessState() {
    ProfileManager::ResetStaticState();
    SoundManager::ResetForTests();
    eng::AudioService::Reset();
    FirebaseController::SetCurrentUser(std::nullopt);
    FacebookController::SetUserID("");
}

// Writes every event of the profile, in order, into a list.
class EventJournal : public eng::Component {
public:
    std::vector<std::string> events;
    // Called inside each post, before the journal line is written.
    std::function<void(EventID)> onEvent;

    void OnEnable() override {
        for (EventID id : kIds)
            EventDispatcher::Instance()->RegisterListener(id, EventCallback::Lambda([this, id](const EventParam&) {
                if (onEvent) onEvent(id);
                events.push_back(EventIDName(id));
            }));
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : events) n += e == name;
        return n;
    }

private:
    static constexpr EventID kIds[] = {EventID::LevelChanged, EventID::CoinChanged, EventID::DiamondChanged,
                                       EventID::LifeChanged, EventID::ExpChanged};
};

class ProfileFixture : public ::testing::Test, public EngineFixtureBase {
protected:
    KeepGameConfig keepConfig;
    eng::ScopedDataFolder folder;

    ProfileFixture() {
        ResetProcessState();
        UseConfig(Config());
        UseLevels(Levels());
    }
    ~ProfileFixture() override { ResetProcessState(); }

    ProfileManager* profile() { return ProfileManager::Instance(); }
    // Effects played so far by event path.
    int Played(const std::string& path) {
        int n = 0;
        for (auto& r : eng::AudioService::Null()->RecordsOf(eng::AudioRecord::Kind::OneShot)) n += r.path == path;
        return n;
    }
    UserDataModel& record() { return ProfileManager::GetUserDataModel(); }
    EventJournal* Journal() {
        if (!journal_) journal_ = eng::GameObject::Create("Journal")->AddComponent<EventJournal>();
        return journal_;
    }

private:
    EventJournal* journal_ = nullptr;
};

}  // namespace profile_test
