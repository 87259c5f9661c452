/*
 * Checks MidiReader on files built in memory, on paths that cannot be read, and against the
 * midicsv tool. The first tests read a hand-made track and compare events, ticks, tempos and
 * paired notes with values worked out by hand, and a table of broken files checks the error texts.
 * The cross-checks run midicsv as a child process, turn its CSV into the reader's own event types
 * and compare track by track; they are skipped when midicsv is not on the PATH. Generated tracks
 * come from a seeded generator, so a failing seed can be run again.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/media/MidiReader.h"
#include "MidiBytes.h"

using eng::MidiNote;
using eng::MidiNoteEvent;
using eng::MidiPairing;
using eng::MidiReader;
using miditest::Bytes;
using miditest::Smf;
using miditest::Track;

namespace {

// The channel comes last here so that it can default to 0, while the event stores it right after
// the tick: On(480, 65, 1, 1) is note 65 with velocity 1 on channel 1.
MidiNoteEvent On(uint32_t tick, uint8_t note, uint8_t vel, uint8_t ch = 0) { return {tick, ch, note, vel, true}; }
MidiNoteEvent Off(uint32_t tick, uint8_t note, uint8_t vel = 0, uint8_t ch = 0) { return {tick, ch, note, vel, false}; }

}  // namespace

// Deltas add up whatever the event is: the text event at +10 moves the clock from 240 to 250, and
// the next +230 lands on 480. The program change and the pitch bend yield no note events but do
// replace the running status, so the last note has to write its 0x91. The end marker's +20 makes
// the end tick 500.
TEST(MidiReader, RunningStatusAndVelocityZeroNoteOff) {
    Track t;
    t.Ev(0, {0x90, 60, 100})
        .Ev(240, {60, 0})          // running status, velocity 0: a note-off
        .Ev(0, {62, 90})           // still running status
        .Meta(10, 0x01, {'x'})     // a text event between does not end the running status
        .Ev(230, {62, 0})
        .Ev(0, {0x81, 64, 33})     // a real note-off keeps its release velocity
        .Ev(0, {0xC1, 5})          // program change: one data byte, not a note
        .Ev(0, {0xE1, 0, 64})      // pitch bend, not a note
        .Ev(0, {0x91, 65, 1})
        .End(20);
    auto r = MidiReader::Read(Smf(0, 480, {t}));
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.file.tracks.size(), 1u);
    std::vector<MidiNoteEvent> want = {On(0, 60, 100),      Off(240, 60),          On(240, 62, 90),
                                       Off(480, 62),        Off(480, 64, 33, 1),   On(480, 65, 1, 1)};
    EXPECT_EQ(r.file.tracks[0].events, want);
    EXPECT_EQ(r.file.tracks[0].endTick, 500u);
    EXPECT_EQ(r.file.ticksPerQuarter, 480);
}

TEST(MidiReader, TempoMapAcrossTracks) {
    // 480 ticks per quarter; 500,000 us until tick 1920, then 250,000 us; the tempo lives in track 0
    // and times the notes of track 1.
    Track conductor;
    // The time signature is 3/8: its second number is the denominator's power of two, 2^3 = 8. The
    // last tempo's delta of 1920 is also its absolute tick, because everything before it sits at
    // tick 0.
    conductor.TimeSig(0, 3, 3).Tempo(0, 500000).Tempo(1920, 250000).End();
    Track notes;
    notes.Ev(960, {0x90, 72, 127}).Ev(240, {0x80, 72, 0}).End();
    auto r = MidiReader::Read(Smf(1, 480, {conductor, notes}));
    ASSERT_TRUE(r) << r.error;
    const auto& f = r.file;
    ASSERT_EQ(f.tempos.size(), 2u);
    EXPECT_EQ(f.FirstTempo(), 500000u);
    // 60,000,000 us in a minute / 500,000 us per quarter = 120.
    EXPECT_DOUBLE_EQ(eng::MidiBeatsPerMinute(f.FirstTempo()), 120.0);
    ASSERT_EQ(f.timeSignatures.size(), 1u);
    EXPECT_EQ(f.timeSignatures[0].numerator, 3);
    EXPECT_EQ(f.timeSignatures[0].denominatorPower, 3);

    auto n = f.tracks[1].PairNotes();
    ASSERT_EQ(n.size(), 1u);
    // The note runs from tick 960 to 1200. 960 ticks are two quarters of 0.5 s, so it starts at
    // 1.0 s, and 240 ticks are half a quarter, 0.25 s.
    EXPECT_DOUBLE_EQ(f.TickToSeconds(n[0].startTick), 1.0);
    EXPECT_DOUBLE_EQ(f.TickToSeconds(n[0].endTick) - f.TickToSeconds(n[0].startTick), 0.25);
    EXPECT_DOUBLE_EQ(f.TickToSeconds(1920), 2.0);
    // 2.0 s up to the change at tick 1920, then 480 ticks at 250,000 us add 0.25 s.
    EXPECT_DOUBLE_EQ(f.TickToSeconds(2400), 2.25);
    // A tempo change holds from its own tick on, not from the one after.
    EXPECT_EQ(f.tempoMap.TempoAt(1919), 500000u);
    EXPECT_EQ(f.tempoMap.TempoAt(1920), 250000u);
}

TEST(MidiReader, TempoMapDefaultsAndTies) {
    eng::MidiTempoMap none(96, {});
    // Without tempo events a quarter lasts 500,000 us, so 96 ticks at 96 per quarter take 0.5 s.
    EXPECT_DOUBLE_EQ(none.Seconds(96), 0.5);
    // A tempo set after tick 0 leaves the default in force before it; at one tick the last wins.
    eng::MidiTempoMap late(100, {{200, 1000000}, {200, 2000000}});
    EXPECT_DOUBLE_EQ(late.Seconds(200), 1.0);
    // The first 200 ticks are two quarters at the default, 1.0 s; the next 100 are one quarter at
    // 2,000,000 us, which makes 3.0 s. Had the first of the tied tempos won, this would be 2.0 s.
    EXPECT_DOUBLE_EQ(late.Seconds(300), 3.0);
}

// Expected notes are start tick, end tick, key, velocity and channel, in the order the notes
// began, not the order they closed. In the newest-first run the note-off at 20 closes the note
// from 10, the one at 40 the note from 30, and the one at 50 reaches back to the note from 0; the
// note from 60 stays open.
TEST(MidiReader, PairNotes) {
    struct Case {
        const char* what;
        std::vector<MidiNoteEvent> events;
        MidiPairing pairing;
        std::vector<MidiNote> want;
    };
    const Case cases[] = {
        {"overlapping same key, oldest closes first",
         {On(0, 60, 10), On(100, 60, 20), Off(200, 60), Off(300, 60)},
         MidiPairing::OldestFirst,
         {{0, 200, 60, 10, 0}, {100, 300, 60, 20, 0}}},
        {"overlapping same key, newest closes first",
         {On(0, 60, 10), On(100, 60, 20), Off(200, 60), Off(300, 60)},
         MidiPairing::NewestFirst,
         {{0, 300, 60, 10, 0}, {100, 200, 60, 20, 0}}},
        {"unmatched note-off is ignored",
         {Off(0, 61), On(10, 61, 50), Off(20, 61), Off(30, 61)},
         MidiPairing::OldestFirst,
         {{10, 20, 61, 50, 0}}},
        {"a note never closed ends with the track",
         {On(10, 62, 70)},
         MidiPairing::OldestFirst,
         {{10, 1000, 62, 70, 0}}},
        {"channels pair separately",
         {On(0, 60, 1, 0), On(0, 60, 2, 1), Off(50, 60, 0, 1), Off(80, 60, 0, 0)},
         MidiPairing::OldestFirst,
         {{0, 80, 60, 1, 0}, {0, 50, 60, 2, 1}}},
        {"oldest first across a run of opens and closes",
         {On(0, 60, 1), On(10, 60, 2), Off(20, 60), On(30, 60, 3), Off(40, 60), Off(50, 60), On(60, 60, 4), Off(70, 60)},
         MidiPairing::OldestFirst,
         {{0, 20, 60, 1, 0}, {10, 40, 60, 2, 0}, {30, 50, 60, 3, 0}, {60, 70, 60, 4, 0}}},
        {"newest first across a run of opens and closes",
         {On(0, 60, 1), On(10, 60, 2), Off(20, 60), On(30, 60, 3), Off(40, 60), Off(50, 60), On(60, 60, 4)},
         MidiPairing::NewestFirst,
         {{0, 50, 60, 1, 0}, {10, 20, 60, 2, 0}, {30, 40, 60, 3, 0}, {60, 1000, 60, 4, 0}}},
        {"oldest first leaves the later opens to the end of the track",
         {On(0, 60, 1), On(10, 60, 2), On(20, 60, 3), Off(30, 60)},
         MidiPairing::OldestFirst,
         {{0, 30, 60, 1, 0}, {10, 1000, 60, 2, 0}, {20, 1000, 60, 3, 0}}},
        {"zero-length note is kept",
         {On(5, 64, 9), Off(5, 64)},
         MidiPairing::OldestFirst,
         {{5, 5, 64, 9, 0}}},
    };
    for (const auto& c : cases) {
        eng::MidiTrack t;
        t.events = c.events;
        // Notes still open after the last event end here, hence the 1000 in the table. It lies
        // past the events' own ticks, so the two cannot be mistaken for each other.
        t.endTick = 1000;
        EXPECT_EQ(t.PairNotes(c.pairing), c.want) << c.what;
    }
}

// Each ignored item must be stepped over by its exact length, or the notes after it would be
// misread. The 300-byte meta event needs a two-byte length, 0x82 0x2C. The first track name wins
// over the second. The bytes after the end marker would read as a delta time that is cut off, so
// reaching them would turn into an error.
TEST(MidiReader, SkipsWhatItDoesNotUse) {
    Track t;
    t.Name("Melody")
        .Name("Second name")
        .Ev(0, {0xF0, 3, 0x43, 0x12, 0xF7})  // sysex
        .Ev(0, {0xF7, 2, 0x01, 0x02})        // sysex escape
        .Meta(0, 0x7F, Bytes(300, 0xAA))     // sequencer-specific, long length
        .Ev(5, {0x90, 60, 64})
        .Ev(5, {0x80, 60, 0})
        .End()
        .Raw({0xDE, 0xAD});  // bytes after the end marker
    Bytes file = miditest::Header(1, 1, 96);
    // This chunk is filled with 0x90, so a reader that entered it would meet what looks like note
    // data. Its odd length shows that no padding byte is expected. The header's count of 1 covers
    // the MTrk chunk alone.
    Bytes unknown = miditest::Chunk("XFIH", Bytes(17, 0x90));
    file.insert(file.end(), unknown.begin(), unknown.end());
    Bytes track = miditest::Chunk("MTrk", t.Body());
    file.insert(file.end(), track.begin(), track.end());
    auto r = MidiReader::Read(file);
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.file.tracks.size(), 1u);
    EXPECT_EQ(r.file.tracks[0].name, "Melody");
    EXPECT_EQ(r.file.tracks[0].events, (std::vector<MidiNoteEvent>{On(5, 60, 64), Off(10, 60)}));
}

TEST(MidiReader, TrackWithoutEndMarkerEndsAtItsLastEvent) {
    Track t;
    t.Ev(0, {0x90, 60, 64}).Ev(77, {0x80, 60, 0});
    auto r = MidiReader::Read(Smf(0, 96, {t}));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.file.tracks[0].endTick, 77u);
}

TEST(MidiReader, BadFilesAreErrors) {
    // The header is written apart from the track so that its format, count or division can
    // disagree with what follows.
    auto withHeader = [](uint16_t format, uint16_t tracks, uint16_t division, const Track& t) {
        Bytes f = miditest::Header(format, tracks, division);
        Bytes c = miditest::Chunk("MTrk", t.Body());
        f.insert(f.end(), c.begin(), c.end());
        return f;
    };
    Track ok;
    ok.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();

    Bytes badLength = Smf(0, 96, {ok});
    // The header chunk takes 14 bytes, then come four of id and four of length, so index 21 is the
    // length's lowest byte. It goes from 12 to 13 while 12 bytes are left.
    badLength[21] += 1;  // track chunk one byte longer than the file

    Track hugeVlq;
    // The five bytes encode 0x10000000, one more than a four-byte quantity can hold.
    hugeVlq.Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 64}).End();
    Track cutVlq;
    // After a whole note-on, both bytes of the next delta have the continuation bit set, and the
    // track ends before a closing byte.
    cutVlq.Raw({0x00, 0x90, 60, 64, 0x81, 0x80});
    Track noStatus;
    // 60 is below 0x80 and no status came before it, so running status has nothing to repeat.
    noStatus.Ev(0, {60, 64}).End();
    Track zeroTempo;
    zeroTempo.Tempo(0, 0).End();
    Track shortTempo;
    // Two data bytes where a tempo needs three.
    shortTempo.Meta(0, 0x51, {0x07, 0xA1}).End();
    Track longMeta;
    // Claims 0x40 = 64 bytes of text with one present; the sysex below claims 127 with one
    // present.
    longMeta.Raw({0x00, 0xFF, 0x01, 0x40, 'a'});
    Track longSysex;
    longSysex.Raw({0x00, 0xF0, 0x7F, 0x01});
    Track cutNote;
    cutNote.Raw({0x00, 0x90, 60});
    Track badData;
    // The velocity byte has its high bit set, which only status bytes may have.
    badData.Ev(0, {0x90, 60, 0x80}).End();
    Track systemCommon;
    systemCommon.Ev(0, {0xF2, 0, 0}).End();
    Track overflow;
    // 0x0FFFFFFF is the largest four-byte delta. Sixteen of them add up to 2^32 - 16, which still
    // fits 32 bits; the seventeenth goes past it.
    for (int i = 0; i < 17; ++i) overflow.Ev(0x0FFFFFFF, {0x90, 60, 1});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    // The last column is a fragment looked for inside the message, so the rest of the wording may
    // change. 0xE728 has its top bit set, which marks an SMPTE division instead of ticks per
    // quarter.
    const Case cases[] = {
        {"empty", {}, "not a MIDI file"},
        {"not MThd", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "not a MIDI file"},
        {"bad chunk length", badLength, "bytes are left"},
        {"header claims more tracks", withHeader(1, 2, 96, ok), "ends after 1 of 2 tracks"},
        {"SMPTE division", withHeader(0, 1, 0xE728, ok), "SMPTE"},
        {"zero division", withHeader(0, 1, 0, ok), "zero ticks"},
        {"format 2", withHeader(2, 1, 96, ok), "format 2"},
        {"unknown format", withHeader(7, 1, 96, ok), "unknown format"},
        {"five-byte VLQ", Smf(0, 96, {hugeVlq}), "longer than four bytes"},
        {"VLQ cut off", Smf(0, 96, {cutVlq}), "cut off"},
        {"data byte without status", Smf(0, 96, {noStatus}), "without a status"},
        {"zero tempo", Smf(0, 96, {zeroTempo}), "tempo of zero"},
        {"short tempo", Smf(0, 96, {shortTempo}), "tempo event too short"},
        {"meta past the track", Smf(0, 96, {longMeta}), "meta event runs past"},
        {"sysex past the track", Smf(0, 96, {longSysex}), "sysex event runs past"},
        {"note cut off", Smf(0, 96, {cutNote}), "channel event cut off"},
        {"bad data byte", Smf(0, 96, {badData}), "bad data byte"},
        {"system common in a file", Smf(0, 96, {systemCommon}), "not allowed"},
        {"tick overflow", Smf(0, 96, {overflow}), "overflows"},
    };
    for (const auto& c : cases) {
        auto r = MidiReader::Read(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
        // A failed read hands back no tracks, even if one was complete before the error, as when
        // the header claims two and one follows.
        EXPECT_TRUE(r.file.tracks.empty()) << c.what;
    }
}

// Wherever the cut falls, something announced earlier is absent: within the first 14 bytes the
// header is incomplete, between chunks there are fewer tracks than the two it names, and inside a
// chunk its own header or body is too short. The loop stops one byte short of the full file, which
// has to read well.
TEST(MidiReader, EveryTruncationIsAnError) {
    Track a, b;
    a.Name("Conductor").Tempo(0, 400000).TimeSig(0, 4, 2).End();
    b.Ev(0, {0x90, 60, 64}).Ev(0, {64, 64}).Ev(96, {0x80, 60, 0}).Ev(0, {64, 0}).End();
    Bytes full = Smf(1, 96, {a, b});
    ASSERT_TRUE(MidiReader::Read(full));
    for (size_t n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the end is caught by the sanitizers.
        Bytes cut(full.begin(), full.begin() + long(n));
        auto r = MidiReader::Read(cut);
        EXPECT_FALSE(r.ok) << "length " << n;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(MidiReader, ReadFileMissingOrNoRegularFile) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/tambrel-midi-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/song.mid";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO would block the open for ever.
    for (const std::string& path : {std::string("/nonexistent/dir/song.mid"), fifo, std::string(folder)}) {
        // On Linux a plain open of a folder for reading succeeds and only the read fails, so this
        // error for the folder takes more than trying to open it.
        auto r = MidiReader::ReadFile(path);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.error.find("cannot open"), std::string::npos) << path;
    }
    std::filesystem::remove_all(folder);
}

// Cross-check against midicsv on generated files.
namespace {

// Returns the first executable match in PATH order, or an empty string, on which the tests skip.
// Empty PATH entries are passed over, though a shell takes them as the current directory.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs `program file` and returns its standard output.
bool RunAndCapture(const std::string& program, const std::string& file, std::string& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output. Both original descriptors are
    // closed afterwards, as the copy is enough.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // argv takes pointers to non-const characters, so the strings are copied into locals that live
    // through the spawn.
    std::string arg0 = program;
    std::string arg1 = file;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end before reading: while a copy of it is open, read waits
    // for more data instead of returning 0 at the end.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    // The output is drained before waitpid. The other way round, a child that writes more than the
    // pipe holds would block, and both processes would wait on each other.
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One track as midicsv reports it, in the reader's own types so that event vectors compare
// directly.
struct CsvTrack {
    std::vector<MidiNoteEvent> events;
    std::vector<eng::MidiTempo> tempos;
    uint32_t endTick = 0;
};

// A record is "track, tick, type, ..." with tracks counted from 1; records about the whole file
// carry track 0. division comes from the Header record and is left alone without one. Commas in
// quoted text split the text as well, which does not matter because only numeric records are read
// past their type.
std::vector<CsvTrack> ParseCsv(const std::string& text, int& division) {
    std::vector<CsvTrack> tracks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string field;
        while (std::getline(ls, field, ',')) {
            // The space after each comma has to go, or the type names would not match below.
            size_t a = field.find_first_not_of(' ');
            f.push_back(a == std::string::npos ? "" : field.substr(a));
        }
        if (f.size() < 3) continue;
        if (f[2] == "Header") {
            division = std::stoi(f[5]);
            continue;
        }
        size_t track = size_t(std::stoul(f[0]));
        if (track == 0) continue;
        // A track gets its slot when its first record turns up, and a skipped number leaves an
        // empty track in between. The reference below is taken after the resize because growing
        // can move the elements.
        if (tracks.size() < track) tracks.resize(track);
        CsvTrack& t = tracks[track - 1];
        uint32_t tick = uint32_t(std::stoul(f[1]));
        if (f[2] == "Note_on_c" || f[2] == "Note_off_c") {
            MidiNoteEvent e{tick, uint8_t(std::stoi(f[3])), uint8_t(std::stoi(f[4])), uint8_t(std::stoi(f[5])), false};
            // midicsv shows a note-on with velocity 0 as it stands in the file, while the reader
            // delivers a note-off, so it is converted here.
            e.on = f[2] == "Note_on_c" && e.velocity != 0;
            t.events.push_back(e);
        } else if (f[2] == "Tempo") {
            t.tempos.push_back({tick, uint32_t(std::stoul(f[3]))});
        } else if (f[2] == "End_track") {
            t.endTick = tick;
        }
    }
    return tracks;
}

// A conductor track holds a name, a time signature and tempos; other tracks mix notes with events
// the reader must drop. Each pick advances rng, so adding or moving one changes what a seed
// produces from there on.
Track RandomTrack(std::mt19937& rng, bool conductor) {
    Track t;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (conductor) {
        t.Name("Conductor").TimeSig(0, uint8_t(pick(2, 7)), uint8_t(pick(1, 3)));
        uint32_t tempo = uint32_t(pick(300000, 900000));
        t.Tempo(0, tempo);
        // A delta of 0 can come up and put two tempos on one tick; both must still be in the
        // reader's list.
        for (int i = 0; i < 4; ++i) t.Tempo(uint32_t(pick(0, 2000)), uint32_t(pick(200000, 1200000)));
        t.End(uint32_t(pick(0, 100)));
        return t;
    }
    // 0 is no status byte, so the first channel event is written with its status in full.
    uint8_t last = 0;  // status of the previous channel event, for running status
    int events = pick(20, 200);
    for (int i = 0; i < events; ++i) {
        // Three in ten deltas are 0, so events share a tick. Most others are drawn up to 500, and
        // one in ten of them up to 300000, which can take a three-byte quantity.
        uint32_t delta = uint32_t(pick(0, 9) < 3 ? 0 : pick(0, pick(0, 9) == 0 ? 300000 : 500));
        int kind = pick(0, 11);
        uint8_t ch = uint8_t(pick(0, 3));
        uint8_t status;
        uint8_t d1 = uint8_t(pick(0, 127)), d2 = uint8_t(pick(0, 127));
        int dataBytes = 2;
        // Eight of the twelve kinds are notes: four note-ons with a velocity of at least 1, two
        // note-offs and two note-ons with velocity 0. Kind 11 goes to the default branch.
        switch (kind) {
            case 0: case 1: case 2: case 3: status = uint8_t(0x90 | ch); d2 = uint8_t(pick(1, 127)); break;
            case 4: case 5: status = uint8_t(0x80 | ch); break;
            case 6: case 7: status = uint8_t(0x90 | ch); d2 = 0; break;
            case 8: status = uint8_t(0xB0 | ch); break;
            case 9: status = uint8_t(0xC0 | ch); dataBytes = 1; break;
            case 10: status = uint8_t(0xE0 | ch); break;
            default: {
                if (pick(0, 1)) {
                    t.Ev(delta, {0xF0, 2, 0x11, 0xF7});
                } else {
                    t.Meta(delta, 0x01, {'n', 'o', 't', 'e'});
                }
                // The next channel event writes its status again, so these files do not carry
                // running status across a sysex or meta event. The continue belongs to the for
                // loop and skips the code that reads status, which has no value in this branch.
                last = 0;
                continue;
            }
        }
        // The coin is tossed only when the status repeats, so repeated statuses occur both left
        // out and written again.
        bool running = status == last && pick(0, 1);
        last = status;
        if (running) {
            if (dataBytes == 1) t.Ev(delta, {d1});
            else t.Ev(delta, {d1, d2});
        } else {
            if (dataBytes == 1) t.Ev(delta, {status, d1});
            else t.Ev(delta, {status, d1, d2});
        }
    }
    t.End(uint32_t(pick(0, 50)));
    return t;
}

}  // namespace

TEST(MidiReader, AgreesWithMidicsv) {
    std::string midicsv = FindOnPath("midicsv");
    if (midicsv.empty()) GTEST_SKIP() << "midicsv is not installed";
    char dirTemplate[] = "/tmp/tambrel-midi-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::filesystem::path dir(dirTemplate);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Track> tracks{RandomTrack(rng, true)};
        // One to three note tracks follow the conductor: seed 1 gives two, seed 2 three and seed 3
        // one.
        for (unsigned i = 0; i < 1 + seed % 3; ++i) tracks.push_back(RandomTrack(rng, false));
        uint16_t division = uint16_t(std::uniform_int_distribution<int>(24, 960)(rng));
        Bytes bytes = Smf(1, division, tracks);
        std::string path = (dir / ("gen" + std::to_string(seed) + ".mid")).string();
        {
            // The inner scope closes the stream, so the file is complete before midicsv and the
            // reader open it.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::string csv;
        ASSERT_TRUE(RunAndCapture(midicsv, path, csv)) << "seed " << seed;
        int csvDivision = 0;
        auto want = ParseCsv(csv, csvDivision);
        auto r = MidiReader::ReadFile(path);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.file.ticksPerQuarter, csvDivision);
        // Asserted rather than expected, because the loop indexes both vectors with one counter.
        ASSERT_EQ(r.file.tracks.size(), want.size()) << "seed " << seed;
        // The last track is a note track. If it came out empty, the CSV was not understood and
        // equal results would prove nothing.
        ASSERT_FALSE(want.back().events.empty());
        for (size_t t = 0; t < want.size(); ++t) {
            const auto& got = r.file.tracks[t];
            EXPECT_EQ(got.events, want[t].events) << "seed " << seed << " track " << t;
            EXPECT_EQ(got.endTick, want[t].endTick) << "seed " << seed << " track " << t;
            ASSERT_EQ(got.tempos.size(), want[t].tempos.size());
            for (size_t i = 0; i < got.tempos.size(); ++i) {
                EXPECT_EQ(got.tempos[i].tick, want[t].tempos[i].tick);
                EXPECT_EQ(got.tempos[i].microsecondsPerQuarter, want[t].tempos[i].microsecondsPerQuarter);
            }
        }
    }
    std::filesystem::remove_all(dir);
}

// The same cross-check on the MIDI songs the game ships.
TEST(MidiReader, AgreesWithMidicsvOnShippedSongs) {
    std::string midicsv = FindOnPath("midicsv");
    if (midicsv.empty()) GTEST_SKIP() << "midicsv is not installed";
    std::string root = TAMBREL_SOURCE_DIR;
    int checked = 0;
    for (const char* dir : {"/resources/Songs", "/content/server/Music"}) {
        // A missing folder is passed over; the count at the end decides whether enough songs were
        // compared.
        if (!std::filesystem::is_directory(root + dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(root + dir)) {
            // Songs are picked by this extension alone, so a .txt file with other contents in
            // these folders would fail the test.
            if (e.path().extension() != ".txt") continue;
            std::string csv;
            ASSERT_TRUE(RunAndCapture(midicsv, e.path().string(), csv)) << e.path();
            int csvDivision = 0;
            auto want = ParseCsv(csv, csvDivision);
            auto r = MidiReader::ReadFile(e.path().string());
            ASSERT_TRUE(r) << e.path() << ": " << r.error;
            EXPECT_EQ(r.file.ticksPerQuarter, csvDivision) << e.path();
            ASSERT_EQ(r.file.tracks.size(), want.size()) << e.path();
            // Just the note events are compared here; end ticks and tempos are checked on the
            // generated files.
            for (size_t t = 0; t < want.size(); ++t) EXPECT_EQ(r.file.tracks[t].events, want[t].events) << e.path() << " track " << t;
            ++checked;
        }
    }
    // Keeps the test from passing when the folders are absent or nearly empty.
    EXPECT_GE(checked, 4);
}
