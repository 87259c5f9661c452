#pragma once
// The remote-configuration values as the operator writes them, the server keeps them and the game
// reads them: one flat JSON object of key to value, each value a bool, a number or a text.
// Anything else is refused whole, so a broken file never half-applies.
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace Velmoor::Tambrel::Rules
