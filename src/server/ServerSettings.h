#pragma once
// What a server process is told on its command line and in its environment. The signing key and
// the Redis address are secrets of the deployment: they come from here, never from a client, and
// are never logged.
#include <map>
#include <string>
#include <vector>

#include "server/Redis.h"

namespace Velmoor::Tambrel::Server {

// An option a route module adds (`--name value`), with its help line and default.
struct OptionSpec {
    std::string name;
    std::string help;
    std::string defaultValue;
};

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8480;                 // 0 picks a free port (printed when listening)
    RedisAddress redis;              // --redis, else TAMBREL_REDIS
    std::string tokenKey;            // contents of --key-file / TAMBREL_TOKEN_KEY_FILE, or TAMBREL_TOKEN_KEY
    int threads = 64;                // request threads (one per open connection), and Redis connections in the pool
    size_t maxBodyBytes = 64 * 1024; // larger request bodies are refused
    bool debug = false;              // --debug: debug-level log lines
    std::map<std::string, std::string> options;  // module options by name, defaults filled in

    const std::string& Option(const std::string& name) const;
    int IntOption(const std::string& name) const;
};

// Parses argv and the environment. Throws std::invalid_argument with a message for the user.
ServerSettings ParseServerSettings(const std::vector<std::string>& args, const std::vector<OptionSpec>& moduleOptions);
std::string ServerUsage(const std::vector<OptionSpec>& moduleOptions);

}  // namespace Velmoor::Tambrel::Server
