// Feeds arbitrary text to the JSON record reader: it must never crash, and a record it accepts
// must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"

namespace fuzzjson {

struct Item {
    std::string itemName;
    int highestScore = 0;
    bool flag = false;
};
TAMBREL_JSON_RECORD(Item, itemName, highestScore, flag)

struct Record {
    std::string name;
    int level = 1;
    unsigned short small = 0;
    long long big = 0;
    float speed = 0;
    double exact = 0;
    std::vector<float> speeds;
    std::vector<Item> items;
    std::vector<std::vector<int>> grid;
    std::map<std::string, int> counters;
    std::optional<Item> extra;
};
TAMBREL_JSON_RECORD(Record, name, level, small, big, speed, exact, speeds, items, grid, counters, extra)

}  // namespace fuzzjson

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = eng::Json::FromText<fuzzjson::Record>(text);
    if (r.invalid() && r.error.empty()) __builtin_trap();
    if (!r.ok()) return 0;
    std::string once = eng::Json::ToText(r.value);
    auto again = eng::Json::FromText<fuzzjson::Record>(once);
    if (!again.ok() || eng::Json::ToText(again.value) != once) __builtin_trap();
    return 0;
}
