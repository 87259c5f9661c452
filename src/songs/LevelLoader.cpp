#include "songs/LevelLoader.h"

#include "core/EventDispatcher.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

LevelLoader::LevelLoader() { s_instance = this; }

bool LevelLoader::LoadTiles(BuiltTiles built) {
    (void)minDuration;
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) {
        eng::Log::Error("[LevelLoader] No game board to load the song into.");
        return false;
    }
    if (built.tiles.empty()) {
        eng::Log::Error("[LevelLoader] The song gave no tiles; the game is not started.");
        return false;
    }
    TambrelGamePlay::SECOND_PER_TILE = built.secondPerTile;
    game->listTilesData = std::move(built.tiles);
    EventDispatcher::Instance()->PostEvent(EventID::OnLoadSongCompleted);
    return true;
}

}  // namespace Velmoor::Tambrel
