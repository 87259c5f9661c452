/*
 * Holds the player's record in static memory and carries changes from the game into the local
 * save, the events and the cloud copy. Initialize starts the cloud and social services, loads the
 * record and then listens for sign-in and sign-out. Changes to the record end in
 * SaveLocalUserData, which lets one write run at a time and puts an unreadable old entry aside
 * before replacing it. Currency gains are stored at once, while a coroutine per currency moves a
 * separate shown value towards the new balance. An account sync or sign-out swaps the whole
 * record, saves it and reloads the game.
 */
#include "core/ProfileManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "online/UserLeaderboardOnlineDataModel.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "progression/AchievementHelper.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

namespace {

// Adds in 64 bits and clamps to the int range, so a huge award stops at the limit instead of
// wrapping to a negative balance: 2147483000 + 1000 gives 2147483647.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(sum);
}

void Post(EventID id) { EventDispatcher::Instance()->PostEvent(id, EventParam{}); }

// The display name the leaderboard rows carry.
std::string CloudDisplayName() {
    const CloudUser* user = FirebaseController::CurrentUser();
    // With nobody signed in, the rows carry the fixed name "Me".
    return user ? user->DisplayName : "Me";
}

}  // namespace

std::recursive_mutex& ProfileManager::LockSaving() {
    // The mutex is recursive so that a save reached again on the thread already saving passes the
    // lock and meets s_isSavingData, instead of deadlocking. Another thread waits here until the
    // write is over.
    static std::recursive_mutex lock;
    return lock;
}

// Resets the static members alone. Count-ups and the cached score row belong to the instance and
// are not touched.
void ProfileManager::ResetStaticState() {
    std::lock_guard lock(LockSaving());
    s_userData = UserDataModel{};
    s_isSavingData = false;
    s_saveAgain = false;
    s_hasPushUserDatabase = false;
    s_loadedFresh = false;
    s_unreadableBytes.reset();
    s_display = nullptr;
    s_saveFailureTold = false;
}

// ---------------------------------------------------------------------------------------------
// Start-up, load and save

void ProfileManager::Initialize() {
    // The cloud controller comes up before the record is loaded, because InitializeUserData asks
    // it at once for the current user and for a kept sign-in.
    FirebaseController::Instance()->Initialize();
    FacebookController::Instance()->Initialize();
    InitializeUserData();
    auto* bus = EventDispatcher::Instance();
    // Registered after the load, so a sign-out event posted while the record is still loading does
    // not reach OnSignOutFirebase and reset it.
    bus->RegisterListener(EventID::FirebaseSignIn, EventCallback::Of(this, &ProfileManager::OnSignInFirebase));
    bus->RegisterListener(EventID::FirebaseSignOut, EventCallback::Of(this, &ProfileManager::OnSignOutFirebase));
}

void ProfileManager::InitializeUserData() {
    LoadLocalUserData();
    if (s_hasPushUserDatabase) return;
    // Set before the branches below, so a fresh record or a postponed push also uses up the one
    // start-up push of this process. A later call still reloads the local record but pushes
    // nothing.
    s_hasPushUserDatabase = true;
    // A record made up because the entry was missing or unreadable must not replace the player's
    // cloud copy; the account sync after sign-in decides between the two.
    if (s_loadedFresh) {
        eng::Log::Info("[Profile] Fresh local record, cloud copy left as it is");
        return;
    }
    // A cloud sign-in kept from the last run comes back a moment after start; the push waits for
    // it, and is left out when that sign-in still has its account sync to go through.
    FirebaseController* cloud = FirebaseController::Instance();
    if (!FirebaseController::CurrentUser() && cloud->KeptSignInPending()) {
        cloud->AfterKeptSignIn([] {
            // The callback may run much later, so it captures no pointer and checks that both
            // singletons still exist. What gets pushed is the record as it stands at that moment,
            // not as it was at load.
            if (HasInstance() && FirebaseController::HasInstance() && FirebaseController::Instance()->CloudCopySettled())
                Instance()->PushUserDataToSever();
        });
        return;
    }
    PushUserDataToSever();
}

