/*
 * Runs a game's board from the first tile to game over. PrepareNewGame clears the old board, then
 * has the speeds computed and ten tiles generated from the song's list, which repeats without end.
 * A frame takes input first and, while the stage is Playing or Listening, moves the tiles down,
 * looks for a missed one and replaces those that have left the screen. The active list runs from
 * the lowest tile to the highest, and the searches for the due tile rely on that order. A missed
 * tile or wrong tap starts a coroutine that stops the board and ends by posting the game over
 * event.
 */
#include "gameplay/TambrelGamePlay.h"

#include <algorithm>
#include <cmath>

#include "core/EventDispatcher.h"
#include "core/ScriptLocalization.h"
#include "core/Shared.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/render/SpriteRenderer.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

TambrelGamePlay::TambrelGamePlay() {
    s_instance = this;
    IsEndGame = false;
}

eng::ObjectPool* TambrelGamePlay::Pool() {
    TambrelGamePlay* g = Instance();
    return g ? g->pool : nullptr;
}

void TambrelGamePlay::OnEnable() {
    auto* bus = EventDispatcher::Instance();
    bus->RegisterListener(EventID::OnLoadSongCompleted, EventCallback::Of(this, &TambrelGamePlay::OnLoadSongCompleted));
    bus->RegisterListener(EventID::OnGameOver, EventCallback::Of(this, &TambrelGamePlay::OnGameOver));
    if (GameRun::playMode == PlayMode::Online)
        bus->RegisterListener(EventID::OnIncreaseScore, EventCallback::Of(this, &TambrelGamePlay::OnIncreaseScoreOnline));
}

void TambrelGamePlay::OnDisable() {
    // Stored before the early return, so the count is kept even when the dispatcher is gone.
    lastNumTileConsumed = numTileConsumed;
    if (!EventDispatcher::HasInstance()) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener(EventID::OnLoadSongCompleted, EventCallback::Of(this, &TambrelGamePlay::OnLoadSongCompleted));
    bus->RemoveListener(EventID::OnGameOver, EventCallback::Of(this, &TambrelGamePlay::OnGameOver));
    // Removed in whichever mode, since playMode may have changed after OnEnable.
    bus->RemoveListener(EventID::OnIncreaseScore, EventCallback::Of(this, &TambrelGamePlay::OnIncreaseScoreOnline));
}

void TambrelGamePlay::OnIncreaseScoreOnline(const EventParam&) {
    // With bots the hook moves their scores; otherwise the player's own score is published, with
    // false where OnGameOver passes true.
    bool bots = GameplayBridge::online.IsFakeBot && GameplayBridge::online.IsFakeBot();
    if (bots) GameplayBridge::Call(GameplayBridge::online.RaiseBotScores);
    else GameplayBridge::Call(GameplayBridge::online.PublishPlayer, CounterGame::GetValue(KeyCounter::Score), false);
}

eng::Camera* TambrelGamePlay::MainCamera() {
    if (!camera_) camera_ = eng::Camera::main();
    return camera_.Get();
}

eng::Vec3 TambrelGamePlay::ScreenToWorld(eng::Vec3 screen) {
    eng::Camera* camera = MainCamera();
    eng::Vec3 w = camera ? camera->ScreenToWorldPoint(screen) : screen;
    return {w.x, w.y, 0};
}

void TambrelGamePlay::ComputeScreenLines() {
    eng::Camera* camera = MainCamera();
    // Without a camera the view counts as 9.6 units to either side of y 0, which puts the bottom
    // line at -9.6.
    const float h = camera ? camera->orthographicSize : 9.6f;
    const float cy = camera ? camera->gameObject()->WorldPosition().y : 0.0f;
    bottomOfScreenPosition = {0, cy - h, 10};
    float lift = GameRun::IsMusicOrUpload() ? 1.5f * DEFAULT_SIZE_TILE_Y : DEFAULT_SIZE_TILE_Y;
    posYPlayAuto = bottomOfScreenPosition.y + lift;
    if (playLine) playLine->localPosition.y = posYPlayAuto;
    linesForHalfHeight_ = h;
    linesForCameraY_ = cy;
}

