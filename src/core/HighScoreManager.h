#pragma once
// Questions about the player's best results, answered from the user record.
#include <string>

#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

enum class ScoreType { Score = 0, Star = 1, Crown = 2 };

class HighScoreManager {
public:
    // The chosen value of the first row of the song; 0 when there is none.
    static int GetHighScore(const std::string& songName, ScoreType type);
    static int GetTotalStar();
    static int GetTotalCrown();
    // 0 for no song or no row.
    static int GetStarOfSong(const SongDataModel* song);
    static int GetStarOfSong(const SongPtr& song) { return GetStarOfSong(song.get()); }

    // Mini-game best scores live in memory only and are gone at the next start.
    static int GetHighScoreMiniGame(const std::string& gameID);
    // Stores the score when it beats the stored one.
    static bool SaveNewHighScore(const std::string& gameID, int score);
};

}  // namespace Velmoor::Tambrel
