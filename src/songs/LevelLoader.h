#pragma once
// Builds the tile list of the current song for the gameplay scene, hands it to the board and
// starts the game (OnLoadSongCompleted).
#include "platform/engine/GameObject.h"
#include "songs/SongData.h"
#include "songs/SongMusicDataModel.h"
#include "songs/SongUploadDataModel.h"
#include "songs/TileBuilder.h"

namespace Velmoor::Tambrel {

class LevelLoader : public eng::Component {
public:
    LevelLoader();
    static LevelLoader* Instance() { return s_instance.Get(); }
    // The song of the current game with its loaded notes; a tile press reads its duet slots.
    static inline LevelDataModel LevelData;

    void Awake() override { s_instance = this; }

    // Builds the tiles of a built-in, MIDI or music song and starts the game. False (and no
    // game) when the song gives no tiles.
    bool LoadLevel(const LevelDataModel& level);
    // Builds the tiles of the uploaded song from the song uploader's beat analysis.
    bool LoadLevel(const SongUploadDataModel& song);
    // Sets the seconds per tile and the board's tile list, then starts the game. A list without
    // tiles starts nothing (and says so): the board cannot play an empty song.
    bool LoadTiles(BuiltTiles built);

private:
    float minDuration = 0.5f;
    static inline eng::Ref<LevelLoader> s_instance;
};

}  // namespace Velmoor::Tambrel
