// POST /v1/analytics: a batch of the game's usage events, appended to one Redis stream whose
// length is capped (XADD MAXLEN ~), where an operator reads them (XRANGE analytics:events - +).
// Players need not be signed in; a valid token adds the account to each entry, and nothing the
// client writes is taken as its identity.
//   body: see rules/AnalyticsBatch.h      answer: {"stored": N}
#include <httplib.h>

#include <algorithm>

#include "rules/AnalyticsBatch.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

constexpr const char* AnalyticsStreamKey = "analytics:events";

class AnalyticsModule : public ServerModule {
public:
    std::vector<OptionSpec> Options() const override {
        return {{"analytics-max-events", "events kept in the analytics stream (older ones are trimmed)", "1000000"},
                {"analytics-batches-per-minute", "analytics batches one player or address may send per minute", "60"}};
    }

    void Register(ServerContext& ctx) override {
        maxEvents_ = std::max(1, ctx.Settings().IntOption("analytics-max-events"));
        batchesPerMinute_ = std::max(1, ctx.Settings().IntOption("analytics-batches-per-minute"));
        ctx.Post("/v1/analytics", [this, &ctx](const httplib::Request& req, httplib::Response& res) {
            std::string why;
            auto batch = Rules::ParseAnalyticsBatch(req.body, &why);
            if (!batch) return SendError(res, 400, "bad_batch", why);
            const std::string uid = ctx.Authenticate(req).value_or("");
            if (!ctx.Allow("an:" + (uid.empty() ? "ip:" + req.remote_addr : uid), batchesPerMinute_, 60))
                return SendError(res, 429, "rate_limited", "Too many analytics batches; try again in a minute.");
            const std::string received = std::to_string(ServerContext::Now());
            const std::string cap = std::to_string(maxEvents_);
            std::vector<std::vector<std::string>> commands;
            commands.reserve(batch->size());
            for (const auto& e : *batch)
                commands.push_back({"XADD", AnalyticsStreamKey, "MAXLEN", "~", cap, "*", "uid", uid, "sink", e.sink,
                                    "name", e.name, "params", e.params.dump(), "time", std::to_string(e.time),
                                    "received", received});
            auto replies = ctx.Redis().Pipeline(commands);
            for (const auto& r : replies)
                if (!r.IsString()) throw RedisUnavailable("an analytics entry was not stored: " + r.str);
            ServerLog::Debug("analytics: " + std::to_string(batch->size()) + " events");
            SendJson(res, 200, {{"stored", batch->size()}});
        });
    }

private:
    int maxEvents_ = 1000000;
    int batchesPerMinute_ = 60;
};

TAMBREL_SERVER_MODULE(AnalyticsModule)

}  // namespace Velmoor::Tambrel::Server
