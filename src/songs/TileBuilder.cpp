/*
 * Turns four kinds of song source into tiles, kept in time order for scores and in source order
 * otherwise. The score, MIDI and chart builders first settle the seconds per tile and then compare
 * each length with it to tell normal tiles from long ones; the beat builder instead reports the
 * shortest length it met. Tiles hold shared pointers to notes, so a note can sit in several tiles
 * at once. No state is kept between calls, but the MIDI builder also fills the caller's map of
 * duet slots.
 */
#include "songs/TileBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

bool IsCappedSong(const std::string& name) {
    return name == "Turkish March" || name == "Korobeiniki" || name == "Fur Elise" || name == "Christmas Zoo";
}

BuiltTiles BuildScoreTiles(NoteList track, const std::unordered_map<const NoteData*, NoteListPtr>& dict, const std::string& songName) {
    BuiltTiles out;
    const bool capped = IsCappedSong(songName);
    // Grouping below looks only at neighbours, so notes of one time must stand together. The track
    // is a copy, and the caller's order is untouched.
    std::stable_sort(track.begin(), track.end(), [](const NotePtr& a, const NotePtr& b) { return a->timeAppear < b->timeAppear; });
    float shortest = 0.5f;
    for (auto& n : track)
        if (n->duration < 0.5f) {
            shortest = n->duration;
            break;
        }
    eng::Log::Info("MinTime to note: " + eng::FloatToString(shortest));
    // The shortest duration, at most 0.5, becomes the unit, and anything above it is a long tile:
    // with 0.25, 0.5 and 1.0 the unit is 0.25 and the last two are long.
    float spt = 0.5f;
    for (auto& n : track) spt = std::min(spt, n->duration);
    out.secondPerTile = spt;

    out.tiles.reserve(track.size());
    for (size_t s = 0; s < track.size();) {
        size_t e = s;
        while (e + 1 < track.size() && track[e + 1]->timeAppear == track[s]->timeAppear) ++e;
        const NoteData& k = *track[s];
        // Counts the notes beyond the first at this time: 0 is a single note, 1 a pair.
        const size_t b = e - s;
        if (b <= 1) {
            // The group's first note supplies the playback list, time and duration for both tiles
            // of a pair.
            auto it = dict.find(track[s].get());
            for (size_t i = s; i <= e; ++i) {
                TileData tile;
                tile.startTime = k.timeAppear;
                tile.duration = k.duration;
                tile.duetNode = k.duetNode;
                if (b == 1) {
                    tile.subType = TileType::Dual;
                    // Of two neighbouring positions exactly one is odd, so one tile of the pair
                    // sounds half a duration later.
                    if (i % 2 == 1) tile.soundDelay = k.duration * 0.5f;
                }
                if (it != dict.end() && it->second) tile.notes = *it->second;
                tile.type = k.duration > spt ? TileType::LongNote : TileType::Normal;
                if (capped) {
                    size_t n = tile.notes.size();
                    if (tile.type == TileType::Normal && n >= 5) tile.notes.clear();
                    if (tile.type == TileType::LongNote && ((tile.duration == 1.0f && n > 6) || (tile.duration == 2.0f && n >= 15)))
                        tile.notes.clear();
                }
                // Drops tiles without a playback list as well as those the cap has just emptied.
                if (!tile.notes.empty()) out.tiles.push_back(std::move(tile));
            }
        }
        // Three or more view notes at one time make no tile.
        s = e + 1;
    }
    return out;
}

namespace {
// The tolerance is a millionth of the larger value, about 0.0001 at 100 seconds. The tiny floor
// lets two zeros count as equal, since 0 < 0 would fail.
bool ApproximatelyEqual(float a, float b) {
    return std::fabs(a - b) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
}
}  // namespace

