// Feeds arbitrary bytes to the reader of the beat-analysis cache (a file in the data folder that
// anything may have written): it must neither crash nor over-allocate, and what it accepts must
// write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/media/BeatAnalysis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The key is read from the bytes themselves, so that the fuzzer can get past the check.
    eng::BeatCacheKey key;
    if (size >= 32) {
        __builtin_memcpy(&key.fileSize, data + 8, 8);
        __builtin_memcpy(&key.modified, data + 16, 8);
        int32_t version = 0;
        __builtin_memcpy(&version, data + 24, 4);
        key.version = version;
    }
    auto analysis = eng::DecodeBeatCache(bytes, key);
    if (!analysis) return 0;
    if (eng::EncodeBeatCache(*analysis, key) != bytes) __builtin_trap();
    return 0;
}
