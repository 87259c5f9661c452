#include "platform/sdk/RealtimeDatabase.h"

#include <nlohmann/json.hpp>

namespace eng {

std::string DbSnapshot::Child(const std::string& name) const {
    auto j = nlohmann::json::parse(rawJson, nullptr, false);
    if (!j.is_object()) return "";
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace eng
