#pragma once
// A guard to run before parsing outside JSON: nlohmann's parser recurses once per level.
#include <string_view>

namespace Velmoor::Tambrel::Rules {

// True when no array or object in the text nests deeper than maxDepth (strings are skipped).
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace Velmoor::Tambrel::Rules
