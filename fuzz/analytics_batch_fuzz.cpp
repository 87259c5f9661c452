// A batch of usage events as a client sends it to the server: nothing may crash, an accepted
// batch keeps every limit, and the clipping the game applies always ends on a whole character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/AnalyticsBatch.h"

using namespace Velmoor::Tambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string clipped = Rules::ClipUtf8(input, 40);
    if (clipped.size() > 40 || input.compare(0, clipped.size(), clipped) != 0) __builtin_trap();
    if (Rules::IsValidAnalyticsName(input) && !Rules::IsValidAnalyticsName(Rules::ClipUtf8(input, 10)) && size > 0)
        __builtin_trap();
    auto batch = Rules::ParseAnalyticsBatch(input);
    if (!batch) return 0;
    if (batch->empty() || batch->size() > Rules::MaxAnalyticsEvents) __builtin_trap();
    for (const auto& e : *batch) {
        if (!Rules::IsValidAnalyticsSink(e.sink) || !Rules::IsValidAnalyticsName(e.name) || e.time < 0) __builtin_trap();
        if (!e.params.is_object() || e.params.size() > Rules::MaxAnalyticsParams) __builtin_trap();
        for (const auto& v : e.params)
            if (!v.is_primitive() || v.is_null()) __builtin_trap();
    }
    return 0;
}
