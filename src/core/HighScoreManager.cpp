/*
 * Answers score questions by reading the user record that ProfileManager holds, keeping no state
 * of its own. Song results come from a linear search by name or a sum over the rows, while
 * mini-game scores sit in a map keyed by game id. Only SaveNewHighScore changes the record.
 */
#include "core/HighScoreManager.h"

#include <limits>

#include "core/ProfileManager.h"

namespace Velmoor::Tambrel {

namespace {

// The pointer leads into the record's own list, so it must not be kept across a change to that
// list.
const SongItemModel* FindRow(const std::string& songName) {
    for (const auto& row : ProfileManager::GetUserDataModel().listHightScore)
        if (row.itemName == songName) return &row;
    return nullptr;
}

// Totals of the leaderboards; a tampered record cannot wrap them negative.
int Sum(int SongItemModel::*field) {
    // Adding in 64 bits lets the clamp see the true total: two rows of 2,000,000,000 give
    // 4,000,000,000, returned as 2,147,483,647.
    long long total = 0;
    for (const auto& row : ProfileManager::GetUserDataModel().listHightScore) total += row.*field;
    if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}

}  // namespace

int HighScoreManager::GetHighScore(const std::string& songName, ScoreType type) {
    const SongItemModel* row = FindRow(songName);
    if (!row) return 0;
    switch (type) {
        case ScoreType::Score: return row->highestScore;
        case ScoreType::Star: return row->highestStar;
        case ScoreType::Crown: return row->highestCrown;
    }
    return 0;
}

int HighScoreManager::GetTotalStar() { return Sum(&SongItemModel::highestStar); }
int HighScoreManager::GetTotalCrown() { return Sum(&SongItemModel::highestCrown); }

int HighScoreManager::GetStarOfSong(const SongDataModel* song) {
    return song ? GetHighScore(song->Name, ScoreType::Star) : 0;
}

int HighScoreManager::GetHighScoreMiniGame(const std::string& gameID) {
    // Looking up with find avoids adding an entry for an unknown game.
    const auto& scores = ProfileManager::GetUserDataModel().HighScoreMiniGame;
    auto it = scores.find(gameID);
    return it == scores.end() ? 0 : it->second;
}

bool HighScoreManager::SaveNewHighScore(const std::string& gameID, int score) {
    // An equal score is not stored, and neither is a first score of 0, since a missing entry reads
    // as 0.
    if (score <= GetHighScoreMiniGame(gameID)) return false;
    ProfileManager::GetUserDataModel().HighScoreMiniGame[gameID] = score;
    return true;
}

}  // namespace Velmoor::Tambrel
