#pragma once
// The remote-configuration values as the operator writes them, the server keeps them and the game
// reads them: one flat JSON object of key to value, each value a bool, a number or a text.
// The operator's load refuses anything else whole, so a broken file is never stored; the game's
// read leaves out only the entries it cannot use, which then read their defaults.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Velmoor::Tambrel::Rules {

constexpr size_t MaxRemoteConfigBytes = 64 * 1024;
constexpr size_t MaxRemoteConfigKeys = 256;
constexpr size_t MaxRemoteConfigKeyLength = 64;
constexpr size_t MaxRemoteConfigTextLength = 4096;

// Letters, digits and _, 1 to MaxRemoteConfigKeyLength bytes.
bool IsValidRemoteConfigKey(std::string_view key);
// The values as a JSON object, or nullopt with the reason in *why.
std::optional<nlohmann::json> ParseRemoteConfigValues(std::string_view text, std::string* why = nullptr);
// As the game reads fetched values: an entry whose key is not valid or whose value is not a bool,
// a number or a text (within MaxRemoteConfigTextLength) is left out and its key (clipped) added
// to *ignored. Text that is too large, too deep, not one object or holds too many keys is refused.
std::optional<nlohmann::json> ReadRemoteConfigValues(std::string_view text, std::string* why = nullptr,
                                                     std::vector<std::string>* ignored = nullptr);

}  // namespace Velmoor::Tambrel::Rules
