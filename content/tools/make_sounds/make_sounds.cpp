// Makes the game's sound effects and menu music: the effects are synthesised here or played on a
// General MIDI soundfont through FluidSynth, the four menu tracks are rendered from the tunes
// below (written for this game). Writes WAV/Ogg files and the bank manifest the engine reads.
//
//   make_sounds --out DIR [--soundfont FILE]
#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every sound travels as a Stereo buffer: main walks the Effects table and then the Tunes list,
// gets a finished buffer for each entry and hands it to Write. Effects either add waveforms to the
// buffer directly (Strike, Glide, Glitter, Clap) or list NoteEvents for RenderNotes. Tunes go from
// text to notes through ParseLine and ParseChord, then through RenderNotes to a folded loop. Times
// are in seconds until kRate turns them into frames, so synthesis, FluidSynth and the written
// files share that one rate. Loudness inside a recipe is relative, because Normalize sets the
// final peak.
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<float> l, r;
    // r takes its size from l, which works because l is declared first and so is built first. Both
    // channels start as silence, which Add relies on since it sums into them.
    explicit Stereo(double seconds = 0) : l(static_cast<size_t>(seconds * kRate)), r(l.size()) {}
    size_t Frames() const { return l.size(); }
    // Equal-power panning: at pan 0 both sides get 0.707 of v, at pan 1 the left gets 0 and the
    // right all of it. Pan must stay within -1 to 1, or a root is taken of a negative number.
    // Frames past the end are dropped, so callers may let a sound ring beyond the buffer.
    void Add(size_t i, float v, float pan = 0.0f) {  // pan -1 left .. 1 right
        if (i >= l.size()) return;
        l[i] += v * std::sqrt(0.5f * (1.0f - pan));
        r[i] += v * std::sqrt(0.5f * (1.0f + pan));
    }
    void Mix(const Stereo& other, double at = 0, float gain = 1.0f) {
        const size_t off = static_cast<size_t>(at * kRate);
        for (size_t i = 0; i < other.Frames() && off + i < Frames(); ++i) {
            l[off + i] += other.l[i] * gain;
            r[off + i] += other.r[i] * gain;
        }
    }
};

// A small deterministic noise source, so every build makes the same files.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low 8 bits,
    // the least random ones, are dropped; the remaining 24 fit a float exactly and are scaled to
    // the range from -1 up to just below 1.
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Second-order band-pass (constant peak gain).
struct BandPass {
    // The x and y fields hold the last two inputs and outputs, so one instance serves one signal,
    // fed frame by frame in order.
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double freq, double q) {
        // w is the centre frequency as an angle per frame, and a larger q gives a smaller alpha
        // and a narrower band. Dividing by a0 lets Process skip that factor on each frame.
        const double w = 2 * kPi * freq / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    float Process(float x) {
        // The usual term for the previous input is absent because its coefficient is zero in this
        // filter.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older slot is filled before the newer one is overwritten; the other way round both
        // would hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// Key 69 is 440 Hz and 12 keys double the frequency, so 81 gives 880. Fractional keys work too.
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A struck bell or chime: partials with their own amplitude and decay, a 2 ms attack.
struct Partial {
    // ratio multiplies the struck frequency, and decay is the time in seconds in which the partial
    // falls to 1/e, about 37 percent.
    double ratio, amp, decay;
};
void Strike(Stereo& out, double at, double freq, float amp, float pan, const std::vector<Partial>& partials, double length) {
    const size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The gain climbs from 0 to 1 over the first 96 frames, since a tone that began at full
        // level would click.
        const double attack = std::min(1.0, t / 0.002);
        double v = 0;
        for (const auto& p : partials) v += p.amp * std::exp(-t / p.decay) * std::sin(2 * kPi * freq * p.ratio * t);
        out.Add(start + i, static_cast<float>(amp * attack * v), pan);
    }
}

// In these tables the higher partials also decay faster, so a strike starts bright and ends close
// to a pure tone. The ratios of kGlass that are not whole numbers keep its partials from blending
// into one harmonic note.
const std::vector<Partial> kChime = {{1.0, 1.0, 0.35}, {2.0, 0.35, 0.18}, {3.0, 0.12, 0.10}, {4.2, 0.06, 0.05}};
const std::vector<Partial> kGlass = {{1.0, 1.0, 0.55}, {2.76, 0.45, 0.25}, {5.40, 0.22, 0.12}, {8.93, 0.08, 0.06}};
const std::vector<Partial> kWarm = {{1.0, 1.0, 0.45}, {2.0, 0.25, 0.25}, {3.0, 0.08, 0.12}};

// A sine whose pitch glides exponentially from f0 to f1 under an attack-decay envelope.
void Glide(Stereo& out, double at, double f0, double f1, double length, double decay, float amp, float pan = 0.0f, double harmonic = 0.0) {
    const size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Equal times cover equal musical intervals: halfway from 95 to 48 Hz the pitch is their
        // geometric mean, about 67.5 Hz. Both frequencies must be above zero.
        const double f = f0 * std::pow(f1 / f0, t / length);
        // Phase is summed from frame to frame because the frequency changes; computing sin(2 * pi
        // * f * t) from the current f would bend the pitch away from the intended curve.
        phase += 2 * kPi * f / kRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
        out.Add(start + i, static_cast<float>(amp * env * (std::sin(phase) + harmonic * std::sin(2 * phase))), pan);
    }
}