// The life cap of the game configuration; a configuration without one (none loaded yet) gives 15.
static int ConfiguredMaxLife() {
    int maxLife = GameManager::GameConfig().MaxLife;
    return maxLife > 0 ? maxLife : UserDataModel::kDefaultLife;
}

UserDataModel ProfileManager::NewUserData() {
    UserDataModel record;
    record.life = ConfiguredMaxLife();
    return record;
}

void ProfileManager::LoadLocalUserData() {
    bool saveNow = false;
    {
        // The lock covers replacing the record and setting the fresh and unreadable state, so a
        // save on another thread cannot write a half-loaded record. It ends with this block,
        // before the save below.
        std::lock_guard lock(LockSaving());
        eng::Log::Info("Load Local user data");
        eng::LoadResult loaded = eng::SaveStore::Load(kSaveKey, GameManager::es2Setting());
        // Assumed fresh until a record has been parsed, so the missing, unreadable and unparsable
        // cases all leave it true. InitializeUserData relies on this to protect the cloud copy.
        s_loadedFresh = true;
        if (loaded.status == eng::LoadStatus::Missing) {
            s_userData = NewUserData();
            saveNow = true;
        } else {
            bool keepAside = false;
            std::string text;
            // For an unreadable entry the text stays empty, so the parse below fails and the case
            // ends in the same fresh record as text that is no record. The difference is that
            // keepAside is already set.
            if (loaded.status == eng::LoadStatus::Unreadable) {
                eng::Log::Warning("User's data corrupted!");
                keepAside = true;
            } else {
                text = std::move(loaded.text);
            }
            auto parsed = eng::Json::FromText<UserDataModel>(text);
            if (parsed.ok()) {
                s_userData = std::move(parsed.value);
                s_loadedFresh = false;
            } else {
                // Empty text and "null" hold nothing worth keeping; any other text that is no record
                // may be the player's progress in a form this build cannot read.
                bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
                if (!parsed.null() && !blank) keepAside = true;
                s_userData = NewUserData();
            }
            if (keepAside) {
                if (auto path = eng::DataFolder::Resolve(kSaveKey)) {
                    // Reads the raw file instead of the text from the save store, so the copy
                    // holds the entry exactly as it lies on disk, even where it could not be
                    // turned into text.
                    eng::ReadResult raw = eng::AtomicFile::Read(*path);
                    if (raw.ok()) s_unreadableBytes = std::move(raw.bytes);
                }
                // A failure is not acted on here: the bytes stay in s_unreadableBytes, and
                // WriteRecord tries again before it replaces the entry.
                KeepUnreadableCopy();
            }
        }
    }
    // A missing entry is the one case saved straight away. A fresh record that replaced a damaged
    // entry stays in memory until the next save.
    if (saveNow) SaveLocalUserData();
}

// Returns true when nothing is waiting or the bytes are now on disk, and clears them then. On
// false they stay pending and the entry must not be overwritten.
bool ProfileManager::KeepUnreadableCopy() {
    if (!s_unreadableBytes) return true;
    auto target = eng::DataFolder::Resolve(kUnreadableCopyKey);
    if (!target) return false;
    // An earlier copy that holds other bytes is kept too: the newest goes to the first free name.
    std::filesystem::path path = *target;
    // Tries the plain name, then the suffixes .2 to .99. A name is free if its file is missing; a
    // file that exists but cannot be read counts as taken. If all are taken by other bytes the
    // method gives up, which blocks saving instead of losing data.
    for (int i = 2;; ++i) {
        eng::ReadResult existing = eng::AtomicFile::Read(path);
        if (existing.status == eng::ReadStatus::Missing) break;
        // The same bytes may already have been kept in an earlier run, when the entry was never
        // replaced. Finding them again ends the work without adding a duplicate file.
        if (existing.ok() && existing.bytes == *s_unreadableBytes) {
            s_unreadableBytes.reset();
            return true;
        }
        if (i > 99) return false;
        path = target->string() + "." + std::to_string(i);
    }
    if (!eng::DataFolder::EnsureParentFolders(path) || !eng::AtomicFile::Write(path, *s_unreadableBytes)) {
        eng::Log::Error("[Profile] Could not keep the unreadable user_data aside; it is not overwritten");
        return false;
    }
    eng::Log::Warning("[Profile] Unreadable user_data kept as " + path.filename().string());
    s_unreadableBytes.reset();
    return true;
}

