// A soundfont's header read as if it held one preset: nothing may crash, and an accepted file
// reads back as exactly as long as it says, starting with its own RIFF header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundFontSubset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto subset = eng::SoundFontSubset::Make(eng::SoundFontSubset::MemorySource({data, size}), 0, 0);
    if (!subset) return 0;
    if (subset->Size() < 12) __builtin_trap();
    std::vector<uint8_t> all(static_cast<size_t>(subset->Size()));
    if (!subset->Read(0, all.data(), subset->Size())) __builtin_trap();
    const uint32_t riff = all[4] | all[5] << 8 | all[6] << 16 | static_cast<uint32_t>(all[7]) << 24;
    if (riff != subset->Size() - 8) __builtin_trap();
    if (subset->Read(1, all.data(), subset->Size())) __builtin_trap();
    return 0;
}
