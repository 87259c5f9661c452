// Feeds arbitrary text to the score container reader: anything that is not a score must be turned
// down cleanly, and a score must convert without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "songs/SongLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto song = Velmoor::Tambrel::SongLoader::ConvertScore(text, &error);
    if (!song && error.empty()) __builtin_trap();
    return 0;
}
