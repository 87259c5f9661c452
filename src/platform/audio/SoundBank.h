#pragma once
// The effect and music events: "bank.txt" in the sounds folder names, per line, an event path,
// its file (relative to the folder) and flags: "loop" (plays until stopped) and "background"
// (long: never decoded whole, each instance plays it from its file a piece at a time). Lines
// starting with "#" are comments.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace eng {

struct BankEntry {
    std::string path;  // "event:/SoundFX/coin"
    std::string file;  // absolute
    bool loop = false;
    bool background = false;
    // Set once, before the mixer reads it on the audio thread; never for a background entry.
    std::atomic<const PcmBuffer*> pcm{nullptr};
    std::unique_ptr<PcmBuffer> owned;
};

class SoundBank {
public:
    static constexpr const char* kManifestName = "bank.txt";

    // Reads the manifest; false (and no entries) when it is missing.
    bool LoadManifest(const std::string& folder, std::string* error = nullptr);
    // Parses manifest text; file names are taken relative to `folder`.
    bool ParseManifest(std::string_view text, const std::string& folder, std::string* error = nullptr);

    // Decodes the entries without the background flag at the given rate. Returns how many failed.
    int DecodeEffects(int sampleRate);
    // Decodes one entry; false when the file cannot be read. A decoded entry stays.
    bool DecodeEntry(int index, int sampleRate);
    bool IsDecoded(int index) const { return Entry(index).pcm.load(std::memory_order_acquire) != nullptr; }

    int Find(std::string_view path) const;
    int Size() const { return static_cast<int>(entries_.size()); }
    const BankEntry& Entry(int index) const { return *entries_[static_cast<size_t>(index)]; }
    std::vector<std::string> Paths() const;

private:
    std::vector<std::unique_ptr<BankEntry>> entries_;
    std::unordered_map<std::string, int> index_;
};

}  // namespace eng
