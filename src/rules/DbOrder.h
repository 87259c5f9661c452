#pragma once
// The realtime database's order of children by one child's value: missing or null first, then
// false, true, numbers ascending, strings (bytewise), objects and arrays; equal values order by
// the child's key ascending. Both database implementations sort with this.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Velmoor::Tambrel::Rules {

// Negative, zero or positive as a orders before, with or after b (keys not looked at).
int CompareDbValues(const nlohmann::json* a, const nlohmann::json* b);

using DbChild = std::pair<std::string, nlohmann::json>;  // key, node
// Sorts children by the named child of each node; a node that is not an object has no child.
void SortByChild(std::vector<DbChild>& children, const std::string& child);

}  // namespace Velmoor::Tambrel::Rules
