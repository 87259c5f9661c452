#pragma once
// A SoundFont 2 file seen as if it held a single preset. The synthesiser builds the zones of every
// preset of a font when it loads it (about 8 MB for a General MIDI set) although the game plays
// only the piano. The subset reads as the file itself, except that the preset part of its header
// (the phdr, pbag, pmod and pgen chunks) holds the one preset: the instruments, the sample headers
// and the sample data are the file's own bytes, read from it when asked for.
#include <fluidsynth.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class SoundFontSubset {
public:
    // Where the bytes come from: a file, or memory (for tests and fuzzing).
    class Source {
    public:
        virtual ~Source() = default;
        virtual int64_t Size() const = 0;
        // Exactly `count` bytes at `offset`; false otherwise.
        virtual bool Read(int64_t offset, void* out, int64_t count) = 0;
    };
    static std::unique_ptr<Source> FileSource(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<Source> MemorySource(std::span<const uint8_t> bytes);

    // Null, with the reason, when the bytes are not a well-formed SoundFont 2 or have no such preset.
    static std::unique_ptr<SoundFontSubset> Make(std::unique_ptr<Source> source, int bank, int program, std::string* error = nullptr);

    int64_t Size() const { return size_; }
    // Exactly `count` bytes of the subset at `offset`; false past its end or when the source fails.
    bool Read(int64_t offset, void* out, int64_t count);

private:
    struct Piece {
        int64_t at = 0;      // where it starts in the subset
        int64_t length = 0;
        int64_t from = -1;   // where it starts in the source, or -1: bytes_[offset..]
        size_t offset = 0;
    };
    void AddBytes(const std::vector<uint8_t>& bytes);
    void AddSource(int64_t from, int64_t length);

    std::unique_ptr<Source> source_;
    std::vector<uint8_t> bytes_;
    std::vector<Piece> pieces_;
    int64_t size_ = 0;
};

// The synthesiser's loader of soundfonts: each one it loads is read through a subset holding only
// bank `0`, program `0` (the acoustic grand piano). A font without it loads whole, as without this.
void AddPianoOnlyLoader(fluid_synth_t* synth, fluid_settings_t* settings);

}  // namespace eng
