/*
 * Turns the bytes of a standard MIDI file into tracks of note events, tempos and time signatures,
 * and answers questions of time about them. ReadFile loads a file and hands it to Read, which runs
 * the Parser once from front to back, merges the tempos and time signatures of the tracks by tick,
 * and builds the tempo map from the merged tempos. Any failure gives a result with an error text
 * and an empty file. Pairing note-ons with note-offs is a separate step on a parsed track, and the
 * tempo map converts ticks to seconds.
 */
#include "platform/media/MidiReader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>

namespace eng {
namespace {

// MIDI numbers are stored high byte first. Putting them together byte by byte works on any host
// and at any alignment.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// A cursor over bytes it does not own, so the span must outlive the parser. pos_ never passes
// size_, which keeps the unsigned size_ - pos_ from wrapping; each length is compared with what is
// left before the cursor moves.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

    bool Parse(MidiFile& file) {
        if (!ParseHeader(file)) return false;
        size_t tracksRead = 0;
        // Only MTrk chunks count towards the declared number. Each pass consumes at least the 8
        // bytes of a chunk header or fails, so the loop ends even on a run of empty unknown
        // chunks. Bytes after the last declared track are not looked at.
        while (tracksRead < declaredTracks_) {
            if (size_ - pos_ < 8) {
                return Fail("the file ends after " + std::to_string(tracksRead) + " of " +
                            std::to_string(declaredTracks_) + " tracks");
            }
            const uint8_t* id = data_ + pos_;
            uint32_t length = Be32(data_ + pos_ + 4);
            size_t chunkAt = pos_;
            pos_ += 8;
            if (length > size_ - pos_) {
                return Fail("chunk at offset " + std::to_string(chunkAt) + " is " + std::to_string(length) +
                            " bytes long but only " + std::to_string(size_ - pos_) + " bytes are left");
            }
            size_t chunkEnd = pos_ + length;
            if (std::equal(id, id + 4, "MTrk")) {
                file.tracks.emplace_back();
                if (!ParseTrack(file.tracks.back(), chunkEnd, tracksRead)) return false;
                ++tracksRead;
            }
            // Unknown chunks are skipped, and so is whatever a track holds after its end marker.
            pos_ = chunkEnd;
        }
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool FailAt(size_t track, const std::string& what) {
        return Fail("track " + std::to_string(track) + ": " + what + " at offset " + std::to_string(pos_));
    }

    bool ParseHeader(MidiFile& file) {
        // 14 bytes are the id (4), the length (4) and the three 16-bit fields (6), so the fixed
        // offsets below stay in range.
        if (size_ < 14 || !std::equal(data_, data_ + 4, "MThd")) return Fail("not a MIDI file (no MThd header)");
        uint32_t length = Be32(data_ + 4);
        if (length < 6) return Fail("header chunk too short");
        if (length > size_ - 8) return Fail("header chunk runs past the end of the file");
        file.format = Be16(data_ + 8);
        declaredTracks_ = Be16(data_ + 10);
        uint16_t division = Be16(data_ + 12);
        if (file.format == 2) return Fail("format 2 (independent sequences) is not supported");
        if (file.format > 2) return Fail("unknown format " + std::to_string(file.format));
        // With the top bit set the field counts SMPTE frames, not ticks per quarter note, and the
        // tempo map could not use it.
        if (division & 0x8000) return Fail("SMPTE time division is not supported");
        if (division == 0) return Fail("zero ticks per quarter note");
        file.ticksPerQuarter = division;
        // The stored length decides where the chunks begin, so a header longer than 6 bytes is
        // stepped over whole.
        pos_ = 8 + size_t(length);
        return true;
    }

    // At most four bytes, as the file format allows: the largest value is 0x0FFFFFFF.
    bool ReadVlq(size_t end, uint32_t& out, size_t track) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos_ >= end) return FailAt(track, "variable-length number cut off");
            uint8_t b = data_[pos_++];
            // Seven bits come from each byte, high group first, and a set top bit means more
            // follow: 0x81 0x48 gives (1 << 7) | 72 = 200.
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return FailAt(track, "variable-length number longer than four bytes");
    }

