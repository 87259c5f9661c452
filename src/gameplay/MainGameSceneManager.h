#pragma once
// The flow of the gameplay scene around the board: the song's tiles are built when the scene
// starts, and a lost game goes to the online result, the first game's free continue, the continue
// offer or the end of the game. The popups and scenes it hands over to are reached through
// GameplayBridge::handOff.
#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

class MainGameSceneManager : public eng::Component {
public:
    MainGameSceneManager();
    static MainGameSceneManager* Instance() { return s_instance.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Builds the song's tiles and starts the game; false when it gives none.
    bool LoadLevel(const SongPtr& song);
    void OnGameOver(const EventParam&);
    void EndGame();
    // The whole number nearest to consumed x 100 / tiles (halves to even).
    static int Percent(int consumed, int tiles);

    bool loadOnStart = true;  // the current song's tiles are built when the scene starts
    bool loaded = false;

private:
    static inline eng::Ref<MainGameSceneManager> s_instance;
};

}  // namespace Velmoor::Tambrel