// False means the record is not on disk: either the unreadable entry could not be copied aside, or
// both write attempts failed.
bool ProfileManager::WriteRecord() {
    // The entry that could not be read is not replaced before a copy of it is safe.
    if (!KeepUnreadableCopy()) return false;
    std::string text = eng::Json::ToText(s_userData);
    if (text.empty()) return true;
    const auto& setting = GameManager::es2Setting();
    // Every write replaces the entry atomically, so a failed one leaves the previous copy intact
    // and is simply tried once more.
    if (eng::SaveStore::Save(kSaveKey, text, setting)) return true;
    eng::Log::Error("Cant save user_data!!!");
    return eng::SaveStore::Save(kSaveKey, text, setting);
}

bool ProfileManager::SaveLocalUserData() {
    std::lock_guard lock(LockSaving());
    // Reached when a save is asked for on the thread that is already saving, as other threads are
    // held at the lock. True here means the request was taken over by the running loop, not that
    // it has been written.
    if (s_isSavingData) {
        s_saveAgain = true;
        return true;
    }
    s_isSavingData = true;
    // Clears the flag on every way out, exceptions included. If it stayed set, later saves would
    // be taken for nested ones and return without writing. It is declared after the lock, so the
    // flag is cleared while the lock is still held.
    struct Clear {
        ~Clear() { s_isSavingData = false; }
    } clear;
    bool ok = true;
    // Each pass turns the whole record into text again, so one more pass covers any number of
    // requests made during the last one. The result is that of the final pass, which holds the
    // newest data.
    do {
        s_saveAgain = false;
        eng::Log::Info("Save user data");
        ok = WriteRecord();
    } while (s_saveAgain);
    if (!ok) TellSaveFailedOnce();
    return ok;
}

void ProfileManager::TellSaveFailedOnce() {
    // Saves also run off the main thread; the notice is shown there, once per run. The next
    // change tries the save again by itself.
    eng::Dispatcher::Enqueue([] {
        if (s_saveFailureTold) return;
        UIPopUpManager* popups = UIPopUpManager::Instance();
        // The told flag is set after this check, so a failure that finds no popup manager does not
        // use up the single notice, and a later one can still show it.
        if (!popups) return;
        s_saveFailureTold = true;
        popups->CreateNotificationPopUp(ScriptLocalization::Get("SAVE_FAILED"), ScriptLocalization::Get("SAVE_FAILED_TEXT"));
    });
}

void ProfileManager::OnApplicationPause(bool paused) {
    if (!paused) SaveLocalUserData();
}

// ---------------------------------------------------------------------------------------------
// Properties

template <typename T>
void ProfileManager::StoreAndSave(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SaveLocalUserData();
}

void ProfileManager::SetLevel(int value) {
    if (s_userData.level == value) return;
    s_userData.level = value;
    Post(EventID::LevelChanged);
    SaveLocalUserData();
}

void ProfileManager::SetCoin(int value) {
    if (s_userData.coin == value) return;
    // A running count is stopped before the new balance is stored; otherwise the coroutine would
    // go on showing steps towards the old target. EndCountUp posts nothing, so the setter posts
    // the change itself.
    EndCountUp(Counted::Coin);
    s_userData.coin = value;
    Post(EventID::CoinChanged);
    SaveLocalUserData();
}

