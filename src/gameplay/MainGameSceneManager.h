#pragma once
// The flow of the gameplay scene around the board: the song's tiles are built when the scene
// starts, the very first play arms the tutorial, the board stays covered while a rewarded video
// may still load, and a lost game goes to the online result, the first game's free continue, the
// continue offer or the end of the game. The popups and scenes it hands over to are reached
// through GameplayBridge::handOff.
#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

class MainGameSceneManager : public eng::Component {
public:
    // Longest wait for a rewarded video at the start, in seconds.
    static constexpr float MAX_WAIT_REWARDED = 2.0f;

    MainGameSceneManager();
    static MainGameSceneManager* Instance() { return s_instance.Get(); }

    // Listens for the loss and puts the way home on the back key.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Notices the first tap of the game.
    void Update() override;

    // Builds the song's tiles and starts the game; false when it gives none.
    bool LoadLevel(const SongPtr& song);
    void OnGameOver(const EventParam&);
    // Ends the game once: the end-of-song analytics, then the result.
    void EndGame();
    // The back key: leaves the game for the home scene.
    void OnLevaveGame();
    // The whole number nearest to consumed x 100 / tiles (halves to even); 0 without tiles. It
    // goes above 100 after more than one pass.
    static int Percent(int consumed, int tiles);
    static int PercentGroup(int percent) { return percent / 10 * 10 + 10; }

    bool loadOnStart = true;  // the current song's tiles are built when the scene starts
    bool loaded = false;
    // The current song gave no tiles: a notice, the life given back, and the way home.
    void SongLoadFailed();
    bool IsWaiting() const { return waiting_; }
    // The player has started the game (tapped the start tile, or the online start came).
    bool HasStarted() const;
    bool HasEnded() const { return ended_; }

private:
    eng::Task WaitForRewardedVideo(bool withTip);

    // The game is really played: the life it took is spent, and a first game counts as played.
    void OnGameStarted();

    bool waiting_ = false;
    bool ended_ = false;
    bool started_ = false;
    static inline eng::Ref<MainGameSceneManager> s_instance;
};

}  // namespace Velmoor::Tambrel
