#include "online/BattleAutoRun.h"

#include <map>
#include <memory>

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneIDs.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CounterGame.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/ResultGameOnlineController.h"
#include "platform/sdk/OnlineServices.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/host/Network.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

namespace {

// Plays for the given time after the game's own countdown, then reports and ends the game.
class BattleReporter : public eng::Component {
public:
    float playSeconds = 30;

    void Update() override {
        if (reported_) return;
        // The others as last seen: one may finish and leave before this one reports.
        auto& room = PhotonNetworkHelper::Network();
        for (const auto& p : room.PlayerList())
            if (p.actorNumber != room.LocalActorNumber())
                seen_[p.actorNumber] = {p.nickname, eng::rooms::PropInt(p.props, PhotonNetworkHelper::PLAYER_SCORE).value_or(-1)};
        elapsed_ += eng::Time::deltaTime();
        // The gameplay's start countdown takes about 8 s before the first tile.
        if (elapsed_ < playSeconds + 8) return;
        reported_ = true;
        const int score = CounterGame::GetValue(KeyCounter::Score);
        OnlineSceneController::PublishPlayer(score, true);
        auto& net = PhotonNetworkHelper::Network();
        std::string line = "battle room=" + (net.CurrentRoom() ? net.CurrentRoom()->name : std::string("none"));
        SongPtr song = GameManager::CurrentSong();
        line += " song=" + std::to_string(song ? song->ID : 0);
        line += " players=" + std::to_string(OnlineSceneController::isFakeBot ? 1 : static_cast<int>(seen_.size()) + 1);
        line += " score=" + std::to_string(score) + " opponents=";
        bool first = true;
        if (OnlineSceneController::isFakeBot) {
            for (auto& bot : OnlineSceneController::BotList) {
                line += (first ? "" : ",") + bot->Name + "(bot):" + std::to_string(bot->Score());
                first = false;
            }
        } else {
            for (const auto& [actor, other] : seen_) {
                line += (first ? "" : ",") + other.first + ":" + std::to_string(other.second);
                first = false;
            }
        }
        line_ = line;
        // The player stops: the next tile goes by unplayed, the game is lost and the online
        // result takes over, where the summary is finished.
        if (auto* player = gameObject()->GetComponent<AutoPlayer>()) player->SetEnabled(false);
        s_summary = line_;
    }

    static inline std::string s_summary;
    static inline std::function<void(const std::string&)> s_done;

private:
    float elapsed_ = 0;
    bool reported_ = false;
    std::string line_;
    std::map<int, std::pair<std::string, int>> seen_;
};

// In the online result: waits for the end of the match (at most a minute), then records the
// win or the loss, waits for its upload, leaves the result on screen for a moment in a window,
// and finishes the summary.
class BattleResultReporter : public eng::Component {
public:
    static inline float lingerSeconds = 0;

    void Update() override {
        if (!line_.empty()) {
            if ((lingerSeconds -= eng::Time::deltaTime()) > 0) return;
            std::string line = std::move(line_);
            line_.clear();
            PhotonNetworkHelper::Instance()->Disconnect();
            if (auto d = std::move(BattleReporter::s_done)) d(line);
            return;
        }
        if (recording_) return;
        auto* result = ResultGameOnlineController::Instance();
        waited_ += eng::Time::deltaTime();
        if (!result || (!result->isEndGame && waited_ < 60)) return;
        recording_ = true;
        eng::Ref<BattleResultReporter> ref(this);
        const bool ended = result->isEndGame;
        const int place = result->placeShown + 1;
        const int pot = result->Pot();
        const int paid = result->paidPot;
        result->RecordScore([ref, ended, place, pot, paid](bool saved) {
            BattleResultReporter* self = ref.Get();
            if (!self) return;
            ProfileManager* profile = ProfileManager::Instance();
            // A game lost before its play time was up never wrote the first half.
            const std::string& head = BattleReporter::s_summary;
            self->line_ = (head.empty() ? std::string("failed: the game ended before its play time;") : head) +
                          " ended=" + (ended ? "1" : "0") + " place=" + std::to_string(place) +
                          " pot=" + std::to_string(pot) + " paid=" + std::to_string(paid) +
                          " wins=" + std::to_string(profile->WinCount()) +
                          " losses=" + std::to_string(profile->LoseCount()) + " saved=" + (saved ? "1" : "0") +
                          " uid=" + FacebookController::Instance()->UserID();
        });
    }

private:
    float waited_ = 0;
    bool recording_ = false;
    std::string line_;
};

// Opens the online scene once the player is signed in to the shared server and the game has
// reloaded for the signed-in record (at most 20 s; without a sign-in the battle still runs).
class BattleSignIn : public eng::Component {
public:
    static inline bool reloaded = false;
    std::function<void()> start;