void ProfileManager::SetDiamond(int value) {
    if (s_userData.diamond == value) return;
    EndCountUp(Counted::Diamond);
    s_userData.diamond = value;
    Post(EventID::DiamondChanged);
    SaveLocalUserData();
}

void ProfileManager::SetLife(int value) {
    if (s_userData.life == value) return;
    EndCountUp(Counted::Life);
    s_userData.life = value;
    SaveLocalUserData();
    Post(EventID::LifeChanged);
}

void ProfileManager::SetExp(int value) { StoreAndSave(s_userData.currentEXP, value); }
void ProfileManager::SetName(const std::string& value) { StoreAndSave(s_userData.name, value); }
void ProfileManager::SetAvatarURL(const std::string& value) { StoreAndSave(s_userData.AvatarURL, value); }
void ProfileManager::SetWinCount(int value) { StoreAndSave(s_userData.countWin, value); }
void ProfileManager::SetLoseCount(int value) { StoreAndSave(s_userData.countLose, value); }
void ProfileManager::SetLastLifeCountdownUnixTimeStamp(const std::string& value) {
    StoreAndSave(s_userData.lastLifeCountdownUnixTimeStamp, value);
}
void ProfileManager::SetLastTimeWheelFortune(const std::string& value) {
    StoreAndSave(s_userData.lastTimeWheelFortune, value);
}
void ProfileManager::SetAchievementPropertiesValue(const std::string& value) {
    StoreAndSave(s_userData.achievementPropertiesValue, value);
}
void ProfileManager::SetAchievementUserValue(const std::string& value) {
    StoreAndSave(s_userData.achievementUserValue, value);
}
void ProfileManager::SetIsRated(bool value) { StoreAndSave(s_userData.isRated, value); }
void ProfileManager::SetCountShowRate(int value) { StoreAndSave(s_userData.CountShowRate, value); }

void ProfileManager::SetListThemesBought(std::vector<int> value) {
    s_userData.listThemesBought = std::move(value);
    SaveLocalUserData();
}

void ProfileManager::SetHighScoreMiniGame(std::map<std::string, int> value) {
    s_userData.HighScoreMiniGame = std::move(value);
    SaveLocalUserData();
}

int ProfileManager::MaxLife() const { return ConfiguredMaxLife(); }

// ---------------------------------------------------------------------------------------------
// Count-ups

int ProfileManager::Balance(Counted kind) const {
    switch (kind) {
        case Counted::Diamond: return s_userData.diamond;
        case Counted::Coin: return s_userData.coin;
        case Counted::Life: return s_userData.life;
    }
    return 0;
}

void ProfileManager::StoreBalance(Counted kind, int value) {
    switch (kind) {
        case Counted::Diamond: s_userData.diamond = value; break;
        case Counted::Coin: s_userData.coin = value; break;
        case Counted::Life: s_userData.life = value; break;
    }
}

void ProfileManager::PostBalanceChanged(Counted kind) {
    switch (kind) {
        case Counted::Diamond: Post(EventID::DiamondChanged); break;
        case Counted::Coin: Post(EventID::CoinChanged); break;
        case Counted::Life: Post(EventID::LifeChanged); break;
    }
}

// While a count runs, this is its current step. Otherwise it is the balance less what is held
// back: with 150 coins stored and 50 held, it gives 100.
int ProfileManager::ShownValue(Counted kind) const {
    auto it = counts_.find(kind);
    if (it == counts_.end()) return Balance(kind);
    return it->second.running ? it->second.shown : Balance(kind) - it->second.held;
}

int ProfileManager::ShownDiamond() const { return ShownValue(Counted::Diamond); }
int ProfileManager::ShownCoin() const { return ShownValue(Counted::Coin); }
int ProfileManager::ShownLife() const { return ShownValue(Counted::Life); }

