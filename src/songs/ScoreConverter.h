#pragma once
// The score converter: pre-passed score strings, token by token, into view notes (one per tile
// position of the first track), the playback notes each view note sounds, and the duet slots.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "songs/NoteData.h"
#include "songs/NoteNames.h"
#include "songs/TBDuetNote.h"

namespace Velmoor::Tambrel {

// One parsed token.
class InfoANote {
public:
    std::vector<int> ids;  // slots, one id each
    bool isContinuous = false;
    float GetHeight() const { return height; }

private:
    friend class TBTrackData;
    float height = 0;
    [[maybe_unused]] bool isMute = false;
};

// The accumulator of one song.
class TBConvertData {
public:
    explicit TBConvertData(float timePerTiles_ = 0.5f) : timePerTiles(timePerTiles_) {}

    void AddNote(const NotePtr& keyNode, const NotePtr& add);
    void AddSubForViewNote(const NotePtr& noteAdd);
    void AddNoteDuetCache(int location, int index, const NoteListPtr& note);
    void AddEmptyKey(const NotePtr& keyNode);
    // A note of this song, made in its arena.
    NotePtr NewNote(float timeAppear, int nodeId, float duration, int indexId, float volume);
    // The playback list of a view note, or null.
    NoteListPtr PlaybackOf(const NotePtr& viewNote) const;

    NoteList trackView;
    std::unordered_map<const NoteData*, NoteListPtr> dicNotePlay;
    std::map<int, std::shared_ptr<TBDuetNote>> dicDuetNote;
    float timePerTiles;
    // The song's notes and playback lists live in one arena: a load takes a few large blocks
    // instead of an allocation per note.
    std::shared_ptr<NoteArena> arena = std::make_shared<NoteArena>();
    InfoANote scratch;  // the token being read (its buffer is reused)

private:
    NoteListPtr& ListOf(const NotePtr& keyNode);
    size_t viewHint_ = 0;  // where the last note found its view note
    // The list last asked for (valid while nothing is erased from the map).
    const NoteData* lastKey_ = nullptr;
    NoteListPtr* lastList_ = nullptr;
};

// One chapter as tracks of score strings, with the parser and its length tables.
class TBTrackData {
public:
    std::vector<std::string> scores;
    std::vector<InstrumentType> instruments;
    int bpm = 0;
    int coff = 1;
    float baseBeats = 0;

    // Converts every score of the chapter from tile position startIndex; returns where the next
    // chapter starts.
    int ConvertTrackToNote(TBConvertData& convertData, int startIndex, int typePI);
    float AnalyticsOneNote(TBConvertData& convertData, std::string_view text, InstrumentType instrument, float nodeIndex,
                           bool isTrackView, bool isEndLine);
    std::optional<InfoANote> GetNoteInfo(InstrumentType instrument, std::string_view text, int coff) const;
    // The same into `info`, whose buffer is reused; false when the token is neither note nor rest.
    bool ReadNoteInfo(InstrumentType instrument, std::string_view text, int coff, InfoANote& info) const;
    static void ConvertToNote(std::vector<int>& slots, std::string_view text, InstrumentType instrument);
    static int ConvertStringToNoteId(InstrumentType instrument, const std::string& note) {
        return Velmoor::Tambrel::ConvertStringToNoteId(instrument, note);
    }

    // Length tables, keys in search order (the first key found in the token wins).
    static const std::vector<std::pair<std::string, float>> NoteLengths;
    static const std::vector<std::pair<std::string, float>> RestLengths;
};

// Splits at a separator, dropping empty parts.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator);

}  // namespace Velmoor::Tambrel