void TambrelGamePlay::FollowScreenSize() {
    // The camera follows the window; the miss line and the play line follow the camera.
    eng::Camera* camera = MainCamera();
    if (!camera) return;
    if (camera->orthographicSize != linesForHalfHeight_ || camera->gameObject()->WorldPosition().y != linesForCameraY_)
        ComputeScreenLines();
}

void TambrelGamePlay::Start() {
    ComputeScreenLines();
    if (GameRun::playMode == PlayMode::Online) StartCoroutine(OnlineCountdown(), "OnlineCountdown");
}

eng::Task TambrelGamePlay::OnlineCountdown() {
    // Three seconds of wait, one second each for 3, 2, 1 and 0, and one for the word make 8
    // seconds before the game starts.
    co_await eng::WaitSeconds(3);
    for (int left = 3; left >= 0; --left) {
        GameplayBridge::Call(GameplayBridge::display.DisplayStart, std::to_string(left));
        co_await eng::WaitSeconds(1);
    }
    GameplayBridge::Call(GameplayBridge::display.DisplayStart, std::string("Start"));
    co_await eng::WaitSeconds(1);
    GameplayBridge::Call(GameplayBridge::display.OffTextStart);
    StartGame(-1);
}

// ---- Reset and generation ------------------------------------------------------------------

void TambrelGamePlay::ResetGame() {
    CurrentGameStage = GameStage::Initialized;
    CounterGame::Clear();
    // Forgets the tiles without giving them back to the pool, so a caller with tiles on the board
    // must despawn them first, as PrepareNewGame does.
    listNoteActive.clear();
    listNoteBonus.clear();
    dicTouchCover.Clear();
    dicTouch.Clear();
    numTileGenerated = 0;
    numTileConsumed = 0;
    numContinue = 0;
    if (eng::GameObject* mark = PassGap()) mark->SetActive(false);
}

void TambrelGamePlay::PrepareNewGame() {
    if (listTilesData.empty()) {
        eng::Log::Error("[TambrelGamePlay] The song has no tiles; the game cannot start.");
        return;
    }
    // Tiles of an earlier game on the board go back to the pool.
    if (pool) {
        // This has to come before ResetGame, which empties both lists.
        for (NoteSimple* n : listNoteActive) {
            n->Reset();
            pool->Despawn(n->gameObject());
        }
        for (NoteSimple* n : listNoteBonus) pool->Despawn(n->gameObject());
    }
    ResetGame();
    numBonusDrawn = 0;
    ComputeScreenLines();
    GameplayBridge::Call(GameplayBridge::LogAchievement, std::string("playSong"), 1);
    // Needs the full tile list, since the award thresholds are fractions and multiples of its
    // size.
    if (auto* speed = SpeedGameController::Instance()) speed->PrepareNewGame();
    for (int i = 0; i < 10; ++i) GenerateNextTile();
}

