/*
 * Presents a SoundFont 2 file as a virtual file stitched together from pieces, some held in memory
 * and some read from the source on demand. Make walks the RIFF chunks once, rebuilds the preset
 * records around one preset, and refers to everything else by its position in the source. AddBytes
 * and AddSource append pieces in output order, so the list stays sorted and without gaps, which
 * Read relies on to turn an offset into a piece. The callbacks at the end of the first namespace
 * wrap a subset as a FluidSynth file, and AddPianoOnlyLoader installs them.
 */
#include "platform/audio/SoundFontSubset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

// Record sizes in bytes. Make refuses a chunk whose size is not a multiple of its record size, so
// indexing by record never splits one.
constexpr int64_t kPhdr = 38, kBag = 4, kMod = 10, kGen = 4;
// The preset chunks are read whole; a General MIDI set needs some tens of kilobytes.
constexpr int64_t kMaxPresetChunk = 16 << 20;

// Little-endian, built byte by byte, so neither the alignment of p nor the host's byte order
// matters: 0x2C 0x01 gives 300.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened before its shift, because a value of 128 or more shifted by 24 would not
// fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
bool Is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

class FileBytes final : public SoundFontSubset::Source {
public:
    // Takes ownership of the descriptor, which the destructor closes.
    explicit FileBytes(int fd, int64_t size) : fd_(fd), size_(size) {}
    ~FileBytes() override { ::close(fd_); }
    int64_t Size() const override { return size_; }
    // pread may return fewer bytes than asked for, so this loops until the count is met. It takes
    // an explicit offset and leaves the descriptor's own position alone.
    bool Read(int64_t offset, void* out, int64_t count) override {
        auto* dst = static_cast<uint8_t*>(out);
        while (count > 0) {
            const ssize_t got = ::pread(fd_, dst, static_cast<size_t>(count), static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            // Zero means end of file. Treating it as a failure keeps a file that shrank after it
            // was opened from looping here forever.
            if (got <= 0) return false;
            dst += got, offset += got, count -= got;
        }
        return true;
    }

private:
    int fd_;
    int64_t size_;
};

class MemoryBytes final : public SoundFontSubset::Source {
public:
    // Copies the span, so the caller's buffer need not outlive this object.
    explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    bool Read(int64_t offset, void* out, int64_t count) override {
        // Compares count with what is left instead of adding it to offset, a sum that could
        // overflow.
        if (offset < 0 || count < 0 || offset > Size() || count > Size() - offset) return false;
        if (count == 0) return true;  // an empty chunk reads into an empty buffer, whose data may be null
        std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(count));
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

struct Chunk {
    uint8_t id[4] = {};
    int64_t at = 0;    // of its header
    int64_t size = 0;  // of its data
    // RIFF pads odd-sized data to an even length: a chunk at 100 with 5 bytes of data ends at 100
    // + 8 + 5 + 1 = 114.
    int64_t End() const { return at + 8 + size + (size & 1); }
};

// The chunks from `from` to `to`; false when one runs past `to` (the pad byte of the last may be missing).
bool Chunks(SoundFontSubset::Source& s, int64_t from, int64_t to, std::vector<Chunk>& out) {
    // Fewer than 8 trailing bytes cannot hold a header and are ignored.
    while (from + 8 <= to) {
        uint8_t h[8];
        if (!s.Read(from, h, 8)) return false;
        Chunk c;
        std::memcpy(c.id, h, 4);
        c.at = from;
        c.size = U32(h + 4);
        if (c.at + 8 + c.size > to) return false;
        out.push_back(c);
        // The size check above leaves out the pad byte, so End() may lie one past `to`; the clamp
        // covers that.
        from = std::min(c.End(), to);
    }
    return true;
}

// One open file as the synthesiser sees it: created by PianoOpen, passed back to each callback as
// a void pointer, and deleted by PianoClose.
struct Handle {
    std::unique_ptr<SoundFontSubset> subset;
    int64_t pos = 0;
};

void* PianoOpen(const char* filename) {
    auto source = SoundFontSubset::FileSource(filename ? filename : "");
    if (!source) return nullptr;
    auto subset = SoundFontSubset::Make(std::move(source), 0, 0);
    if (!subset) return nullptr;  // the next loader reads the whole font
    return new Handle{std::move(subset), 0};
}

int PianoRead(void* buf, fluid_long_long_t count, void* handle) {
    auto* h = static_cast<Handle*>(handle);
    if (!h->subset->Read(h->pos, buf, count)) return FLUID_FAILED;
    // The position moves only after a full read, so a failed one leaves it where it was.
    h->pos += count;
    return FLUID_OK;
}

int PianoSeek(void* handle, fluid_long_long_t offset, int origin) {
    auto* h = static_cast<Handle*>(handle);
    // An origin that is neither SEEK_SET nor SEEK_CUR counts from the end.
    const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? h->pos : h->subset->Size();
    // Accepts targets from 0 to Size() inclusive, without forming the sum first. With base 10 and
    // size 100, offsets from -10 to 90 pass.
    if (offset < -base || offset > h->subset->Size() - base) return FLUID_FAILED;
    h->pos = base + offset;
    return FLUID_OK;
}

fluid_long_long_t PianoTell(void* handle) { return static_cast<Handle*>(handle)->pos; }

int PianoClose(void* handle) {
    delete static_cast<Handle*>(handle);
    return FLUID_OK;
}

}  // namespace

std::unique_ptr<SoundFontSubset::Source> SoundFontSubset::FileSource(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileBytes>(fd, static_cast<int64_t>(st.st_size));
}

std::unique_ptr<SoundFontSubset::Source> SoundFontSubset::MemorySource(std::span<const uint8_t> bytes) {
    return std::make_unique<MemoryBytes>(bytes);
}

void SoundFontSubset::AddBytes(const std::vector<uint8_t>& bytes) {
    // The piece stores an index into bytes_, not a pointer, because later appends may reallocate
    // the vector. The -1 marks it as held in memory.
    pieces_.push_back({size_, static_cast<int64_t>(bytes.size()), -1, bytes_.size()});
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    size_ += static_cast<int64_t>(bytes.size());
}

// Only records the range; the bytes are fetched when Read reaches this piece.
void SoundFontSubset::AddSource(int64_t from, int64_t length) {
    pieces_.push_back({size_, length, from, 0});
    size_ += length;
}

std::unique_ptr<SoundFontSubset> SoundFontSubset::Make(std::unique_ptr<Source> source, int bank, int program, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<SoundFontSubset> {
        if (error) *error = why;
        return nullptr;
    };
    if (!source) return fail("no file");
    Source& s = *source;
    uint8_t head[12];
    if (s.Size() < 12 || !s.Read(0, head, 12) || !Is(head, "RIFF") || !Is(head + 8, "sfbk"))
        return fail("not a SoundFont 2 file");
    // The smaller of the real and the declared size: data after the RIFF form is left out, and a
    // declared size beyond the file cannot lead past its end.
    const int64_t end = std::min<int64_t>(s.Size(), 8 + static_cast<int64_t>(U32(head + 4)));
    std::vector<Chunk> top;
    if (!Chunks(s, 12, end, top)) return fail("a chunk runs past the end of the file");

    auto subset = std::unique_ptr<SoundFontSubset>(new SoundFontSubset());
    SoundFontSubset& out = *subset;
    std::vector<uint8_t> riff(head, head + 12);
    // Must be the first piece, because the total size is later written at bytes_[4].
    out.AddBytes(riff);
    bool found = false;
    for (const Chunk& c : top) {
        uint8_t type[4] = {};
        if (!Is(c.id, "LIST") || c.size < 4 || !s.Read(c.at + 8, type, 4) || !Is(type, "pdta")) {
            // Everything but the preset list is passed through by reference, so large sample data
            // is not loaded here.
            out.AddSource(c.at, std::min(c.End(), end) - c.at);
            continue;
        }
        if (found) return fail("two preset lists");
        found = true;
        std::vector<Chunk> parts;
        // Skips the 8-byte chunk header and the 4-byte list type.
        if (!Chunks(s, c.at + 12, c.at + 8 + c.size, parts)) return fail("a header chunk runs past its list");
        // The four preset chunks, read whole.
        const char* names[4] = {"phdr", "pbag", "pmod", "pgen"};
        const int64_t sizes[4] = {kPhdr, kBag, kMod, kGen};
        std::vector<uint8_t> data[4];
        for (int k = 0; k < 4; ++k) {
            auto it = std::find_if(parts.begin(), parts.end(), [&](const Chunk& p) { return Is(p.id, names[k]); });
            if (it == parts.end()) return fail(std::string("no ") + names[k] + " chunk");
            // The size is bounded before the resize below, so a damaged header cannot ask for a
            // huge buffer.
            if (it->size % sizes[k] != 0 || it->size > kMaxPresetChunk) return fail(std::string("a damaged ") + names[k] + " chunk");
            data[k].resize(static_cast<size_t>(it->size));
            if (!s.Read(it->at + 8, data[k].data(), it->size)) return fail("a read failed");
        }
        const auto& phdr = data[0];
        const auto& pbag = data[1];
        const auto& pmod = data[2];
        const auto& pgen = data[3];
        const int64_t presets = static_cast<int64_t>(phdr.size()) / kPhdr, bags = static_cast<int64_t>(pbag.size()) / kBag,
                      mods = static_cast<int64_t>(pmod.size()) / kMod, gens = static_cast<int64_t>(pgen.size()) / kGen;
        int64_t which = -1;
        // Stops before the last record, which is the list's end marker and not a preset. The first
        // match wins.
        for (int64_t i = 0; i + 1 < presets && which < 0; ++i) {
            const uint8_t* p = phdr.data() + i * kPhdr;
            if (U16(p + 20) == program && U16(p + 22) == bank) which = i;
        }
        if (which < 0) return fail("no preset " + std::to_string(bank) + ":" + std::to_string(program));
        // A preset's zones run from its own bag index up to, but not including, the next record's.
        // Starts of 3 and 5 mean zones 3 and 4. Bag 5 must exist too, since its indexes close zone
        // 4.
        const int64_t bag0 = U16(phdr.data() + which * kPhdr + 24), bag1 = U16(phdr.data() + (which + 1) * kPhdr + 24);
        if (bag0 > bag1 || bag1 >= bags) return fail("damaged preset bags");
        const uint8_t* firstBag = pbag.data() + bag0 * kBag;
        const uint8_t* lastBag = pbag.data() + bag1 * kBag;
        const int64_t gen0 = U16(firstBag), gen1 = U16(lastBag), mod0 = U16(firstBag + 2), mod1 = U16(lastBag + 2);
        // gen1 must name an existing record, which also proves pgen is not empty. An empty pmod
        // chunk is accepted as long as both modulator indexes are 0.
        if (gen0 > gen1 || gen1 >= gens || mod0 > mod1 || mod1 > std::max<int64_t>(mods - 1, 0))
            return fail("damaged preset zones");

        // The preset and the list's end record, its zones numbered from 0, and their generators
        // and modulators each followed by the list's own end record.
        std::vector<uint8_t> newPhdr(phdr.begin() + which * kPhdr, phdr.begin() + (which + 1) * kPhdr);
        newPhdr.insert(newPhdr.end(), phdr.end() - kPhdr, phdr.end());
        Put16(newPhdr.data() + 24, 0);
        Put16(newPhdr.data() + kPhdr + 24, static_cast<uint16_t>(bag1 - bag0));
        std::vector<uint8_t> newPbag;
        // Includes the closing bag. Generator starts of 40, 44 and 50 become 0, 4 and 10, and 10
        // is then the index of the end record appended to newPgen.
        for (int64_t b = bag0; b <= bag1; ++b) {
            uint8_t r[4];
            Put16(r, static_cast<uint16_t>(U16(pbag.data() + b * kBag) - gen0));
            Put16(r + 2, static_cast<uint16_t>(U16(pbag.data() + b * kBag + 2) - mod0));
            newPbag.insert(newPbag.end(), r, r + 4);
        }
        std::vector<uint8_t> newPmod(pmod.begin() + mod0 * kMod, pmod.begin() + mod1 * kMod);
        // Only pmod may be empty here, so only it needs this test.
        if (mods > 0) newPmod.insert(newPmod.end(), pmod.end() - kMod, pmod.end());
        std::vector<uint8_t> newPgen(pgen.begin() + gen0 * kGen, pgen.begin() + gen1 * kGen);
        newPgen.insert(newPgen.end(), pgen.end() - kGen, pgen.end());
        const std::vector<uint8_t>* replaced[4] = {&newPhdr, &newPbag, &newPmod, &newPgen};

        // The list, its size written once its parts are in.
        const size_t listHeader = out.bytes_.size();
        // Differs from listHeader once source pieces come before the list: those count in size_
        // but add nothing to bytes_.
        const int64_t listAt = out.size_;
        out.AddBytes({'L', 'I', 'S', 'T', 0, 0, 0, 0, 'p', 'd', 't', 'a'});
        for (const Chunk& p : parts) {
            int k = 0;
            while (k < 4 && !Is(p.id, names[k])) ++k;
            if (k == 4) {
                out.AddSource(p.at, std::min(p.End(), c.at + 8 + c.size) - p.at);
                continue;
            }
            // No pad byte is needed, as all four record sizes are even.
            std::vector<uint8_t> part(8);
            std::memcpy(part.data(), names[k], 4);
            Put32(part.data() + 4, static_cast<uint32_t>(replaced[k]->size()));
            part.insert(part.end(), replaced[k]->begin(), replaced[k]->end());
            out.AddBytes(part);
        }
        // A RIFF size leaves out the chunk's own 8-byte id and size. The header is found again by
        // index because bytes_ may have moved since it was added.
        Put32(out.bytes_.data() + listHeader + 4, static_cast<uint32_t>(out.size_ - listAt - 8));
    }
    if (!found) return fail("no preset list");
    Put32(out.bytes_.data() + 4, static_cast<uint32_t>(out.size_ - 8));
    // Handed over last, since `s` is used until the loop ends. Moving the pointer does not move
    // the object it owns.
    out.source_ = std::move(source);
    return subset;
}

bool SoundFontSubset::Read(int64_t offset, void* out, int64_t count) {
    if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset) return false;
    auto* dst = static_cast<uint8_t*>(out);
    // Finds the first piece starting after the offset, then steps back to the one containing it.
    // With pieces at 0, 12 and 500, offset 100 finds the third and steps back to the second.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset, [](int64_t o, const Piece& p) { return o < p.at; });
    if (it != pieces_.begin()) --it;
    for (; count > 0 && it != pieces_.end(); ++it) {
        const int64_t skip = offset - it->at;
        const int64_t n = std::min(count, it->length - skip);
        if (n <= 0) continue;
        // A request may span several pieces, so when a source read fails, the start of the output
        // may already be filled.
        if (it->from < 0) std::memcpy(dst, bytes_.data() + it->offset + skip, static_cast<size_t>(n));
        else if (!source_->Read(it->from + skip, dst, n)) return false;
        dst += n, offset += n, count -= n;
    }
    return count == 0;
}

void AddPianoOnlyLoader(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (!loader) return;
    // The default loader still does the parsing; only its file access is redirected, so it parses
    // the subset as if it were a file on disk.
    fluid_sfloader_set_callbacks(loader, PianoOpen, PianoRead, PianoSeek, PianoTell, PianoClose);
    fluid_synth_add_sfloader(synth, loader);  // tried before the synthesiser's own
}

}  // namespace eng
