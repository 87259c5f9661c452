/*
 * Turns score text into timed notes. A score is cut at ';' into sections and at ',' into tokens;
 * each token is read into note ids and a length in tiles, sounded at the current position, and
 * moves that position on. The first score makes the view notes, kept in time order in trackView,
 * and what sounds is filed in a playback list under one of them. So the first score has to be
 * converted before the others, whose notes look for a view note already there.
 */
#include "songs/ScoreConverter.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

// Searched from the top for the first key contained in the token, so a combination must stand
// above its parts: with "K" before "KL", a KL token would give 2 instead of 3.
const std::vector<std::pair<std::string, float>> TBTrackData::NoteLengths = {
    {"I", 8}, {"JJ", 8}, {"JKL", 7}, {"JK", 6}, {"JL", 5}, {"JM", 4.5f}, {"J", 4}, {"KLM", 3.5f}, {"KL", 3},
    {"KM", 2.5f}, {"K", 2}, {"LM", 1.5f}, {"L", 1}, {"M", 0.5f}, {"N", 0.25f}};
const std::vector<std::pair<std::string, float>> TBTrackData::RestLengths = {
    {"R", 8}, {"UTS", 7}, {"ST", 6}, {"TS", 6}, {"SU", 5}, {"US", 5}, {"SV", 4.5f}, {"S", 4}, {"TUV", 3.5f},
    {"UT", 3}, {"TU", 3}, {"TV", 2.5f}, {"T", 2}, {"UV", 1.5f}, {"U", 1}, {"V", 0.5f}, {"W", 0.25f}};

namespace {
// Calls fn with every non-empty piece of text between separators.
template <typename Fn>
void ForEachPiece(std::string_view text, char separator, Fn&& fn) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        // The last piece runs to the end of the text; start then passes the end and the loop
        // stops. "a,,b," gives a and b.
        if (end == std::string_view::npos) end = text.size();
        if (end > start) fn(text.substr(start, end - start));
        start = end + 1;
    }
}
// The same with either of two separators.
template <typename Fn>
void ForEachPiece(std::string_view text, char a, char b, Fn&& fn) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != a && text[i] != b) continue;
        if (i > start) fn(text.substr(start, i - start));
        start = i + 1;
    }
}
size_t CountPieces(std::string_view text, char separator) {
    size_t n = 0;
    ForEachPiece(text, separator, [&](std::string_view) { ++n; });
    return n;
}
}  // namespace

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    ForEachPiece(text, separator, [&](std::string_view p) { parts.emplace_back(p); });
    return parts;
}

namespace {
// The non-empty pieces between separators, up to `max` of them; returns how many there are, up
// to max + 1 (more than max).
size_t FirstPieces(std::string_view text, char separator, std::string_view* out, size_t max) {
    size_t n = 0;
    ForEachPiece(text, separator, [&](std::string_view p) {
        if (n < max) out[n] = p;
        // Stopping at max + 1 lets a caller ask for exactly two pieces: with max 2, "a:b" gives 2
        // and "a:b:c:d" gives 3.
        if (n <= max) ++n;
    });
    return n;
}

// The capital letters of a text, one bit each.
uint32_t Capitals(std::string_view text) {
    uint32_t mask = 0;
    for (char c : text)
        if (c >= 'A' && c <= 'Z') mask |= 1u << (c - 'A');
    return mask;
}

// A table key with its letter mask. The key only points at the table's own string, so the table
// must outlive it.
struct LengthKey {
    std::string_view key;
    uint32_t letters;
    float value;
};

std::vector<LengthKey> Keys(const std::vector<std::pair<std::string, float>>& table) {
    std::vector<LengthKey> keys;
    for (const auto& [key, value] : table) keys.push_back({key, Capitals(key), value});
    return keys;
}

std::optional<float> FindLength(const std::vector<LengthKey>& keys, std::string_view token) {
    // Keys are capitals: only a key whose every letter is in the token can be found in it.
    const uint32_t present = Capitals(token);
    // Table order decides between several matches. The whole token can be searched, since note
    // names use the letters a to g and no key holds one of those.
    for (const auto& k : keys)
        if ((k.letters & ~present) == 0 && token.find(k.key) != std::string_view::npos) return k.value;
    return std::nullopt;
}

const std::vector<LengthKey>& NoteKeys() {
    static const std::vector<LengthKey> keys = Keys(TBTrackData::NoteLengths);
    return keys;
}
const std::vector<LengthKey>& RestKeys() {
    static const std::vector<LengthKey> keys = Keys(TBTrackData::RestLengths);
    return keys;
}
}  // namespace

// ---- TBConvertData ---------------------------------------------------------------------------

