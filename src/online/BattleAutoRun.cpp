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
    std::function<void(const std::string&)> done;

    void Update() override {
        if (reported_) {
            // A moment for the final score to reach the others before this player goes.
            if ((linger_ -= eng::Time::deltaTime()) <= 0 && done) {
                auto d = std::move(done);
                done = nullptr;
                d(line_);
            }
            return;
        }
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
    }

private:
    float elapsed_ = 0;
    float linger_ = 2;
    bool reported_ = false;
    std::string line_;
    std::map<int, std::pair<std::string, int>> seen_;
};

}  // namespace

bool StartBattleAutoplay(float playSeconds, std::function<void(const std::string&)> done, std::string* error) {
    GameManager* manager = GameManager::Instance();
    if (manager->StoreData().listAllSongs.empty()) manager->LoadSongDataModel();
    if (manager->StoreData().GetSongRandom() == StoreDataModel::None) {
        if (error) *error = "the catalogue has no battle song";
        return false;
    }
    ProfileManager::Instance()->Initialize();
    SoundManager::Instance()->Initialize();
    // The bet must be covered; a developer run tops the diamonds up to it.
    const int bet = GameManager::GameConfig().BetDiamondNormal;
    if (ProfileManager::Instance()->Diamond() < bet) ProfileManager::Instance()->SetDiamond(bet);
    eng::Network::SetReachableOverride(true);
    OnlineSceneController::isAutoFindMatch = true;
    eng::SceneManager::AddSceneLoaded([done, playSeconds](eng::Scene& scene) {
        if (scene.buildIndex() != SceneIDs::MainGame) return;
        eng::GameObject* go = eng::GameObject::Create("AutoPlayer");
        auto* player = go->AddComponent<AutoPlayer>();
        player->stopAtThreeCrowns = false;
        auto* reporter = go->AddComponent<BattleReporter>();
        reporter->playSeconds = playSeconds;
        reporter->done = done;
    });
    eng::SceneManager::LoadScene(SceneIDs::OnlineScene);
    return true;
}

}  // namespace Velmoor::Tambrel