int AddConcurrentMidiDataByTime(TileData& tile, const NoteList& playbackData, float timeAppear, float timeEnd, int startSearchIndex) {
    if (playbackData.empty()) return 0;
    for (size_t i = static_cast<size_t>(std::max(0, startSearchIndex)); i < playbackData.size(); ++i) {
        const auto& note = playbackData[i];
        // Notes already on the tile count towards the limit, such as the partner note a paired
        // tile starts with.
        if (tile.notes.size() >= kMaxNotesPerMidiTile) return static_cast<int>(i);
        // Also catches a note that rounding has put a hair before the window. For times 1.0, 1.0,
        // 1.25, 1.5 and the window 1.0 to 1.5, three notes are added and 3 is returned.
        if (ApproximatelyEqual(note->timeAppear, timeAppear)) {
            tile.notes.push_back(note);
        } else if (note->timeAppear > timeAppear) {
            if (note->timeAppear < timeEnd) tile.notes.push_back(note);
            else return static_cast<int>(i);
        }
    }
    return -1;
}

BuiltTiles BuildMidiTiles(const NoteList& track, const NoteList& trackPlayback, std::map<int, std::shared_ptr<TBDuetNote>>& duetSlots) {
    BuiltTiles out;
    float d = 0.5f;
    for (auto& v : track)
        if (v->duration < d) {
            d = v->duration;
            if (d <= 0.2f) eng::Log::Error("Note error: " + eng::FloatToString(v->timeAppear));
        }
    if (d < 0.2f) {
        eng::Log::Error("One note have duration to small. Please check again!!!!!!!!!!!");
        // The floor keeps one tiny note from turning ordinary ones into long tiles: with 0.05 as
        // the unit a 0.25 note would be long, with 0.2 the limit is 0.26 and it stays normal.
        d = 0.2f;
    }
    out.secondPerTile = d;
    eng::Log::Info("Seconds per tile" + eng::FloatToString(d));

    // Playback notes are in time order, so the search for each window starts where the windows
    // before it could not reach: the first note at or after the window's start.
    auto searchStart = [&](float windowStart) {
        // Notes approximately at the window's start do not count as before it, matching the
        // comparison in AddConcurrentMidiDataByTime.
        auto it = std::lower_bound(trackPlayback.begin(), trackPlayback.end(), windowStart,
                                   [](const NotePtr& n, float t) { return n->timeAppear < t && !ApproximatelyEqual(n->timeAppear, t); });
        return static_cast<int>(it - trackPlayback.begin());
    };
    for (size_t k = 0; k < track.size(); ++k) {
        const NotePtr& v = track[k];
        const NotePtr next = k + 1 < track.size() ? track[k + 1] : nullptr;
        const NotePtr prev = k > 0 ? track[k - 1] : nullptr;
        TileData tile;
        tile.duration = v->duration;
        tile.startTime = v->timeAppear;
        tile.duetNode = v->duetNode;
        const bool firstOfPair = next && next->timeAppear == v->timeAppear;
        const bool paired = firstOfPair || (prev && prev->timeAppear == v->timeAppear);
        float windowStart = tile.startTime;
        if (paired && firstOfPair) {
            tile.subType = TileType::Dual;
            tile.notes.push_back(next);
            auto slot = std::make_shared<TBDuetNote>(next->indexId);
            // The slot gets its own list, made before playback notes are added, so it holds just
            // the partner note. Its key is the second note's indexId, and an earlier slot under
            // that id is replaced.
            slot->note1 = std::make_shared<NoteList>(tile.notes);
            duetSlots[next->indexId] = slot;
        } else if (paired) {
            tile.subType = TileType::Dual;
            tile.notes.insert(tile.notes.begin(), prev);
            tile.soundDelay = v->duration * 0.5f;
            windowStart = tile.startTime + v->duration * 0.5f;
        }
        // For the first of a pair the window ends where it starts, so it takes only notes at that
        // moment. A pair at 2.0 lasting 0.5, followed by a note at 2.5, gives the second tile the
        // window 2.25 to 2.5.
        const float windowEnd = next ? next->timeAppear : tile.startTime + tile.duration;
        tile.type = tile.duration <= out.secondPerTile * 1.3f ? TileType::Normal : TileType::LongNote;
        AddConcurrentMidiDataByTime(tile, trackPlayback, windowStart, windowEnd, searchStart(windowStart));
        out.tiles.push_back(std::move(tile));
    }
    return out;
}

