/*
 * Turns the game's online requests into calls on the shared room client and picks up their outcome
 * in callbacks. A random match runs from ConnectToRoom to JoinRandom, at once when the lobby is
 * already reached, else later from OnJoinedLobby; when no room is found, OnJoinRandomFailed goes
 * on to CreateRoom. The static isConnectToMaster marks that the lobby was reached, while
 * isConnecting and isAutoFindMatch remember that a search is wanted. creating_ keeps the last
 * creation request, so that a taken name can be replaced by another draw.
 */
#include "online/PhotonNetworkHelper.h"

#include "core/EventDispatcher.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadingScreen.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "online/OnlineSceneController.h"
#include "platform/engine/Engine.h"
#include "platform/render/Font.h"
#include "rules/rooms/BattleRoomRules.h"

namespace Velmoor::Tambrel {

using namespace eng::rooms;

namespace {
// Counts the names tried for one random room, the first included: the eighth refusal goes to
// FailCreate.
constexpr int kMaxCreateAttempts = 8;
void OverlayOff() {
    if (LoadingScreen::HasInstance()) LoadingScreen::Instance()->OffLoadingScreen();
}
}  // namespace

// GetRandomNumber leaves out its upper bound, so 23 yields at most 22.
PhotonNetworkHelper::PhotonNetworkHelper() : AvatarDefaultID(RandomExtension::GetRandomNumber(1, 23)) {
    Network().autoJoinLobby = true;
    Network().automaticallySyncScene = false;
}

void PhotonNetworkHelper::OnEnable() {
    Network().AddCallbackTarget(this);
    // pumpHook_ is 0 while no hook exists, so enabling the component again doesn't add a second
    // one that would pump twice a frame. The hook stays until OnDestroy.
    if (!pumpHook_ && eng::Engine::Current())
        pumpHook_ = eng::Engine::Current()->AddHook(eng::FramePhase::Input, [] { Network().Pump(); });
}

void PhotonNetworkHelper::OnDestroy() {
    Network().RemoveCallbackTarget(this);
    if (pumpHook_ && eng::Engine::Current()) eng::Engine::Current()->RemoveHook(pumpHook_);
    pumpHook_ = 0;
}

void PhotonNetworkHelper::ConnectPhoton() {
    RoomClient& net = Network();
    // With a connection already up there is no lobby arrival to wait for, so the loading overlay
    // is taken down here; otherwise OnJoinedLobby does it.
    if (!net.IsConnected() || net.State() == ClientState::PeerCreated) net.ConnectUsingSettings(GameConfig::GAME_VERSION);
    else OverlayOff();
    isAutoFindMatch = false;
}

void PhotonNetworkHelper::ConnectToRoom() {
    isAutoFindMatch = true;
    isConnecting = true;
    RoomClient& net = Network();
    // A connection alone isn't enough, since the random join waits for the lobby. Until that is
    // reached, the two flags set above make OnJoinedLobby start the search.
    if (net.IsConnected() && isConnectToMaster) {
        eng::Log::Info("Find room random");
        JoinRandom();
    } else {
        net.ConnectUsingSettings(GameConfig::GAME_VERSION);
    }
}

void PhotonNetworkHelper::JoinRandom() {
    Network().JoinRandomRoom(Props{{IS_RANDOM_MATCH, true}}, maxPlayer);
}

void PhotonNetworkHelper::Disconnect() {
    isConnectToMaster = false;
    Network().Disconnect();
}

void PhotonNetworkHelper::LeaveRoom() {
    if (!isConnectToMaster || !Network().InRoom()) return;
    // With isConnecting false, the next lobby arrival doesn't start another random search.
    // isConnectToMaster stays false until that arrival, so a ConnectToRoom in between connects
    // first instead of joining.
    isConnecting = false;
    isConnectToMaster = false;
    Network().LeaveRoom(true);
}

std::string PhotonNetworkHelper::DrawRoomName(const std::vector<RoomInfo>& rooms, const std::set<std::string>& alsoTaken) {
    std::set<std::string> taken = alsoTaken;
    for (const RoomInfo& r : rooms) taken.insert(r.name);
    // Counting the free numbers first makes sure that the drawing loop below can end. Taken names
    // need not be numbers, so the size of the set wouldn't tell. With 0 to 998 taken, one number
    // is free and the loop draws until it hits 999.
    int free = 0;
    for (int i = 0; i < 1000; ++i)
        if (!taken.count(std::to_string(i))) ++free;
    if (free == 0) return {};
    for (;;) {
        std::string name = std::to_string(RandomExtension::GetRandomNumber(0, 1000));
        if (!taken.count(name)) return name;
    }
}

void PhotonNetworkHelper::CreateRoom(const std::string& description, int betQuality, bool isRandomMatch) {
    // A different request starts with an empty set of names; a retry with the same values keeps
    // the set, so DrawRoomName passes over the names already refused.
    if (creating_.description != description || creating_.bet != betQuality || creating_.isRandom != isRandomMatch)
        creating_.triedNames.clear();
    creating_.description = description;
    creating_.bet = betQuality;
    creating_.isRandom = isRandomMatch;

    StoreDataModel& store = GameManager::Instance()->StoreData();
    int song = store.GetSongRandom();
    if (song == StoreDataModel::None) {
        FailCreate(ScriptLocalization::Get("NO_BATTLE_SONG"));
        return;
    }
    // The popup counts characters, the room service bytes: a long description in letters of
    // several bytes is cut to what a room may carry rather than refused.
    std::string text = description;
    while (text.size() > BattleRoomRules::kMaxDescription) eng::PopUtf8(text);
    Props props{{IS_RANDOM_MATCH, isRandomMatch}, {SONG_ID, song}, {ROOM_DESCRIPTION, text}, {DIAMOND, betQuality}};
    // The position in the list is stored in any case; the song's own id is added only when the
    // list entry isn't null.
    if (auto& s = store.listAllSongs[static_cast<size_t>(song)]) props[SONG_KEY] = s->ID;

    std::string name = DrawRoomName(Network().RoomList(), creating_.triedNames);
    if (name.empty()) {
        FailCreate(ScriptLocalization::Get("ROOM_NUMBERS_TAKEN"));
        return;
    }
    creating_.triedNames.insert(name);
    CreateOptions options;
    options.maxPlayers = maxPlayer;
    options.isVisible = true;
    options.isOpen = true;
    options.cleanupCacheOnLeave = true;
    options.lobbyProps = {IS_RANDOM_MATCH, SONG_ID, ROOM_DESCRIPTION, DIAMOND};
    // A random room: another seeker's room made since the random join failed is taken instead.
    if (isRandomMatch) options.joinOpenMatch = Props{{IS_RANDOM_MATCH, true}};
    Network().CreateRoom(name, options, props);
}

void PhotonNetworkHelper::FailCreate(const std::string& message) {
    creating_.triedNames.clear();
    eng::Log::Error("[PhotonNetworkHelper] A room could not be created: " + message);
    // The online scene handles a failed creation like a failed join. Without a scene, only the
    // overlay has to go.
    if (OnlineSceneController* scene = OnlineSceneController::Instance()) scene->OnJoinRoomFailed(ErrorCode::InvalidOperation, message);
    else OverlayOff();
}

void PhotonNetworkHelper::OnJoinedLobby() {
    eng::Log::Info("We joined the lobby. " + Network().UserId());
    isConnectToMaster = true;
    eng::Log::Info("Region:" + Network().CloudRegion());
    // Takes up the search that ConnectToRoom left waiting for the lobby. The overlay isn't touched
    // in that case, as the player is still on the way to a room.
    if (isConnecting && isAutoFindMatch) {
        eng::Log::Info("Find room random");
        JoinRandom();
    } else {
        OverlayOff();
    }
}

void PhotonNetworkHelper::OnJoinRandomFailed(int code, const std::string& message) {
    eng::Log::Info("No random room (" + std::to_string(code) + "): " + message + " Creating one.");
    CreateRoom(DEFAULT_ROOM_NAME, 2, true);
}

void PhotonNetworkHelper::OnCreateRoomFailed(int code, const std::string& message) {
    eng::Log::Warning("Create room failed (" + std::to_string(code) + "): " + message);
    // A random room whose name another player took meanwhile: draw again. A custom room (or a
    // refusal of anything but the name) goes back to the player.
    if (creating_.isRandom && code == ErrorCode::GameIdAlreadyExists &&
        static_cast<int>(creating_.triedNames.size()) < kMaxCreateAttempts) {
        // triedNames still holds the refused name, so this call draws another. With 3 names tried,
        // 3 is below 8 and a fourth is drawn.
        CreateRoom(creating_.description, creating_.bet, true);
        return;
    }
    FailCreate(message);
}

void PhotonNetworkHelper::OnCreatedRoom() {
    creating_.triedNames.clear();
    eng::Log::Info("Created room");
}

void PhotonNetworkHelper::OnLeftRoom() { eng::Log::Info("Player left room"); }

void PhotonNetworkHelper::OnDisconnected(const std::string& reason) {
    eng::Log::Info("Disconnected" + (reason.empty() || reason == "client" ? std::string() : " (" + reason + ")"));
    // The reason "client" leaves the flag as it is; Disconnect has already cleared it before
    // closing the connection.
    if (reason != "client") isConnectToMaster = false;
}

void PhotonNetworkHelper::OnPlayerLeftRoom(const PlayerInfo& player) {
    eng::Log::Info("Player disconnected: " + std::to_string(player.actorNumber) +
                   "- Total Player: " + std::to_string(Network().PlayerCount()));
}

void PhotonNetworkHelper::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    eng::Log::Info("We received a room list update, total rooms now: " + std::to_string(rooms.size()));
    EventDispatcher::Instance()->PostEvent(EventID::OnRoomChanged);
}

void PhotonNetworkHelper::OnRequestRefused(const std::string& message) {
    eng::Log::Warning("[PhotonNetworkHelper] The room service refused: " + message);
}

}  // namespace Velmoor::Tambrel
