/*
 * Turns the chosen song into tiles and starts the game with them. Each source of notes (a music
 * chart, a MIDI file, a built-in score or the uploader's beat analysis) has its own builder, and
 * all four end in LoadTiles, which fills the board and then posts OnLoadSongCompleted. The chart,
 * the analysis and the game board must be in place before a load, since they are read from shared
 * state rather than passed in.
 */
#include "songs/LevelLoader.h"

#include "core/EventDispatcher.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "songs/SongLoader.h"
#include "songs/SongUploader.h"
#include "platform/engine/Format.h"

namespace Velmoor::Tambrel {

LevelLoader::LevelLoader() { s_instance = this; }

namespace {
// The bytes of a MIDI song: the downloaded file under the data folder, or the built-in one. The
// song's name comes from downloaded lists, so the path is checked to stay inside its folder.
std::optional<std::string> MidiBytes(const SongDataModel& song) {
    if (song.IsDownloadedSong) {
        auto path = eng::DataFolder::Resolve("Music/" + song.Name + ".txt");
        if (!path) return std::nullopt;
        auto read = eng::AtomicFile::Read(*path);
        if (!read.ok()) return std::nullopt;
        return std::move(read.bytes);
    }
    return eng::Resources::LoadText("Songs/" + song.Name);
}
}  // namespace

bool LevelLoader::LoadLevel(const LevelDataModel& level) {
    LevelData = level;
    const SongDataModel& song = *LevelData.songInfor;
    BuiltTiles built;
    // The music flag is tested first, so it wins over IsMidi.
    if (GameRun::IsPlayMusic) {
        const auto& chart = GameManager::m_currentSongMusicData;
        if (!chart) {
            eng::Log::Error("[LevelLoader] No chart for the music song " + song.Name);
            return false;
        }
        built = BuildChartTiles(*chart);
        // Tiles per second is the inverse of the tile length: 0.5 s a tile gives 2. The guard
        // keeps a zero length from being divided by and an empty speed list from being indexed.
        if (built.secondPerTile > 0 && !song.TilePerSecond.empty()) LevelData.songInfor->TilePerSecond[0] = 1 / built.secondPerTile;
    } else if (song.IsMidi) {
        auto bytes = MidiBytes(song);
        if (!bytes) {
            eng::Log::Error("[LevelLoader] No MIDI file for " + song.Name);
            return false;
        }
        // Only a view: bytes must stay alive until the notes are parsed.
        std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        LevelData.SongData = SongLoader::Instance()->LoadSongMidi(view);
        built = BuildMidiTiles(LevelData.SongData->listView, LevelData.SongData->listPlayBack, LevelData.SongData->dictDuetNote);
    } else {
        LevelData.SongData = SongLoader::Instance()->Load(std::to_string(song.ID));
        built = BuildScoreTiles(LevelData.SongData->listView, LevelData.SongData->dictNote, song.Name);
    }
    return LoadTiles(std::move(built));
}

bool LevelLoader::LoadLevel(const SongUploadDataModel&) {
    const eng::BeatAnalysis& analysis = SongUploader::Instance()->Analysis();
    std::map<int, Beat> beats;
    // The hint only saves a search when frames come in ascending order; for a repeated frame the
    // first mark stays.
    for (const auto& [frame, mark] : analysis.beats) beats.emplace_hint(beats.end(), frame, Beat{mark.length, mark.index});
    BuiltTiles built = BuildBeatTiles(beats, analysis.onsets, analysis.magnitudes, analysis.frameLength);
    minDuration = built.secondPerTile;
    // A song of its own, not one of the catalogue: the last song played stays as it was.
    auto song = std::make_shared<SongDataModel>();
    eng::Log::Info(eng::Format("{0} {1}", minDuration, SongUploader::Instance()->currentSong.bpm));
    if (minDuration > 0) song->TilePerSecond[0] = 1 / minDuration;
    GameManager::m_currentSongData = song;
    return LoadTiles(std::move(built));
}

bool LevelLoader::LoadTiles(BuiltTiles built) {
    // Both checks come before anything is written, so a refused load leaves the tile length and
    // the board's list as they were.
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
    // Posted last, so that a listener finds the new tile length and list in place.
    EventDispatcher::Instance()->PostEvent(EventID::OnLoadSongCompleted);
    return true;
}

}  // namespace Velmoor::Tambrel
