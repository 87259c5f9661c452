#include "services/FirebaseController.h"

#include <curl/curl.h>
#include <openssl/rand.h>

#include <cctype>

#include <nlohmann/json.hpp>

#include "core/EventDispatcher.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/host/Network.h"
#include "platform/sdk/OnlineServices.h"
#include "platform/storage/Json.h"
#include "platform/storage/SaveStore.h"
#include "online/UserLeaderboardOnlineDataModel.h"
#include "progression/AchievementHelper.h"
#include "services/FacebookController.h"
#include "services/UIFacebook.h"

namespace Velmoor::Tambrel {

namespace {

eng::RealtimeDatabase& Db() { return eng::OnlineServices::Database(); }
void Post(EventID id, const EventParam& p = {}) { EventDispatcher::Instance()->PostEvent(id, p); }
std::string SocialId() { return FacebookController::Instance()->UserID(); }

// This install's own id, made once (the feedback node's key).
std::string DeviceId() {
    auto r = eng::SaveStore::Load("device_id");
    if (r.ok() && !r.text.empty()) return r.text;
    unsigned char raw[12];
    RAND_bytes(raw, sizeof raw);
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char c : raw) {
        id.push_back(hex[c >> 4]);
        id.push_back(hex[c & 15]);
    }
    eng::SaveStore::Save("device_id", id);
    return id;
}

// The cloud user that the authentication holds across runs, in the encrypted store: its id, and
// whether the player's record was reconciled with its cloud copy after that sign-in.
const char* const KeptCloudUserKey = "cloud_user";

struct KeptCloudUser {
    std::string uid;
    bool settled = false;
};

std::optional<KeptCloudUser> LoadKeptCloudUser() {
    auto r = eng::SaveStore::Load(KeptCloudUserKey);
    if (!r.ok()) return std::nullopt;
    auto j = nlohmann::json::parse(r.text, nullptr, false);
    if (!j.is_object() || !j.contains("uid") || !j["uid"].is_string() || j["uid"].get<std::string>().empty())
        return std::nullopt;
    return KeptCloudUser{j["uid"].get<std::string>(), j.contains("settled") && j["settled"] == true};
}

}  // namespace

void FirebaseController::Init(std::function<void()> initSuccess, std::function<void()> initFailure) {
    if (initSuccess) initSuccess_.push_back(std::move(initSuccess));
    if (initFailure) initFailed_.push_back(std::move(initFailure));
    eng::Log::Info("Firebase init");
    if (!keptRead_) {
        keptRead_ = true;
        if (LoadKeptCloudUser()) resume_ = Resume::Waiting;
    }
    if (isInit_) return;
    if (CloudNeedsNetwork() && !eng::Network::IsReachable()) {
        // Offline at start the cloud stays off for the whole run; nothing tries again later.
        eng::Log::Info("No network connected");
        auto failed = std::move(initFailed_);
        initFailed_.clear();
        if (!failed.empty()) initSuccess_.clear();
        for (auto& f : failed) f();
        KeptSignInUnavailable();
        return;
    }
    if (isIniting_) return;
    isIniting_ = true;
    // The services need no dependency check: they are ready once the main thread takes the step.
    eng::Dispatcher::Enqueue([ref = eng::Ref<FirebaseController>(this)] {
        if (auto* self = ref.Get()) self->ReadyStep();
    });
}

// The cloud is reached over the device's network only on the shared server elsewhere: the embedded
// cloud and a server on this machine answer without one.
bool FirebaseController::CloudNeedsNetwork() {
    const std::string& url = eng::OnlineServices::ServerUrl();
    if (url.empty()) return false;
    std::string host;
    if (CURLU* u = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK)
            host = part;
        curl_free(part);
        curl_url_cleanup(u);
    }
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !(host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0);
}