void TambrelGamePlay::GenerateNextTile() {
    const int count = static_cast<int>(listTilesData.size());
    if (count == 0) return;
    // With 100 tiles, the 206th generated tile has number 205 and takes entry 5.
    const int index = numTileGenerated % count;
    // The tile keeps a pointer to this entry, so the list must not be resized while tiles are on
    // the board.
    TileData& data = listTilesData[static_cast<size_t>(index)];

    bool isFirstNote = false, isLastNote = false;
    float extra = 0;
    if (index == 0) {
        isFirstNote = true;
        // Empty stretch before the pass: 15 units at the start of the game, 60 before a repeat,
        // where the banner goes.
        extra = numTileGenerated == 0 ? 15.0f : 60.0f;
    } else {
        isLastNote = index == count - 1;
    }

    int column = 0;
    float y = 0;
    NoteSimple* last = listNoteActive.empty() ? nullptr : listNoteActive.back();
    if (numTileGenerated == 0 || !last || !last->tileData) {
        column = 0;
        y = data.duration * DEFAULT_SIZE_TILE_Y * DEFAULT_SCALE_NOTE;
    } else {
        const TileData& lastData = *last->tileData;
        const float lastY = last->gameObject()->localPosition.y;
        // Two Dual entries in a row share a row, but three must not: the index check lets tile 6
        // join tile 5, sends 7 to a new row, and lets 8 join 7.
        if (lastData.subType == TileType::Dual && data.subType == TileType::Dual && numTileGenerated - lastDualTileIndex >= 2) {
            lastDualTileIndex = numTileGenerated;
            // With four columns the partner stands two over: 1 goes with 3, and 3 wraps round to
            // 1.
            column = (lastGeneratedTileColumn + 2) % TILE_COLUMN;
            y = lastY;
        } else {
            if (lastData.subType == TileType::Dual || data.subType == TileType::Dual) {
                // Adding 3 among four columns is one step left, so the tile lands in a
                // neighbouring column, with wrap-round.
                int side = RandomExtension::GetRandomNumber(0, 2) == 0 ? 1 : 3;
                column = (lastGeneratedTileColumn + side) % TILE_COLUMN;
            } else {
                int r = RandomExtension::GetRandomNumber(0, TILE_COLUMN);
                // Shifting a repeated column by 1 or 2 keeps two successive tiles from stacking in
                // one column.
                if (r == lastGeneratedTileColumn) r = (r + RandomExtension::GetRandomNumber(1, 3)) % TILE_COLUMN;
                column = r;
            }
            float gap;
            const bool timed = GameRun::IsMusicOrUpload() || (GameRun::CurrentSong && GameRun::CurrentSong->IsMidi);
            if (timed) {
                // Start times 0.25 seconds apart at 0.5 seconds per tile are half a tile height.
                gap = (data.startTime - lastData.startTime) * DEFAULT_SIZE_TILE_Y / SECOND_PER_TILE;
                // At the wrap to a new pass the first entry starts earlier than the last one, so
                // the gap is negative; the last tile's height is used instead. Written as a
                // negation, the test catches NaN too.
                if (!(gap > 0)) gap = last->heightInUnit;
                // The board stands still while a big tile is tapped, so the time between starts
                // does not measure distance there.
                if (lastData.type == TileType::Big) gap = 2 * DEFAULT_SIZE_TILE_Y * DEFAULT_SCALE_NOTE;
            } else {
                gap = last->heightInUnit;
            }
            y = lastY + gap * DEFAULT_SCALE_NOTE;
        }
    }
    lastGeneratedTileColumn = column;

    // Rounds halves to even in the default mode: a duration of 0.75 gives 1.5 and scores 2, while
    // 1.25 gives 2.5 and also scores 2.
    data.score = data.type == TileType::LongNote ? static_cast<int>(std::nearbyint(data.duration * 2.0f)) : 1;

    bool dropBonus = false;
    // Bonuses wait until a whole pass has been generated and the score is high enough, and stay
    // out of online games and dual rows.
    if (CurrentGameStage == GameStage::Playing && data.subType != TileType::Dual && numTileGenerated > count &&
        GameRun::playMode != PlayMode::Online) {
        const GameConfigDataModel& config = GameManager::GameConfig();
        if (numBonusDrawn < config.MaxBonusPerGame && CounterGame::GetValue(KeyCounter::Score) >= config.ScoreToDropBonus &&
            static_cast<float>(RandomExtension::GetRandomNumber(0, 100)) <= config.BonusChance) {
            ++numBonusDrawn;
            dropBonus = true;
        }
    }

    // Advanced before the type check, so an entry with no tile kind is skipped; otherwise later
    // calls would come back to it for ever.
    ++numTileGenerated;

    const std::string* item = nullptr;
    switch (data.type) {
        case TileType::Normal: item = &NOTE_NORMAL; break;
        case TileType::Big: item = &NOTE_BIG; break;
        case TileType::LongNote: item = &NOTE_LONG; break;
        default: return;
    }
    if (!pool) return;
    eng::GameObject* go = pool->Spawn(*item, poolContainer);
    if (!go) return;
    NoteSimple* note = go->GetComponent<NoteSimple>();
    if (!note) {
        pool->Despawn(go);
        return;
    }
    go->localPosition = {0, 0, 0};
    go->localEulerAngles = {0, 0, 0};
    go->localScale = eng::Vec3::One();
    note->SetUp(&data, {0, y + extra, 0}, column, data.duration);
    // A reused object might still be listed; taking it out first keeps it from being listed, and
    // so moved, twice, and puts it at the top of the order.
    listNoteActive.erase(std::remove(listNoteActive.begin(), listNoteActive.end(), note), listNoteActive.end());
    listNoteActive.push_back(note);
    note->isFirstNote = isFirstNote;
    note->isLastNote = isLastNote;
    if (dropBonus && (data.type == TileType::Normal || data.type == TileType::LongNote)) DropBonusBeside(note);
    if (isFirstNote && numTileGenerated > 1) PlacePassBanner(go->localPosition.y, extra);
}

