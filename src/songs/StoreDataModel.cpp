/*
 * Derives the lists the screens show from listAllSongs, caches them in members, and finds single
 * songs by id, name, level or chance. A list getter rebuilds its cache when forced or when the
 * cache is empty, so a list with no songs is worked out again at each call. The menu list is woven
 * from the level and premium lists, and the premium and home lists lean on the music list, each
 * fetched without force. After a change to listAllSongs the filled caches therefore stay as they
 * were until a forced rebuild, bottom lists first.
 */
#include "songs/StoreDataModel.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/HighScoreManager.h"
#include "core/ProfileManager.h"
#include "core/Shared.h"
#include "platform/storage/Prefs.h"

namespace Velmoor::Tambrel {

namespace {

// Null entries are passed over before the predicate runs, so predicates may dereference freely.
// With duplicates the earliest entry wins; no match gives null.
SongPtr FirstWhere(const SongList& list, const auto& pred) {
    auto it = std::find_if(list.begin(), list.end(), [&](const SongPtr& s) { return s && pred(*s); });
    return it == list.end() ? nullptr : *it;
}

// The sort is stable, so songs of equal rate keep the order they came in. It dereferences each
// entry, which is why the callers filter out nulls first.
void SortByRateDescending(SongList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const SongPtr& a, const SongPtr& b) { return a->FavoriteRate > b->FavoriteRate; });
}

}  // namespace

SongPtr StoreDataModel::GetSongInformationByStoreID(int mID) const {
    return FirstWhere(listAllSongs, [&](const SongDataModel& s) { return s.ID == mID; });
}

SongPtr StoreDataModel::GetSongInformationByName(const std::string& songName) const {
    return FirstWhere(listAllSongs, [&](const SongDataModel& s) { return s.Name == songName; });
}

int StoreDataModel::GetSongIDBySongName(const std::string& songName) const {
    SongPtr song = GetSongInformationByName(songName);
    return song ? song->ID : None;
}

SongList StoreDataModel::GetSongInformationByListName(const std::vector<std::string>& songName) const {
    SongList result;
    for (auto it = songName.rbegin(); it != songName.rend(); ++it)
        if (SongPtr song = GetSongInformationByName(*it)) result.push_back(song);
    return result;
}

SongList StoreDataModel::GetSongRewardByLevel(int level) const {
    SongList result;
    for (const auto& s : listAllSongs)
        if (s && s->Type == SongDataModel::TypeLevel && s->LvToUnlock == level) result.push_back(s);
    return result;
}

const SongList& StoreDataModel::GetListSongNormal(bool forceUpdate) {
    if (forceUpdate || listSongNormal.empty()) {
        SongList list;
        for (const auto& s : listAllSongs)
            if (s && s->Type != SongDataModel::TypePremium && s->LvToUnlock >= 1) list.push_back(s);
        // Lowest level first and, unlike the other lists, the lowest rate first within a level:
        // (level 2, rate 10), (1, 50), (1, 20) becomes (1, 20), (1, 50), (2, 10). The menu weave
        // and IsFirstSongInLevel depend on songs of one level standing together.
        std::stable_sort(list.begin(), list.end(), [](const SongPtr& a, const SongPtr& b) {
            if (a->LvToUnlock != b->LvToUnlock) return a->LvToUnlock < b->LvToUnlock;
            return a->FavoriteRate < b->FavoriteRate;
        });
        listSongNormal = std::move(list);
    }
    return listSongNormal;
}

const SongList& StoreDataModel::GetListSongMusic(bool forceUpdate) {
    if (forceUpdate || listSongMusic.empty()) {
        SongList list;
        for (const auto& s : listAllSongs)
            if (s && s->IsMusic) list.push_back(s);
        SortByRateDescending(list);
        listSongMusic = std::move(list);
    }
    return listSongMusic;
}

const SongList& StoreDataModel::GetListSongPredium(bool forceUpdate) {
    if (forceUpdate || listSongPredium.empty()) {
        SongList list;
        for (const auto& s : listAllSongs)
            if (s && s->Type == SongDataModel::TypePremium) list.push_back(s);
        SortByRateDescending(list);
        listSongPredium = std::move(list);
    }
    // The premium music songs stand first, in the music list's order.
    const SongList& music = GetListSongMusic(false);
    // Each song found is moved to the front, so walking the music list backwards leaves its order
    // intact. With music M1, M2 and premium A, M2, M1, the steps give M2, A, M1 and then M1, M2,
    // A. This runs on the cached list at every call too, and repeating it changes nothing.
    for (auto it = music.rbegin(); it != music.rend(); ++it) {
        auto found = std::find(listSongPredium.begin(), listSongPredium.end(), *it);
        if (found == listSongPredium.end()) continue;
        SongPtr song = *found;
        listSongPredium.erase(found);
        listSongPredium.insert(listSongPredium.begin(), song);
    }
    return listSongPredium;
}