void FirebaseController::ReadyStep() {
    isIniting_ = false;
    SafeUseFirebase = true;
    auto* bus = EventDispatcher::Instance();
    bus->RegisterListener(EventID::FacebookSingIn, EventCallback::Of(this, &FirebaseController::OnFacebookSignIn));
    bus->RegisterListener(EventID::FacebookSignOut, EventCallback::Of(this, &FirebaseController::OnFacebookSignOut));
    bus->RegisterListener(EventID::FirebaseSignIn, EventCallback::Of(this, &FirebaseController::OnSignIn));
    bus->RegisterListener(EventID::GetFriendsList, EventCallback::Of(this, &FirebaseController::GetFriendsList));
    bus->RegisterListener(EventID::GetUserDatabaseFailure,
                          EventCallback::Of(this, &FirebaseController::OnGetUserDatabaseFailure));
    isInit_ = true;
    eng::Log::Info("init success");
    if (!initSuccess_.empty()) {
        eng::Log::Info("Post event init success: " + std::to_string(initSuccess_.size()));
        auto pending = std::move(initSuccess_);
        initSuccess_.clear();
        initFailed_.clear();
        for (auto& f : pending) f();
    }
    InitializeRemoteConfig();
    ResumeKeptSignIn();
}

void FirebaseController::AfterKeptSignIn(std::function<void()> f) {
    if (!f) return;
    if (KeptSignInPending()) afterResume_.push_back(std::move(f));
    else f();
}

void FirebaseController::FinishResume(bool done) {
    resume_ = done ? Resume::Done : Resume::None;
    auto pending = std::move(afterResume_);
    afterResume_.clear();
    for (auto& f : pending) f();
}

void FirebaseController::KeptSignInUnavailable() {
    if (resume_ == Resume::Waiting) FinishResume(false);
}

void FirebaseController::ResumeKeptSignIn() {
    if (!isInit_ || resume_ == Resume::Running || resume_ == Resume::Done) return;
    eng::SocialProvider& social = eng::OnlineServices::Social();
    if (!social.IsInitialized()) return;
    if (!social.IsLoggedIn() || CurrentUser()) {
        FinishResume(true);
        return;
    }
    resume_ = Resume::Running;
    const std::string uid = social.UserId();
    const auto kept = LoadKeptCloudUser();
    const bool settled = kept && kept->uid == uid && kept->settled;
    const int serial = signInSerial_;
    eng::Log::Info("Cloud sign-in kept from an earlier run");
    eng::OnlineServices::Auth().SignInWithToken(
        social.AccessToken(), [ref = eng::Ref<FirebaseController>(this), uid, settled, serial](eng::CloudSignInStatus status,
                                                                                               const std::string& error) {
            auto* self = ref.Get();
            if (!self) return;
            // A sign-in or sign-out of the player since then has the last word.
            if (serial != self->signInSerial_) {
                self->FinishResume(true);
                return;
            }
            const eng::CloudUserInfo* user = eng::OnlineServices::Auth().CurrentUser();
            if (status == eng::CloudSignInStatus::Completed && user && user->UserId == uid) {
                s_currentUser = CloudUser{user->UserId, user->DisplayName};
                eng::Log::Info("User signed in again: " + user->DisplayName + " (" + user->UserId + ")");
                if (!settled) {
                    // The last run ended before the record and the cloud copy were reconciled.
                    self->KeepCloudUser(uid, false);
                    Post(EventID::FirebaseSignIn);
                }
            } else {
                eng::OnlineServices::Auth().SignOut();
                s_currentUser.reset();
                eng::Log::Error("The cloud sign-in kept from the last run failed" + (error.empty() ? "" : ": " + error) +
                                "; the cloud stays signed out until the next sign-in");
            }
            self->FinishResume(true);
        });
}

void FirebaseController::KeepCloudUser(const std::string& uid, bool settled) {
    if (uid.empty()) return;
    if (!eng::SaveStore::Save(KeptCloudUserKey, nlohmann::json{{"uid", uid}, {"settled", settled}}.dump()))
        eng::Log::Error("The cloud sign-in could not be kept for the next start");
}