void ProfileManager::AddDiamond(int value) { AddAnimated(Counted::Diamond, value); }
void ProfileManager::AddCoin(int value) { AddAnimated(Counted::Coin, value); }
void ProfileManager::AddLife(int value) { AddAnimated(Counted::Life, value); }
void ProfileManager::AddCoinShownLater(int value) { AddHeld(Counted::Coin, value); }
void ProfileManager::AddDiamondShownLater(int value) { AddHeld(Counted::Diamond, value); }
void ProfileManager::RevealCoin(int value) { Reveal(Counted::Coin, value); }
void ProfileManager::RevealDiamond(int value) { Reveal(Counted::Diamond, value); }

void ProfileManager::PlayGainSound(Counted kind) {
    switch (kind) {
        case Counted::Diamond: SoundManager::Instance()->PlaySound(SoundManager::DIAMOND); break;
        case Counted::Coin: SoundManager::Instance()->PlaySound(SoundManager::COIN); break;
        case Counted::Life: SoundManager::Instance()->PlaySound(SoundManager::LIFE); break;
    }
}

// Handles gains and costs: a negative value counts down and plays no sound. The held part stays
// out of the target, so it is not revealed early. With 100 stored, 20 held and 30 added, 130 is
// saved and the shown value goes from 80 to 110.
void ProfileManager::AddAnimated(Counted kind, int value) {
    if (value == 0) return;
    if (value > 0) PlayGainSound(kind);
    CountUp& count = counts_[kind];
    // The amount is the player's as soon as it is given: stored and saved now, so that another
    // count, a purchase or quitting mid-count can neither lose it nor spend it twice.
    int from = ShownValue(kind);
    int target = SaturatingAdd(Balance(kind), value);
    StoreBalance(kind, target);
    SaveLocalUserData();
    CountTowards(kind, from, target - count.held);
}

// Raises balance and held amount together, so the shown value does not move and a running count
// keeps its target. Zero and negative amounts are ignored.
void ProfileManager::AddHeld(Counted kind, int value) {
    if (value <= 0) return;
    CountUp& count = counts_[kind];
    StoreBalance(kind, SaturatingAdd(Balance(kind), value));
    count.held = SaturatingAdd(count.held, value);
    SaveLocalUserData();
}

void ProfileManager::Reveal(Counted kind, int value) {
    CountUp& count = counts_[kind];
    // No more than the held amount can be revealed, so a repeated or too large call shows nothing
    // twice. With 150 stored and 50 held, revealing 80 is cut to 50 and counts from 100 to 150.
    // The balance itself is not touched, so no save is needed.
    value = std::min(value, count.held);
    if (value <= 0) return;
    PlayGainSound(kind);
    int from = ShownValue(kind);
    count.held -= value;
    CountTowards(kind, from, Balance(kind) - count.held);
}

void ProfileManager::CountTowards(Counted kind, int from, int target) {
    CountUp& count = counts_[kind];
    // A count already running turns towards the new balance from the value it shows.
    long long distance = static_cast<long long>(target) - from;
    // Aims at about 30 steps for coins and 20 for the others. Coins from 100 to 400 move by 300 /
    // 30 = 10, diamonds from 50 to 10 by -2. The floor of 1 matters: a fall of 7 would otherwise
    // give a step of 0, and the loop in RunCountUp would never arrive.
    long long step = std::max<long long>(1, std::llabs(distance) / (kind == Counted::Coin ? 30 : 20));
    count.shown = from;
    count.target = target;
    count.step = static_cast<int>(std::min<long long>(step, std::numeric_limits<int>::max())) * (distance < 0 ? -1 : 1);
    // One coroutine per kind. If it is already running, the new target and step set above are
    // picked up on its next pass; a second one would move the same value twice as fast.
    if (!count.running) {
        count.running = true;
        count.taskId = StartCoroutine(RunCountUp(kind));
    }
}

