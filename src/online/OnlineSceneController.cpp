/*
 * Runs the online lobby from connecting to the start of the game, for random matches, custom rooms
 * and matches against bots. Start publishes the local player and connects; the network callbacks
 * then fill playerSyncList and move roomState, and Update reads roomState to pick which timer
 * runs. A player left alone too long in a random match leaves the room and gets bots, after which
 * the countdown is local instead of driven by the master client. The ways into a game meet in
 * PlayOnlineMode, which picks the song, takes the bet, hands static callbacks to the gameplay
 * bridge and loads the main scene. The mode flags, the bot list and the published properties are
 * static because the game still uses them after this scene is gone.
 */
#include "online/OnlineSceneController.h"

#include <algorithm>
#include <cstdio>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayBridge.h"
#include "rules/rooms/BattleRoomRules.h"
#include "online/GuestAvatars.h"
#include "online/PhotonNetworkHelper.h"
#include "online/UIPlayerInformationInGame.h"
#include "online/UIPlayerInformationList.h"
#include "online/UIPlayerInformationItem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/rooms/EmbeddedRoomService.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"
#include "progression/AchievementHelper.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"
#include "services/GameAnalyser.h"

namespace Velmoor::Tambrel {

using namespace eng::rooms;
using Net = PhotonNetworkHelper;

namespace {
RoomClient& Network() { return PhotonNetworkHelper::Network(); }

void Overlay(bool on) {
    // Switching off asks HasInstance first, so a loading screen that does not exist is left alone.
    if (on) LoadingScreen::Instance()->OnLoadingScreen();
    else if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
}
}  // namespace

void OnlineSceneController::ResetStatics() {
    isAutoFindMatch = false;
    isFakeBot = false;
    CurrentDiamond = 2;
    UserHastable = Props::object();
    BotList.clear();
    playerSyncList.clear();
}

void OnlineSceneController::InstallRules() {
    int songs = static_cast<int>(GameManager::Instance()->StoreData().listAllSongs.size());
    // An empty catalogue still reports one song, so the rules never get a count of 0.
    EmbeddedRoomService::SetRules(std::make_shared<BattleRoomRules>(std::max(songs, 1)));
}

// One name per line, blank lines dropped. "Ann\r\nBob \n" gives "Ann" and "Bob": the last pass
// starts at the end of the text, finds an empty line and skips it, and end + 1 then ends the loop.
// Carriage returns go before the trimming, or they would shield the spaces in front of them.
// Leading spaces are kept.
std::vector<std::string> OnlineSceneController::SplitNames(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// The song's ID is tried first, since it holds even when two catalogues differ in order. The
// position in the list is the fallback when the ID is absent or unknown here. The result can be
// null, and the caller must check it.
SongPtr OnlineSceneController::SongOfRoom(const Props& roomProps) {
    const SongList& all = GameManager::Instance()->StoreData().listAllSongs;
    if (auto key = PropInt(roomProps, Net::SONG_KEY))
        for (const SongPtr& s : all)
            if (s && s->ID == *key) return s;
    if (auto pos = PropInt(roomProps, Net::SONG_ID); pos && *pos >= 0 && static_cast<size_t>(*pos) < all.size())
        return all[static_cast<size_t>(*pos)];
    return nullptr;
}

void OnlineSceneController::Awake() {
    s_instance = this;
    m_timeWaitToStartGame = 15;
    // A starting value: Start replaces it with a random wait of 20 to 30 seconds.
    TimeToCreateBot = 10;
}

void OnlineSceneController::OnEnable() { Network().AddCallbackTarget(this); }
void OnlineSceneController::OnDisable() { Network().RemoveCallbackTarget(this); }

void OnlineSceneController::OnDestroy() {
    Network().RemoveCallbackTarget(this);
    // Clears the pointer only while it still names this object, so a newer controller that has
    // already registered itself is kept.
    if (s_instance.Get() == this) s_instance = {};
}

// Sets the nickname and properties that the other players will see, so it has to run before the
// connection is made. Score and lost flag go back to 0 and false here, or the last match's values
// would be published again.
void OnlineSceneController::Initialize() {
    playerSyncList.clear();
    BotList.clear();
    const CloudUser* user = FirebaseController::CurrentUser();
    std::string nick = user && !user->DisplayName.empty()
                           ? user->DisplayName
                           : "Guest_" + std::to_string(RandomExtension::GetRandomNumber(1, 9999));
    Network().SetNickName(nick);
    ProfileManager* profile = ProfileManager::Instance();
    UserHastable = Props{{Net::WIN, profile->WinCount()},
                         {Net::LOSE, profile->LoseCount()},
                         {Net::PLAYER_SCORE, 0},
                         {Net::PLAYER_LOST, false},
                         {Net::AVATAR_DEFAULT_INDEX, PhotonNetworkHelper::Instance()->AvatarDefaultID}};
    const std::string& uid = FacebookController::Instance()->UserID();
    // Absent when not logged in: the others then show a guest avatar.
    UserHastable[Net::USER_ID] = uid.empty() ? Json() : Json(uid);
    Network().SetLocalPlayerProperties(UserHastable);
    // The network gets an explicit null for the user id, while the local copy drops the entry, so
    // the republishing in PlayOnlineMode does not mention it.
    if (uid.empty()) UserHastable.erase(Net::USER_ID);
}

// The order matters: the rules and the player's properties are in place before the connection that
// uses them, and isFakeBot is cleared so that a former bot match does not steer this one.
void OnlineSceneController::Start() {
    InstallRules();
    isFakeBot = false;
    gameStarted = false;
    Initialize();
    UpdateUI(isAutoFindMatch);
    GameManager* gm = GameManager::Instance();
    if (isAutoFindMatch) {
        PhotonNetworkHelper::Instance()->ConnectToRoom();
        gm->AddButtonBackAction(this, &OnlineSceneController::OnButtonExit, "OnButtonExit");
    } else {
        PhotonNetworkHelper::Instance()->ConnectPhoton();
        gm->AddButtonBackAction(this, &OnlineSceneController::OnButtonHome, "OnButtonHome");
    }
    // Within this class the overlay is lifted by OnJoinedRoom and OnJoinRoomFailed.
    Overlay(true);
    timeChatBot = RandomExtension::GetRandomNumber(1.0f, 3.0f);
    TimeToCreateBot = RandomExtension::GetRandomNumber(20.0f, 30.0f);
    // A missing file becomes an empty list, which is logged below and which BotName can handle.
    firstNameMaleArray = SplitNames(eng::Resources::LoadText("Database/firstname_male_generator").value_or(""));
    firstNameFemaleArray = SplitNames(eng::Resources::LoadText("Database/firstname_female_generator").value_or(""));
    lastNameArray = SplitNames(eng::Resources::LoadText("Database/lastname_generator").value_or(""));
    if (firstNameMaleArray.empty() || firstNameFemaleArray.empty() || lastNameArray.empty())
        eng::Log::Error("[OnlineSceneController] A bot name list is missing or empty.");
    if (SpriteGuestUsers.empty()) SpriteGuestUsers = GuestAvatars::All();
}

// The flag means "in or entering a room", not "random match"; isAutoFindMatch then chooses between
// the two battle views. The true branch leaves playerWaitingScene alone, because OnJoinedRoom
// shows it once the room is really there.
void OnlineSceneController::UpdateUI(bool isFindMatch) {
    auto show = [](eng::Ref<eng::GameObject>& go, bool on) {
        if (go) go->SetActive(on);
    };
    if (isFindMatch) {
        timeWaitGame = 0;
        show(randomBattleScene, isAutoFindMatch);
        show(customBattleScene, !isAutoFindMatch);
        show(customRoomScene, false);
    } else {
        show(randomBattleScene, false);
        show(customBattleScene, false);
        show(playerWaitingScene, false);
        show(customRoomScene, true);
    }
}

void OnlineSceneController::OnJoinedRoom() {
    UpdateUI(true);
    Overlay(false);
    if (playerWaitingScene) playerWaitingScene->SetActive(true);
    // Set before PlayerJoinRoom, which takes any state but WaitingToStart as the start of a new
    // countdown.
    roomState = OnlineRoomState::CreatedRoom;
    auto room = Network().CurrentRoom();
    if (txtRoomId && room) txtRoomId->text = room->name;
    if (room) {
        // A room without a readable bet leaves CurrentDiamond at its earlier value.
        if (auto bet = PropInt(room->props, Net::DIAMOND)) CurrentDiamond = *bet;
    }
    if (Network().PlayerCount() <= 1) needCreateBot = true;
    // Rebuilt from scratch, so players of an earlier room do not linger. The event is posted after
    // the list is complete, since listeners may read it at once.
    playerSyncList.clear();
    for (const PlayerInfo& p : Network().PlayerList()) AddPlayer(p);
    PlayerJoinRoom();
    EventDispatcher::Instance()->PostEvent(EventID::PlayerInRoomChanged);
    // A joined room whose bet the player cannot pay: leave it at once.
    if (!isAutoFindMatch && ProfileManager::Instance()->Diamond() < CurrentDiamond) {
        OnButtonExit();
        ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::NOT_ENOUGHT_DIAMOND());
    }
}

// The local player's record comes from the profile; the others' come from their published
// properties, with 0 or an empty text for whatever is missing.
void OnlineSceneController::AddPlayer(const PlayerInfo& player) {
    PlayerSync sync;
    if (player.actorNumber == Network().LocalActorNumber()) {
        ProfileManager* profile = ProfileManager::Instance();
        sync.SetUp(player.actorNumber, Network().NickName(), profile->WinCount(), profile->LoseCount(), 0, false, "",
                   PhotonNetworkHelper::Instance()->AvatarDefaultID);
    } else {
        int avatar = PropInt(player.props, Net::AVATAR_DEFAULT_INDEX).value_or(0);
        // A missing avatar reads as 0, which falls outside the accepted range just as a bad number
        // does; both get a random portrait.
        if (avatar <= 0 || avatar > BattleRoomRules::kMaxGuestAvatar) avatar = RandomExtension::GetRandomNumber(1, 23);
        sync.SetUp(player.actorNumber, UIPlayerInformationItem::PlainName(player.nickname), PropInt(player.props, Net::WIN).value_or(0),
                   PropInt(player.props, Net::LOSE).value_or(0), 0, false,
                   PropText(player.props, Net::USER_ID).value_or(""), avatar);
    }
    playerSyncList.push_back(std::move(sync));
}

// Runs when a player leaves as well as when one joins, and judges by the network's player count,
// not by playerSyncList. Alone again, the player goes back to waiting and both timers restart.
// With company, the countdown restarts only on the change of state: if a third player comes at 6
// seconds, it goes on from 6.
void OnlineSceneController::PlayerJoinRoom() {
    if (!isAutoFindMatch) return;
    if (Network().PlayerCount() < 2) {
        needCreateBot = true;
        roomState = OnlineRoomState::CreatedRoom;
        countTimeWaitToCreateBot = 0;
        m_countTimeToStartGame = 0;
        ShowWaiting(false);
    } else {
        const bool starting = roomState != OnlineRoomState::WaitingToStart;
        if (starting) m_countTimeToStartGame = 0;
        roomState = OnlineRoomState::WaitingToStart;
        needCreateBot = false;
        // Company has come: the countdown shows at once, before the master's first tick.
        if (starting) ShowCountdown();
    }
}

void OnlineSceneController::OnPlayerEnteredRoom(const PlayerInfo& player) {
    // May run before AddPlayer because it reads the network's count and not the list.
    PlayerJoinRoom();
    AddPlayer(player);
    EventDispatcher::Instance()->PostEvent(EventID::PlayerInRoomChanged);
}

void OnlineSceneController::OnPlayerLeftRoom(const PlayerInfo& player) {
    PlayerJoinRoom();
    // Matches by actor number, since two players may share a nickname.
    playerSyncList.erase(std::remove_if(playerSyncList.begin(), playerSyncList.end(),
                                        [&](const PlayerSync& p) { return p.ID == player.actorNumber; }),
                         playerSyncList.end());
    EventDispatcher::Instance()->PostEvent(EventID::PlayerInRoomChanged);
}

void OnlineSceneController::OnPlayerPropertiesUpdate(const PlayerInfo& player, const Props&) {
    for (PlayerSync& p : playerSyncList)
        if (p.ID == player.actorNumber) p.UpdateStatus(player);
}

// Shows either the search text with the elapsed time or the countdown. The countdown text is
// cleared on hiding, so an old number does not flash up next time.
void OnlineSceneController::ShowWaiting(bool countingDown) {
    if (txtFinding) txtFinding->gameObject()->SetActive(!countingDown);
    if (txtElapsed) txtElapsed->gameObject()->SetActive(!countingDown);
    if (txtCountDown) {
        txtCountDown->gameObject()->SetActive(countingDown);
        if (!countingDown) txtCountDown->text.clear();
    }
}

void OnlineSceneController::ShowCountdown() {
    ShowWaiting(true);
    // The elapsed time is cut to whole seconds before subtracting: 3.7 of 15 seconds shows 12. A
    // count past the limit shows 0, not a negative number.
    int left = static_cast<int>(m_timeWaitToStartGame - static_cast<float>(static_cast<int>(m_countTimeToStartGame)));
    if (txtCountDown) txtCountDown->text = GAME_START_AFTER + std::to_string(std::max(left, 0));
}

// One branch runs per frame, and their order is part of the logic. Waiting alone comes first, then
// the countdown with bots, then the countdown over the network; the bot test must precede the
// network one because both are in WaitingToStart. What remains, such as a custom room, just shows
// the time going by.
void OnlineSceneController::Update() {
    const float dt = eng::Time::deltaTime();
    if (gameStarted) return;
    if (isAutoFindMatch && roomState == OnlineRoomState::CreatedRoom) {
        countTimeWaitToCreateBot += dt;
        ShowElapsed(dt);  // the player waiting alone sees the time go by
        // Fires once per wait, because CreateBot moves roomState on to WaitingToStart.
        if (needCreateBot && countTimeWaitToCreateBot >= TimeToCreateBot) CreateBot();
        return;
    }
    if (isAutoFindMatch && roomState == OnlineRoomState::WaitingToStart && isFakeBot) {
        countTimeChatBot += dt;
        if (countTimeChatBot >= timeChatBot) {
            // The counter is not reset, so the next due time moves forward instead: due at 2.5
            // with a pause of 3 gives 5.5.
            timeChatBot += RandomExtension::GetRandomNumber(1.0f, 5.0f);
            SendMessage(RandomExtension::GetRandomNumber(0, 4), true);
        }
        // Tested before the time is added, so the last value is drawn for a frame before the game
        // starts.
        if (m_countTimeToStartGame >= m_timeWaitToStartGame) {
            PlayOnlineMode();
            return;
        }
        m_countTimeToStartGame += dt;
        ShowCountdown();
        return;
    }
    if (isAutoFindMatch && roomState == OnlineRoomState::WaitingToStart) {
        // Network ticks are spaced at least half a second apart to limit the messages. The time
        // gathered is added whole, so a slow frame does not make the countdown lag.
        m_countTimeUpdate += dt;
        if (m_countTimeUpdate < 0.5f) return;
        // The master alone counts and broadcasts; the rest take their time from TimeWaitingPlay.
        // The number sent is cut to whole seconds, so ticks of exactly 0.5 send 0, 1, 1, 2.
        if (Network().IsMasterClient()) {
            m_countTimeToStartGame += m_countTimeUpdate;
            Network().RpcAll(BattleRoomRules::RPC_TIME_WAITING, {static_cast<int32_t>(m_countTimeToStartGame)});
            // Can be sent again on a later tick if the game has not begun by then; PlayOnlineMode
            // ignores the repeats.
            if (m_countTimeToStartGame >= m_timeWaitToStartGame && !gameStarted)
                Network().RpcAll(BattleRoomRules::RPC_PLAY);
        }
        m_countTimeUpdate = 0;
        return;
    }
    ShowElapsed(dt);
}

void OnlineSceneController::ShowElapsed(float dt) {
    timeWaitGame += dt;
    int whole = static_cast<int>(timeWaitGame);
    char buf[32];
    // Minutes and seconds: 75.4 seconds gives "01 : 15".
    std::snprintf(buf, sizeof buf, "%02d : %02d", whole / 60, whole % 60);
    if (txtElapsed) txtElapsed->text = buf;
}

void OnlineSceneController::TimeWaitingPlay(int count) {
    // The master keeps its own fraction. Taking back the rounded value would turn 0.5 into 0 on
    // each tick and the countdown would never advance. The others store the count, so one of them
    // can carry on from it if it becomes master.
    if (!Network().IsMasterClient()) m_countTimeToStartGame = static_cast<float>(count);
    ShowCountdown();
}

void OnlineSceneController::OnPlayOnlineGame() { PlayOnlineMode(); }

// The argument count is checked before args[0] is read, so a malformed message is dropped, as is
// an unknown name.
void OnlineSceneController::OnRpc(const std::string& name, const std::vector<int32_t>& args, int sender) {
    if (name == BattleRoomRules::RPC_TIME_WAITING && args.size() == 1) TimeWaitingPlay(args[0]);
    else if (name == BattleRoomRules::RPC_PLAY) OnPlayOnlineGame();
    else if (name == BattleRoomRules::RPC_CHAT && args.size() == 1) ChatMessage(args[0], sender);
}

void OnlineSceneController::ChatMessage(int index, int senderActor) {
    // A peer's index outside the chat tables shows nothing.
    if (index < 0 || index >= BattleRoomRules::kChatCount) return;
    if (uIPlayerInformationList) uIPlayerInformationList->ShowChatOfActor(senderActor, index);
}

// Passing the list size as the upper limit relies on GetRandomNumber leaving that limit out. With
// both lists empty the name is "Bot Player".
std::string OnlineSceneController::BotName(bool female) const {
    const auto& first = female ? firstNameFemaleArray : firstNameMaleArray;
    std::string last = lastNameArray.empty() ? "Bot"
                                             : lastNameArray[static_cast<size_t>(RandomExtension::GetRandomNumber(0, static_cast<int>(lastNameArray.size())))];
    std::string given = first.empty() ? "Player"
                                      : first[static_cast<size_t>(RandomExtension::GetRandomNumber(0, static_cast<int>(first.size())))];
    return last + " " + given;
}

// Swaps the real room for a local one. The flag is raised before leaving, and the bots are all in
// BotList before the cards are told to show them.
void OnlineSceneController::CreateBot() {
    isFakeBot = true;
    PhotonNetworkHelper::Instance()->LeaveRoom();
    int a = RandomExtension::GetRandomNumber(0, 100);
    int n = RandomExtension::GetRandomNumber(2, 4);
    // Names the one winner: index 0 when a is 50 or less, otherwise a random index below n. It
    // stays inside the list, so there is exactly one winner, and the other bots get a target score
    // that ends their run.
    int w = a <= 50 ? 0 : RandomExtension::GetRandomNumber(0, n);
    BotList.clear();
    for (int i = 0; i < n; ++i) {
        bool female = RandomExtension::GetRandomNumber(0, 2) == 1;
        auto bot = std::make_shared<OnlineBot>(BotName(female), !female);
        if (i == w) bot->isWinner = true;
        else bot->TargetScore = RandomExtension::GetRandomNumber(100, 1000);
        // Bot IDs start at 1, which matches the cards in SendMessage, where card 0 is the player's
        // own.
        bot->ID = i + 1;
        BotList.push_back(std::move(bot));
    }
    if (uIPlayerInformationList) uIPlayerInformationList->FakeUpdatePlayers();
    roomState = OnlineRoomState::WaitingToStart;
    m_countTimeToStartGame = 0;
    countTimeChatBot = 0;
    ShowCountdown();
}

// In a bot match nothing goes over the network: the phrase is shown directly, on card 0 for the
// player or on a random card from 1 to the number of bots. Otherwise it is sent to the room and
// shown when it arrives in ChatMessage.
void OnlineSceneController::SendMessage(int index, bool isBot) {
    if (isFakeBot) {
        if (!uIPlayerInformationList) return;
        int card = isBot ? RandomExtension::GetRandomNumber(1, static_cast<int>(BotList.size()) + 1) : 0;
        uIPlayerInformationList->ShowChatOnCard(card, index);
        return;
    }
    Network().RpcAll(BattleRoomRules::RPC_CHAT, {index});
}

void OnlineSceneController::PlayOnlineMode() {
    // The start can arrive more than once (the master's call and a repeated tick): one game, one bet.
    if (gameStarted) return;
    gameStarted = true;
    GameManager::PlayMode = PlayMode::Online;
    AchievementHelper::Instance()->LogAchievement(AchievementHelper::PLAY_ONLINE, 1, false);
    GameAnalyser::Instance()->PlayOnline();
    SongPtr song;
    GameManager* gm = GameManager::Instance();
    if (isFakeBot) {
        int pos = gm->StoreData().GetSongRandom();
        // None means that no song could be picked; it must not be used as an index, and song then
        // stays null.
        if (pos != StoreDataModel::None) song = gm->StoreData().listAllSongs[static_cast<size_t>(pos)];
    } else {
        // Closed before loading, so that nobody joins a match under way. The song is read from the
        // room's properties, which gives the players in it the same one.
        Network().CloseRoom();
        if (auto room = Network().CurrentRoom()) song = SongOfRoom(room->props);
        Network().SetLocalPlayerProperties(UserHastable);
    }
    if (!song) {
        eng::Log::Error("[OnlineSceneController] The room's song is not in this catalogue; the game cannot start.");
        gameStarted = false;
        ShowNotice(ScriptLocalization::CANT_PLAY_GAME(), ScriptLocalization::ROOM_NOT_VALID());
        return;
    }
    GameManager::IsPlayMusic = false;
    GameManager::SetCurrentSong(song);
    // Random matches cost the configured amount, custom rooms the bet read on joining. It is taken
    // after the song is known, so a start that fails above costs nothing.
    const int bet = isAutoFindMatch ? GameManager::GameConfig().BetDiamondNormal : CurrentDiamond;
    ProfileManager::Instance()->AddDiamond(-bet);
    // The bridge gets static functions and a lambda without captures, none of which holds this
    // controller, so they stay valid in the next scene. The lambda reads the flag at each call
    // instead of keeping its present value.
    GameplayBridge::online.IsFakeBot = [] { return isFakeBot; };
    GameplayBridge::online.PublishPlayer = &OnlineSceneController::PublishPlayer;
    GameplayBridge::online.RaiseBotScores = &OnlineSceneController::RaiseBotScores;
    GameplayBridge::online.MakeCards = &UIPlayerInformationInGame::MakeCards;
    GameplayBridge::online.UpdateCards = &UIPlayerInformationInGame::UpdateCards;
    SceneHelper::LoadScene(SceneIDs::MainGame, nullptr, false);
}

// Updates the local copy and sends just the two changed values, so the record and avatar are not
// sent again with each score.
void OnlineSceneController::PublishPlayer(int score, bool lost) {
    UserHastable[PhotonNetworkHelper::PLAYER_SCORE] = score;
    UserHastable[PhotonNetworkHelper::PLAYER_LOST] = lost;
    Network().SetLocalPlayerProperties(
        Props{{PhotonNetworkHelper::PLAYER_SCORE, score}, {PhotonNetworkHelper::PLAYER_LOST, lost}});
}

// Bots that are out keep their score, because SetScore ignores them.
void OnlineSceneController::RaiseBotScores() {
    for (auto& bot : BotList) bot->SetScore(bot->Score() + RandomExtension::GetRandomNumber(2, 4));
}

// The player's own picture wins when it is loaded; otherwise the guest portrait whose index was
// published to the others is used, so both sides see the same one.
std::shared_ptr<eng::Sprite> OnlineSceneController::LocalAvatar() {
    if (const eng::SpritePtr& own = FacebookController::Instance()->UserAvatar) return own;
    return GuestAvatars::Get(PhotonNetworkHelper::Instance()->AvatarDefaultID);
}

void OnlineSceneController::ShowNotice(const std::string& title, const std::string& text) {
    // Without a popup manager the message goes to the log instead of being lost.
    if (UIPopUpManager* popups = UIPopUpManager::Instance()) popups->CreateNotificationPopUp(title, text);
    else eng::Log::Error("[OnlineSceneController] " + title + ": " + text);
}

// Sends the start to the whole room, this client included, instead of calling PlayOnlineMode
// directly, so everyone enters by the same path.
void OnlineSceneController::OnButtonPlayGame() {
    if (Network().PlayerCount() > 1) {
        if (Network().IsMasterClient()) Network().RpcAll(BattleRoomRules::RPC_PLAY);
        else ShowNotice(ScriptLocalization::CANT_PLAY_GAME(), ScriptLocalization::ONLY_HOST_CAN_START_GAME());
    } else {
        ShowNotice(ScriptLocalization::CANT_PLAY_GAME(), ScriptLocalization::NEED_PLAYER_TO_START());
    }
}

// Where it leads depends on the place: from the list to the home scene, from a custom room back to
// the list, and from a random match to the home scene after disconnecting.
void OnlineSceneController::OnButtonExit() {
    // On the room list itself there is no room to leave: the exit leads home.
    if (!isAutoFindMatch && !Network().InRoom() && customRoomScene && customRoomScene->activeSelf()) {
        OnButtonHome();
        return;
    }
    if (!isAutoFindMatch) {
        UpdateUI(false);
        roomState = OnlineRoomState::Idle;
        Network().LeaveRoom();
        // Takes away the back action added by CreateRoom, so the back button falls to the one that
        // Start registered for the list.
        GameManager::Instance()->RemoveButtonBackAction(this, &OnlineSceneController::OnButtonExit);
        return;
    }
    PhotonNetworkHelper::Instance()->Disconnect();
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

void OnlineSceneController::OnButtonHome() {
    PhotonNetworkHelper::Instance()->Disconnect();
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

void OnlineSceneController::OnButtonReload() {
    PhotonNetworkHelper::Instance()->ConnectPhoton();
    Overlay(true);
}

void OnlineSceneController::OnJoinRoomFailed(int, const std::string& message) {
    Overlay(false);
    ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), message);
}

void OnlineSceneController::CreateRoom(const std::string& roomName, int betValue) {
    // Checks the balance without taking anything; the bet is paid in PlayOnlineMode.
    if (ProfileManager::Instance()->Diamond() >= betValue) {
        GameManager::Instance()->AddButtonBackAction(this, &OnlineSceneController::OnButtonExit, "OnButtonExit");
        Overlay(true);
        PhotonNetworkHelper::Instance()->CreateRoom(roomName, betValue, false);
        UpdateUI(true);
    } else {
        ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::NOT_ENOUGHT_DIAMOND());
    }
}

// Tests the room against the local list first, to give a precise reason without asking the server:
// the bet, then whether it is open, then whether it is full. A name that is not in the list is
// still tried, and a refusal comes back through OnJoinRoomFailed.
void OnlineSceneController::JoinRoom(const std::string& roomName) {
    if (roomName.empty()) {
        ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::ROOM_NOT_VALID());
        return;
    }
    for (const RoomInfo& room : Network().RoomList()) {
        if (room.name != roomName) continue;
        // A bet that is missing or of the wrong type asks for more than anyone has.
        int bet = PropInt(room.props, Net::DIAMOND).value_or(INT32_MAX);
        if (ProfileManager::Instance()->Diamond() < bet) {
            ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::NOT_ENOUGHT_DIAMOND());
            return;
        }
        if (!room.isOpen) {
            ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::ROOM_IS_PLAYING());
            return;
        }
        if (room.playerCount == 4) {
            ShowNotice(ScriptLocalization::JOIN_ROOM_FAILED(), ScriptLocalization::ROOM_FULL());
            return;
        }
        break;
    }
    Overlay(true);
    Network().JoinRoom(roomName);
}

}  // namespace Velmoor::Tambrel
