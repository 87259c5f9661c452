// Feeds arbitrary bytes to the save store's decoder (what a tampered or broken save file holds):
// it must never crash, and whatever text goes in sealed must come back out unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/storage/SaveStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)eng::SaveStore::Decode(bytes);
    auto sealed = eng::SaveStore::Encode(bytes);
    if (!sealed) __builtin_trap();
    auto opened = eng::SaveStore::Decode(*sealed);
    if (!opened || *opened != bytes) __builtin_trap();
    return 0;
}