const SongList& StoreDataModel::GetListAllSongInMenu(bool forceUpdate) {
    if (!forceUpdate && !listAllSongsInMenu.empty()) return listAllSongsInMenu;
    const SongList& level = GetListSongNormal(false);
    const SongList& premium = GetListSongPredium(false);
    SongList menu;
    size_t p = 0;
    // Starting at 1 keeps premium songs from standing before the level 1 songs. Levels 1, 1, 2, 3
    // with premium P1 to P5 give 1, 1, P1, P2, P3, 2, P4, P5, 3; premium songs still left after
    // the last level song go to the end.
    int previousLevel = 1;
    for (const auto& song : level) {
        if (song->LvToUnlock != previousLevel)
            for (int n = 0; n < 3 && p < premium.size(); ++n) menu.push_back(premium[p++]);
        menu.push_back(song);
        previousLevel = song->LvToUnlock;
    }
    while (p < premium.size()) menu.push_back(premium[p++]);
    listAllSongsInMenu = std::move(menu);
    return listAllSongsInMenu;
}

void StoreDataModel::RebuildHomeCards() {
    const SongList& music = GetListSongMusic(false);
    std::vector<const SongMusicConfig*> rows;
    for (const auto& row : listSongMusicConfig)
        if (row.HomeIndex != -1 && row.IsEnableOnHomeScene) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SongMusicConfig* a, const SongMusicConfig* b) { return a->HomeIndex < b->HomeIndex; });
    SongList cards;
    for (const SongMusicConfig* row : rows) {
        // A normal-song row may name any song of the catalogue, other rows just a music song. A
        // row whose id is not found there yields no card.
        const SongList& from = row->IsNormalSong ? listAllSongs : music;
        if (SongPtr song = FirstWhere(from, [&](const SongDataModel& s) { return s.ID == row->Id; }))
            cards.push_back(song);
    }
    listSongMusicHome = std::move(cards);
}

SongList StoreDataModel::GetListSongMusicHome(bool forceUpdate) {
    if (forceUpdate || listSongMusicHome.empty()) RebuildHomeCards();
    // Works on a copy, so the level song put in front below never enters the cache and can change
    // with the player's level and scores.
    SongList cards = listSongMusicHome;
    SongList levelSongs = GetSongRewardByLevel(ProfileManager::GetUserDataModel().level);
    if (levelSongs.empty()) return cards;
    // The level's last song is the fallback when all of them have a score; otherwise the first one
    // still at 0 is taken. Scores 120, 0, 0 pick the second song.
    SongPtr first = levelSongs.back();
    for (const auto& s : levelSongs)
        if (HighScoreManager::GetHighScore(s->Name, ScoreType::Score) == 0) {
            first = s;
            break;
        }
    // The chosen song may already have a card; that one is removed so it does not show twice.
    auto same = std::find_if(cards.begin(), cards.end(), [&](const SongPtr& s) { return s->ID == first->ID; });
    if (same != cards.end()) cards.erase(same);
    cards.insert(cards.begin(), first);
    return cards;
}

void StoreDataModel::ForceUpdateListSong() {
    // The premium and home lists read the music list, so it is rebuilt before them.
    GetListSongNormal(true);
    GetListSongMusic(true);
    GetListSongPredium(true);
    // Weaves the level and premium lists rebuilt above; run before them, it would take their old
    // contents.
    GetListAllSongInMenu(true);
    GetListSongMusicHome(true);
}

SongPtr StoreDataModel::GetSongNextSong() {
    const SongList& level = GetListSongNormal(false);
    if (level.empty()) return nullptr;
    int last = eng::Prefs::GetInt(PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED, PlayerPrefDefine::LAST_SONG_NORMAL_PLAYED_DEFAULT);
    auto it = std::find_if(level.begin(), level.end(), [&](const SongPtr& s) { return s->ID == last; });
    if (it == level.end()) return level.front();
    // The last level song has no follower, so it is returned again.
    return std::next(it) == level.end() ? *it : *std::next(it);
}

int StoreDataModel::GetSongRamdomPremium() {
    std::vector<int> ids;
    for (const auto& s : GetListSongPredium(false))
        if (!s->IsMusic) ids.push_back(s->ID);
    if (ids.empty()) return None;
    return ids[static_cast<size_t>(RandomExtension::GetRandomNumber(0, static_cast<int>(ids.size())))];
}

int StoreDataModel::GetSongRandom() const {
    std::vector<int> positions;
    for (size_t i = 0; i < listAllSongs.size(); ++i) {
        const SongPtr& s = listAllSongs[i];
        if (s && !s->IsMusic && !s->TilePerSecond.empty() && s->TilePerSecond[0] >= MinBattleSpeed)
            positions.push_back(static_cast<int>(i));
    }
    if (positions.empty()) return None;
    return positions[static_cast<size_t>(RandomExtension::GetRandomNumber(0, static_cast<int>(positions.size())))];
}

bool StoreDataModel::IsFirstSongInLevel(const SongPtr& songData) const {
    // Searches the cached list as it stands without building it, so the answer is false until
    // GetListSongNormal has filled it.
    auto it = std::find(listSongNormal.begin(), listSongNormal.end(), songData);
    if (!songData || it == listSongNormal.end()) return false;
    if (it == listSongNormal.begin()) return true;
    return songData->LvToUnlock == (*std::prev(it))->LvToUnlock + 1;
}

}  // namespace Velmoor::Tambrel