namespace {
// Columns a tile takes: a big tile spans the two middle ones.
void MarkColumns(const NoteSimple* n, bool (&taken)[TambrelGamePlay::TILE_COLUMN]) {
    if (!n) return;
    if (n->GetTypeNote() == TileType::Big) {
        taken[1] = taken[2] = true;
        return;
    }
    if (n->indexColumn >= 0 && n->indexColumn < TambrelGamePlay::TILE_COLUMN) taken[n->indexColumn] = true;
}
}  // namespace

void TambrelGamePlay::DropBonusBeside(NoteSimple* tile) {
    // Beside the new tile, in its row, in a column that neither it nor the two tiles below it
    // take: a touch meant for a tile that is due never lands on the bonus.
    bool taken[TILE_COLUMN] = {};
    const size_t n = listNoteActive.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) MarkColumns(listNoteActive[n - back], taken);
    int free[TILE_COLUMN];
    int count = 0;
    for (int c = 0; c < TILE_COLUMN; ++c)
        if (!taken[c]) free[count++] = c;
    if (count == 0) return;
    const int column = free[RandomExtension::GetRandomNumber(0, count)];
    const float height = std::min(tile->heightInUnit, DEFAULT_SIZE_TILE_Y);
    CreateBonusTile(BonusType::Gift, column, tile->gameObject()->localPosition.y, height);
}

NoteBonus* TambrelGamePlay::CreateBonusTile(BonusType type, int column, float y, float height) {
    // Shared by the bonus tiles and static, because they hold a pointer to their data and may stay
    // on the board long after this call.
    static TileData bonusData = [] {
        TileData d;
        d.type = TileType::Bonus;
        return d;
    }();
    if (!pool) return nullptr;
    eng::GameObject* go = pool->Spawn(NOTE_BONUS, poolContainer);
    NoteBonus* bonus = go ? go->GetComponent<NoteBonus>() : nullptr;
    if (!bonus) {
        if (go) pool->Despawn(go);
        return nullptr;
    }
    go->localEulerAngles = {0, 0, 0};
    go->localScale = eng::Vec3::One();
    bonus->SetUp(&bonusData, {0, y, 0}, column, height);
    bonus->bonusType = type;
    bonus->heightInUnit = height;
    if (bonus->myCollider) {
        bonus->myCollider->size = {DEFAULT_SIZE_TILE_X, height};
        // The object's origin is at the bottom edge, so the collider is raised by half its height.
        bonus->myCollider->offset = {0, height / 2};
    }
    if (bonus->noteNormal) bonus->noteNormal->gameObject()->localPosition = {0, height / 2, -0.1f};
    listNoteBonus.push_back(bonus);
    return bonus;
}

// ---- The gap before a repeat ---------------------------------------------------------------

eng::GameObject* TambrelGamePlay::PassGap() const {
    return passBanner ? passBanner->gameObject()->parent() : nullptr;
}

void TambrelGamePlay::PlacePassBanner(float firstTileLocalY, float gap) {
    eng::GameObject* mark = PassGap();
    // A gap still on its way keeps its words; a short song may have the next gap ready already.
    if (!mark || mark->activeSelf()) return;
    // Halfway down the gap: a first tile at 100 with a gap of 60 puts the mark at 70.
    mark->localPosition = {0, firstTileLocalY - gap / 2, mark->localPosition.z};
    mark->SetActive(true);
    passWords_[0] = ScriptLocalization::Get("PASS_AGAIN");
    passWords_[1] = ScriptLocalization::Get("PASS_AGAIN_FASTER");
    UpdatePassBanner();
}

void TambrelGamePlay::UpdatePassBanner() {
    eng::GameObject* mark = PassGap();
    if (!mark || !mark->activeSelf()) return;
    eng::Camera* camera = MainCamera();
    const float middle = camera ? camera->gameObject()->WorldPosition().y : 0.0f;
    const float half = camera ? camera->orthographicSize : 9.6f;
    // How far the mark is below the middle of the screen; negative while it is still above.
    const float offset = middle - mark->WorldPosition().y;
    if (offset > PASS_BANNER_HOLD + half + 2) {
        mark->SetActive(false);  // the gap has gone below the screen
        return;
    }
    // The words stand still in the middle of the screen while the empty stretch passes, and
    // scroll in and out with its ends.
    passBanner->gameObject()->localPosition.y = std::clamp(offset, -PASS_BANNER_HOLD, PASS_BANNER_HOLD);
    // After three crowns every finished pass raises the speed.
    const std::string& words = passWords_[CounterGame::GetValue(KeyCounter::Crown) >= 3 ? 1 : 0];
    if (passBanner->text != words) passBanner->text = words;
}

