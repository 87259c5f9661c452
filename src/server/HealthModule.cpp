// GET /health: the process answers and reaches Redis (used by the start script and the tests).
#include <httplib.h>

#include "server/ServerContext.h"
#include "server/ServerModule.h"

namespace Velmoor::Tambrel::Server {

class HealthModule : public ServerModule {
public:
    void Register(ServerContext& ctx) override {
        ctx.Get("/health", [&ctx](const httplib::Request&, httplib::Response& res) {
            RedisReply pong = ctx.Redis().Command({"PING"});
            if (pong.type != RedisReply::Type::Status) throw RedisUnavailable("PING failed");
            SendJson(res, 200, {{"ok", true}});
        });
    }
};

TAMBREL_SERVER_MODULE(HealthModule)

}  // namespace Velmoor::Tambrel::Server
