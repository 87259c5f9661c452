/*
 * Gives the board's tiles their behaviour: placing and sizing them from their data, answering
 * presses, changing skins and cleaning up for reuse. SetUp arms a tile through isClickable, and
 * OnPress disarms it before handing score, sound and progress to TambrelGamePlay, SoundManager and
 * SpeedGameController. A long tile lives on after its press, growing its active part until
 * OnReleaseTouch closes it. A big tile takes one tap per note while Update times how long the
 * board's speed stays changed. Looks and effect names come from the current TileSkins entry, and
 * effects come mostly from the shared object pool.
 */
#include "gameplay/NoteSimple.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GameplayBridge.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "songs/SoundManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/render/Camera.h"
#include "songs/LevelLoader.h"

namespace Velmoor::Tambrel {
namespace {
// Null while there is no board, so callers test it before use.
TambrelGamePlay* Game() { return TambrelGamePlay::Instance(); }

GameStage Stage() {
    TambrelGamePlay* g = Game();
    return g ? g->CurrentGameStage : GameStage::None;
}

// The result divides tile heights, so a zero or negative setting falls back to half a second.
float SecondPerTile() { return TambrelGamePlay::SECOND_PER_TILE > 0 ? TambrelGamePlay::SECOND_PER_TILE : 0.5f; }
}  // namespace

// ---- Normal tile -----------------------------------------------------------------------------

void NoteSimple::Show(eng::Component* c, bool on) {
    // Tiles may lack some of their parts; a null part is skipped, which spares the callers a test.
    if (c) c->gameObject()->SetActive(on);
}

void NoteSimple::Show(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void NoteSimple::Start() {
    // The skin is applied once. ShowAsWrongTap sets the same flag, so a wrong-tap tile that starts
    // afterwards keeps its sprite; a direct ChangeThemes call still replaces it.
    if (themed_) return;
    themed_ = true;
    ChangeThemes(TileSkins::Current());
}

void NoteSimple::ShowAsWrongTap() {
    themed_ = true;
    if (noteNormal) noteNormal->SetSprite("tile_wrong");
}

void NoteSimple::ChangeThemes(const ThemesInGameDataModel& skin) {
    if (noteNormal) noteNormal->SetSprite(skin.NoteNormal);
    if (noteActived) noteActived->SetSprite(skin.NoteNormalTapped);
    // Kept in the tile because SetUp and OnPress choose their branch by it.
    effectHit = skin.EffectNoteNormal;
}

void NoteSimple::SetCollider(eng::Vec2 size, eng::Vec2 offset) {
    // Looked up at the first call and kept; a tile without a collider is left as it is.
    if (!myCollider) myCollider = gameObject()->GetComponent<eng::BoxCollider2D>();
    if (!myCollider) return;
    myCollider->size = size;
    myCollider->offset = offset;
}

void NoteSimple::SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height_) {
    // Only the pointer is kept, so the data has to outlive the tile's use of it.
    tileData = data;
    indexColumn = column;
    height = height_;
    isPlaySound = false;
    Transform()->localPosition = {TambrelGamePlay::ColumnX(column), spawnPos.y, 0};
    Show(noteNormal, true);
    Show(noteActived, false);
    // height is a duration in seconds. With 0.5 seconds per tile, a height of 1 gives a tile twice
    // the default size.
    heightInUnit = TambrelGamePlay::DEFAULT_SIZE_TILE_Y * height / SecondPerTile();
    const eng::Vec2 size{TambrelGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
    if (noteNormal) noteNormal->size = size;
    if (noteActived) noteActived->size = size;
    // The tile's origin is its bottom edge, so the collider's centre is moved up by half the
    // height.
    SetCollider(size, {0, heightInUnit / 2});
    isClickable = true;
    isFinish = false;
    // The MusicNote press takes this picture out of the tile, scales it and fades it to nothing. A
    // reused tile has to take it back and undo all of that here.
    if (effectHit == EffectHit::MusicNote && noteActived) {
        eng::GameObject* look = noteActived->gameObject();
        if (look->parent() != Transform()) look->SetParent(Transform());
        look->localPosition = {0, 2.4f, 0};
        look->localScale = eng::Vec3::One();
        noteActived->color = eng::Color(1, 1, 1, 1);
    }
}

float NoteSimple::GetBottomPosition() const { return Transform()->WorldPosition().y; }

float NoteSimple::GetTopHeightForPass() const {
    float y = GetBottomPosition();
    // The level used for passing depends on the stage: with the bottom edge at y = 3 it is -1.8
    // while listening and 5.4 otherwise.
    return Stage() == GameStage::Listening ? y - 4.8f : y + 2.4f;
}

void NoteSimple::PlaySound() {
    // One sounding per SetUp: Reset does not clear this flag.
    if (isPlaySound) return;
    isPlaySound = true;
    static const NoteList none;
    SoundManager::Instance()->PlayPianoNotes(tileData ? tileData->notes : none, 1, 0);
}

void NoteSimple::Reset() {
    // Makes the tile pressable again and clears its effects; position, size and the sound flag
    // wait for the next SetUp.
    isClickable = true;
    isFinish = false;
    ReturnChildEffects();
}

void NoteSimple::ReturnChildEffects() {
    eng::ObjectPool* pool = TambrelGamePlay::Pool();
    if (!pool) return;
    // Effects are spawned under the tile or under one of its parts.
    auto sweep = [pool](eng::GameObject* parent) {
        // Runs backwards, because a despawned child may leave the parent's list and shift the ones
        // after it.
        for (size_t i = parent->childCount(); i-- > 0;) {
            eng::GameObject* child = parent->GetChild(i);
            // An empty item name marks a child that did not come from the pool, such as the tile's
            // own parts, which must stay.
            if (!pool->ItemOf(child).empty()) pool->Despawn(child);
        }
    };
    eng::GameObject* self = Transform();
    sweep(self);
    // Goes one level deeper, which reaches an effect hung on a part such as the long tile's head.
    for (size_t i = 0; i < self->childCount(); ++i) sweep(self->GetChild(i));
}

eng::GameObject* NoteSimple::SpawnEffect(const std::string& name, eng::Vec3 worldPos, eng::GameObject* parent) {
    // Skins may leave an effect name empty, so an empty or unknown name simply gives null and the
    // callers go on without the effect.
    if (name.empty()) return nullptr;
    eng::ObjectPool* pool = TambrelGamePlay::Pool();
    if (!pool || !pool->HasItem(name)) return nullptr;
    TambrelGamePlay* g = Game();
    // Without a parent the effect goes under the pool container, where ReturnChildEffects of the
    // tile does not reach it and it does not move with the tile.
    eng::GameObject* go = pool->Spawn(name, parent ? parent : (g ? g->poolContainer : nullptr));
    if (!go) return nullptr;
    go->SetWorldPosition(worldPos);
    return go;
}

void NoteSimple::SoundAndSongAudioRule() {
    const bool autoListen = GameRun::Listen() == ListenMode::Auto;
    // The first tile starts the song audio in Auto mode or in a music or upload game, and then its
    // own notes stay silent. Other tiles sound their notes in Normal mode only.
    if (isFirstNote && (autoListen || GameRun::IsMusicOrUpload())) {
        if (TambrelGamePlay* g = Game()) g->StartAutoPlayMusic(Transform()->WorldPosition());
    } else if (GameRun::Listen() == ListenMode::Normal) {
        PlaySound();
    }
}

void NoteSimple::CountPress(const eng::Vec3* touchPos) {
    TambrelGamePlay* g = Game();
    // MainGameSceneManager::EndGame works out the finished percentage from this counter. A press
    // without a touch position still counts here but brings no score.
    if (g) ++g->numTileConsumed;
    if (touchPos && g) g->IncreaseScore(touchPos->y);
    const std::string& completed = TileSkins::Current().EffectCompletedTouch;
    if (!completed.empty()) {
        eng::Vec3 p = Transform()->WorldPosition();
        SpawnEffect(completed, {p.x, GetTopPosition() - 1.2f, p.z});
    }
    // From this press on, a loss no longer takes the tutorial branch of
    // MainGameSceneManager::OnGameOver.
    TambrelGamePlay::IsTutorialFirstGame = false;
    if (isLastNote)
        if (auto* speed = SpeedGameController::Instance()) speed->LastNoteCompleted();
}

void NoteSimple::OnPress(const TouchCover* /*touch*/, const eng::Vec3* touchPos) {
    if (!isClickable) return;
    // A long tile let go early leaves this flag set (OnKeepTouchEnd), so it is cleared before the
    // notes of this press are played.
    SoundManager::Instance()->cancelSound = false;
    isClickable = false;
    isFinish = true;

    const ThemesInGameDataModel& skin = TileSkins::Current();
    const eng::Vec3 p = Transform()->WorldPosition();
    // A CircleHit skin without a touch effect falls through to the last branch, which just swaps
    // the two pictures.
    if (effectHit == EffectHit::CircleHit && !skin.EffectTouchNoteNormal.empty()) {
        Show(noteNormal, false);
        SpawnEffect(skin.EffectTouchNoteNormal, {p.x, p.y + 1.35f, p.z});
    } else if (effectHit == EffectHit::MusicNote && noteActived) {
        Show(noteNormal, false);
        Show(noteActived, true);
        eng::GameObject* look = noteActived->gameObject();
        // Detached so that the picture no longer follows the tile while it grows and fades; the
        // next SetUp brings it back.
        look->SetParent(nullptr, true);
        eng::SpriteRenderer* s = noteActived;
        eng::Tweens::Colour(look, s->color, s->color.WithAlpha(0), 0.5f, [s](eng::Color c) { s->color = c; })
            .OnComplete([look] { look->SetActive(false); });
        eng::Tweens::Vector(look, look->localScale, {1.1f, 1.1f, 1}, 0.25f, [look](eng::Vec3 v) { look->localScale = v; });
        if (eng::GameObject* fx = SpawnEffect(EFFECT_MUSICNOTES, {p.x, p.y + 4.8f, p.z - 1})) fx->localEulerAngles = {-90, 0, 0};
    } else {
        Show(noteActived, true);
        Show(noteNormal, false);
    }

    // A duet tile may sound the other voice at this press.
    if (tileData && tileData->duetNode != 0 && !tileData->notes.empty()) {
        auto& slots = LevelLoader::LevelData.SongData->dictDuetNote;
        // The slot is found by the indexId of the tile's first note. The chosen notes replace the
        // list in the tile data, which has to happen before SoundAndSongAudioRule plays it.
        auto it = slots.find(tileData->notes.front()->indexId);
        if (it != slots.end() && it->second)
            if (NoteListPtr other = it->second->GetSuiableSoundPlay()) tileData->notes = *other;
    }

    SoundAndSongAudioRule();
    CountPress(touchPos);
}

// ---- Long tile -------------------------------------------------------------------------------

bool NoteMulti::CircleHit() const { return TileSkins::Current().EffectNoteNormal == EffectHit::CircleHit; }

void NoteMulti::SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height_) {
    // The base sizes the tile from the uncapped height, so height, sizes and collider are set
    // again below.
    NoteSimple::SetUp(data, spawnPos, column, height_);
    Show(noteNormal, true);
    if (noteActived) {
        Show(noteActived, false);
        // A completed tile was left with the tapped sprite; reuse needs the hold sprite again.
        noteActived->sprite = noteLongHold;
    }
    isActiveAuto = false;
    Show(head, false);
    Show(tail, false);
    Show(dotObject, true);
    // A long tile is at most six tiles high. At 0.5 seconds per tile the cap is 3 seconds, so a
    // height of 4 becomes 3.
    const float cap = 6 * SecondPerTile();
    if (height > cap) {
        if (eng::Log::Enabled())
            eng::Log::Info("Height: " + eng::FloatToString(height) + "_" + std::to_string(static_cast<int>(cap)));
        height = cap;
    }
    heightInUnit = TambrelGamePlay::DEFAULT_SIZE_TILE_Y * height / SecondPerTile();
    const eng::Vec2 size{TambrelGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
    if (noteNormal) noteNormal->size = size;
    if (noteActived) noteActived->size = size;
    // Has to follow the cap, since both the number of dots and their spacing use height and
    // heightInUnit.
    SetDot();
    if (guideLine) guideLine->size = {0.04f, heightInUnit - 3.4f};
    isMoveComplete = false;
    cacheYHeight = 0;
    SetCollider(size, {0, heightInUnit / 2});
    Show(spriteMask, false);
}

void NoteMulti::SetDot() {
    for (eng::SpriteRenderer* d : dotObjPool) Show(d, false);
    const int n = tileData ? static_cast<int>(tileData->notes.size()) : 0;
    if (n <= 1) return;
    // Allows one point per half second plus one, but no more than there are notes. Height 1.5 with
    // 6 notes gives min(6, 3 + 1) = 4 points, of which the loop draws 3, as it starts at 1.
    const int m = std::min(n, static_cast<int>(std::floor(2 * height)) + 1);
    if (m < 2) return;
    // At least two points are left here, so the divisor is not zero. The first drawn dot sits one
    // step above 2.0 and the last one at heightInUnit - 1.4.
    const float step = (heightInUnit - 3.4f) / static_cast<float>(m - 1);
    for (int i = 1; i <= m - 1; ++i) {
        eng::SpriteRenderer* dot = nullptr;
        // Every dot was hidden at the top, so hidden ones are used again and new ones are made
        // only when the list runs out.
        for (eng::SpriteRenderer* d : dotObjPool)
            if (!d->gameObject()->activeSelf()) {
                dot = d;
                break;
            }
        if (!dot) {
            eng::GameObject* go = eng::GameObject::Create("Dot", Transform());
            dot = go->AddComponent<eng::SpriteRenderer>();
            dot->sprite = dotSprite;
            dot->sortingOrder = 4;
            dotObjPool.push_back(dot);
        }
        dot->gameObject()->localPosition = {0, 2.0f + step * static_cast<float>(i), -0.3f};
        Show(dot, true);
    }
}

int NoteMulti::ShownDots() const {
    int n = 0;
    for (eng::SpriteRenderer* d : dotObjPool)
        if (d->gameObject()->activeSelf()) ++n;
    return n;
}

void NoteMulti::OnPress(const TouchCover* touch, const eng::Vec3* touchPos) {
    if (!isClickable) return;
    isClickable = false;
    // Set at the press itself; the end of the hold is tracked apart from it, in isMoveComplete.
    isFinish = true;
    TambrelGamePlay* g = Game();
    if (touch && g) g->CacheTouchForNote(*touch, this);
    SoundManager::Instance()->cancelSound = false;
    SoundAndSongAudioRule();
    // While listening, Update grows the active part instead of a finger.
    if (Stage() == GameStage::Listening) isActiveAuto = true;
    const eng::Vec2 size{TambrelGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
    if (CircleHit()) {
        // A CircleHit skin keeps the normal picture and turns the mask on; other skins swap to the
        // hold picture.
        Show(spriteMask, true);
        if (noteNormal) noteNormal->size = size;
    } else {
        Show(noteNormal, false);
        if (noteActived) {
            noteActived->sprite = noteLongHold;
            noteActived->size = size;
            Show(noteActived, true);
        }
    }
    CountPress(touchPos);
}

void NoteMulti::OnShowUIWhenPress(eng::Vec3 posTouch) {
    const bool circle = CircleHit();
    const float k = circle ? 1.0f : 2.0f;
    const float bottom = GetBottomPosition();
    // The active part reaches k above the touch and is at least 0.5 high. A touch 1.5 above the
    // bottom gives 2.5 with a CircleHit skin and 3.5 otherwise; one 3 below the bottom gives 0.5.
    cacheYHeight = std::max(posTouch.y - bottom + k, 0.5f);
    Show(head, true);
    Show(tail, true);
    if (head) {
        eng::Vec3 hp = head->gameObject()->WorldPosition();
        head->gameObject()->SetWorldPosition({hp.x, posTouch.y, hp.z});
    }
    Show(dotObject, false);
    const ThemesInGameDataModel& skin = TileSkins::Current();
    const eng::Vec3 p = Transform()->WorldPosition();
    // Parented to the tile, so it moves along and is returned to the pool by Reset.
    SpawnEffect(skin.EffectCompletedTouch, {p.x, GetTopPosition(), p.z}, Transform());
    if (circle) SpawnEffect(skin.EffectTouchNoteLong, {p.x, bottom + 1.35f, 0});
    SetupActiveHeight();
}

void NoteMulti::SetupActiveHeight() {
    // Once the hold is complete its shape is frozen, and later moves change nothing.
    if (isMoveComplete) return;
    const float h = std::min(cacheYHeight, heightInUnit);
    if (head) head->gameObject()->localPosition.y = h;
    if (tail) tail->size = {TambrelGamePlay::SIZE_TAIL_X, h};
    if (CircleHit()) {
        if (spriteMask) spriteMask->localScale = {2.88f, h, 0};
        const std::string& keep = TileSkins::Current().EffectKeepNoteLong;
        // This runs again at each growth step, so m_effectHold keeps a second hold effect from
        // being spawned.
        if (!keep.empty() && !m_effectHold && head) {
            if (eng::GameObject* fx = SpawnEffect(keep, head->gameObject()->WorldPosition(), head->gameObject())) {
                fx->localPosition = {0, 0, 0};
                fx->localScale = eng::Vec3::One();
                m_effectHold = fx;
            }
        }
    }
    // Dots that the active part has reached disappear.
    for (eng::SpriteRenderer* d : dotObjPool)
        if (d->gameObject()->activeSelf() && d->gameObject()->localPosition.y <= h) Show(d, false);
}

void NoteMulti::IncreaseActiveHeight(float addY) {
    cacheYHeight += addY;
    // The hold counts as complete 0.9 below the top. With a height of 10 the limit is 9.1: going
    // from 9.0 by 0.2 is cut back to 9.1 and completes the tile.
    const float limit = heightInUnit - 0.9f;
    if (cacheYHeight < limit) {
        SetupActiveHeight();
        return;
    }
    cacheYHeight = limit;
    // The final shape has to be drawn before OnReleaseTouch, which sets isMoveComplete and so
    // stops further drawing.
    SetupActiveHeight();
    OnReleaseTouch();
}

void NoteMulti::ReturnKeepEffect() {
    // Does nothing when no effect is held. The reference is cleared afterwards so that the next
    // hold can spawn its own.
    if (eng::GameObject* fx = m_effectHold.Get())
        if (eng::ObjectPool* pool = TambrelGamePlay::Pool()) pool->Despawn(fx);
    m_effectHold.Reset();
}

void NoteMulti::OnReleaseTouch() {
    // The tile's score is given once, however many times the release is reported.
    if (isMoveComplete) return;
    isMoveComplete = true;
    if (TambrelGamePlay* g = Game()) g->IncreaseScore(tileData ? tileData->score : 0);
    for (eng::SpriteRenderer* d : dotObjPool) Show(d, false);
    if (!CircleHit()) {
        Show(head, false);
        Show(tail, false);
        if (noteActived) noteActived->sprite = noteLongTapped;
    } else {
        // Spawned while the head still marks the end of the hold, and outside the tile, so hiding
        // the head does not hide it.
        if (head) SpawnEffect(TileSkins::Current().EffectCompletedNoteLong, head->gameObject()->WorldPosition());
        ReturnKeepEffect();
        Show(head, false);
        Show(noteNormal, false);
    }
}

void NoteMulti::OnKeepTouchEnd() {
    if (CircleHit()) ReturnKeepEffect();
    // Letting go before completion asks for the sound to be cancelled, except in Auto mode. The
    // tile is not completed here, so its score is not given.
    if (!isMoveComplete && GameRun::Listen() != ListenMode::Auto) SoundManager::Instance()->cancelSound = true;
}

void NoteMulti::Update() {
    if (!isActiveAuto || isMoveComplete) return;
    if (Stage() != GameStage::Listening) return;
    // With no finger on the tile, the board's own movement in this frame is what lengthens the
    // active part.
    if (TambrelGamePlay* g = Game()) IncreaseActiveHeight(g->cacheDeltaMove.y);
}

void NoteMulti::Reset() {
    // Goes before the base sweep, which would otherwise despawn the effect under the head while
    // m_effectHold still pointed to it.
    ReturnKeepEffect();
    NoteSimple::Reset();
}

void NoteMulti::ChangeThemes(const ThemesInGameDataModel& skin) {
    noteLongHold = eng::SpriteLibrary::Get(skin.NoteLongHold);
    noteLongTapped = eng::SpriteLibrary::Get(skin.NoteLongTapped);
    dotSprite = eng::SpriteLibrary::Get(skin.Dot);
    if (noteNormal) noteNormal->SetSprite(skin.NoteLong);
    // A pressed tile keeps its hold or completed look.
    if (noteActived) noteActived->sprite = isMoveComplete ? noteLongTapped : noteLongHold;
    if (dotObject) dotObject->SetSprite(skin.Circle);
    if (head) head->SetSprite(skin.HeadLong);
    if (tail) tail->SetSprite(skin.TailLong);
    if (guideLine) {
        guideLine->SetSprite(skin.Line);
        guideLine->size = {0.04f, heightInUnit - 3.4f};
    }
    for (eng::SpriteRenderer* h : holdAnimation)
        if (h) h->SetSprite(skin.HoldAnimation);
    // Dots already made are repainted here; those made later take dotSprite in SetDot.
    for (eng::SpriteRenderer* d : dotObjPool) d->sprite = dotSprite;
    effectHit = skin.EffectNoteNormal;
}

// ---- Big tile --------------------------------------------------------------------------------

int NoteBig::NotesToTap() const { return tileData ? static_cast<int>(tileData->notes.size()) : 0; }

void NoteBig::ShowCount() {
    // Held at 0, because the first tap on a tile without notes would otherwise show -1.
    if (countdown) countdown->text = std::to_string(std::max(0, NotesToTap() - countClick));
}

void NoteBig::SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height_) {
    indexColumn = column;
    tileData = data;
    isPlaySound = false;
    // Sits at x = 0 whatever its column and is two tiles wide and two high; unlike other tiles,
    // its size does not follow its duration.
    Transform()->localPosition = {0, spawnPos.y, 0};
    Show(noteNormal, true);
    Show(noteActived, false);
    if (noteNormal) noteNormal->color = eng::Color(1, 1, 1, 1);
    heightInUnit = 2 * TambrelGamePlay::DEFAULT_SIZE_TILE_Y;
    if (noteNormal) noteNormal->size = {2 * TambrelGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
    SetCollider({2 * TambrelGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit}, {0, heightInUnit / 2});
    height = height_;
    isClickable = true;
    isFinish = false;
    isFinished = false;
    isClicked = false;
    stoppedBoard_ = false;
    countClick = 0;
    countTimeOver = 0;
    ShowCount();
    if (countdown) Show(countdown->gameObject(), true);
    // The tile's duration less the time of the two tile heights it covers. A height of 3 at 0.5
    // seconds per tile leaves 2 seconds; zero or less ends the timing at the first counted update
    // after the tap.
    timeNoteBig = height - 2 * SecondPerTile();
    if (eng::Log::Enabled()) eng::Log::Info("timeNoteBig " + eng::FloatToString(timeNoteBig));
}

void NoteBig::OnPress(const TouchCover* touch, const eng::Vec3* /*touchPos*/) {
    if (!isClickable) return;
    TambrelGamePlay* g = Game();
    SpeedGameController* speed = SpeedGameController::Instance();
    // Sound and board speed are dealt with at the first tap only; later taps just count.
    if (!isClicked) {
        isClicked = true;
        if (isFirstNote && (GameRun::Listen() == ListenMode::Auto || GameRun::IsMusicOrUpload())) {
            if (g) g->StartAutoPlayMusic(Transform()->WorldPosition());
            if (speed) speed->ChangeSpeedBigNote(true);
            // Remembers that this tile changed the speed, so that Update undoes it; it stays false
            // without a speed controller.
            stoppedBoard_ = speed != nullptr;
        } else if (GameRun::IsPlayMusic) {
            if (speed) speed->ChangeSpeedBigNote(true);
            stoppedBoard_ = speed != nullptr;
        } else if (GameRun::Listen() == ListenMode::Normal) {
            PlaySound();
        }
    }
    if (isContinue) {
        isContinue = false;
        // The song resumes where the remaining time begins. With start 10, height 3, 0.5 seconds
        // per tile and 1 of 2 seconds left, that is 10 + 3 - 1 - 1 = 11.
        float at = (tileData ? tileData->startTime : 0) + height - timeNoteBig - 2 * SecondPerTile();
        GameplayBridge::Call(GameplayBridge::songAudio.Resume, at);
    }
    ++countClick;
    ShowCount();
    // A big tile without notes is done at its first tap.
    if (countClick >= NotesToTap()) {
        if (countdown) Show(countdown->gameObject(), false);
        if (noteNormal) noteNormal->color = eng::Color(0, 0, 0, 0.5f);
        isClickable = false;
        isFinish = true;
        if (isLastNote && speed) speed->LastNoteCompleted();
    }
    // Each tap brings one point, the last one included. CountPress is not used, so numTileConsumed
    // is not raised here.
    if (g) g->IncreaseScore(1);
    OnEffectTouch(touch ? touch->position : eng::Vec3{});
}

void NoteBig::OnEffectTouch(eng::Vec3 screenPos) {
    if (touchEffect.empty() || !eng::Templates::Has(touchEffect)) return;
    eng::GameObject* fx = nullptr;
    // Effects are kept in the tile's own list, outside the shared pool, and an inactive one is
    // used again before a new one is made.
    for (auto& r : listTouchEffect)
        if (eng::GameObject* e = r.Get(); e && !e->activeSelf()) {
            fx = e;
            break;
        }
    if (!fx) {
        fx = eng::Templates::Instantiate(touchEffect, Transform());
        if (!fx) return;
        listTouchEffect.emplace_back(fx);
    }
    eng::Camera* camera = eng::Camera::main();
    eng::Vec3 world = camera ? camera->ScreenToWorldPoint(screenPos) : eng::Vec3{};
    fx->SetWorldPosition({world.x, world.y, 0});
    // Switched off and on so that a new effect and a reused one both start by being enabled,
    // already in place.
    fx->SetActive(false);
    fx->SetActive(true);
}

void NoteBig::Update() {
    if (!isClicked || isFinished) return;
    GameStage stage = Stage();
    // Time counts only while playing or listening, so any other stage holds the tile's clock.
    if (stage != GameStage::Playing && stage != GameStage::Listening) return;
    countTimeOver += eng::Time::deltaTime();
    // The end depends on time alone: missing taps do not prolong it, and early ones do not shorten
    // it.
    if (countTimeOver >= timeNoteBig) {
        // The board's speed comes back only from the tile that took it.
        if (stoppedBoard_)
            if (auto* speed = SpeedGameController::Instance()) speed->ChangeSpeedBigNote(false);
        stoppedBoard_ = false;
        isFinished = true;
    }
}

void NoteBig::SetUpContinue() {
    countTimeOver = 0;
    const int notes = NotesToTap();
    // Takes off the share of notes already tapped: with 2 seconds, 4 notes and 1 tap, 1.5 seconds
    // are left. The taps themselves stay counted.
    if (notes > 0) timeNoteBig = timeNoteBig * (1 - static_cast<float>(countClick) / static_cast<float>(notes));
    if (auto* speed = SpeedGameController::Instance()) {
        // Update may already have given the speed back before the loss, so it is changed again and
        // this tile is marked as the one to undo it.
        speed->ChangeSpeedBigNote(true);
        stoppedBoard_ = true;
    }
    isFinished = false;
    // Makes the next tap resume the song audio, once.
    isContinue = true;
}

void NoteBig::ChangeThemes(const ThemesInGameDataModel& skin) {
    // One picture is enough, as the finished look comes from a colour that SetUp resets.
    if (noteNormal) noteNormal->SetSprite(skin.NoteBig);
}

// ---- Start tile ------------------------------------------------------------------------------

void NoteStart::OnPress(const TouchCover* touch, const eng::Vec3* /*touchPos*/) {
    // Returns with the tile still pressable, so the player can tap it again once the popup is
    // gone.
    if (GameplayBridge::IsShowingNotification && GameplayBridge::IsShowingNotification()) return;
    // A press on the skin chooser or its purchase over the start tile is theirs, not the board's.
    if (touch && GameplayBridge::IsPressOnMenu && GameplayBridge::IsPressOnMenu(touch->position.x, touch->position.y)) return;
    GameplayBridge::Call(GameplayBridge::OnChangeThemesInGame, TileSkins::Current().ID);
    if (TambrelGamePlay* g = Game()) g->StartGame(-1);
    isClickable = false;
    // Hidden rather than returned to the pool.
    Transform()->SetActive(false);
}

void NoteStart::ChangeThemes(const ThemesInGameDataModel& skin) {
    // The endless flag outlasts a skin change, so the tile keeps its endless look in the new skin.
    if (noteNormal) noteNormal->SetSprite(endless ? skin.NoteEndless : skin.NoteStart);
}

void NoteStart::ChangeEndlessNote() {
    endless = true;
    if (noteNormal) noteNormal->SetSprite(TileSkins::Current().NoteEndless);
}

// ---- Bonus tile ------------------------------------------------------------------------------

void NoteBonus::SetUp(TileData* data, eng::Vec3 spawnPos, int column, float /*height*/) {
    // The given height is ignored; size and collider are left as they are.
    tileData = data;
    indexColumn = column;
    isClickable = true;
    isFinish = false;
    Transform()->localPosition = {TambrelGamePlay::ColumnX(column), spawnPos.y, 0};
}

void NoteBonus::OnPress(const TouchCover* /*touch*/, const eng::Vec3* /*touchPos*/) {
    if (!isClickable) return;
    isClickable = false;
    isFinish = true;
    GameplayBridge::Call(GameplayBridge::LogAchievement, std::string("pickBonus"), 1);
    // Read before the despawn, since the pool may move the tile, and the HUD needs the place where
    // it was picked up.
    eng::Vec3 world = Transform()->WorldPosition();
    // Taken off the board's books before the pool can hand the same object out again.
    if (TambrelGamePlay* g = Game()) g->RemoveNoteBonus(this);
    if (eng::ObjectPool* pool = TambrelGamePlay::Pool()) pool->Despawn(Transform());
    GameplayBridge::Call(GameplayBridge::display.TakeBonusBox, world);
}

}  // namespace Velmoor::Tambrel
