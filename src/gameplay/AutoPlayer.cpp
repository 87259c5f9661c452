/*
 * Plays a song by itself through simulated fingers. StartAutoplay picks the song, sets up the run
 * and loads the game scene, where a scene listener creates the AutoPlayer. Each LateUpdate then
 * lifts finished fingers, presses the start tile once and afterwards presses the first clickable
 * tile when it is low enough. At game over, or at three crowns if asked, it releases its fingers
 * and reports the summary through onFinished.
 */
#include "gameplay/AutoPlayer.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/SceneHelper.h"
#include "core/SceneIDs.h"
#include "core/StorageManager.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "songs/SongUploader.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

std::string AutoPlayer::Summary() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    return "score=" + std::to_string(CounterGame::GetValue(KeyCounter::Score)) +
           " stars=" + std::to_string(CounterGame::GetValue(KeyCounter::Star)) +
           " crowns=" + std::to_string(CounterGame::GetValue(KeyCounter::Crown)) +
           " tiles=" + std::to_string(game ? game->numTileConsumed : 0);
}

eng::Vec2 AutoPlayer::ScreenOf(eng::Vec3 world) const {
    eng::Camera* camera = eng::Camera::main();
    eng::Vec3 s = camera ? camera->WorldToScreenPoint(world) : world;
    return {s.x, s.y};
}

int AutoPlayer::NewFingerId() {
    for (;;) {
        int id = nextId_;
        // Ids cycle through 1 to 9: 8 is followed by 8 % 9 + 1 = 9, and 9 by 1. An id still in
        // down_ is skipped, so that two touches never share one.
        nextId_ = nextId_ % 9 + 1;
        bool busy = std::any_of(down_.begin(), down_.end(), [id](const Finger& f) { return f.id == id; });
        if (!busy) return id;
    }
}

void AutoPlayer::Press(NoteSimple* tile) {
    eng::Vec3 p = tile->gameObject()->WorldPosition();
    Finger f;
    f.id = NewFingerId();
    // Aims half a tile height above the tile's position. The point is kept in the Finger, because
    // Lift releases at the same place.
    f.screen = ScreenOf({p.x, p.y + tile->heightInUnit / 2, 0});
    f.tile = tile;
    f.hold = dynamic_cast<NoteMulti*>(tile) != nullptr;
    eng::Input::FingerDown(f.id, f.screen);
    down_.push_back(f);
}

// Taps lift a frame after they land; a hold lifts once its tile has completed.
void AutoPlayer::Lift() {
    // Runs backwards, so that erasing an entry does not shift those still to be visited.
    for (size_t i = down_.size(); i-- > 0;) {
        const Finger& f = down_[i];
        auto* held = f.hold ? static_cast<NoteMulti*>(f.tile) : nullptr;
        // A hold finger stays down only while GetFinish() is true and the move is not complete; in
        // any other state it is lifted like a tap.
        if (held && !held->IsMoveComplete() && held->GetFinish()) continue;
        eng::Input::FingerUp(f.id, f.screen);
        down_.erase(down_.begin() + static_cast<long>(i));
    }
}

void AutoPlayer::LateUpdate() {
    if (finished) return;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return;
    const GameStage stage = game->CurrentGameStage;
    if (stage == GameStage::GameOver || (stopAtThreeCrowns && CounterGame::GetValue(KeyCounter::Crown) >= 3)) {
        // Set before the callback, so onFinished runs once. Fingers still down are released first,
        // or the input would keep them pressed.
        finished = true;
        for (const Finger& f : down_) eng::Input::FingerUp(f.id, f.screen);
        down_.clear();
        if (onFinished) onFinished();
        return;
    }
    // Comes before any press of this frame, so a new tap stays down until at least the next frame.
    Lift();
    if (stage == GameStage::Initialized) {
        if (!startPressed_ && game->noteStart && game->noteStart->gameObject()->activeInHierarchy()) {
            startPressed_ = true;
            Press(game->noteStart);
        }
        return;
    }
    if (stage != GameStage::Playing) return;

    const auto& list = game->listNoteActive;
    // list.size() stands for no clickable tile.
    size_t k = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->IsClickable()) {
            k = i;
            break;
        }
    if (k == list.size()) return;
    NoteSimple* next = list[k];
    // Only the first clickable tile is tested; until its bottom has come down to posYPlayAuto,
    // later tiles wait too.
    if (next->GetBottomPosition() > game->posYPlayAuto) return;
    // A big tile takes one tap a frame; a finger still on it waits for its lift.
    bool onIt = std::any_of(down_.begin(), down_.end(), [next](const Finger& f) { return f.tile == next; });
    if (!onIt) Press(next);
    // Both tiles of a side by side pair land together.
    if (next->tileData && next->tileData->subType == TileType::Dual && k + 1 < list.size()) {
        // The partner counts only as the very next entry, also Dual, with exactly the same bottom
        // position.
        NoteSimple* partner = list[k + 1];
        if (partner->IsClickable() && partner->tileData && partner->tileData->subType == TileType::Dual &&
            partner->GetBottomPosition() == next->GetBottomPosition())
            Press(partner);
    }
}

// Returns false only for an unknown song id. True means that loading has begun; the result comes
// later through `done`, as a summary or as a load failure.
bool StartAutoplay(int songId, std::function<void(const std::string&)> done, std::string* error) {
    GameManager* manager = GameManager::Instance();
    if (manager->StoreData().listAllSongs.empty()) manager->LoadSongDataModel();
    SongPtr song = manager->StoreData().GetSongInformationByStoreID(songId);
    if (!song) {
        if (error) *error = "no song with id " + std::to_string(songId) + " in the catalogue";
        return false;
    }
    GameRun::CurrentSong = song;
    GameRun::playMode = PlayMode::Normal;
    GameRun::IsPlayMusic = song->IsMusic;
    SoundManager::Instance()->Initialize();
    // Added before any load is requested, so the game scene cannot be missed. Scenes with another
    // build index are ignored.
    eng::SceneManager::AddSceneLoaded([done](eng::Scene& scene) {
        if (scene.buildIndex() != 2) return;
        eng::GameObject* go = eng::GameObject::Create("AutoPlayer");
        auto* player = go->AddComponent<AutoPlayer>();
        player->onFinished = [done] { done(AutoPlayer::Summary()); };
    });
    if (song->IsMusic || song->IsDownloadedSong) {
        // The song's files come first, through the loading scene, as in a game.
        StorageManager::Instance()->Initialize();
        SongUploader::Instance()->Initialize();
        // Registered before the loading scene starts, so that a failed load still reaches `done`,
        // although no AutoPlayer exists yet.
        EventDispatcher::Instance()->RegisterListener(
            EventID::LoadSongFailed, EventCallback::Lambda([done](const EventParam&) { done("failed: the song's files cannot be loaded"); }));
        SceneHelper::LoadingAction action;
        if (song->IsMusic) action = [] { SongUploader::Instance()->LoadSongStreaming(); };
        else action = [] { SongUploader::Instance()->LoadSongMidi(); };
        SceneHelper::LoadScene(SceneIDs::MainGame, std::move(action), false);
        return true;
    }
    eng::SceneManager::LoadScene(SceneIDs::MainGame);
    return true;
}

}  // namespace Velmoor::Tambrel