eng::Task ProfileManager::RunCountUp(Counted kind) {
    for (;;) {
        // Fetched again on each pass, because CountTowards may have changed target and step during
        // the wait.
        CountUp& count = counts_[kind];
        // The test depends on direction because a step need not land on the target. From 0 to 100
        // coins the step is 3, so the loop ends after 34 steps with shown at 102.
        bool shortOfTarget = count.step > 0 ? count.shown < count.target : count.shown > count.target;
        if (!shortOfTarget) break;
        count.shown = SaturatingAdd(count.shown, count.step);
        // Life has no method in CurrencyDisplay, so its steps are not shown; its listeners hear of
        // the change at the end. The finder may be unset or return null, and the count then goes
        // on without a display.
        if (kind != Counted::Life && s_display) {
            if (CurrencyDisplay* display = s_display()) {
                if (kind == Counted::Diamond) display->ShowDiamond(count.shown);
                else display->ShowCoin(count.shown);
            }
        }
        co_await eng::WaitSeconds(0.01f);
    }
    // Cleared before the event, so a listener that asks for the shown value gets the balance less
    // the held part, not the last step.
    counts_[kind].running = false;
    PostBalanceChanged(kind);
}

void ProfileManager::EndCountUp(Counted kind) {
    auto it = counts_.find(kind);
    if (it == counts_.end() || !it->second.running) return;
    it->second.running = false;
    StopCoroutine(it->second.taskId);
}

// ---------------------------------------------------------------------------------------------
// Experience

std::vector<int> ProfileManager::AddExpForUser(int expAdd) {
    std::vector<int> levels;
    if (expAdd > 0) {
        ConfigUserLevelItem row = GameManager::Instance()->GetConfigUserByLevel(Level());
        s_userData.currentEXP = SaturatingAdd(s_userData.currentEXP, expAdd);
        // A row that asks for no experience would climb for ever: it ends the climb.
        while (row.ExpNeedtoNextLevel > 0 && s_userData.currentEXP >= row.ExpNeedtoNextLevel &&
               Level() < std::numeric_limits<int>::max()) {
            // Taken off before SetLevel, which saves: the written record then pairs the new level
            // with the experience left over, and a quit here cannot pay for the same level twice.
            s_userData.currentEXP -= row.ExpNeedtoNextLevel;
            SetLevel(Level() + 1);
            // The next level has its own requirement, so the row is read again before the loop
            // tests it.
            row = GameManager::Instance()->GetConfigUserByLevel(Level());
            levels.push_back(Level());
        }
        SaveLocalUserData();
    }
    Post(EventID::ExpChanged);
    return levels;
}

// ---------------------------------------------------------------------------------------------
// Songs

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// A level song is owned by level alone, and the mixed type by level or purchase. Any other type,
// premium included, needs its name in the bought list.
bool ProfileManager::IsOwnSong(const SongDataModel& song) const {
    switch (song.Type) {
        case SongDataModel::TypeLevel: return Level() >= song.LvToUnlock;
        case SongDataModel::TypeLevelOrBought:
            return Level() >= song.LvToUnlock || Holds(s_userData.listSongBought, song.Name);
        default: return Holds(s_userData.listSongBought, song.Name);
    }
}

bool ProfileManager::BoughtSong(const SongDataModel& song) {
    if (song.Type != SongDataModel::TypePremium) return false;
    // Diamonds are tried first, and coins when there is no diamond price or it cannot be paid. A
    // price of zero or less means not for sale in that currency. At 50 diamonds or 2000 coins, a
    // player with 30 diamonds and 2500 coins pays in coins and keeps 500.
    if (song.DiamondToUnlock > 0 && Diamond() >= song.DiamondToUnlock) {
        // Added before the payment, because AddDiamond saves: song and price then reach the disk
        // in the same write. The coin branch keeps the same order.
        s_userData.listSongBought.push_back(song.Name);
        AddDiamond(-song.DiamondToUnlock);
    } else if (song.CoinToUnlock > 0 && Coin() >= song.CoinToUnlock) {
        s_userData.listSongBought.push_back(song.Name);
        AddCoin(-song.CoinToUnlock);
    } else {
        return false;
    }
    AchievementHelper::Instance()->LogAchievement(AchievementHelper::UNLOCK_SONG, 1, true);
    return true;
}