// ---- The frame -----------------------------------------------------------------------------

float TambrelGamePlay::SmoothDeltaTime() {
    float dt = eng::Time::deltaTime();
    deltas_[deltaNext_] = dt;
    deltaNext_ = (deltaNext_ + 1) % 8;
    if (deltaCount_ < 8) ++deltaCount_;
    float sum = 0;
    for (int i = 0; i < deltaCount_; ++i) sum += deltas_[i];
    // One frame of 96 ms after seven of 16 ms moves the board by 26 ms, so a hitch does not make
    // the tiles jump as far. Until eight frames are stored, the mean covers those there are.
    return sum / static_cast<float>(deltaCount_);
}

void TambrelGamePlay::Update() {
    // Lines first, as the steps after it use them; input before the board moves, so a press on the
    // last possible frame counts before the miss check.
    FollowScreenSize();
    OnProcessInputControl();
    StepBoard();
}

void TambrelGamePlay::StepBoard() {
    const float dt = SmoothDeltaTime();
    const bool moving = CurrentGameStage == GameStage::Playing || CurrentGameStage == GameStage::Listening;
    if (moving) {
        const float step = -SpeedGameController::CurrentRunSpeed * dt;
        const float factor = SpeedGameController::Instance() ? SpeedGameController::Instance()->speedFactor : 1.0f;
        // The step is in world units and negative; this is the matching upward distance in the
        // board's own scale. A step of -0.2 with a factor of 2 gives 0.1.
        cacheDeltaMove = {0, -step / (factor != 0 ? factor : 1.0f)};
        MoveTiles(step);
        // Stops here on a miss, so that tile and its neighbours are not recycled under the
        // sequence that blinks it.
        if (CheckMissedTiles()) return;
        RecycleTiles();
        UpdatePassBanner();
    } else {
        // A held long tile grows only while the board moves.
        cacheDeltaMove = {0, 0};
    }
    PlayAutoListen();
    if (GameRun::playMode == PlayMode::Online) {
        countTimeUpdatePlayerScore += eng::Time::deltaTime();
        if (countTimeUpdatePlayerScore > timeUpdatePlayerScore) {
            countTimeUpdatePlayerScore = 0;
            GameplayBridge::Call(GameplayBridge::display.UpdatePlayerScore);
        }
    }
}

void TambrelGamePlay::MoveTiles(float stepY) {
    auto moveObject = [stepY](eng::GameObject* go) {
        eng::Vec3 p = go->WorldPosition();
        p.y += stepY;
        go->SetWorldPosition(p);
    };
    auto move = [&](NoteSimple* n) { moveObject(n->gameObject()); };
    for (NoteSimple* n : listNoteActive) move(n);
    for (NoteSimple* n : listNoteBonus) move(n);
    if (eng::GameObject* mark = PassGap(); mark && mark->activeSelf()) moveObject(mark);
}

bool TambrelGamePlay::CheckMissedTiles() {
    const float bottom = ScreenBottom();
    for (size_t i = 0; i < listNoteActive.size(); ++i) {
        NoteSimple* n = listNoteActive[i];
        if (n->GetFinish()) continue;
        const float passLine = n->GetTopHeightForPass();
        // The list runs upwards, so the tiles after the first one still above the line need no
        // check.
        if (bottom <= passLine) break;
        if (CurrentGameStage != GameStage::Listening) {
            StartCoroutine(MissedTileSequence(n), "MissedTile");
            return true;
        }
        const TouchCover* finger0 = dicTouchCover.Find(0);
        // In Listening a tile reaching the line is pressed here instead of missed, with finger 0
        // if one is down, and the loop goes on to the next tile.
        n->OnPress(finger0, nullptr);
        if (auto* multi = dynamic_cast<NoteMulti*>(n)) multi->OnShowUIWhenPress({0, passLine, 0});
    }
    return false;
}