NotePtr TBConvertData::NewNote(float timeAppear, int nodeId, float duration, int indexId, float volume) {
    return MakeNote(arena, timeAppear, nodeId, duration, indexId, volume);
}

NoteListPtr& TBConvertData::ListOf(const NotePtr& keyNode) {
    // Notes mostly go to the view note made last; the map's values stay where they are.
    if (keyNode.get() == lastKey_ && lastList_) return *lastList_;
    auto& list = dicNotePlay[keyNode.get()];
    lastKey_ = keyNode.get();
    lastList_ = &list;
    if (!list) {
        list = std::allocate_shared<NoteList>(ArenaAllocator<NoteList>(arena));
        list->reserve(4);  // a tile's own note and a chord or two
    }
    return list;
}

// The list is made even when the note is null or a rest, so a silent view note still has an empty
// list to play.
void TBConvertData::AddNote(const NotePtr& keyNode, const NotePtr& add) {
    auto& list = ListOf(keyNode);
    if (add && add->nodeID != NoteIds::Rest) list->push_back(add);
}

void TBConvertData::AddEmptyKey(const NotePtr& keyNode) { ListOf(keyNode); }

NoteListPtr TBConvertData::PlaybackOf(const NotePtr& viewNote) const {
    // Hands out the shared list itself, not a copy, so notes filed later show up for whoever holds
    // it.
    auto it = dicNotePlay.find(viewNote.get());
    return it == dicNotePlay.end() ? nullptr : it->second;
}

void TBConvertData::AddSubForViewNote(const NotePtr& noteAdd) {
    // View notes are in time order, so the note belongs to the first view note of its time, or else
    // to the last one before it.
    const float t = noteAdd->timeAppear;
    if (trackView.empty()) {
        eng::Log::Error("DDDDD:Super error");
        return;
    }
    // A track's notes come in time order: the search goes on from where the last one ended, and
    // starts again (by halving) when a track starts over.
    size_t i = std::min(viewHint_, trackView.size() - 1);
    if (trackView[i]->timeAppear > t) {
        auto first = std::lower_bound(trackView.begin(), trackView.end(), t,
                                      [](const NotePtr& v, float time) { return v->timeAppear < time; });
        if (first == trackView.begin() && (*first)->timeAppear != t) {
            eng::Log::Error("DDDDD:Super error");
            return;
        }
        i = static_cast<size_t>(first - trackView.begin());
        if (first == trackView.end() || (*first)->timeAppear != t) --i;
    } else {
        while (i + 1 < trackView.size() && trackView[i + 1]->timeAppear <= t) ++i;
        // The first view note of that time.
        while (i > 0 && trackView[i]->timeAppear == t && trackView[i - 1]->timeAppear == t) --i;
    }
    viewHint_ = i;
    AddNote(trackView[i], noteAdd);
}

void TBConvertData::AddNoteDuetCache(int location, int index, const NoteListPtr& note) {
    auto& slot = dicDuetNote[location];
    if (!slot) slot = std::make_shared<TBDuetNote>(location);
    if (index == 0) slot->AddNote1(note);
    else slot->AddNote2(note);
}

// ---- TBTrackData -----------------------------------------------------------------------------