void ProfileManager::UnlockSong(const SongDataModel& song) {
    // Keeps the name from being listed twice and skips a needless save.
    if (Holds(s_userData.listSongBought, song.Name)) return;
    s_userData.listSongBought.push_back(song.Name);
    // Unlocked by a watched video: the reward must outlive a quit before the next save.
    SaveLocalUserData();
}

bool ProfileManager::IsFavoriteSong(const SongDataModel& song) const {
    return Holds(s_userData.listSongFavorite, song.Name);
}

// Works as a switch: a song already in the list is removed. Returns true when the song is a
// favourite afterwards.
bool ProfileManager::AddSongFavorite(const SongDataModel& song) {
    auto& list = s_userData.listSongFavorite;
    auto it = std::find(list.begin(), list.end(), song.Name);
    bool added = it == list.end();
    if (added) list.push_back(song.Name);
    else list.erase(it);
    SaveLocalUserData();
    return added;
}

void ProfileManager::UpdateSongScore(const SongItemModel& song) {
    auto& rows = s_userData.listHightScore;
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const SongItemModel& r) { return r.itemName == song.itemName; });
    // The whole row is replaced with no comparison of results, so a lower score overwrites a
    // higher one; the caller decides whether the new row is worth keeping.
    if (it != rows.end()) *it = song;
    else rows.push_back(song);
    SaveLocalUserData();
}

// ---------------------------------------------------------------------------------------------
// Leaderboard rows and the cloud

UserScore& ProfileManager::GetUserScore() {
    if (!userScore_) userScore_.emplace();
    userScore_->Id = FacebookController::Instance()->UserID();
    userScore_->Name = CloudDisplayName();
    userScore_->Level = Level();
    userScore_->Crown = HighScoreManager::GetTotalCrown();
    userScore_->Star = HighScoreManager::GetTotalStar();
    return *userScore_;
}

UserLeaderboardOnlineDataModel ProfileManager::GetUserOnlineScore() const {
    UserLeaderboardOnlineDataModel row;
    row.UserID = FacebookController::Instance()->UserID();
    row.Level = Level();
    row.Win = WinCount();
    row.Lose = LoseCount();
    row.Name = CloudDisplayName();
    return row;
}

void ProfileManager::PushUserDataToSever() {
    // Without a signed-in user nothing is sent, and the push is not queued for later.
    if (!FirebaseController::CurrentUser()) return;
    std::string text = eng::Json::ToText(s_userData);
    eng::Log::Info("PushUserData");
    FirebaseController::Instance()->SaveUserData(text);
}

void ProfileManager::SyncData(UserDataModel userData) {
    s_userData = std::move(userData);
    // Counts of the replaced record must stop, or their coroutines would go on showing its amounts
    // and post changes for it.
    for (auto& [kind, count] : counts_) {
        if (count.running) StopCoroutine(count.taskId);
        count.running = false;
    }
    // Saved before the reload, so anything that reads the local entry during the reload finds the
    // new record.
    SaveLocalUserData();
    eng::Log::Info("Reload game");
    GameManager::Instance()->ReloadGame();
}

void ProfileManager::ResetUserDatabase() { SyncData(NewUserData()); }

void ProfileManager::OnSignInFirebase(const EventParam&) { eng::Log::Info("success sign in firebase"); }

// Signing out replaces the local record with a new one, which SyncData saves over the old. Nothing
// on this path pushes the empty record to the cloud.
void ProfileManager::OnSignOutFirebase(const EventParam&) { ResetUserDatabase(); }

}  // namespace Velmoor::Tambrel
