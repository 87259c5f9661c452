/*
 * Builds a SongData from a built-in score or from MIDI bytes. A score is read by id, decoded,
 * pre-passed and converted chapter by chapter into one shared accumulator, whose silent view notes
 * are then pruned; it fills listView, dictNote and dictDuetNote. MIDI fills listView, listPlayBack
 * and BaseBPM from the first two tracks. Both loading methods hand back an object even on failure,
 * one without notes.
 */
#include "songs/SongLoader.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/storage/SaveStore.h"
#include "songs/MidiParser.h"
#include "songs/ScoreConverter.h"
#include "songs/ScorePrepass.h"

namespace Velmoor::Tambrel {

std::string SongLoader::FixString(const std::string& fixString) { return FixScoreString(fixString); }
InstrumentType SongLoader::GetInstrumentType(const std::string& instrument) { return InstrumentFromName(instrument); }

std::optional<SongData> SongLoader::ConvertScore(const std::string& json, std::string* error) {
    auto parsed = eng::Json::FromText<TBJsonData>(json);
    if (!parsed.ok() || !parsed.value.musics) {
        if (error) *error = parsed.ok() ? "no \"musics\"" : parsed.error.empty() ? "not a score" : parsed.error;
        return std::nullopt;
    }
    TBConvertData convert(0.5f);
    // About a view note per token of each chapter's first score: room made once, not grown.
    size_t tokens = 0;
    // Commas are counted before the pre-pass, so this can overshoot: "c1[L],5<a,b>" counts as
    // three, though the group becomes one token. The total only sizes the reserves.
    for (const auto& chapter : *parsed.value.musics)
        if (!chapter.scores.empty()) tokens += static_cast<size_t>(std::count(chapter.scores[0].begin(), chapter.scores[0].end(), ',')) + 1;
    convert.trackView.reserve(tokens);
    convert.dicNotePlay.reserve(tokens);
    int start = 0;
    for (const auto& chapter : *parsed.value.musics) {
        TBTrackData track;
        std::vector<InstrumentType> names;
        if (chapter.instruments && !chapter.instruments->empty()) {
            for (const auto& n : *chapter.instruments) names.push_back(GetInstrumentType(n));
        } else {
            // No list, or an empty one: every score is piano.
            names.assign(std::max<size_t>(1, chapter.scores.size()), InstrumentType::Piano);
        }
        for (const auto& score : chapter.scores) {
            track.scores.push_back(FixString(score));
            // The whole name list is appended once per score, so the names repeat in order and
            // cover at least every score: three scores with piano and bass give piano, bass,
            // piano, bass, piano, bass.
            track.instruments.insert(track.instruments.end(), names.begin(), names.end());
        }
        track.bpm = chapter.bpm;
        track.coff = chapter.baseBeats < 0.5f ? 2 : 1;
        track.baseBeats = chapter.baseBeats;
        start = track.ConvertTrackToNote(convert, start, 1);
    }
    // Silent view notes go, except those that open or close a section.
    auto& view = convert.trackView;
    auto& play = convert.dicNotePlay;
    // This has to follow the last chapter: convert caches a pointer into dicNotePlay that holds
    // only while nothing is erased. A missing or null playback list counts as silent, and zero
    // duration drops even an isEndLine note. The map entry goes with its note because its key is
    // that note's address.
    std::erase_if(view, [&](const NotePtr& v) {
        auto it = play.find(v.get());
        bool silent = true;
        if (it != play.end() && it->second)
            for (const auto& n : *it->second)
                if (n->nodeID != NoteIds::Rest) silent = false;
        const bool drop = v->duration == 0 || (!v->isEndLine && silent);
        if (drop && it != play.end()) play.erase(it);
        return drop;
    });
    SongData song;
    song.listView = std::move(view);
    song.dictNote = std::move(play);
    song.dictDuetNote = std::move(convert.dicDuetNote);
    return song;
}

SongDataPtr SongLoader::Load(const std::string& songID) {
    const eng::SaveSetting setting;  // the store's own password, as the save files use
    // An unreadable resource moves on to the next id without a log line here; one that reads but
    // does not convert is logged first.
    for (const std::string& id : {songID, std::string(FALLBACK_SONG)}) {
        auto read = eng::SaveStore::LoadResource("Songs/" + id + ".bytes", setting);
        if (!read.ok()) continue;
        std::string error;
        if (auto song = ConvertScore(read.text, &error)) return std::make_shared<SongData>(std::move(*song));
        eng::Log::Error("[SongLoader] score " + id + " cannot be read: " + error);
    }
    eng::Log::Error("[SongLoader] no score for " + songID + " and no fallback score");
    return std::make_shared<SongData>();
}

SongDataPtr SongLoader::LoadSongMidi(std::span<const uint8_t> songBytes) {
    auto song = std::make_shared<SongData>();
    MidiData midi;
    MidiParser::ParseNotesData(songBytes, midi);
    if (midi.notesData.size() < 2) {
        eng::Log::Error("[SongLoader] a MIDI song needs two tracks: the notes that sound and the tiles");
        return song;
    }
    auto byTime = [](const NotePtr& a, const NotePtr& b) { return a->timeAppear < b->timeAppear; };
    song->listPlayBack = midi.notesData[0];
    song->listView = midi.notesData[1];
    // The sort is stable, so notes with the same timeAppear, as in a chord, keep their parsed
    // order.
    std::stable_sort(song->listPlayBack.begin(), song->listPlayBack.end(), byTime);
    std::stable_sort(song->listView.begin(), song->listView.end(), byTime);
    song->BaseBPM = midi.beatsPerMinute;
    return song;
}

}  // namespace Velmoor::Tambrel
