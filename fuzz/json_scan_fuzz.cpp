// The fast JSON reading of leaderboard answers and caches: the flat-object reader must agree with
// nlohmann wherever it answers, the span walk must never read outside its text, and the ordered
// answer's reader must find the rows nlohmann finds in any text that is JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/sdk/RealtimeDatabase.h"
#include "platform/storage/JsonScan.h"
#include "progression/LeaderboardRows.h"

// Runs the input through three readers in turn and aborts on the first mismatch. The flat reader's
// status and fields are checked against a full nlohmann parse, the member walk by the addresses of
// its spans, and the ordered reader row by row. The last two calls drop their results, so they can
// fail only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::JsonScan::FlatField> fields;
    const auto status = eng::JsonScan::ReadFlatObject(text, fields);
    if (status != eng::JsonScan::FlatStatus::Unsure) {
        auto j = nlohmann::json::parse(text, nullptr, false);
        // Invalid claims just that the text is no object, so [1] may be Invalid although nlohmann
        // parses it.
        if (status == eng::JsonScan::FlatStatus::Invalid) {
            if (j.is_object()) std::abort();
        } else {
            // nlohmann keeps one entry per name, so for {"a":1,"a":2} its size is 1 and a reader
            // that returned both fields would abort here.
            if (!j.is_object() || j.size() != fields.size()) std::abort();
            for (const auto& f : fields) {
                auto it = j.find(f.name);
                if (it == j.end()) std::abort();
                using Kind = eng::JsonScan::FlatValue::Kind;
                if (f.value.kind == Kind::String && (!it->is_string() || it->get<std::string>() != f.value.text)) std::abort();
                if (f.value.kind == Kind::Integer && (!it->is_number_integer() || it->get<int64_t>() != f.value.number)) std::abort();
                if (f.value.kind == Kind::Other && !(it->is_boolean() || it->is_null())) std::abort();
            }
        }
    }
    eng::JsonScan::ForEachMember(text, [&](const std::string&, std::string_view v) {
        if (v.data() < text.data() || v.data() + v.size() > text.data() + text.size()) std::abort();
        eng::JsonScan::ForEachElement(v, [](std::string_view) { return true; });
        return true;
    });
    eng::DbSnapshot ordered;
    if (eng::ReadOrderedAnswer(text, ordered)) {
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_discarded()) {
            if (!j.is_object() || !j.contains("children") || !j["children"].is_array()) std::abort();
            size_t i = 0;
            for (const auto& c : j["children"]) {
                // Skipped children do not advance i: [{"key":"a"},5,{"key":"b"}] must give row a
                // at 0 and row b at 1.
                if (!c.is_object() || !c.contains("key") || !c["key"].is_string()) continue;
                if (i >= ordered.children.size() || ordered.children[i].key != c["key"].get<std::string>()) std::abort();
                // A child without a value counts as null, so its rawJson must parse to null;
                // malformed rawJson throws here and ends the run.
                if (nlohmann::json::parse(ordered.children[i].rawJson) != c.value("value", nlohmann::json())) std::abort();
                ++i;
            }
            if (i != ordered.children.size()) std::abort();
        }
    }
    (void)Velmoor::Tambrel::LeaderboardRows::ScoresFromJson(text);
    (void)Velmoor::Tambrel::LeaderboardRows::OnlineFromJson(text);
    return 0;
}
