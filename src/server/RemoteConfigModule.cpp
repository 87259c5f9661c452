// GET /v1/remote-config: the tuning values an operator loaded, as one flat JSON object. Anyone may
// read them (the game asks before anyone signs in); only the operator's command writes them.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rules/RemoteConfigValues.h"
#include "server/RemoteConfigStore.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

// Builds one MULTI/EXEC transaction, so that a reader sees either the old hash or the new one.
// Deleting the hash first also removes keys the new file no longer has: {"a":1} becomes MULTI,
// DEL, HSET with "a" and "1", EXEC.
void StoreRemoteConfig(RedisConnection& redis, const nlohmann::json& values) {
    std::vector<std::vector<std::string>> commands{{"MULTI"}, {"DEL", RemoteConfigKey}};
    // HSET without a field is an error in Redis and would abort the transaction, so an empty
    // object only deletes the hash.
    if (!values.empty()) {
        std::vector<std::string> hset{"HSET", RemoteConfigKey};
        for (auto it = values.begin(); it != values.end(); ++it) {
            hset.push_back(it.key());
            // JSON text keeps the type: the string "5" is stored with its quotes and the number 5
            // without, and ReadRemoteConfig parses both back as they were.
            hset.push_back(it.value().dump());
        }
        commands.push_back(std::move(hset));
    }
    commands.push_back({"EXEC"});
    auto replies = redis.Pipeline(commands);
    // EXEC answers last, with an array of the queued commands' results if the transaction ran.
    if (replies.back().type != RedisReply::Type::Array) throw RedisUnavailable("the values were not stored");
}

nlohmann::json ReadRemoteConfig(RedisPool& redis) {
    RedisReply all = redis.Command({"HGETALL", RemoteConfigKey});
    nlohmann::json values = nlohmann::json::object();
    // HGETALL answers field, value, field, value; testing i + 1 keeps an empty or odd-length reply
    // from being read past its end.
    for (size_t i = 0; i + 1 < all.elements.size(); i += 2) {
        auto v = nlohmann::json::parse(all.elements[i + 1].str, nullptr, false);
        // is_primitive() also accepts null, hence the extra test; objects and arrays are dropped,
        // which keeps the answer flat.
        if (!v.is_discarded() && (v.is_primitive() && !v.is_null())) values[all.elements[i].str] = std::move(v);
    }
    return values;
}

int RunLoadRemoteConfig(const std::vector<std::string>& args) {
    std::string file, redisText = std::getenv("TAMBREL_REDIS") ? std::getenv("TAMBREL_REDIS") : "127.0.0.1:6379";
    // args[0] is skipped. A second file name, an unknown option or a final --redis without an
    // address all end in the usage message.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--redis" && i + 1 < args.size()) redisText = args[++i];
        else if (file.empty() && args[i].rfind("--", 0) != 0) file = args[i];
        else {
            std::fprintf(stderr, "usage: tambrel-server load-remote-config FILE [--redis ADDR]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: tambrel-server load-remote-config FILE [--redis ADDR]\n");
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tambrel-server: cannot read %s\n", file.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    // Checked before Redis is contacted, so a rejected file leaves the stored values as they were.
    auto values = Rules::ParseRemoteConfigValues(text.str(), &why);
    if (!values) {
        std::fprintf(stderr, "tambrel-server: %s is not loaded: %s\n", file.c_str(), why.c_str());
        return 1;
    }
    try {
        RedisAddress address = RedisAddress::Parse(redisText);
        if (const char* pw = std::getenv("TAMBREL_REDIS_PASSWORD")) address.password = pw;
        RedisConnection redis(address, std::chrono::seconds(5));
        StoreRemoteConfig(redis, *values);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tambrel-server: the values could not be stored: %s\n", e.what());
        return 1;
    }
    std::printf("loaded %zu remote-configuration values\n", values->size());
    return 0;
}

class RemoteConfigModule : public ServerModule {
public:
    void Register(ServerContext& ctx) override {
        // Each request reads Redis again, so newly loaded values are served without a restart.
        ctx.Get("/v1/remote-config", [&ctx](const httplib::Request&, httplib::Response& res) {
            SendJson(res, 200, ReadRemoteConfig(ctx.Redis()));
        });
    }
};

TAMBREL_SERVER_MODULE(RemoteConfigModule)

}  // namespace Velmoor::Tambrel::Server
