#pragma once
// The online scene: connects through the front, keeps the waiting room with its timers, lists
// the room's players or brings bots to a player left alone, takes the bet and starts the game.
// Its static fields are the match state that the gameplay and the online result read.
#include <memory>
#include <string>
#include <vector>

#include "online/OnlineBot.h"
#include "online/OnlineRoomState.h"
#include "online/PlayerSync.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/rooms/RoomClient.h"
#include "songs/SongDataModel.h"

namespace eng {
class Text;
class Sprite;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPlayerInformationList;
class CustomRoomController;

class OnlineSceneController : public eng::Component, public eng::rooms::RoomCallbacks {
public:
    static inline bool isAutoFindMatch = false;
    static inline bool isFakeBot = false;
    static inline int CurrentDiamond = 2;
    static inline eng::rooms::Props UserHastable = eng::rooms::Props::object();
    static inline std::vector<std::shared_ptr<OnlineBot>> BotList;
    static inline std::vector<PlayerSync> playerSyncList;
    static inline const std::string GAME_START_AFTER = "Game will start after: ";

    static OnlineSceneController* Instance() { return s_instance.Get(); }

    OnlineRoomState roomState = OnlineRoomState::Idle;
    float TimeToCreateBot = 10;
    float countTimeWaitToCreateBot = 0;
    bool needCreateBot = false;
    float m_timeWaitToStartGame = 15;
    float m_countTimeToStartGame = 0;
    float m_countTimeUpdate = 0;
    float timeWaitGame = 0;
    float timeChatBot = 0;
    float countTimeChatBot = 0;
    std::vector<std::string> firstNameMaleArray, firstNameFemaleArray, lastNameArray;

    // Views.
    eng::Ref<eng::GameObject> randomBattleScene, customBattleScene, customRoomScene, playerWaitingScene;
    eng::Ref<UIPlayerInformationList> uIPlayerInformationList;
    eng::Ref<eng::Text> txtCountDown, txtRoomId, txtElapsed;
    // "Looking for players": shown while the player waits alone, hidden once the countdown runs.
    eng::Ref<eng::Text> txtFinding;
    // Moves the waiting clock on and shows it ("01 : 05").
    void ShowElapsed(float dt);
    // Guest avatars, index 1 to 22 used.
    std::vector<std::shared_ptr<eng::Sprite>> SpriteGuestUsers;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Initialize();
    void UpdateUI(bool isFindMatch);
    void PlayerJoinRoom();
    void AddPlayer(const eng::rooms::PlayerInfo& player);
    void CreateBot();
    void SendMessage(int index, bool isBot);
    void PlayOnlineMode();

    void OnButtonExit();
    void OnButtonHome();
    void OnButtonReload();
    void OnButtonPlayGame();
    void CreateRoom(const std::string& roomName, int betValue);
    void JoinRoom(const std::string& roomName);

    // Remote calls.
    void TimeWaitingPlay(int count);
    void OnPlayOnlineGame();
    void ChatMessage(int index, int senderActor);

    // Room-service callbacks.
    void OnJoinedRoom() override;
    void OnPlayerEnteredRoom(const eng::rooms::PlayerInfo& player) override;
    void OnPlayerLeftRoom(const eng::rooms::PlayerInfo& player) override;
    void OnPlayerPropertiesUpdate(const eng::rooms::PlayerInfo& player, const eng::rooms::Props& changed) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnRpc(const std::string& name, const std::vector<int32_t>& args, int senderActor) override;

    // The player's score reached the room (the gameplay's slot), and every bot's +2 or 3.
    static void PublishPlayer(int score, bool lost);
    static void RaiseBotScores();
    // The local player's picture on the in-game cards and the result rows: the social picture,
    // else the guest picture this player publishes to the room.
    static std::shared_ptr<eng::Sprite> LocalAvatar();
    // A name list resource split at line ends, without empty entries or carriage returns.
    static std::vector<std::string> SplitNames(const std::string& text);
    // The song a room plays: by its own id when this catalogue has it, else by its position
    // when that lies in the list; null when neither does.
    static SongPtr SongOfRoom(const eng::rooms::Props& roomProps);

    static void ResetStatics();
    // The game's rules for the in-process room service.
    static void InstallRules();

    // Once per game: the start may arrive twice (the master's call and its own button).
    bool gameStarted = false;

private:
    void ShowCountdown();
    // The waiting texts of the state: looking and the clock, or the countdown.
    void ShowWaiting(bool countingDown);
    void ShowNotice(const std::string& title, const std::string& text);
    std::string BotName(bool female) const;
    static inline eng::Ref<OnlineSceneController> s_instance;
};

}  // namespace Velmoor::Tambrel
