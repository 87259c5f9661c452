#pragma once
// The cloud's remote configuration: defaults given by the game, values fetched from a source
// (the shared server's /v1/remote-config, or the content server's RemoteConfig.json), made
// current by Activate. A key that the fetched values lack, or hold with another type than its
// reader asks for, reads its default (and a key without a default reads 0, false or "").
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace eng {

class HttpClient;

enum class RemoteFetchStatus { Success, Failure, Cancelled };

class RemoteConfig {
public:
    using Value = std::variant<bool, int32_t, float, std::string>;

    RemoteConfig();
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void SetDefaults(std::map<std::string, Value> defaults) { defaults_ = std::move(defaults); }
    // Fetches from `url` (http(s):// or file://); a cache age of zero always asks the source.
    // The values the source gave are kept until the next fetch; a fetch that failed keeps the
    // ones fetched before. `done` runs on the main thread, never inside the call.
    void FetchAsync(const std::string& url, int cacheAgeSeconds, std::function<void(RemoteFetchStatus)> done);
    // Makes the last fetched values current; false when there was nothing new.
    bool Activate();

    int64_t GetLong(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    std::string GetString(const std::string& key) const;

    const nlohmann::json& ActiveValues() const { return active_; }

    // Tests: while set, a fetch never answers (a source that is still on its way).
    static void SimulateNoAnswer(bool on);

private:
    const nlohmann::json* Active(const std::string& key) const;
    std::map<std::string, Value> defaults_;
    nlohmann::json fetched_ = nlohmann::json::object(), active_ = nlohmann::json::object();
    bool hasFetched_ = false;
    int64_t fetchedAtMs_ = -1;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace eng
