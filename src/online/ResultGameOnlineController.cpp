/*
 * Runs the result screen on a half-second tick: bots gain points, scores and losses are copied
 * into the rows, the rows are sorted, and the sorted rows decide whether the match has ended.
 * Scores come from OnlineSceneController's static lists, BotList in a bot match and playerSyncList
 * in a room, with the local score read from the counter. The first end found shows the cup, pays
 * the pot and leaves the room. The win or loss is recorded separately, when the player presses
 * exit or continue.
 */
#include "online/ResultGameOnlineController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/UIPopUpManager.h"
#include "core/Shared.h"
#include "gameplay/CounterGame.h"
#include "gameplay/TambrelGamePlay.h"
#include "online/OnlineSceneController.h"
#include "online/PhotonNetworkHelper.h"
#include "online/UIBoardOnlineController.h"
#include "online/UIPopupOnlineResultCup.h"
#include "online/UIResultOnlineItem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "progression/UISongListItem.h"
#include "services/AdsController.h"
#include "services/FacebookController.h"
#include "services/FirebaseController.h"

namespace Velmoor::Tambrel {

namespace {
eng::rooms::RoomClient& Network() { return PhotonNetworkHelper::Network(); }
// The table is filled up to four rows, matching the default maxPlayer of PhotonNetworkHelper.
constexpr size_t kRows = 4;

// The local score comes straight from the game's counter, so it doesn't depend on what has reached
// the room.
int FinalScore() { return CounterGame::GetValue(KeyCounter::Score); }
}  // namespace

// Expects the rows sorted highest first, as SortPlayer leaves them. With four rows and three lost,
// the match ends if the first row is the one still playing; if that player is lower down, it goes
// on, because the leader can still be overtaken. The empty check is needed since zero lost of zero
// rows would otherwise count as an end.
bool ResultGameOnlineController::MatchEnded(const std::vector<RowState>& sorted) {
    if (sorted.empty()) return false;
    const size_t lost = static_cast<size_t>(std::count_if(sorted.begin(), sorted.end(), [](const RowState& r) { return r.lost; }));
    return lost == sorted.size() || (lost + 1 == sorted.size() && !sorted.front().lost);
}

void ResultGameOnlineController::Awake() { s_instance = this; }

void ResultGameOnlineController::OnDestroy() {
    // Clears the static reference only while it still points here, so a newer controller that has
    // already taken its place in Awake keeps it.
    if (s_instance.Get() == this) s_instance = {};
}

void ResultGameOnlineController::Start() {
    if (AdsController::HasInstance()) AdsController::Instance()->ShowInterstitialAds(false);
    if (auto* row = currentSong.Get(); row && GameManager::CurrentSong()) row->SetUp(GameManager::CurrentSong(), 0, false);
    CreateRows();
    SortPlayer();
    UpdateInformation();
    GameManager::Instance()->AddButtonBackAction(this, &ResultGameOnlineController::OnExitButton, "OnExitButton");
}

// Returns null when the template gives no row component; nothing is then added to listItem, and
// later lookups by id simply find no row.
UIResultOnlineItem* ResultGameOnlineController::AddRow(int id, int score, const std::string& name,
                                                       const eng::SpritePtr& sprite, int place) {
    eng::GameObject* go = eng::Templates::Instantiate(UIResultOnlineItem::TEMPLATE, itemParent.Get());
    auto* row = go ? go->GetComponent<UIResultOnlineItem>() : nullptr;
    if (!row) return nullptr;
    row->ID = id;
    row->score = score;
    row->Init(name, sprite);
    row->SetUpInfo(place);
    listItem.push_back(row);
    return row;
}

// Placeholders are children of the container but never enter listItem, so sorting, the end check
// and the win and loss labels pass them by. With two participants, rows starts at 2 and two blank
// rows are added.
void ResultGameOnlineController::AddPlaceholders() {
    size_t rows = itemParent ? itemParent->childCount() : listItem.size();
    for (; rows < kRows; ++rows) {
        eng::GameObject* go = eng::Templates::Instantiate(UIResultOnlineItem::TEMPLATE, itemParent.Get());
        if (auto* row = go ? go->GetComponent<UIResultOnlineItem>() : nullptr) {
            row->ID = -1;
            row->Init("", nullptr);
            row->SetUpInfo(static_cast<int>(rows));
            // A free place: no picture that would read as a player.
            if (auto* a = row->avatar.Get(); a && a->gameObject()->parent()) a->gameObject()->parent()->SetActive(false);
        }
    }
}

void ResultGameOnlineController::CreateRows() {
    listItem.clear();
    const eng::SpritePtr& own = FacebookController::Instance()->UserAvatar;
    if (OnlineSceneController::isFakeBot) {
        // In a bot match the local player has id 0; UpdateInformation and ShowResultCup find the
        // row by that number. The place given here lasts only until Start calls SortPlayer.
        AddRow(0, FinalScore(), "You", OnlineSceneController::LocalAvatar(), 3);
        int place = 0;
        for (const auto& bot : OnlineSceneController::BotList) AddRow(bot->ID, bot->Score(), bot->Name, bot->Avatar, place++);
    } else {
        const int me = Network().LocalActorNumber();
        int place = 0;
        for (const PlayerSync& p : OnlineSceneController::playerSyncList) {
            if (p.ID == me) AddRow(p.ID, p.Score, "You", own ? own : p.avatar, place++);
            else AddRow(p.ID, p.Score, p.Name, p.avatar, place++);
        }
    }
    AddPlaceholders();
}

UIResultOnlineItem* ResultGameOnlineController::RowOf(int id) const {
    for (const auto& r : listItem)
        if (r && r->ID == id) return r.Get();
    return nullptr;
}

void ResultGameOnlineController::SortPlayer() {
    // The stable sort keeps equal scores in their previous order, so tied rows don't swap places
    // from one refresh to the next.
    std::stable_sort(listItem.begin(), listItem.end(), [](const eng::Ref<UIResultOnlineItem>& a, const eng::Ref<UIResultOnlineItem>& b) {
        return a->score > b->score;
    });
    for (size_t i = 0; i < listItem.size(); ++i) {
        // Moving the participants to the first sibling positions pushes the placeholders to the
        // end, which the layout below relies on when it places children by index.
        listItem[i]->gameObject()->SetSiblingIndex(static_cast<int>(i));
        listItem[i]->SetUpInfo(static_cast<int>(i));
    }
    // The rows stand in their container's order, placeholders last.
    if (eng::GameObject* parent = itemParent.Get())
        for (size_t i = 0; i < parent->childCount(); ++i)
            eng::RectTransform::Of(parent->GetChild(i))
                ->SetAnchoredPosition({0, -static_cast<float>(i) * UIResultOnlineItem::ROW_HEIGHT});
}

// Copies the current state into the rows without reordering them. In a room it also writes back to
// playerSyncList, so IsMaxScore sees the same scores. A player who has left is marked lost but
// keeps the last known score.
void ResultGameOnlineController::UpdateInformation() {
    if (OnlineSceneController::isFakeBot) {
        if (auto* me = RowOf(0)) {
            me->score = FinalScore();
            me->isLost = TambrelGamePlay::IsEndGame;
            me->Name = "You";
        }
        for (const auto& bot : OnlineSceneController::BotList)
            if (auto* row = RowOf(bot->ID)) {
                row->score = bot->Score();
                row->isLost = bot->IsDie;
                row->Name = bot->Name;
            }
        for (const auto& r : listItem) r->UpdateInformation();
        return;
    }
    for (PlayerSync& p : OnlineSceneController::playerSyncList) {
        // A player who left the room plays no more.
        if (auto player = Network().GetPlayer(p.ID)) p.UpdateStatus(*player);
        else p.IsLost = true;
        if (auto* row = RowOf(p.ID)) {
            row->score = p.Score;
            row->isLost = p.IsLost;
            row->UpdateInformation();
        }
    }
}

void ResultGameOnlineController::Update() {
    if (isEndGame) return;
    timeCount += eng::Time::deltaTime();
    if (timeCount < timeToUpdate) return;
    timeCount = 0;
    // The order matters: bots score first, the rows take over the new values, sorting ranks them,
    // and CheckResult needs that ranking for MatchEnded.
    CheckBotScore();
    UpdateInformation();
    SortPlayer();
    CheckResult();
}

// The upper bound is left out, so each bot still alive gains 2 to 5 points a tick.
void ResultGameOnlineController::CheckBotScore() {
    if (!OnlineSceneController::isFakeBot) return;
    for (auto& bot : OnlineSceneController::BotList)
        if (!bot->IsDie) bot->SetScore(bot->Score() + RandomExtension::GetRandomNumber(2, 6));
}

// Every participant's bet goes in, the local player's included: three bots make four normal bets,
// and four room players at 2 diamonds make 8. Players who left still count, because their entries
// stay in playerSyncList.
int ResultGameOnlineController::Pot() const {
    if (OnlineSceneController::isFakeBot)
        return GameManager::GameConfig().BetDiamondNormal * (static_cast<int>(OnlineSceneController::BotList.size()) + 1);
    return static_cast<int>(OnlineSceneController::playerSyncList.size()) * OnlineSceneController::CurrentDiamond;
}

void ResultGameOnlineController::CheckResult() {
    std::vector<RowState> rows;
    for (const auto& r : listItem) rows.push_back({r->score, r->isLost});
    if (!MatchEnded(rows)) return;
    // Stops the ticks in Update, which returns early from now on.
    isEndGame = true;
    // The end may be seen again (a late refresh, a second call): the pot is paid once.
    if (ended_) return;
    ended_ = true;
    const int pot = Pot();
    // The cup and the payment come before LeaveRoom below, since both look up the local actor
    // number.
    ShowResultCup();
    if (IsMaxScore()) {
        ProfileManager::Instance()->AddDiamond(pot);
        paidPot = pot;
    }
    for (size_t i = 0; i < listItem.size(); ++i)
        listItem[i]->SetResult(i == 0 ? "+ " + std::to_string(pot) : "- " + std::to_string(OnlineSceneController::CurrentDiamond));
    PhotonNetworkHelper::Instance()->LeaveRoom();
}

void ResultGameOnlineController::ShowResultCup() {
    eng::Log::Info("Show result cup!");
    const int actor = Network().LocalActorNumber();
    eng::Log::Info("User id: " + std::to_string(actor));
    // An actor number of -1 is mapped to 0, the id of the local row in a bot match.
    const int localId = actor == -1 ? 0 : actor;
    for (size_t i = 0; i < listItem.size(); ++i) {
        if (listItem[i]->ID != localId) continue;
        placeShown = static_cast<int>(i);
        UIPopUpManager* popups = UIPopUpManager::Instance();
        eng::GameObject* go = popups ? popups->CreatePopUp(objCup, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true) : nullptr;
        if (auto* cup = go ? go->GetComponent<UIPopupOnlineResultCup>() : nullptr) cup->Setup(placeShown);
        return;
    }
}

// A tie counts as the highest score, because only a strictly greater one returns false: 120
// against 120 still wins. Players who are out or have left are compared too.
bool ResultGameOnlineController::IsMaxScore() const {
    const int mine = FinalScore();
    if (OnlineSceneController::isFakeBot) {
        for (const auto& bot : OnlineSceneController::BotList)
            if (bot->Score() > mine) return false;
        return true;
    }
    const int me = Network().LocalActorNumber();
    for (const PlayerSync& p : OnlineSceneController::playerSyncList)
        if (p.ID != me && p.Score > mine) return false;
    return true;
}

void ResultGameOnlineController::RecordScore(std::function<void(bool saved)> saved) {
    // The buttons and the back key may all fire before the scene goes: one record per result.
    if (recorded_) {
        // A repeated call is answered with false at once, so its caller isn't left waiting, and
        // the counters stay unchanged.
        if (saved) saved(false);
        return;
    }
    recorded_ = true;
    ProfileManager* profile = ProfileManager::Instance();
    if (IsMaxScore()) profile->SetWinCount(profile->WinCount() + 1);
    else profile->SetLoseCount(profile->LoseCount() + 1);
    FirebaseController::Instance()->SaveLeaderboardOnline(std::move(saved));
}

void ResultGameOnlineController::OnExitButton() {
    // Recording comes before the disconnect because IsMaxScore asks the room client who the local
    // player is.
    RecordScore();
    PhotonNetworkHelper::Instance()->Disconnect();
    SceneHelper::LoadScene(SceneIDs::MenuHome, nullptr, false);
}

void ResultGameOnlineController::OnContinueButton() {
    // The result is recorded even if the next match is then refused; recorded_ keeps a later exit
    // from counting it twice.
    RecordScore();
    // Another match asks what the battle board asks (a network, the bet): without it the player
    // stays here with the board's notice and can still leave.
    if (!UIBoardOnlineController::CanOpenBattle()) return;
    PhotonNetworkHelper::Instance()->Disconnect();
    SceneHelper::LoadScene(SceneIDs::OnlineScene, nullptr, false);
}

}  // namespace Velmoor::Tambrel