BuiltTiles BuildChartTiles(const SongMusicDataModel& chart) {
    BuiltTiles out;
    const float d = chart.DurationNote;
    out.secondPerTile = d;
    eng::Log::Info(eng::FloatToString(d));
    for (const auto& ev : chart.eventList) {
        TileData tile;
        tile.startTime = ev.StartTime;
        const float length = ev.EndTime - ev.StartTime;
        if (ev.IsBig) {
            tile.type = TileType::Big;
            // Placeholder notes: their number carries the event's NoteCount.
            for (int i = 0; i < ev.NoteCount; ++i) tile.notes.push_back(std::make_shared<NoteData>());
            tile.duration = length;
        } else if (length <= d * 1.3f) {
            // Near-unit lengths snap to the unit: with d 0.4 the limit is 0.52, so 0.5 becomes a
            // normal tile of 0.4 while 0.6 stays long.
            tile.type = TileType::Normal;
            tile.duration = d;
        } else {
            tile.type = TileType::LongNote;
            tile.duration = length;
        }
        if (ev.IsDuet) {
            tile.subType = TileType::Dual;
            // The twin copies type and times but carries no notes, and it goes into the list ahead
            // of the tile that has them.
            TileData twin;
            twin.subType = TileType::Dual;
            twin.type = tile.type;
            twin.startTime = tile.startTime;
            twin.duration = tile.duration;
            out.tiles.push_back(std::move(twin));
        }
        out.tiles.push_back(std::move(tile));
    }
    return out;
}

BuiltTiles BuildBeatTiles(const std::map<int, Beat>& beats, const std::map<int, float>& onSets, const std::vector<float>& magnitudes,
                          float f) {
    BuiltTiles out;
    eng::Log::Info(eng::FloatToString(f));
    float minDuration = 1.0f;
    std::vector<int> onsetKeys;
    for (auto& [k, v] : onSets) onsetKeys.push_back(k);
    size_t cursor = 0;
    for (auto it = beats.begin(); it != beats.end(); ++it) {
        const int k = it->first;
        auto nextIt = std::next(it);
        // The last beat gets its own key here, which rules out merging it below.
        const int k2 = nextIt != beats.end() ? nextIt->first : k;
        if (k >= 0 && static_cast<size_t>(k) < magnitudes.size() && magnitudes[static_cast<size_t>(k)] < 1.0f) continue;
        const float length = f * static_cast<float>(it->second.length);
        minDuration = std::min(minDuration, length);
        TileData tile;
        if (onSets.count(k)) tile.subType = TileType::Dual;
        int j = 0;
        // The cursor never goes back, so an onset is counted for one tile at most.
        while (cursor < onsetKeys.size() && onsetKeys[cursor] <= k2) {
            ++j;
            ++cursor;
        }
        if (cursor < onsetKeys.size()) {
            ++j;
            ++cursor;
        }
        if (k2 != k && tile.subType != TileType::Dual && (length < 0.45f || (length < 1.0f && j > 1))) {
            tile.type = TileType::LongNote;
            // Spans from this beat's start to the next one's end. With f 0.02, index 100 and
            // length 20, then index 120 and length 25, the length of 0.4 allows the merge and the
            // tile lasts 0.02 * (25 + 20) = 0.9.
            tile.duration = f * static_cast<float>(nextIt->second.length + (nextIt->second.index - it->second.index));
            it = nextIt;  // the next beat is part of this tile
        } else {
            tile.type = TileType::Normal;
            tile.duration = length;
        }
        // After a merge the iterator stands on the second beat, so the start is read through k,
        // which still names the first.
        tile.startTime = f * static_cast<float>(beats.at(k).index);
        out.tiles.push_back(std::move(tile));
    }
    out.secondPerTile = minDuration;
    return out;
}

}  // namespace Velmoor::Tambrel
