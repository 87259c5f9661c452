// The remote values as an operator's file or the server's answer brings them: nothing may crash,
// and what is accepted is one flat object of valid keys whose text reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/RemoteConfigValues.h"

using namespace Velmoor::Tambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The game's read keeps only usable entries, and takes all of what the load accepts.
    auto read = Rules::ReadRemoteConfigValues(input);
    if (read)
        for (auto it = read->begin(); it != read->end(); ++it)
            if (!Rules::IsValidRemoteConfigKey(it.key()) || !it.value().is_primitive() || it.value().is_null()) __builtin_trap();
    auto values = Rules::ParseRemoteConfigValues(input);
    if (values && (!read || *read != *values)) __builtin_trap();
    if (!values) return 0;
    if (!values->is_object() || values->size() > Rules::MaxRemoteConfigKeys) __builtin_trap();
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (!Rules::IsValidRemoteConfigKey(it.key())) __builtin_trap();
        if (!it.value().is_primitive() || it.value().is_null()) __builtin_trap();
    }
    auto again = Rules::ParseRemoteConfigValues(values->dump());
    if (!again || *again != *values) __builtin_trap();
    return 0;
}