void FirebaseController::ForgetCloudUser() { eng::SaveStore::DeleteKey(KeptCloudUserKey); }

void FirebaseController::MarkCloudCopySettled() {
    if (const CloudUser* user = CurrentUser()) KeepCloudUser(user->UserId, true);
}

bool FirebaseController::CloudCopySettled() const {
    const CloudUser* user = CurrentUser();
    auto kept = LoadKeptCloudUser();
    return user && kept && kept->uid == user->UserId && kept->settled;
}

void FirebaseController::OnSignOut() {
    eng::Dispatcher::Enqueue([] { Post(EventID::FirebaseSignOut); });
}

void FirebaseController::OnFacebookSignIn(const EventParam&) {
    ++signInSerial_;
    eng::CloudAuth& auth = eng::OnlineServices::Auth();
    eng::Log::Info("HandleFacebookAccessToken");
    eng::Log::Info(auth.CurrentUser() ? " User is signed in" : " User is signed out");
    auth.SignInWithToken(FacebookController::Instance()->IsLogged() ? eng::OnlineServices::Social().AccessToken() : "",
                         [](eng::CloudSignInStatus status, const std::string& error) {
                             if (status == eng::CloudSignInStatus::Cancelled) {
                                 eng::Log::Error("SignInWithCredentialAsync was canceled.");
                                 Post(EventID::GetUserDatabaseFailure);
                                 return;
                             }
                             const eng::CloudUserInfo* user = eng::OnlineServices::Auth().CurrentUser();
                             if (status == eng::CloudSignInStatus::Faulted || !user) {
                                 eng::Log::Error("SignInWithCredentialAsync encountered an error: " + error);
                                 Post(EventID::GetUserDatabaseFailure);
                                 return;
                             }
                             s_currentUser = CloudUser{user->UserId, user->DisplayName};
                             KeepCloudUser(user->UserId, false);
                             eng::Log::Info("User signed in successfully: " + user->DisplayName + " (" + user->UserId + ")");
                             Post(EventID::FirebaseSignIn);
                             AchievementHelper::Instance()->LogAchievement(AchievementHelper::LOGIN_FACEBOOK, 1, false);
                         });
}

void FirebaseController::OnFacebookSignOut(const EventParam&) {
    ++signInSerial_;
    eng::Dispatcher::Enqueue([] {
        ForgetCloudUser();
        eng::OnlineServices::Auth().SignOut();
        s_currentUser.reset();
        Post(EventID::FirebaseSignOut);
    });
}

// A failed cloud side signs the cloud user out as well, without the local reset a sign-out
// brings, so nothing is written under a half-finished sign-in.
void FirebaseController::OnGetUserDatabaseFailure(const EventParam&) {
    ++signInSerial_;
    ForgetCloudUser();
    eng::OnlineServices::Auth().SignOut();
    s_currentUser.reset();
}

void FirebaseController::OnSignIn(const EventParam&) {
    IsGetDataFailed = false;
    eng::Log::Info("firbases controller: OnSignIn ");
    eng::Ref<FirebaseController> ref(this);
    LoadingScreen::Instance()->OnLoadingScreen(
        [ref] {
            if (auto* self = ref.Get()) self->IsGetDataFailed = false;
        },
        [ref] {
            if (auto* self = ref.Get()) self->GetUserDataFailed();
        },
        true);
    const std::string id = SocialId();
    eng::Log::Info("[FirebaseDatabase] Get User Databse");
    eng::Log::Info("[FirebaseDatabase] Get User Databse: " + id);
    const int read = ++readSerial_;
    Db().Get("User/" + id, [ref, read](const eng::DbResult& r) {
        if (auto* self = ref.Get()) self->HandleGetUserDatabase(read, r);
    });
}

