#pragma once
// The cloud wrapper: its start, the cloud sign-in that follows the social login, and the
// database share (the user record's cloud copy and the account sync, the leaderboard rows,
// feedback, song play counts). The database is the embedded SQLite file alone, or the shared
// server's with --server-url. Payloads of the leaderboard events are
// std::shared_ptr<const eng::DbSnapshot> (rows in the database order, shared so that a big board
// is never copied on the main thread); GetLeaderboardFriends and GetFriendsList carry
// std::vector<std::string>.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/SingletonMono.h"
#include "platform/engine/Task.h"
#include "platform/sdk/RealtimeDatabase.h"
#include "platform/sdk/RemoteConfig.h"

namespace Velmoor::Tambrel {

struct CloudUser {
    std::string UserId;
    std::string DisplayName;
};

class FirebaseController : public SingletonMono<FirebaseController> {
public:
    static inline const std::string FEEDBACK = "feedback";
    float maxTimeRequest = 10;

    void Initialize() { Init(nullptr, nullptr); }
    void Init(std::function<void()> initSuccess, std::function<void()> initFailure);
    bool IsInitialized() const { return isInit_; }
    // The remote values have been read and applied in this run (also after a failed fetch).
    static inline bool IsLoadConfigCompleted = false;
    // The cloud analytics user property that carries the A/B segment.
    static inline const std::string AB_SEGMENT = "absegment";
    static inline bool SafeUseFirebase = false;
    // The player cancelled the user-record read of the current sign-in.
    bool IsGetDataFailed = false;

    // ---- A cloud sign-in kept from an earlier run ----
    // The cloud user of the last run is signed in again at start, without the sign-in road, once
    // the cloud and the social login are both ready (the social login calls ResumeKeptSignIn). A
    // cloud user whose record was never reconciled with its cloud copy (the run ended before the
    // account sync) goes through the record read and the account sync again.
    bool KeptSignInPending() const { return resume_ == Resume::Waiting || resume_ == Resume::Running; }
    // Runs `f` once the kept sign-in is back or given up; at once when none is pending.
    void AfterKeptSignIn(std::function<void()> f);
    void ResumeKeptSignIn();
    // The social login could not start in this run: nothing waits for the kept sign-in any longer
    // (it stays kept for a later try).
    void KeptSignInUnavailable();
    // The player's record and the cloud copy agree now (the first copy, or the account sync's choice).
    void MarkCloudCopySettled();
    bool CloudCopySettled() const;

    // The signed-in cloud user, or null.
    static const CloudUser* CurrentUser() { return s_currentUser ? &*s_currentUser : nullptr; }
    // For tests and the developer panel.
    static void SetCurrentUser(std::optional<CloudUser> user) { s_currentUser = std::move(user); }

    // ---- Remote configuration (FirebaseRemoteConfig.cpp) ----
    // Gives the defaults (from the current remote record) and starts the one fetch of the run.
    void InitializeRemoteConfig();
    void FetchDataAsync();
    // Where the values come from: the shared server's route, else the content server's file.
    static std::string RemoteConfigUrl();
    eng::RemoteConfig& RemoteConfigValues();
    // Sets the cloud analytics user property "absegment" once the cloud is usable, testing once a
    // second (game time) and giving up after ten tests.
    void SetABSegment(const std::string& segmentValue);

    // Writes the JSON text as the player's user record; `done` (optional) hears whether the
    // write was stored.
    void SaveUserData(const std::string& data, std::function<void(bool ok)> done = nullptr);
    // The texts given to SaveUserData, oldest first (the developer panel shows the last).
    const std::vector<std::string>& SavedUserData() const { return savedUserData_; }

    void OnSignIn(const EventParam&);
    void GetUserDataFailed();
    void GetLeaderboard();
    void GetLeaderboardOnline();
    // Uploads the player's online record ("LeadersOnline"/<social id>) while signed in.
    void SaveLeaderboardOnline(std::function<void(bool ok)> done = nullptr);
    void GetFriendsList(const EventParam& sender);
    void SendFeedback(const std::string& content);
    void SaveSongRecord(int songId);
    void GetSongChartData(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess);
    void OnSignOut();

private:
    static bool CloudNeedsNetwork();
    void ReadyStep();
    static void KeepCloudUser(const std::string& uid, bool settled);
    static void ForgetCloudUser();
    void FinishResume(bool done);
    void ApplyRemoteConfig(eng::RemoteFetchStatus status);
    eng::Task SetABSegmentTask(std::string segment);
    void OnFacebookSignIn(const EventParam&);
    void OnFacebookSignOut(const EventParam&);
    void OnGetUserDatabaseFailure(const EventParam&);
    void HandleGetUserDatabase(int read, const eng::DbResult& result);
    void CreateUserDatabase();
    void ReadSongChart(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess);
    eng::Task ShowAccountSyncLater(std::string raw);
    eng::Task WaitForStart(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess);

    static inline std::optional<CloudUser> s_currentUser;
    bool isInit_ = false;
    bool isIniting_ = false;
    std::vector<std::function<void()>> initSuccess_, initFailed_;
    int readSerial_ = 0;
    std::vector<std::string> savedUserData_;
    std::unique_ptr<eng::RemoteConfig> remoteConfig_;
    bool remoteConfigStarted_ = false;
    enum class Resume { None, Waiting, Running, Done };
    Resume resume_ = Resume::None;
    bool keptRead_ = false;
    // Counts the sign-ins and sign-outs of the run; a resume overtaken by one of them is dropped.
    int signInSerial_ = 0;
    std::vector<std::function<void()>> afterResume_;
};

}  // namespace Velmoor::Tambrel