void TambrelGamePlay::ReleaseFingersOf(NoteSimple* note) {
    // Told first and erased after, so the map does not change while it is walked.
    for (auto& [finger, held] : dicTouch)
        if (held == note) held->OnKeepTouchEnd();
    dicTouch.EraseIf([note](int, NoteMulti* held) { return held == note; });
}

void TambrelGamePlay::RecycleTiles() {
    const float bottom = ScreenBottom();
    // A bonus that leaves the screen untaken is simply gone.
    for (size_t i = 0; i < listNoteBonus.size();) {
        NoteSimple* n = listNoteBonus[i];
        if (n->GetBottomPosition() + n->heightInUnit < bottom) {
            listNoteBonus.erase(listNoteBonus.begin() + static_cast<long>(i));
            if (pool) pool->Despawn(n->gameObject());
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < listNoteActive.size();) {
        NoteSimple* n = listNoteActive[i];
        if (n->GetFinish() && n->GetTopHeightForReset() < bottom) {
            listNoteActive.erase(listNoteActive.begin() + static_cast<long>(i));
            ReleaseFingersOf(n);
            n->Reset();
            if (pool) pool->Despawn(n->gameObject());
            // An index survives this append to the list being walked, where an iterator might not.
            // By now the old object is back in the pool and may be the one spawned again.
            GenerateNextTile();
            continue;
        }
        ++i;
    }
}

void TambrelGamePlay::PlayAutoListen() {
    if (GameRun::Listen() != ListenMode::Auto) return;
    for (NoteSimple* n : listNoteActive) {
        // At most one tile sounds per frame, so two in one row sound on successive frames.
        if (!n->IsPlaySound() && n->GetBottomPosition() <= posYPlayAuto) {
            n->PlaySound();
            break;
        }
    }
}

// ---- Start, score, continue ----------------------------------------------------------------

NoteSimple* TambrelGamePlay::FirstClickable() const {
    for (NoteSimple* n : listNoteActive)
        if (n->IsClickable()) return n;
    return nullptr;
}

NoteSimple* TambrelGamePlay::FirstUnfinished() const {
    for (NoteSimple* n : listNoteActive)
        if (!n->GetFinish()) return n;
    return nullptr;
}

void TambrelGamePlay::StartGame(float startTime) {
    // Checked before the stage changes below, since the Continue stage is what tells a resumed
    // game from a fresh start. A start time of -1 asks for that of the first clickable tile.
    if (GameRun::IsMusicOrUpload() && CurrentGameStage == GameStage::Continue) {
        NoteSimple* first = FirstClickable();
        if (first && first->GetTypeNote() == TileType::Big) {
            // The big tile resumes the song at its next tap.
        } else if (startTime != -1) {
            GameplayBridge::Call(GameplayBridge::songAudio.Resume, startTime);
        } else if (first && first->tileData) {
            GameplayBridge::Call(GameplayBridge::songAudio.Resume, first->tileData->startTime);
        }
    }
    if (noteStart) noteStart->gameObject()->SetActive(false);
    // Listening is left as it is, so a board that plays itself does not turn into a scored game.
    if (CurrentGameStage != GameStage::Listening) CurrentGameStage = GameStage::Playing;
    GameplayBridge::Call(GameplayBridge::display.OffStatusBar);
}

void TambrelGamePlay::StartAutoPlayMusic(eng::Vec3 /*pos*/) {
    float first = listTilesData.empty() ? 0.0f : listTilesData.front().startTime;
    if (eng::Log::Enabled()) eng::Log::Info("Start auto play music " + eng::FloatToString(first));
    GameplayBridge::Call(GameplayBridge::ClearBackKeyStack);
    if (GameRun::IsMusicOrUpload()) GameplayBridge::Call(GameplayBridge::songAudio.Play, first, GameRun::IsPlayMusic);
}

void TambrelGamePlay::IncreaseScore(int score) {
    // In Listening, or with a negative score, nothing is added but the event still goes out.
    if (score >= 0 && CurrentGameStage != GameStage::Listening) CounterGame::AddValue(KeyCounter::Score, score);
    EventDispatcher::Instance()->PostEvent(EventID::OnIncreaseScore);
}

void TambrelGamePlay::IncreaseScore(float /*posY*/) {
    // The argument's value is unused: IncreaseScore(5.0f) adds 1, while the int version adds 5.
    if (CurrentGameStage != GameStage::Listening) CounterGame::AddValue(KeyCounter::Score, 1);
    EventDispatcher::Instance()->PostEvent(EventID::OnIncreaseScore, EventParam(1));
}

void TambrelGamePlay::CacheTouchForNote(const TouchCover& touch, NoteMulti* note) { dicTouch[touch.fingerId] = note; }

void TambrelGamePlay::RemoveNoteBonus(NoteSimple* note) {
    auto it = std::find(listNoteBonus.begin(), listNoteBonus.end(), note);
    if (it != listNoteBonus.end()) listNoteBonus.erase(it);
}

void TambrelGamePlay::ContinueGame() {
    CurrentGameStage = GameStage::Continue;
    // Raises the price of the next continue: 1, then 2, then 4 from the third on. ResetGame sets
    // it back.
    ++numContinue;
    if (NoteSimple* first = FirstClickable())
        if (auto* big = dynamic_cast<NoteBig*>(first)) big->SetUpContinue();
}

int TambrelGamePlay::DiamondCostContinue() const {
    if (numContinue == 0) return 1;
    if (numContinue == 1) return 2;
    return 4;
}

void TambrelGamePlay::ChangeModeGame(int mode) {
    if (mode != 1) return;
    if (noteStart) noteStart->ChangeEndlessNote();
    // Goes before the score, so the score event is judged with three awards held and a whole pass
    // consumed.
    if (auto* speed = SpeedGameController::Instance()) speed->SkipStar();
    IncreaseScore(3 * static_cast<int>(listTilesData.size()));
}

eng::Vec3 TambrelGamePlay::GetFirstNoteWrong() const {
    NoteSimple* n = FirstUnfinished();
    return n ? n->gameObject()->WorldPosition() : eng::Vec3{};
}

NoteSimple* TambrelGamePlay::GetNoteNeedTouch() const {
    if (NoteSimple* n = FirstUnfinished()) return n;
    return listNoteActive.empty() ? nullptr : listNoteActive.front();
}

bool TambrelGamePlay::CanContinue() {
    // The flag is used up by asking: the first call answers no, and the next goes on to the other
    // checks.
    if (IsNotShowAdsFirstTime) {
        IsNotShowAdsFirstTime = false;
        return false;
    }
    if (GameManager::RemoteConfigData().RewardedContinueForceShow) return true;
    return GameplayBridge::HasVideoRewarded && GameplayBridge::HasVideoRewarded();
}

// ---- End of a game -------------------------------------------------------------------------

void TambrelGamePlay::PauseSongAudio() {
    if (GameRun::IsMusicOrUpload()) GameplayBridge::Call(GameplayBridge::songAudio.Pause);
}

void TambrelGamePlay::MoveBoardBack(NoteSimple* tile) {
    if (!poolContainer || !tile) return;
    // With the screen bottom at -9.6 and the tile at -12 the board rises by 4.8, which shows the
    // tile 2.4 above the bottom edge when the board's parent is unscaled.
    const float by = ScreenBottom() - tile->gameObject()->WorldPosition().y + 2.4f;
    eng::GameObject* board = poolContainer;
    eng::Vec3 from = board->localPosition;
    eng::Vec3 to = {from.x, from.y + by, from.z};
    eng::Tweens::Vector(board, from, to, 0.3f, [board](eng::Vec3 v) { board->localPosition = v; });
}

void TambrelGamePlay::Blink(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void TambrelGamePlay::EndGameByPressWrong(eng::Vec3 touchPos) {
    PauseSongAudio();
    GameplayBridge::Call(GameplayBridge::LogAchievement, std::string("missTile"), 1);
    StartCoroutine(PressWrongSequence(touchPos), "PressWrong");
}

eng::Task TambrelGamePlay::PressWrongSequence(eng::Vec3 touchPos) {
    CurrentGameStage = GameStage::GameOver;
    NoteSimple* tile = FirstClickable();
    if (!tile && !listNoteActive.empty()) tile = listNoteActive.front();
    float markerX = 0;
    // Compares with the right edges of the columns: for a tile width of 2 and four columns they
    // are -2, 0, 2 and 4, so a touch at x 1 falls in column 2. Beyond the last edge the marker
    // stays at 0.
    for (int c = 0; c < TILE_COLUMN; ++c)
        if (touchPos.x <= (static_cast<float>(c) - 1) * DEFAULT_SIZE_TILE_X) {
            markerX = ColumnX(c);
            break;
        }
    SoundManager::Instance()->PlaySound(SoundManager::ERROR_PIANO);

    eng::GameObject* marker = nullptr;
    if (tile && pool && poolContainer) {
        const std::string& item = pool->ItemOf(tile->gameObject());
        // Made from the template, not drawn from the pool, so it is destroyed after the blinking.
        if (!item.empty() && eng::Templates::Has(item)) marker = eng::Templates::Instantiate(item, poolContainer);
        if (marker) {
            marker->SetName("WrongMarker");
            if (auto* copy = marker->GetComponent<NoteSimple>()) {
                copy->SetUp(tile->tileData, {0, tile->gameObject()->localPosition.y, 0}, tile->indexColumn, tile->height);
                if (copy->myCollider) copy->myCollider->SetEnabled(false);
                copy->ShowAsWrongTap();
            }
            eng::Vec3 lp = tile->gameObject()->localPosition;
            // Has to follow SetUp, which is given the tile's own column; the marker belongs in the
            // tapped one.
            marker->localPosition = {markerX, lp.y, lp.z};
            marker->SetActive(true);
            wrongMarker_ = marker;
        }
    }
    for (int i = 0; i < 5; ++i) {
        // Fetched through the reference after each wait, as the marker may have been destroyed
        // meanwhile.
        Blink(wrongMarker_.Get(), false);
        co_await eng::WaitSeconds(0.08f);
        Blink(wrongMarker_.Get(), true);
        co_await eng::WaitSeconds(0.08f);
    }
    if (auto* m = wrongMarker_.Get()) eng::GameObject::Destroy(m);
    wrongMarker_.Reset();
    co_await eng::WaitSeconds(0.1f);
    MoveBoardBack(FirstUnfinished());
    // As long as the tween in MoveBoardBack, so the event comes once the board has settled.
    co_await eng::WaitSeconds(0.3f);
    CurrentGameStage = GameStage::GameOver;
    EventDispatcher::Instance()->PostEvent(EventID::OnGameOver);
}

eng::Task TambrelGamePlay::MissedTileSequence(NoteSimple* tile) {
    GameplayBridge::Call(GameplayBridge::LogAchievement, std::string("missTile"), 1);
    SoundManager::Instance()->PlaySound(SoundManager::ERROR_PIANO);
    PauseSongAudio();
    CurrentGameStage = GameStage::GameOver;
    // Here the board moves back before the blinking, because the missed tile has already gone past
    // the bottom line.
    MoveBoardBack(tile);
    eng::GameObject* go = tile->gameObject();
    for (int i = 0; i < 5; ++i) {
        Blink(go, false);
        co_await eng::WaitSeconds(0.08f);
        Blink(go, true);
        co_await eng::WaitSeconds(0.08f);
    }
    CurrentGameStage = GameStage::GameOver;
    EventDispatcher::Instance()->PostEvent(EventID::OnGameOver);
}

void TambrelGamePlay::OnGameOver(const EventParam&) {
    IsEndGame = true;
    if (GameRun::playMode == PlayMode::Online)
        GameplayBridge::Call(GameplayBridge::online.PublishPlayer, CounterGame::GetValue(KeyCounter::Score), true);
}

void TambrelGamePlay::OnApplicationPause(bool paused) {
    const bool songAudio = GameRun::IsMusicOrUpload();
    const double now = eng::Time::realtimeSinceStartupAsDouble();
    if (paused) {
        if (songAudio) GameplayBridge::Call(GameplayBridge::songAudio.Pause);
        if (CurrentGameStage == GameStage::Playing) {
            CurrentGameStage = GameStage::Continue;
            timeBetweenPause = now;
        }
        return;
    }
    // A blink of the app (under 0.1 s) does not stop a song with audio: play on, audio included.
    if (songAudio && CurrentGameStage == GameStage::Continue && now - timeBetweenPause < 0.1) {
        CurrentGameStage = GameStage::Playing;
        GameplayBridge::Call(GameplayBridge::songAudio.UnPause);
    }
}

}  // namespace Velmoor::Tambrel