void TBTrackData::ConvertToNote(std::vector<int>& slots, std::string_view text, InstrumentType instrument) {
    ForEachPiece(text, '.', [&](std::string_view name) {
        std::string lower(name);
        for (auto& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A name the instrument lacks still takes a place, as id 201: on the piano "c1.E1" gives
        // 60 and 64, "c1.x" gives 60 and 201.
        slots.push_back(ConvertStringToNoteId(instrument, lower));
    });
}

std::optional<InfoANote> TBTrackData::GetNoteInfo(InstrumentType instrument, std::string_view text, int coffValue) const {
    InfoANote info;
    if (!ReadNoteInfo(instrument, text, coffValue, info)) return std::nullopt;
    return info;
}

bool TBTrackData::ReadNoteInfo(InstrumentType instrument, std::string_view text, int coffValue, InfoANote& info) const {
    info.ids.clear();
    info.isContinuous = false;
    info.height = 0;
    std::string_view colonParts[2];
    // A note is names, a colon and a length; a text without exactly two pieces is read as a rest.
    const bool isNote = FirstPieces(text, ':', colonParts, 2) == 2;
    if (!isNote) {
        auto value = FindLength(RestKeys(), text);
        if (!value) return false;
        info.ids.push_back(NoteIds::Rest);
        info.height = *value * static_cast<float>(coffValue);
        return true;
    }
    // A note whose length is unknown is kept with length 0, while a rest without one fails.
    float value = FindLength(NoteKeys(), text).value_or(0.0f);
    const std::string_view n = colonParts[0];
    if (n.find('^') != std::string_view::npos || n.find('&') != std::string_view::npos) {
        // The figure is played value + 1 times, cut to a whole number: "c1^e1" of length 2 gives
        // 60 and 64 three times and a closing rest, seven slots.
        int repeats = static_cast<int>(value + 1);
        for (int r = 0; r < repeats; ++r)
            ForEachPiece(n, '^', '&', [&](std::string_view p) { ConvertToNote(info.ids, p, instrument); });
        info.ids.push_back(NoteIds::Rest);
        info.isContinuous = true;
    } else if (n.find('@') != std::string_view::npos) {
        // Here the length sets the number of slots: "c1@e1" of length 4 with coffValue 1 gives 60,
        // 64 and two rests. With more pieces than slots, all pieces are kept.
        int count = static_cast<int>(value * static_cast<float>(coffValue));
        const int pieces = static_cast<int>(CountPieces(n, '@'));
        if (pieces < count) {
            int i = 0;
            ForEachPiece(n, '@', [&](std::string_view p) {
                if (i++ < count) ConvertToNote(info.ids, p, instrument);
            });
            for (; i < count; ++i) info.ids.push_back(NoteIds::Rest);
        } else {
            ForEachPiece(n, '@', [&](std::string_view p) { ConvertToNote(info.ids, p, instrument); });
        }
        info.isContinuous = true;
    } else if (n.find('~') != std::string_view::npos || n.find('%') != std::string_view::npos) {
        char marker = n.find('~') != std::string_view::npos ? '~' : '%';
        ForEachPiece(n, marker, [&](std::string_view p) { ConvertToNote(info.ids, p, instrument); });
        // Played once through, then a silent slot: "c1~e1" sounds in the first two thirds of its
        // length.
        info.ids.push_back(NoteIds::Rest);
        info.isContinuous = true;
    } else {
        ConvertToNote(info.ids, n, instrument);
    }
    info.height = value * static_cast<float>(coffValue);
    return true;
}

// Places one token at tile position x and returns where the next one starts. Lengths are in tiles
// until they are multiplied by timePerTiles.
float TBTrackData::AnalyticsOneNote(TBConvertData& data, std::string_view text, InstrumentType instrument, float x,
                                    bool isTrackView, bool isEndLine) {
    const float tpt = data.timePerTiles;
    const float t = x * tpt;
    const int p = static_cast<int>(x);
    float result = x;

    auto chordNote = [&](int id, float duration) {
        // Ids from 3001 up are drums, which ring on for 2.5 times the length.
        auto n = data.NewNote(t, id, id >= 3001 ? duration * 2.5f : duration, p, 1.0f);
        data.AddSubForViewNote(n);
    };
    auto subNotes = [&](const InfoANote& info, float duration) {
        const size_t count = info.ids.size();
        for (size_t s = 0; s < count; ++s) {
            // Multiply before dividing: s / S rounds, and 480 * h * s / S must land on whole indices.
            const float fs = static_cast<float>(s);
            const float fcount = static_cast<float>(count);
            // Slots share the length evenly: at tile 5, three slots over one tile start 0, 1/3 and
            // 2/3 of the way along and get the indexes 5, 165 and 325.
            auto n = data.NewNote(t + (duration * fs) / fcount, info.ids[s], duration / fcount,
                              static_cast<int>(static_cast<float>(p) + (480.0f * info.GetHeight() * fs) / fcount), 1.0f);
            data.AddSubForViewNote(n);
        }
    };
    auto makeView = [&](int id, float duration) {
        auto v = data.NewNote(t, id, duration, p, 1.0f);
        v->isEndLine = isEndLine;
        // Added at once, because the notes sounded next look for their owner in trackView.
        data.trackView.push_back(v);
        return v;
    };

    // Sounds one token at t: its first slot as the view note when asked (returns whether it made
    // one), the other slots as chord notes, or all slots spread over its length for an ornament.
    auto emit = [&](const InfoANote& info, bool makeViewNote) {
        const float d = info.GetHeight() * tpt;
        size_t first = 0;
        bool made = false;
        if (makeViewNote && !info.ids.empty()) {
            auto v = makeView(info.ids[0], d);
            made = true;
            // A plain token's view note plays itself, so its slot is skipped below. An ornament's
            // view note does not, as subNotes files every slot from the first on and the first
            // would sound twice.
            if (!info.isContinuous) {
                data.AddNote(v, v);
                first = 1;
            }
        }
        if (!info.isContinuous) {
            for (size_t s = first; s < info.ids.size(); ++s) chordNote(info.ids[s], d);
        } else {
            subNotes(info, d);
        }
        return made;
    };

    // One buffer serves every token, and its contents hold only until the next read; the duet
    // branch therefore copies its members out.
    InfoANote& info = data.scratch;
    std::string_view eqParts[2];
    const bool isGroup = FirstPieces(text, '=', eqParts, 2) == 2;
    if (!isGroup) {
        if (ReadNoteInfo(instrument, text, coff, info)) {
            emit(info, isTrackView);
            if (!info.ids.empty()) result = x + info.GetHeight();
        }
    } else {
        const std::string_view prefix = eqParts[0];
        const std::string_view members = eqParts[1];
        if (prefix.find('5') != std::string_view::npos) {
            if (isTrackView) {
                std::vector<InfoANote> infos;
                ForEachPiece(members, '$', [&](std::string_view m) {
                    if (ReadNoteInfo(instrument, m, coff, info) && !info.ids.empty()) infos.push_back(info);
                });
                NotePtr v0;
                float lastHeight = 0;
                for (size_t l = 0; l < infos.size(); ++l) {
                    const float h = infos[l].GetHeight();
                    const int id = infos[l].ids[0];
                    // A member shorter than 0.51 tiles still sounds for a whole tile, and each
                    // view note is at least one tile long.
                    auto play = data.NewNote(t, id, (h < 0.51f ? 1.0f : h) * tpt, p, 1.0f);
                    auto v = data.NewNote(t, id, std::max(h, 1.0f) * tpt, p, 1.0f);
                    v->nodeID = NoteIds::DuetView;
                    v->duetNode = 1;
                    v->isEndLine = isEndLine;
                    data.trackView.push_back(v);
                    if (l == 0) {
                        v0 = v;
                        data.AddNote(v0, play);
                    } else {
                        play->timeAppear += h * static_cast<float>(l) * 0.5f;
                        // All members sound from the first view note's list, while a later one's
                        // own list starts with just its marker note.
                        data.AddNote(v0, play);
                        data.AddNote(v, v);
                    }
                    // Comes after AddNote, which makes the list; before it PlaybackOf would give
                    // null.
                    data.AddNoteDuetCache(p, static_cast<int>(l), data.PlaybackOf(v));
                    lastHeight = h;
                }
                if (!infos.empty()) result = x + std::max(lastHeight, 1.0f);
            }
        } else if (prefix.find('6') != std::string_view::npos) {
            bool madeView = false;
            float groupLength = 0;
            ForEachPiece(members, '$', [&](std::string_view m) {
                if (!ReadNoteInfo(instrument, m, coff, info)) return;
                // Members sound together at x. In the first score the first readable one makes the
                // view note and sets the group's length, which is taken before the next read
                // replaces info.
                if (emit(info, isTrackView && !madeView)) {
                    madeView = true;
                    groupLength = info.GetHeight();
                }
            });
            if (madeView) result = x + groupLength;
        }
        // Any other prefix is a silent group: nothing sounds.
    }
    // A token that could not be read, was silent or had no length still takes one tile, so the
    // position moves on.
    if (result == x) result = x + 1;
    return result;
}

// Returns the tile after the first score's last section, rounded up, or startIndex when that score
// is empty.
int TBTrackData::ConvertTrackToNote(TBConvertData& data, int startIndex, int typePI) {
    std::map<int, int> sectionStart;
    int result = startIndex;
    for (size_t k = 0; k < scores.size(); ++k) {
        float x = static_cast<float>(startIndex);
        InstrumentType instrument = k < instruments.size() ? instruments[k] : InstrumentType::Piano;
        int j = -1;
        ForEachPiece(scores[k], ';', [&](std::string_view section) {
            // Empty sections are skipped and take no number.
            const int key = ++j;
            auto it = sectionStart.find(key);
            // The first score to reach a section records its start, rounded up: 7.5 as 8. Later
            // scores jump to that tile however long their previous section ran; for typePI 3 and 4
            // they run on instead, rounded up to a whole tile.
            if (it == sectionStart.end()) sectionStart[key] = static_cast<int>(std::ceil(x));
            else if (typePI != 3 && typePI != 4) x = static_cast<float>(it->second);
            else x = std::ceil(x);
            // Counted beforehand so the last token can be told: of four, tokens 0 and 3 are end
            // lines.
            const size_t count = CountPieces(section, ',');
            size_t i = 0;
            ForEachPiece(section, ',', [&](std::string_view token) {
                x = AnalyticsOneNote(data, token, instrument, x, k == 0, i == 0 || i + 1 == count);
                ++i;
            });
            if (k == 0) result = static_cast<int>(std::ceil(x));
        });
    }
    return result;
}

}  // namespace Velmoor::Tambrel
