#pragma once
// The player's profile: the one user record of the process, its encrypted local save, and every
// change made to it (currencies, experience, songs, best results, cloud push and account sync).
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "platform/engine/Task.h"
#include "core/SingletonMono.h"
#include "core/UserDataModel.h"
#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

struct UserLeaderboardOnlineDataModel;

// What a count-up shows while it runs. The top bar is the one implementation; it is looked up on
// every step, so a destroyed top bar is simply skipped.
class CurrencyDisplay {
public:
    virtual ~CurrencyDisplay() = default;
    virtual void ShowDiamond(int value) = 0;
    virtual void ShowCoin(int value) = 0;
};

class ProfileManager : public SingletonMono<ProfileManager> {
public:
    // Key of the record in the encrypted save store.
    static constexpr const char* kSaveKey = "user_data";
    // Where an entry that could not be read is kept before anything overwrites it.
    static constexpr const char* kUnreadableCopyKey = "user_data.unreadable";

    // Start-up: cloud and social wrappers, the local record, the sign-in listeners.
    void Initialize();
    // Loads the local record, then pushes it to the cloud copy once per process unless it is a
    // fresh record that replaced a missing or unreadable entry.
    void InitializeUserData();
    void LoadLocalUserData();
    // Writes the record. A save asked for while one runs is written again when it ends. False
    // when the store refused the text twice.
    bool SaveLocalUserData();

    // The record. Replacing it saves nothing; the caller saves.
    static UserDataModel& GetUserDataModel() { return s_userData; }
    static void SetUserDataModel(UserDataModel record) { s_userData = std::move(record); }
    // A new record: level 1, lives at MaxLife (15 while no configuration is loaded).
    static UserDataModel NewUserData();
    // True when the record in memory is a fresh one that replaced a missing or unreadable entry
    // at the last load.
    static bool LoadedFreshRecord() { return s_loadedFresh; }

    // Properties over the record. A setter acting on change does nothing for an equal value.
    int Level() const { return s_userData.level; }
    void SetLevel(int value);  // stores, posts LevelChanged, saves
    int Coin() const { return s_userData.coin; }
    void SetCoin(int value);  // stores, posts CoinChanged, saves
    int Diamond() const { return s_userData.diamond; }
    void SetDiamond(int value);  // stores, posts DiamondChanged, saves
    int Life() const { return s_userData.life; }
    void SetLife(int value);  // stores, saves, posts LifeChanged
    int Exp() const { return s_userData.currentEXP; }
    void SetExp(int value);
    const std::string& Name() const { return s_userData.name; }
    void SetName(const std::string& value);
    const std::string& AvatarURL() const { return s_userData.AvatarURL; }
    void SetAvatarURL(const std::string& value);
    int WinCount() const { return s_userData.countWin; }
    void SetWinCount(int value);
    int LoseCount() const { return s_userData.countLose; }
    void SetLoseCount(int value);
    const std::string& LastLifeCountdownUnixTimeStamp() const { return s_userData.lastLifeCountdownUnixTimeStamp; }
    void SetLastLifeCountdownUnixTimeStamp(const std::string& value);
    const std::string& LastTimeWheelFortune() const { return s_userData.lastTimeWheelFortune; }
    void SetLastTimeWheelFortune(const std::string& value);
    const std::string& AchievementPropertiesValue() const { return s_userData.achievementPropertiesValue; }
    void SetAchievementPropertiesValue(const std::string& value);
    const std::string& AchievementUserValue() const { return s_userData.achievementUserValue; }
    void SetAchievementUserValue(const std::string& value);
    bool IsRated() const { return s_userData.isRated; }
    void SetIsRated(bool value);
    int CountShowRate() const { return s_userData.CountShowRate; }
    void SetCountShowRate(int value);
    const std::vector<int>& ListThemesBought() const { return s_userData.listThemesBought; }
    // Always stores and saves: a list changed in place and given back is still written.
    void SetListThemesBought(std::vector<int> value);
    const std::map<std::string, int>& HighScoreMiniGame() const { return s_userData.HighScoreMiniGame; }
    void SetHighScoreMiniGame(std::map<std::string, int> value);
    // The life cap of the game configuration.
    int MaxLife() const;

    // Animated changes: the amount reaches the record (and the save) at once; only the shown value
    // counts up, and the change event is posted when the count ends.
    void AddDiamond(int value);
    void AddCoin(int value);
    // An award stored and saved now whose count-up waits: what the bar shows stays behind by the
    // amount until the matching Reveal (a fly-in that lands, a popup that is taken).
    void AddCoinShownLater(int value);
    void AddDiamondShownLater(int value);
    void RevealCoin(int value);
    void RevealDiamond(int value);
    void AddLife(int value);
    // The value a count-up currently shows, or the balance when none runs.
    int ShownDiamond() const;
    int ShownCoin() const;
    int ShownLife() const;
    static void SetCurrencyDisplay(std::function<CurrencyDisplay*()> finder) { s_display = std::move(finder); }

    // Adds experience and climbs levels; returns the levels reached, in order.
    std::vector<int> AddExpForUser(int expAdd);

    bool IsOwnSong(const SongDataModel& song) const;
    bool BoughtSong(const SongDataModel& song);
    void UnlockSong(const SongDataModel& song);
    bool IsFavoriteSong(const SongDataModel& song) const;
    bool AddSongFavorite(const SongDataModel& song);
    // Replaces the row of the same song (by its itemName) or appends it; saves.
    void UpdateSongScore(const SongItemModel& song);

    UserScore& GetUserScore();
    UserLeaderboardOnlineDataModel GetUserOnlineScore() const;

    void PushUserDataToSever();
    // Makes userData the record, saves it and reloads the game.
    void SyncData(UserDataModel userData);
    void ResetUserDatabase();
    void OnSignInFirebase(const EventParam&);
    void OnSignOutFirebase(const EventParam&);

    void OnApplicationPause(bool paused) override;

    // Clears the process-wide state (tests start each case from nothing).
    static void ResetStaticState();

private:
    enum class Counted { Diamond, Coin, Life };
    struct CountUp {
        bool running = false;
        int taskId = 0;
        int shown = 0;
        int target = 0;
        int step = 1;
        int held = 0;  // stored, not yet shown
    };

    void AddAnimated(Counted kind, int value);
    void AddHeld(Counted kind, int value);
    void Reveal(Counted kind, int value);
    void CountTowards(Counted kind, int from, int target);
    void PlayGainSound(Counted kind);
    eng::Task RunCountUp(Counted kind);
    void EndCountUp(Counted kind);
    int Balance(Counted kind) const;
    void StoreBalance(Counted kind, int value);
    void PostBalanceChanged(Counted kind);
    int ShownValue(Counted kind) const;

    bool WriteRecord();
    bool KeepUnreadableCopy();
    template <typename T>
    void StoreAndSave(T& field, const T& value);

    static inline UserDataModel s_userData{};
    static std::recursive_mutex& LockSaving();
    static inline bool s_isSavingData = false;
    static inline bool s_saveAgain = false;
    static inline bool s_hasPushUserDatabase = false;
    static inline bool s_loadedFresh = false;
    // Bytes of an unreadable entry not yet copied aside; no save overwrites the entry until they are.
    static inline std::optional<std::string> s_unreadableBytes;
    static inline std::function<CurrencyDisplay*()> s_display;
    static inline std::atomic<bool> s_saveFailureTold{false};
    static void TellSaveFailedOnce();

    std::map<Counted, CountUp> counts_;
    std::optional<UserScore> userScore_;
};

}  // namespace Velmoor::Tambrel