    // Reads events up to `end`, the end of this chunk, and never into the next one. `index` only
    // serves the error messages.
    bool ParseTrack(MidiTrack& track, size_t end, size_t index) {
        uint64_t tick = 0;
        uint8_t runningStatus = 0;
        bool haveName = false;
        while (pos_ < end) {
            uint32_t delta;
            if (!ReadVlq(end, delta, index)) return false;
            // Deltas are summed in 64 bits so that passing the 32-bit range is seen rather than
            // wrapped.
            tick += delta;
            if (tick > std::numeric_limits<uint32_t>::max()) return FailAt(index, "tick count overflows");
            const uint32_t now = uint32_t(tick);
            // Set for every event, stored or not, so the track's end includes the delta before its
            // end marker.
            track.endTick = now;
            if (pos_ >= end) return FailAt(index, "event cut off");

            uint8_t status = data_[pos_];
            if (status & 0x80) {
                ++pos_;
            } else if (runningStatus) {
                status = runningStatus;  // running status: this byte is the first data byte
            } else {
                return FailAt(index, "data byte without a status");
            }

            if (status < 0xF0) {
                // Running status is kept across meta and sysex events: files in the wild rely on it.
                runningStatus = status;
                const uint8_t kind = status & 0xF0;
                const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                if (end - pos_ < size_t(dataBytes)) return FailAt(index, "channel event cut off");
                uint8_t d1 = data_[pos_];
                // The zero stands in for the missing second byte and lets one test check both.
                uint8_t d2 = dataBytes == 2 ? data_[pos_ + 1] : 0;
                if ((d1 | d2) & 0x80) return FailAt(index, "bad data byte");
                pos_ += size_t(dataBytes);
                if (kind == 0x90 || kind == 0x80) {
                    MidiNoteEvent e;
                    e.tick = now;
                    e.channel = status & 0x0F;
                    e.note = d1;
                    e.velocity = d2;
                    // A note-on with velocity 0 is a note-off by MIDI convention. Other channel
                    // events are checked and stepped over, but not stored.
                    e.on = kind == 0x90 && d2 != 0;
                    track.events.push_back(e);
                }
                continue;
            }

            if (status == 0xF0 || status == 0xF7) {
                uint32_t length;
                if (!ReadVlq(end, length, index)) return false;
                if (length > end - pos_) return FailAt(index, "sysex event runs past the end of the track");
                pos_ += length;
                continue;
            }

            if (status != 0xFF) return FailAt(index, "status byte not allowed in a file");
            if (pos_ >= end) return FailAt(index, "meta event cut off");
            const uint8_t type = data_[pos_++];
            uint32_t length;
            if (!ReadVlq(end, length, index)) return false;
            // Past this test all `length` bytes at p can be read, so the cases below only check
            // that the event is long enough for their fields.
            if (length > end - pos_) return FailAt(index, "meta event runs past the end of the track");
            const uint8_t* p = data_ + pos_;
            switch (type) {
                case 0x2F:  // end of track
                    pos_ = end;
                    return true;
                case 0x51: {
                    if (length < 3) return FailAt(index, "tempo event too short");
                    // Microseconds per quarter note in three bytes: 07 A1 20 is 500000, or 120
                    // beats per minute.
                    uint32_t us = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                    if (us == 0) return FailAt(index, "tempo of zero");
                    track.tempos.push_back({now, us});
                    break;
                }
                case 0x58:
                    if (length < 4) return FailAt(index, "time signature event too short");
                    track.timeSignatures.push_back({now, p[0], p[1], p[2], p[3]});
                    break;
                case 0x03:
                    // The first name wins, even an empty one, which is why a flag is kept instead
                    // of testing the string.
                    if (!haveName) {
                        track.name.assign(reinterpret_cast<const char*>(p), length);
                        haveName = true;
                    }
                    break;
                default:
                    break;
            }
            pos_ += length;
        }
        return true;  // no end marker: the chunk's end closes the track
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t declaredTracks_ = 0;
    std::string error_;
};

// The sort is stable, so entries on the same tick keep the order of their tracks. The tempo map
// relies on this when it lets the last of them win.
template <typename T>
std::vector<T> MergeByTick(const std::vector<MidiTrack>& tracks, std::vector<T> MidiTrack::*member) {
    std::vector<T> all;
    for (const auto& t : tracks) all.insert(all.end(), (t.*member).begin(), (t.*member).end());
    std::stable_sort(all.begin(), all.end(), [](const T& a, const T& b) { return a.tick < b.tick; });
    return all;
}

}  // namespace

// Notes come out in the order they start. With note-ons of one key at ticks 0 and 10 and note-offs
// at 20 and 30, OldestFirst gives 0-20 and 10-30, and the other pairing gives 0-30 and 10-20. A
// note-off with nothing open is ignored.
std::vector<MidiNote> MidiTrack::PairNotes(MidiPairing pairing) const {
    std::vector<MidiNote> notes;
    // The open notes of one key, oldest first; `head` skips those already closed oldest-first, so
    // that closing one costs the same however many are open.
    struct Open {
        // Indices into `notes`, not pointers, because that vector moves its elements as it grows.
        std::vector<size_t> items;
        size_t head = 0;
    };
    // One list per channel and key: channel 2, note 60 is at 2 * 128 + 60 = 316.
    std::vector<Open> open(16 * 128);
    for (const auto& e : events) {
        Open& key = open[size_t(e.channel & 0x0F) * 128 + (e.note & 0x7F)];
        if (e.on) {
            key.items.push_back(notes.size());
            notes.push_back({e.tick, e.tick, e.note, e.velocity, e.channel});
        } else if (key.head < key.items.size()) {
            if (pairing == MidiPairing::OldestFirst) {
                notes[key.items[key.head++]].endTick = e.tick;
            } else {
                notes[key.items.back()].endTick = e.tick;
                key.items.pop_back();
            }
            // Once all are closed the list starts afresh, so the skipped entries do not pile up
            // over a long track.
            if (key.head == key.items.size()) {
                key.items.clear();
                key.head = 0;
            }
        }
    }
    // Notes never closed last until the end of the track, and never end before they start.
    for (const auto& key : open)
        for (size_t i = key.head; i < key.items.size(); ++i)
            notes[key.items[i]].endTick = std::max(endTick, notes[key.items[i]].startTick);
    return notes;
}