    void Update() override {
        waited_ += eng::Time::unscaledDeltaTime();
        if (!(FirebaseController::CurrentUser() && reloaded) && waited_ < 20) return;
        if (!FirebaseController::CurrentUser()) eng::Log::Error("[Battle] Not signed in: the record stays on this device.");
        if (auto s = std::move(start)) s();
        eng::GameObject::Destroy(gameObject());
    }

private:
    float waited_ = 0;
};

}  // namespace

bool StartBattleAutoplay(float playSeconds, float lingerSeconds, std::function<void(const std::string&)> done,
                         std::string* error) {
    GameManager* manager = GameManager::Instance();
    if (manager->StoreData().listAllSongs.empty()) manager->LoadSongDataModel();
    if (manager->StoreData().GetSongRandom() == StoreDataModel::None) {
        if (error) *error = "the catalogue has no battle song";
        return false;
    }
    ProfileManager::Instance()->Initialize();
    SoundManager::Instance()->Initialize();
    eng::Network::SetReachableOverride(true);
    OnlineSceneController::isAutoFindMatch = true;
    BattleResultReporter::lingerSeconds = lingerSeconds;
    auto open = [] {
        // The bet must be covered; a developer run tops the diamonds up to it.
        const int bet = GameManager::GameConfig().BetDiamondNormal;
        if (ProfileManager::Instance()->Diamond() < bet) ProfileManager::Instance()->SetDiamond(bet);
        eng::SceneManager::LoadScene(SceneIDs::OnlineScene);
    };
    eng::SceneManager::AddSceneLoaded([done, playSeconds](eng::Scene& scene) {
        if (scene.buildIndex() == SceneIDs::MenuHome && FirebaseController::CurrentUser()) BattleSignIn::reloaded = true;
        if (scene.buildIndex() == SceneIDs::ResultGameOnline) {
            eng::GameObject::Create("BattleResultReporter")->AddComponent<BattleResultReporter>();
            return;
        }
        if (scene.buildIndex() != SceneIDs::MainGame) return;
        eng::GameObject* go = eng::GameObject::Create("AutoPlayer");
        auto* player = go->AddComponent<AutoPlayer>();
        player->stopAtThreeCrowns = false;
        auto* reporter = go->AddComponent<BattleReporter>();
        reporter->playSeconds = playSeconds;
        BattleReporter::s_summary.clear();
        BattleReporter::s_done = done;
    });
    // With the shared server the player signs in first (a guest account of this data folder), so
    // that the win or the loss reaches the online leaderboard.
    if (eng::OnlineServices::UsesServer()) {
        FirebaseController::Instance()->Initialize();
        FacebookController::Instance()->Initialize();
        FacebookController::Instance()->SignInAsGuest(nullptr);
        eng::GameObject* go = eng::GameObject::Create("BattleSignIn");
        eng::GameObject::DontDestroyOnLoad(go);
        go->AddComponent<BattleSignIn>()->start = open;
        return true;
    }
    open();
    return true;
}

}  // namespace Velmoor::Tambrel
