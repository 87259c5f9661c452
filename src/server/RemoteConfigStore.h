#pragma once
// The remote-configuration values in Redis: one hash, key to the value's JSON text, replaced
// whole by the operator's command and read whole by the game.
//   tambrel-server load-remote-config FILE [--redis ADDR]
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Redis.h"

namespace Velmoor::Tambrel::Server {

constexpr const char* RemoteConfigKey = "remoteconfig";

// Replaces every value with those of `values` (checked by the rules) in one atomic step.
void StoreRemoteConfig(RedisConnection& redis, const nlohmann::json& values);
// The stored values as one JSON object (entries that no longer read are skipped).
nlohmann::json ReadRemoteConfig(RedisPool& redis);

// The operator's command: reads the JSON file, checks it and stores it. Returns the exit code;
// messages go to stderr.
int RunLoadRemoteConfig(const std::vector<std::string>& args);

}  // namespace Velmoor::Tambrel::Server