void FirebaseController::HandleGetUserDatabase(int read, const eng::DbResult& r) {
    eng::Log::Info("[FirebaseDatabase] HandleGetUserDatabase!");
    // A cancelled read, or one that a newer sign-in replaced, is dropped whatever it brought.
    if (IsGetDataFailed || read != readSerial_) {
        eng::Log::Info("Timeout, not get this data!");
        return;
    }
    if (r.status == eng::DbStatus::Faulted) {
        eng::Log::Error("[FirebaseDatabase] FirebaseDatabase: Can't get user database: " + r.error);
        Post(EventID::GetUserDatabaseFailure);
        return;
    }
    if (r.status != eng::DbStatus::Completed) {
        eng::Log::Error("[FirebaseDatabase] Case: Unknow!");
        Post(EventID::GetUserDatabaseFailure);
        return;
    }
    if (!r.snapshot.exists) {
        if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
        eng::Log::Info("[FirebaseDatabase] Data not exist, create new data");
        CreateUserDatabase();
        return;
    }
    eng::Log::Info("User Databse in Firebase: " + r.snapshot.rawJson);
    StartCoroutine(ShowAccountSyncLater(r.snapshot.rawJson));
}

eng::Task FirebaseController::ShowAccountSyncLater(std::string raw) {
    co_await eng::WaitRealSeconds(0.5f);
    if (IsGetDataFailed) co_return;
    UIFacebook::OpenAccountSync(raw);
}

void FirebaseController::GetUserDataFailed() {
    eng::Log::Info("GetUserDataFailed");
    IsGetDataFailed = true;
    ForgetCloudUser();
    eng::OnlineServices::Auth().SignOut();
    s_currentUser.reset();
    eng::Dispatcher::Enqueue([] { Post(EventID::GetUserDatabaseFailure); });
}

void FirebaseController::CreateUserDatabase() {
    UserDataModel record = ProfileManager::GetUserDataModel();
    if (const CloudUser* user = CurrentUser()) record.name = user->DisplayName;
    record.ID = SocialId();
    SaveUserData(eng::Json::ToText(record));
    MarkCloudCopySettled();
    ProfileManager::Instance()->SyncData(record);
}

void FirebaseController::SaveUserData(const std::string& data, std::function<void(bool)> done) {
    savedUserData_.push_back(data);
    const std::string id = SocialId();
    eng::Log::Info("Current User" + id);
    if (id.empty()) {
        eng::Log::Error("Invalid user id!");
        if (done) eng::Dispatcher::Enqueue([done] { done(false); });
        return;
    }
    Db().Set("User/" + id, data, [done](const eng::DbResult& r) {
        if (r.status == eng::DbStatus::Completed) eng::Log::Info("task.IsCompleted");
        else eng::Log::Error("FirebaseDatabase: Can't save user database: " + r.error);
        if (done) done(r.status == eng::DbStatus::Completed);
    });
}

void FirebaseController::GetLeaderboard() {
    // The own row goes up with the read, so a cloud sign-in still coming back is waited for.
    if (KeptSignInPending()) {
        AfterKeptSignIn([ref = eng::Ref<FirebaseController>(this)] {
            if (auto* self = ref.Get()) self->GetLeaderboard();
        });
        return;
    }
    FacebookController::Instance()->GetFriendsPlayingThisGame();
    if (!isInit_) {
        eng::Dispatcher::Enqueue([] {
            if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
            Post(EventID::GetLeaderboardTotal);
        });
        return;
    }
    const std::string id = SocialId();
    if (CurrentUser() && !id.empty())
        Db().Set("Leaders/" + id, eng::Json::ToText(ProfileManager::Instance()->GetUserScore()), [](const eng::DbResult& r) {
            if (r.status == eng::DbStatus::Completed) eng::Log::Info("add score completed");
            else eng::Log::Error("FirebaseDatabase: Can't get user score: " + r.error);
        });
    Db().GetOrderedByChildShared("Leaders", "Crown", [](const eng::DbResult& r, std::shared_ptr<const eng::DbSnapshot> rows) {
        if (r.status != eng::DbStatus::Completed || !rows) {
            // The reader falls back to its cached board instead of waiting for its time-out.
            eng::Log::Error("Get faulted: " + r.error);
            Post(EventID::GetLeaderboardTotal);
            return;
        }
        // Also without rows: the reader then shows its cached board at once rather than after the
        // overlay's time-out.
        Post(EventID::GetLeaderboardTotal, std::move(rows));
    });
}