// Short high pings scattered over a span: the glitter on top of the precious sounds.
void Glitter(Stereo& out, double at, double span, int count, float amp, uint32_t seed) {
    Noise rnd(seed);
    for (int k = 0; k < count; ++k) {
        // Next gives -1 to 1, so 0.5 + 0.5 * Next is a fraction from 0 to 1: a ping may start
        // anywhere in the span, at 4200 to 7200 Hz. Its ring can outlast the span by up to 0.25 s.
        const double t = at + span * (0.5 + 0.5 * rnd.Next());
        const double f = 4200 + 3000 * (0.5 + 0.5 * rnd.Next());
        Strike(out, t, f, amp * (0.6f + 0.4f * rnd.Next()), 0.8f * rnd.Next(), {{1.0, 1.0, 0.05}}, 0.25);
    }
}

// A clap: band-passed noise in quick bursts, the last one longest.
void Clap(Stereo& out, double at, float amp, uint32_t seed) {
    Noise rnd(seed);
    BandPass bp(1300, 1.1), bp2(2600, 1.5);
    // Start times in seconds. The first two bursts die within a few milliseconds (decay 0.006),
    // while the third decays over 0.045 and forms the tail.
    const double bursts[] = {0.0, 0.010, 0.021};
    const size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(0.22 * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0;
        for (int b = 0; b < 3; ++b) {
            const double d = t - bursts[b];
            // A burst counts only once it has started; before that d is negative and the
            // exponential would be greater than 1 instead of silent.
            if (d >= 0) env += std::exp(-d / (b == 2 ? 0.045 : 0.006)) * (b == 2 ? 1.0 : 0.8);
        }
        // One noise sample feeds both filters, so the two bands are shaped from the same noise.
        const float x = rnd.Next();
        out.Add(start + i, static_cast<float>(amp * env * (bp.Process(x) + 0.5 * bp2.Process(x))), 0.0f);
    }
}