// Keeps the tempo changes in tick order with the second at which each begins, so that a lookup
// needs one search and one multiplication. Zero ticks per quarter would divide by zero and is
// replaced by 480.
MidiTempoMap::MidiTempoMap(uint16_t ticksPerQuarter, std::vector<MidiTempo> tempos)
    : ticksPerQuarter_(ticksPerQuarter ? ticksPerQuarter : 480) {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
    // An entry at tick 0 means that every tick has a change at or before it; the lookups step back
    // by one and depend on that.
    if (tempos.empty() || tempos.front().tick != 0) changes_.push_back({0, kMidiDefaultTempo});
    for (const auto& t : tempos) {
        // Of several changes on one tick the last one stands, which keeps the ticks strictly
        // rising.
        if (!changes_.empty() && changes_.back().tick == t.tick)
            changes_.back() = t;
        else
            changes_.push_back(t);
    }
    startSeconds_.resize(changes_.size());
    double seconds = 0;
    for (size_t i = 0; i < changes_.size(); ++i) {
        if (i > 0) {
            // Each stretch is timed at the tempo that was in force before this change: 960 ticks
            // at 480 per quarter and 500000 microseconds make 1.0 second.
            seconds += double(changes_[i].tick - changes_[i - 1].tick) * changes_[i - 1].microsecondsPerQuarter /
                       (1e6 * ticksPerQuarter_);
        }
        startSeconds_[i] = seconds;
    }
}

double MidiTempoMap::Seconds(uint64_t tick) const {
    if (changes_.empty()) return double(tick) * kMidiDefaultTempo / (1e6 * ticksPerQuarter_);
    auto it = std::upper_bound(changes_.begin(), changes_.end(), tick,
                               [](uint64_t t, const MidiTempo& c) { return t < c.tick; });
    // upper_bound finds the first change after the tick, so the one before it is in force. If the
    // tempo becomes 250000 at tick 960, one second in, then tick 1440 at 480 per quarter is 1.0 +
    // 0.25 = 1.25 seconds.
    size_t i = size_t(it - changes_.begin()) - 1;
    return startSeconds_[i] +
           double(tick - changes_[i].tick) * changes_[i].microsecondsPerQuarter / (1e6 * ticksPerQuarter_);
}

uint32_t MidiTempoMap::TempoAt(uint64_t tick) const {
    if (changes_.empty()) return kMidiDefaultTempo;
    auto it = std::upper_bound(changes_.begin(), changes_.end(), tick,
                               [](uint64_t t, const MidiTempo& c) { return t < c.tick; });
    return (it - 1)->microsecondsPerQuarter;
}

// 500000 gives 120. Zero gives 0 instead of infinity.
double MidiBeatsPerMinute(uint32_t microsecondsPerQuarter) {
    return microsecondsPerQuarter ? 60000000.0 / microsecondsPerQuarter : 0.0;
}

MidiReadResult MidiReader::Read(std::span<const uint8_t> bytes) {
    MidiReadResult result;
    try {
        Parser parser(bytes);
        if (!parser.Parse(result.file)) {
            result.error = parser.Error();
            // The parser fills the file as it goes, so the tracks read before the error are
            // dropped here.
            result.file = MidiFile{};
            return result;
        }
        result.file.tempos = MergeByTick(result.file.tracks, &MidiTrack::tempos);
        result.file.timeSignatures = MergeByTick(result.file.tracks, &MidiTrack::timeSignatures);
        result.file.tempoMap = MidiTempoMap(result.file.ticksPerQuarter, result.file.tempos);
        result.ok = true;
    } catch (const std::exception& e) {
        // Exceptions, such as a failed allocation, become an ordinary error result.
        result = MidiReadResult{};
        result.error = std::string("cannot read the file: ") + e.what();
    }
    return result;
}

MidiReadResult MidiReader::ReadFile(const std::string& path) {
    MidiReadResult result;
    // A FIFO or device would block the open or never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.error = "cannot open " + path + ": no such regular file";
        return result;
    }
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        result.error = "cannot open " + path;
        return result;
    }
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure. Both tests must come before the size is used to allocate the
    // buffer.
    if (size < 0 || uint64_t(size) > kMaxFileBytes) {
        result.error = "file too large: " + path;
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        result.error = "cannot read " + path;
        return result;
    }
    return Read(bytes);
}

}  // namespace eng