void FirebaseController::GetLeaderboardOnline() {
    if (KeptSignInPending()) {
        AfterKeptSignIn([ref = eng::Ref<FirebaseController>(this)] {
            if (auto* self = ref.Get()) self->GetLeaderboardOnline();
        });
        return;
    }
    if (!isInit_) {
        if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen(false, false);
        Post(EventID::GetLeaderboardOnline);
        return;
    }
    SaveLeaderboardOnline();
    Db().GetOrderedByChildShared("LeadersOnline", "Win", [](const eng::DbResult& r, std::shared_ptr<const eng::DbSnapshot> rows) {
        if (r.status != eng::DbStatus::Completed || !rows) {
            eng::Log::Error("Get faulted: " + r.error);
            Post(EventID::GetLeaderboardOnline);
            return;
        }
        if (rows->ChildrenCount() == 0) return;
        Post(EventID::GetLeaderboardOnline, std::move(rows));
    });
}

void FirebaseController::SaveLeaderboardOnline(std::function<void(bool ok)> done) {
    const std::string id = SocialId();
    if (!isInit_ || !CurrentUser() || id.empty()) {
        if (done) done(false);
        return;
    }
    Db().Set("LeadersOnline/" + id, eng::Json::ToText(ProfileManager::Instance()->GetUserOnlineScore()),
             [done](const eng::DbResult& r) {
                 if (r.status == eng::DbStatus::Completed) eng::Log::Info("Add User online score completed");
                 else eng::Log::Error("FirebaseDatabase: Can't save user online score: " + r.error);
                 if (done) done(r.status == eng::DbStatus::Completed);
             });
}

void FirebaseController::GetFriendsList(const EventParam& sender) { Post(EventID::GetLeaderboardFriends, sender); }

void FirebaseController::SendFeedback(const std::string& content) {
    if (!SafeUseFirebase || !isInit_) return;
    Db().Set(FEEDBACK + "/" + DeviceId(), content, [](const eng::DbResult& r) {
        if (r.status != eng::DbStatus::Completed) eng::Log::Error("Feedback not sent: " + r.error);
    });
}

void FirebaseController::SaveSongRecord(int songId) {
    if (songId <= 0 || !isInit_) return;
    eng::Log::Info("save song record" + std::to_string(songId));
    // One atomic step on the database, so two devices counting at once lose no play.
    Db().Increment("SongRecord/" + std::to_string(songId), [](const eng::DbResult& r) {
        if (r.status != eng::DbStatus::Completed) eng::Log::Error("Task IsFaulted " + r.error);
    });
}

void FirebaseController::GetSongChartData(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess) {
    if (isInit_) ReadSongChart(std::move(onGetDataSuccess));
    else StartCoroutine(WaitForStart(std::move(onGetDataSuccess)));
}

eng::Task FirebaseController::WaitForStart(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess) {
    float waited = 0;
    while (!isInit_ && waited < maxTimeRequest) {
        co_await eng::WaitFrame();
        waited += eng::Time::deltaTime();
    }
    if (isInit_) ReadSongChart(std::move(onGetDataSuccess));
}

void FirebaseController::ReadSongChart(std::function<void(const eng::DbSnapshot&)> onGetDataSuccess) {
    Db().Get("SongChart", [onGetDataSuccess](const eng::DbResult& r) {
        if (r.status != eng::DbStatus::Completed) {
            eng::Log::Error("Get Song Chart error: " + r.error);
            return;
        }
        eng::Log::Info("Get SongChart success");
        if (onGetDataSuccess) onGetDataSuccess(r.snapshot);
    });
}

}  // namespace Velmoor::Tambrel