void FadeOutEnd(Stereo& s, double seconds) {
    // Limiting n to the buffer keeps the backward index below from passing the first frame when
    // the sound is shorter than the fade.
    const size_t n = std::min(s.Frames(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        // i counts back from the end: the last frame gets gain 0 and the earliest faded frame (n -
        // 1) / n, so the level falls in a straight line to silence.
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s.l[s.Frames() - 1 - i] *= g;
        s.r[s.Frames() - 1 - i] *= g;
    }
}

void Normalize(Stereo& s, float peak) {
    // The tiny starting value stands in for the peak of a silent buffer, which then stays silent
    // instead of being divided by zero. Both channels share one gain, which keeps the stereo
    // balance: a peak of 0.5 with a target of 0.8 gives 1.6 on both sides.
    float m = 1e-9f;
    for (size_t i = 0; i < s.Frames(); ++i) m = std::max({m, std::abs(s.l[i]), std::abs(s.r[i])});
    const float g = peak / m;
    for (size_t i = 0; i < s.Frames(); ++i) {
        s.l[i] *= g;
        s.r[i] *= g;
    }
}

// ---------- FluidSynth rendering ----------

struct NoteEvent {
    // Both are in seconds from the start of the render, not in beats; the tunes convert before
    // they add notes.
    double time, length;
    int channel, key, velocity;
};

// Owns both FluidSynth handles and frees them at the end of its scope. It must not be copied, as
// two copies would delete the same handles.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    Synth(const std::string& soundFont, bool reverb) {
        // The settings are filled in before the synth is created from them, since values such as
        // the sample rate are taken up at creation.
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.polyphony", 256);
        fluid_settings_setint(settings, "synth.reverb.active", reverb ? 1 : 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        fluid_settings_setnum(settings, "synth.gain", 0.4);
        synth = new_fluid_synth(settings);
        // The last argument resets the channel presets after loading, so program changes belong
        // after this constructor. A failure ends the process, so a constructed Synth has its font
        // loaded.
        if (!synth || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
            std::fprintf(stderr, "make_sounds: cannot load soundfont %s\n", soundFont.c_str());
            std::exit(1);
        }
    }
    ~Synth() {
        // The synth goes first because it still refers to the settings.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

// Plays the notes with the given programs (channel -> GM program; channel 9 is drums) and
// returns `seconds` of the output.
Stereo RenderNotes(const std::string& soundFont, const std::vector<std::pair<int, int>>& programs, std::vector<NoteEvent> notes,
                   double seconds, bool reverb = true) {
    // A new synth for each call, so no held note, program or reverb carries over from one sound to
    // the next.
    Synth s(soundFont, reverb);
    for (auto [ch, prog] : programs) fluid_synth_program_change(s.synth, ch, prog);
    struct Edge {
        // A note becomes two edges, on and off, placed by output frame so they can be merged into
        // one timeline.
        int64_t frame;
        bool on;
        int ch, key, vel;
    };
    std::vector<Edge> edges;
    for (const auto& n : notes) {
        edges.push_back({static_cast<int64_t>(n.time * kRate), true, n.channel, n.key, n.velocity});
        edges.push_back({static_cast<int64_t>((n.time + n.length) * kRate), false, n.channel, n.key, 0});
    }
    // Offs before ons at the same frame, so a repeated key sounds again.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on; });
    Stereo out(seconds);
    int64_t pos = 0;
    const int64_t total = static_cast<int64_t>(out.Frames());
    size_t e = 0;
    while (pos < total) {
        // Everything due at or before pos is sent before more audio is rendered, so those changes
        // are heard from this point on. Edges at or after the end of the output are not sent.
        while (e < edges.size() && edges[e].frame <= pos) {
            const Edge& x = edges[e++];
            if (x.on) fluid_synth_noteon(s.synth, x.ch, x.key, x.vel);
            else fluid_synth_noteoff(s.synth, x.ch, x.key);
        }
        int64_t next = total;
        if (e < edges.size()) next = std::min(next, edges[e].frame);
        // Each write stops at the next edge or after 4096 frames. With pos 0 and the next edge at
        // 24000 that makes five full pieces and one of 3520. The lower bound of 1 guarantees the
        // loop advances.
        const int n = static_cast<int>(std::clamp<int64_t>(next - pos, 1, 4096));
        // The offset 0 and step 1 for each side write the two channels into separate arrays rather
        // than interleaved.
        fluid_synth_write_float(s.synth, n, out.l.data() + pos, 0, 1, out.r.data() + pos, 0, 1);
        pos += n;
    }
    return out;
}

// ---------- tunes ----------

int NoteNumber(const std::string& name) {  // "C4" is 60, "F#5", "Bb3"
    // Semitones above C, indexed by letter from A to G. The octave number changes at C, hence A is
    // 9 and C is 0.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};
    size_t i = 0;
    int key = steps[std::toupper(name[i++]) - 'A'];
    if (i < name.size() && name[i] == '#') key++, i++;
    else if (i < name.size() && name[i] == 'b') key--, i++;
    // "Bb3" is 11 - 1 + 12 * 4 = 58. The letter must be A to G and an octave number must follow,
    // as std::stoi throws without one.
    return key + 12 * (std::stoi(name.substr(i)) + 1);
}

// "E5:1.5 D5:0.5 r:1 | ..." (name:beats, r a rest) -> notes timed in beats.
struct BeatNote {
    double beat, length;
    int key;
};
std::vector<BeatNote> ParseLine(std::string text) {
    // The blank also separates notes where two string literals of a melody are joined right after
    // a bar line.
    std::replace(text.begin(), text.end(), '|', ' ');  // bar lines are for the reader
    std::vector<BeatNote> out;
    std::istringstream in(text);
    std::string tok;
    double beat = 0;
    while (in >> tok) {
        const auto colon = tok.find(':');
        // Each token needs a colon and a length, rests included; std::stod throws if it finds no
        // number.
        const double len = std::stod(tok.substr(colon + 1));
        const std::string name = tok.substr(0, colon);
        if (name != "r") out.push_back({beat, len, NoteNumber(name)});
        // A rest adds no note but still moves the time on. "E5:1.5 D5:0.5 r:1" gives notes at
        // beats 0 and 1.5 and leaves the next one at beat 3.
        beat += len;
    }
    return out;
}

// A chord symbol ("C", "Am", "G7", "F#m", "Bb", "G/B") as a bass key and chord tones above it.
struct Chord {
    // bass is a MIDI key and root a pitch class from 0 to 11. They differ in a slash chord, where
    // only the bass moves and the tones still count from the root.
    int bass;
    std::vector<int> tones;  // pitch classes above the root, in semitones
    int root;
};
Chord ParseChord(const std::string& sym) {
    std::string main = sym, slash;
    if (auto p = sym.find('/'); p != std::string::npos) main = sym.substr(0, p), slash = sym.substr(p + 1);
    auto pitchClass = [](const std::string& s, size_t& i) {
        static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};
        int pc = steps[s[i++] - 'A'];
        if (i < s.size() && s[i] == '#') pc++, i++;
        else if (i < s.size() && s[i] == 'b') pc--, i++;
        // Wraps spellings that cross the octave: "Cb" gives -1 and becomes 11, "B#" gives 12 and
        // becomes 0.
        return (pc + 12) % 12;
    };
    size_t i = 0;
    const int root = pitchClass(main, i);
    const std::string q = main.substr(i);
    // A major triad is the default, so an empty suffix and one not listed below both end up here.
    std::vector<int> tones = {0, 4, 7};
    if (q == "m") tones = {0, 3, 7};
    else if (q == "7") tones = {0, 4, 7, 10};
    else if (q == "m7") tones = {0, 3, 7, 10};
    else if (q == "maj7") tones = {0, 4, 7, 11};
    int bassPc = root;
    if (!slash.empty()) {
        size_t j = 0;
        bassPc = pitchClass(slash, j);
    }
    // Puts the bass in keys 40 to 51: "G/B" gives 36 + 11 = 47, while "C" gives 36 and is raised
    // to 48.
    int bass = 36 + bassPc;
    if (bass < 40) bass += 12;
    return {bass, tones, root};
}

struct Tune {
    std::string name;
    double bpm;
    int beatsPerBar;
    std::vector<std::string> chords;  // one per bar
    std::string melody;
    std::vector<std::pair<int, int>> programs;
    int melodyChannel, melodyVelocity;
    // Adds the accompaniment of one bar.
    std::function<void(std::vector<NoteEvent>&, const Chord&, double barStart, double beat)> accompany;
};

// Key of chord tone `index` (0 root, 1 third, 2 fifth, 3 seventh or octave...) at or above `floor`.
int ToneAbove(const Chord& c, int index, int floor) {
    const int n = static_cast<int>(c.tones.size());
    // An index past the last tone wraps to the root, so 3 is the root of a triad but the seventh
    // of a four-note chord. With the floors used below, the result is the lowest key of that pitch
    // class from the floor up: for C, index 2 and floor 48 give 55.
    const int pc = (c.root + c.tones[index % n]) % 12 + 12 * (index / n);
    int key = pc;
    while (key < floor) key += 12;
    return key;
}

Stereo RenderTune(const Tune& t, const std::string& soundFont) {
    const double beat = 60.0 / t.bpm;
    // The loop lasts exactly its bars: 16 bars of 4 beats at 84 bpm are about 45.7 s. The melody
    // text should fill the same number of beats, since nothing here trims or pads it.
    const double length = beat * t.beatsPerBar * static_cast<double>(t.chords.size());
    std::vector<NoteEvent> notes;
    for (const auto& n : ParseLine(t.melody))
        notes.push_back({n.beat * beat, n.length * beat * 0.95, t.melodyChannel, n.key, t.melodyVelocity});
    for (size_t bar = 0; bar < t.chords.size(); ++bar)
        t.accompany(notes, ParseChord(t.chords[bar]), static_cast<double>(bar) * t.beatsPerBar * beat, beat);
    // The notes (and reverb) still ringing at the end are folded onto the start, so the loop
    // joins without a gap or a click.
    const double tail = 4.0;
    Stereo full = RenderNotes(soundFont, t.programs, notes, length + tail);
    Stereo loop(length);
    for (size_t i = 0; i < loop.Frames(); ++i) {
        loop.l[i] = full.l[i];
        loop.r[i] = full.r[i];
    }
    for (size_t i = loop.Frames(); i < full.Frames(); ++i) {
        loop.l[i - loop.Frames()] += full.l[i];
        loop.r[i - loop.Frames()] += full.r[i];
    }
    // Comes after the fold, which can raise the peaks at the start. main uses the result as it is,
    // without the end fade that would break the join.
    Normalize(loop, 0.7f);
    return loop;
}

std::vector<Tune> Tunes() {
    std::vector<Tune> tunes;
    // The home theme: a piano solo in C, melody over broken chords.
    tunes.push_back({"Music_3", 84, 4,
        {"C", "G/B", "Am", "F", "C", "F", "Dm", "G", "Am", "Em", "F", "C", "Dm", "G", "C", "G7"},
        "E5:1.5 D5:0.5 C5:1 G4:1 | D5:1.5 C5:0.5 B4:1 G4:1 | C5:1 E5:1 A5:1.5 G5:0.5 | F5:2 E5:1 D5:1 |"
        "E5:1.5 D5:0.5 C5:1 E5:1 | F5:1 A5:1 G5:1 F5:1 | E5:1 D5:1 F5:1 A4:1 | B4:2 D5:2 |"
        "C5:1 A4:1 C5:1 E5:1 | G5:1.5 E5:0.5 B4:2 | A5:1 G5:1 F5:1 E5:1 | E5:1.5 G5:0.5 C5:2 |"
        "D5:1 F5:1 A5:1 F5:1 | G5:1 F5:0.5 E5:0.5 D5:2 | C5:1 E5:1 G5:1 E5:1 | D5:2 B4:1 G4:1",
        {{0, 0}, {1, 0}}, 0, 88,
        [](std::vector<NoteEvent>& out, const Chord& c, double at, double beat) {
            // Eight half-beat steps up the chord and back: for "C" the keys are 48 55 60 64 67 64
            // 60 55. In "G7" the index 3 picks the seventh, F.
            const int keys[8] = {c.bass, ToneAbove(c, 2, c.bass), ToneAbove(c, 3, c.bass + 7), ToneAbove(c, 1, c.bass + 12),
                                 ToneAbove(c, 2, c.bass + 12), ToneAbove(c, 1, c.bass + 12), ToneAbove(c, 3, c.bass + 7), ToneAbove(c, 2, c.bass)};
            // The bass is louder and held for the bar; the others last a full beat and so overlap.
            // They use channel 1 so that releasing a key here does not stop the same key in the
            // melody on channel 0.
            for (int i = 0; i < 8; ++i) out.push_back({at + i * beat / 2, i == 0 ? 4 * beat : beat, 1, keys[i], i == 0 ? 70 : 52});
        }});
    // A calm piece in D: strings holding the chords, piano arpeggios, a flute melody.
    tunes.push_back({"Music_0", 70, 4,
        {"D", "Bm", "G", "A", "D", "F#m", "G", "A", "Bm", "G", "D", "A7"},
        "F#5:2 A5:1 F#5:1 | D5:3 B4:1 | D5:1 E5:1 G5:1 F#5:1 | E5:4 |"
        "F#5:1 A5:1 D6:2 | C#6:2 A5:2 | B5:1 A5:1 G5:1 B5:1 | A5:3 E5:1 |"
        "F#5:2 D5:1 F#5:1 | G5:1.5 F#5:0.5 E5:2 | F#5:1 E5:1 D5:2 | E5:2 C#5:2",
        {{0, 73}, {1, 48}, {2, 0}}, 0, 80,
        [](std::vector<NoteEvent>& out, const Chord& c, double at, double beat) {
            // Drops the bass an octave unless that falls below 36: D goes from 50 to 38, but A
            // stays at 45 because 33 is too low.
            out.push_back({at, 4 * beat, 1, c.bass - 12 < 36 ? c.bass : c.bass - 12, 50});
            // Each tone lands within 55 to 66, so the held chords move by small steps: D becomes
            // 57, 62 and 66. Stopping at three tones leaves out the seventh of "A7".
            for (int i = 0; i < 3; ++i) out.push_back({at, 4 * beat, 1, ToneAbove(c, i, 55), 45});
            const int arp[4] = {c.bass, ToneAbove(c, 2, c.bass), ToneAbove(c, 1, c.bass + 12), ToneAbove(c, 2, c.bass + 12)};
            // One note per beat, each lasting two, so the last one rings a beat into the next bar.
            for (int i = 0; i < 4; ++i) out.push_back({at + i * beat, 2 * beat, 2, arp[i], 55});
        }});
    // A waltz in A minor on music box and harp.
    tunes.push_back({"Music_1", 96, 3,
        {"Am", "F", "C", "G", "Am", "F", "E", "E", "Am", "F", "C", "G", "F", "E", "Am", "Am",
         "F", "G", "C", "Am", "F", "G", "E", "E7"},
        "A5:1 C6:1 B5:1 | A5:2 F5:1 | G5:1 E5:1 G5:1 | B4:1 D5:2 | A5:1 C6:1 E6:1 | D6:1 C6:1 A5:1 |"
        "B5:2 G#5:1 | E5:3 | A5:1 C6:1 B5:1 | A5:2 C6:1 | E6:1 D6:1 C6:1 | B5:2 G5:1 |"
        "A5:1 C6:1 A5:1 | G#5:1 B5:1 E5:1 | A5:3 | r:1 E5:1 A5:1 | C6:2 A5:1 | B5:2 G5:1 |"
        "E6:1 D6:1 C6:1 | A5:2 E5:1 | F5:1 A5:1 C6:1 | D6:1 B5:1 G5:1 | G#5:2 B5:1 | E5:2 G#5:1",
        {{0, 10}, {1, 46}, {2, 49}}, 0, 85,
        [](std::vector<NoteEvent>& out, const Chord& c, double at, double beat) {
            // The bass takes the first beat and is held for the bar, while the third and fifth
            // answer on beats two and three. For "Am" that is 45, then 60 with 64 twice.
            out.push_back({at, 3 * beat, 1, c.bass, 72});
            for (int b = 1; b < 3; ++b) {
                out.push_back({at + b * beat, beat, 1, ToneAbove(c, 1, 57), 55});
                out.push_back({at + b * beat, beat, 1, ToneAbove(c, 2, 57), 55});
            }
            for (int i = 0; i < 3; ++i) out.push_back({at, 3 * beat, 2, ToneAbove(c, i, 52), 38});
        }});
    // A light groove in F: electric piano, bass, vibraphone melody and soft drums.
    tunes.push_back({"Music_2", 100, 4,
        {"F", "Dm", "Bb", "C", "F", "Am", "Bb", "C", "Dm", "Bb", "F", "C", "Bb", "C", "F", "C7"},
        "A4:0.5 C5:0.5 F5:1 E5:0.5 F5:0.5 G5:1 | A5:1.5 G5:0.5 F5:1 D5:1 | D5:0.5 F5:0.5 Bb5:1 A5:0.5 G5:0.5 F5:1 |"
        "G5:2 E5:1 C5:1 | A4:0.5 C5:0.5 F5:1 E5:0.5 F5:0.5 A5:1 | C6:1.5 A5:0.5 G5:1 E5:1 |"
        "F5:1 D5:0.5 F5:0.5 G5:1 Bb5:1 | A5:1 G5:1 E5:2 | F5:1 A5:1 D6:1.5 C6:0.5 | Bb5:1 A5:0.5 G5:0.5 F5:2 |"
        "A5:1 C6:1 A5:1 F5:1 | G5:1.5 F5:0.5 E5:1 C5:1 | D5:1 F5:1 Bb5:1 D6:1 | C6:1 Bb5:0.5 A5:0.5 G5:2 |"
        "F5:1 A5:1 C6:1 A5:1 | G5:1 E5:1 C5:1 G4:1",
        {{0, 11}, {1, 4}, {2, 33}}, 0, 92,
        [](std::vector<NoteEvent>& out, const Chord& c, double at, double beat) {
            // The chord falls on beat 0 and then twice off the beat. Each length stops 0.1 beat
            // short of the next hit, so the stabs stay separate.
            for (double b : {0.0, 1.5, 2.5})
                for (int i = 0; i < 3; ++i) out.push_back({at + b * beat, (b == 0.0 ? 1.4 : 0.9) * beat, 1, ToneAbove(c, i, 57), 62});
            // The bass sounds an octave below the chord's own: F goes from 41 to 29.
            out.push_back({at, 1.4 * beat, 2, c.bass - 12 < 28 ? c.bass : c.bass - 12, 88});
            out.push_back({at + 2 * beat, 0.9 * beat, 2, c.bass - 12 < 28 ? c.bass : c.bass - 12, 80});
            // The fifth above that low bass comes in on the last half beat and leads into the next
            // bar.
            out.push_back({at + 3.5 * beat, 0.45 * beat, 2, ToneAbove(c, 2, c.bass - 12 < 28 ? c.bass : c.bass - 12), 76});
            // On channel 9 the key chooses a drum rather than a pitch. The drum lengths are plain
            // seconds, not scaled by the tempo.
            out.push_back({at, 0.2, 9, 36, 80});
            out.push_back({at + 2 * beat, 0.2, 9, 36, 70});
            out.push_back({at + beat, 0.2, 9, 37, 60});
            out.push_back({at + 3 * beat, 0.2, 9, 37, 60});
            // Steps on the beat have velocity 42 and those between 30, which gives the pulse its
            // accent.
            for (int i = 0; i < 8; ++i) out.push_back({at + i * beat / 2, 0.1, 9, 42, i % 2 ? 30 : 42});
        }});
    return tunes;
}

// ---------- the effects ----------

struct Effect {
    // The name serves as both file name and event path in the manifest, so renaming an entry
    // changes what the engine must ask for. loop skips the end fade and adds a flag there.
    std::string name;
    bool loop;
    std::function<Stereo(const std::string& soundFont)> make;
};

std::vector<Effect> Effects() {
    return {
        {"coin", false, [](const std::string&) {
             Stereo s(0.7);
             Strike(s, 0.0, Hz(88), 0.55f, -0.2f, kChime, 0.65);   // E6
             Strike(s, 0.07, Hz(95), 0.6f, 0.2f, kChime, 0.6);     // B6
             Glitter(s, 0.05, 0.25, 5, 0.05f, 11);
             return s;
         }},
        {"diamond", false, [](const std::string&) {
             Stereo s(1.2);
             const int keys[] = {93, 97, 100, 105};  // A6 C#7 E7 A7
             // The length shrinks by as much as the start is delayed, so all four tones end
             // together at 1.1 s, inside the buffer. The pan moves from left to right as the pitch
             // rises.
             for (int i = 0; i < 4; ++i) Strike(s, i * 0.045, Hz(keys[i]), 0.4f, -0.5f + 0.33f * i, kGlass, 1.1 - i * 0.045);
             Glitter(s, 0.15, 0.7, 14, 0.08f, 23);
             return s;
         }},
        {"error_piano", false, [](const std::string& sf) {
             // Both forearms on the low keys: a dissonant cluster that says "wrong".
             std::vector<NoteEvent> n;
             for (int k : {31, 36, 37, 38, 42, 43}) n.push_back({0.0, 0.55, 0, k, 118});
             // The notes end at 0.55 s; the rest of the 1.4 s leaves room for their release and
             // the reverb.
             Stereo s = RenderNotes(sf, {{0, 0}}, n, 1.4);
             return s;
         }},
        {"gift", false, [](const std::string&) {
             Stereo s(1.3);
             const int keys[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
             for (int i = 0; i < 5; ++i) Strike(s, i * 0.065, Hz(keys[i]), 0.35f, -0.4f + 0.2f * i, kWarm, 1.2 - i * 0.065);
             Glitter(s, 0.3, 0.6, 8, 0.05f, 37);
             return s;
         }},
        {"level_up", false, [](const std::string& sf) {
             // A short brass fanfare over strings: up a C major arpeggio to a held chord.
             std::vector<NoteEvent> n;
             const int run[] = {67, 72, 76};
             for (int i = 0; i < 3; ++i) n.push_back({i * 0.11, 0.1, 0, run[i], 105});
             // The run steps by 0.11 s, so the held chord at 0.33 arrives just where a fourth step
             // would.
             for (int k : {72, 76, 79, 84}) n.push_back({0.33, 0.9, 0, k, 112});
             for (int k : {48, 60, 64, 67}) n.push_back({0.33, 1.0, 1, k, 80});
             n.push_back({0.33, 0.5, 9, 49, 70});
             return RenderNotes(sf, {{0, 61}, {1, 48}}, n, 2.0);
         }},
        {"life", false, [](const std::string&) {
             Stereo s(0.5);
             Glide(s, 0.0, Hz(72), Hz(76), 0.14, 0.06, 0.5f, -0.1f, 0.3);
             // Starts before the first glide has ended at 0.14, so the two chirps run into each
             // other without a gap.
             Glide(s, 0.11, Hz(79), Hz(84), 0.35, 0.12, 0.55f, 0.1f, 0.3);
             return s;
         }},
        {"new_best", false, [](const std::string& sf) {
             // Trumpets and glockenspiel: three quick notes up to a long high C with a cymbal.
             std::vector<NoteEvent> n;
             const double t[] = {0.0, 0.13, 0.26};
             const int run[] = {76, 79, 84};
             for (int i = 0; i < 3; ++i) {
                 n.push_back({t[i], 0.12, 0, run[i], 108});
                 // Doubles the run an octave higher on the second instrument.
                 n.push_back({t[i], 0.12, 1, run[i] + 12, 90});
             }
             n.push_back({0.39, 1.1, 0, 84, 115});
             n.push_back({0.39, 1.1, 0, 79, 100});
             n.push_back({0.39, 1.1, 0, 76, 100});
             n.push_back({0.39, 0.6, 1, 96, 100});
             for (int k : {48, 55, 60, 64}) n.push_back({0.39, 1.2, 2, k, 85});
             n.push_back({0.39, 1.0, 9, 49, 95});
             return RenderNotes(sf, {{0, 56}, {1, 9}, {2, 48}}, n, 2.4);
         }},
        {"star", false, [](const std::string&) {
             Stereo s(0.8);
             Strike(s, 0.0, Hz(91), 0.5f, 0.0f, kGlass, 0.75);  // G6
             Strike(s, 0.0, Hz(103), 0.18f, 0.3f, kGlass, 0.6);  // G7
             Glitter(s, 0.02, 0.3, 6, 0.06f, 53);
             return s;
         }},
        {"unlock_song", false, [](const std::string& sf) {
             // A harp sweeping up two octaves onto a chord.
             std::vector<NoteEvent> n;
             const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84};
             // Each string is held until 1.2 s however late it was plucked, and the velocity
             // climbs from 80 to 94 along the sweep.
             for (int i = 0; i < 15; ++i) n.push_back({i * 0.028, 1.2 - i * 0.028, 0, scale[i], 80 + i});
             for (int k : {72, 76, 79, 84}) n.push_back({0.45, 0.8, 0, k, 100});
             for (int k : {60, 64, 67}) n.push_back({0.45, 0.9, 1, k, 70});
             return RenderNotes(sf, {{0, 46}, {1, 49}}, n, 2.3);
         }},
        {"handclap", false, [](const std::string&) {
             // The clap takes 0.22 s, so the 0.06 s fade applied by main falls on the silence
             // after it.
             Stereo s(0.3);
             Clap(s, 0.0, 0.9f, 71);
             return s;
         }},
        {"ButtonClick", false, [](const std::string&) {
             Stereo s(0.06);
             Strike(s, 0.0, 1750, 0.5f, 0.0f, {{1.0, 1.0, 0.006}, {2.3, 0.3, 0.003}}, 0.06);
             Noise rnd(89);
             // 192 frames of noise with a 1 ms decay put a sharp edge on the tone.
             for (size_t i = 0; i < static_cast<size_t>(0.004 * kRate); ++i)
                 s.Add(i, 0.12f * rnd.Next() * static_cast<float>(std::exp(-static_cast<double>(i) / (0.001 * kRate))));
             return s;
         }},
        {"heartbeat", true, [](const std::string&) {
             // Lub-dub, then rest: one beat at 70 a minute, made to loop.
             Stereo s(0.857);
             Glide(s, 0.0, 95, 48, 0.16, 0.05, 0.9f, 0.0f, 0.35);
             Glide(s, 0.26, 85, 42, 0.14, 0.045, 0.65f, 0.0f, 0.35);
             return s;
         }},
    };
}

bool Write(const std::filesystem::path& file, const Stereo& s, bool ogg) {
    // libsndfile expects the struct zeroed before the needed fields are set.
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", file.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    if (ogg) {
        // On a scale of 0 to 1; it has to be set before the first audio is written.
        double quality = 0.45;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    std::vector<float> interleaved(s.Frames() * 2);
    for (size_t i = 0; i < s.Frames(); ++i) {
        // The 16-bit and Vorbis outputs take samples within -1 to 1. Normalized sounds already
        // fit, so the clamp only acts on a louder buffer.
        interleaved[2 * i] = std::clamp(s.l[i], -1.0f, 1.0f);
        interleaved[2 * i + 1] = std::clamp(s.r[i], -1.0f, 1.0f);
    }
    // In pieces: the Vorbis encoder crashes on one very large write.
    const sf_count_t total = static_cast<sf_count_t>(s.Frames());
    sf_count_t written = 0;
    while (written < total) {
        const sf_count_t n = std::min<sf_count_t>(4096, total - written);
        // n counts frames, while the buffer holds two samples per frame, hence the factor 2. A
        // short write leaves the loop, and the comparison at the end then reports failure.
        if (sf_writef_float(f, interleaved.data() + 2 * written, n) != n) break;
        written += n;
    }
    sf_close(f);
    return written == total;
}

std::string FindSoundFont() {
    // The first path that exists wins; the empty result tells main that none was found.
    for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    std::string soundFont;
    // Arguments are read in pairs. Unknown options are skipped with their value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out") out = argv[i + 1];
        else if (a == "--soundfont") soundFont = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: make_sounds --out DIR [--soundfont FILE]\n");
        return 2;
    }
    if (soundFont.empty()) soundFont = FindSoundFont();
    if (soundFont.empty()) {
        std::fprintf(stderr, "make_sounds: no General MIDI soundfont (install fluid-soundfont-gm)\n");
        return 1;
    }
    // A null handler silences that level; errors are left on so that a failing soundfont still
    // shows.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    std::filesystem::create_directories(out / "SoundFX");
    std::ostringstream bank;
    bank << "# event path, file, flags (written by make_sounds)\n";
    bool ok = true;
    for (const auto& e : Effects()) {
        Stereo s = e.make(soundFont);
        // Scaling comes before the fade, which can then only lower levels, so the peak stays at or
        // below 0.8.
        Normalize(s, 0.8f);
        if (!e.loop) FadeOutEnd(s, 0.06);
        // Write runs whatever ok already holds, so one failure does not stop the remaining files;
        // it only makes the run end with 1 and without a manifest.
        ok &= Write(out / "SoundFX" / (e.name + ".wav"), s, false);
        bank << "event:/SoundFX/" << e.name << " SoundFX/" << e.name << ".wav" << (e.loop ? " loop" : "") << "\n";
    }
    for (const auto& t : Tunes()) {
        ok &= Write(out / "SoundFX" / (t.name + ".ogg"), RenderTune(t, soundFont), true);
        bank << "event:/SoundFX/" << t.name << " SoundFX/" << t.name << ".ogg loop background\n";
    }
    if (!ok) return 1;
    // The manifest last: its presence means the set is complete.
    std::ofstream(out / "bank.txt") << bank.str();
    return 0;
}
