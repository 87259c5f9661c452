// The touches of the board: one TouchCover per finger, routed by phase; a new finger is
// hit-tested with a short line cast that grows with the speed.
#include <algorithm>

#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

namespace Velmoor::Tambrel {

// Turns the raw touches into presses, holds and releases of tiles. OnProcessInputControl refreshes
// a finger's entry in dicTouchCover and passes a copy on by phase: ended or cancelled touches
// reach ResetTouch, moving or resting ones OnHoldTouch, and a new one is aimed at a tile, where
// CanTouchNote keeps the playing order. Held long tiles sit in dicTouch under the same finger id,
// so ResetTouch clears both tables together.
void TambrelGamePlay::OnProcessInputControl() {
    const std::vector<eng::Touch>& touches = eng::Input::touches();
    for (const eng::Touch& t : touches) {
        TouchCover& cover = dicTouchCover[t.fingerId];
        cover.fingerId = t.fingerId;
        cover.position = {t.position.x, t.position.y, 0};
        cover.phase = t.phase;
        // Routing may drop the entry; the copy stays valid.
        const TouchCover touch = cover;
        ProcessControlTouch(touch);
    }
    if (touches.empty() && !dicTouchCover.Contains(0)) dicTouchCover[0] = TouchCover(0);
}

void TambrelGamePlay::ProcessControlTouch(const TouchCover& touch) {
    switch (touch.phase) {
        case TouchPhase::Moved:
        case TouchPhase::Stationary: OnHoldTouch(touch); return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: ResetTouch(touch); return;
        case TouchPhase::Began: break;
    }

    const eng::Vec3 world = ScreenToWorld(touch.position);
    const eng::Vec2 p{world.x, world.y};
    const eng::Vec3 touchPos{p.x, p.y, 0};
    // The line starts at the finger and runs down, so a tile just below the finger is still hit.
    eng::RaycastHit2D hit = eng::Physics2D::Linecast(p, DiagonPointYWithSpeedNote(p), TILE_LAYER_MASK);

    if (!hit) {
        // A miss ends the game only at the height of the tile that is due; above or below it
        // nothing happens.
        if (CurrentGameStage == GameStage::Playing && CheckGameOver(touch)) EndGameByPressWrong(touchPos);
        if (CurrentGameStage == GameStage::Continue) StartGame(-1);
        return;
    }

    eng::GameObject* go = hit.gameObject();
    const std::string& name = go->name();
    auto named = [&name](const std::string& item) { return name.find(item) != std::string::npos; };

    if (CurrentGameStage == GameStage::Continue) {
        // -1 means no start time: a big tile, a tile without data and the empty spot above all
        // send it.
        float startTime = -1;
        if (!named(NOTE_BIG))
            if (auto* n = go->GetComponent<NoteSimple>(); n && n->tileData) startTime = n->tileData->startTime;
        StartGame(startTime);
    }

    // The stage is read again because StartGame may have changed it; the same touch can then press
    // its tile as well.
    if (CurrentGameStage == GameStage::Playing) {
        if (named(NOTE_NORMAL)) {
            auto* n = go->GetComponent<NoteSimple>();
            // Both pointers lead to objects that end with this input pass, so OnPress must not
            // keep them.
            if (n && CanTouchNote(n)) n->OnPress(&touch, &touchPos);
        } else if (named(NOTE_LONG)) {
            auto* n = go->GetComponent<NoteMulti>();
            if (n && CanTouchNote(n)) {
                n->OnPress(&touch, &touchPos);
                n->OnShowUIWhenPress(touchPos);
            }
        } else if (named(NOTE_BIG)) {
            auto* n = go->GetComponent<NoteBig>();
            if (n && CanTouchNote(n)) n->OnPress(&touch, nullptr);
        } else if (named(NOTE_BONUS)) {
            if (auto* n = go->GetComponent<NoteBonus>()) n->OnPress(nullptr, nullptr);
        }
        return;
    }

    if (named(START))
        if (auto* start = go->GetComponent<NoteStart>()) start->OnPress(&touch, nullptr);
}

void TambrelGamePlay::OnHoldTouch(const TouchCover& touch) {
    NoteMulti** held = dicTouch.Find(touch.fingerId);
    if (!held) return;
    // Copied out of the table first: ResetTouch erases the entry that held points into, and the
    // note is used after it.
    NoteMulti* note = *held;
    if (note->IsMoveComplete()) ResetTouch(touch);
    note->OnKeepTouch();
    note->IncreaseActiveHeight(cacheDeltaMove.y);
}

void TambrelGamePlay::ResetTouch(const TouchCover& touch) {
    if (NoteMulti** held = dicTouch.Find(touch.fingerId)) {
        (*held)->OnKeepTouchEnd();
        dicTouch.Erase(touch.fingerId);
    }
    dicTouchCover.Erase(touch.fingerId);
}

eng::Vec2 TambrelGamePlay::DiagonPointYWithSpeedNote(eng::Vec2 p) const {
    // With a start of 8, a maximum of 16 and a speed of 12, t is 0.5 and the line reaches half of
    // maxRectTouch. The two limits must differ, as their gap is the divisor.
    float t = (SpeedGameController::CurrentRunSpeed - startSpeedToOverlap) / (maxSpeedOverlapRect - startSpeedToOverlap);
    t = std::clamp(t, 0.0f, 1.0f);
    // The small step sideways keeps the two ends apart when t is 0.
    return {p.x + 0.001f, p.y - maxRectTouch * t};
}

bool TambrelGamePlay::CanTouchNote(const NoteSimple* note) const {
    const size_t count = listNoteActive.size();
    size_t k = count;
    for (size_t i = 0; i < count; ++i)
        if (listNoteActive[i]->IsClickable()) {
            k = i;
            break;
        }
    if (k == count) return false;
    const NoteSimple* first = listNoteActive[k];
    if (note == first) return true;
    // A Dual tile lets its list neighbours be pressed before it: with k = 2 in a list of five,
    // tiles 1 and 3 pass as well.
    if (!first->tileData || first->tileData->subType != TileType::Dual) return false;
    if (k == 0) return count > 1 && note == listNoteActive[1];
    // A list of one was handled as k == 0, so k - 1 stays in range.
    if (k == count - 1) return note == listNoteActive[k - 1];
    return note == listNoteActive[k - 1] || note == listNoteActive[k + 1];
}

bool TambrelGamePlay::CheckGameOver(const TouchCover& touch) const {
    const NoteSimple* first = FirstClickable();
    if (!first) return false;
    eng::Camera* camera = eng::Camera::main();
    const float y = camera ? camera->ScreenToWorldPoint(touch.position).y : touch.position.y;
    const float bottom = first->GetBottomPosition();
    // Only the height counts, not the column: a bottom of 2 and a height of 3 make a miss fatal
    // from y = 2 to y = 5, both ends included.
    return y >= bottom && y <= bottom + first->heightInUnit;
}

}  // namespace Velmoor::Tambrel
