#pragma once
// Route modules: each service of the server (accounts, database, rooms, ...) is one class in its
// own file that registers itself with TAMBREL_SERVER_MODULE(ClassName), written after the class
// in the same namespace. main() makes one of each,
// gathers their options, calls Register (add routes) and then Start; Stop runs at shutdown in the
// reverse order. A module keeps no players' state of its own: everything shared is in Redis.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/ServerSettings.h"

namespace Velmoor::Tambrel::Server {

class ServerContext;

class ServerModule {
public:
    virtual ~ServerModule() = default;
    // Extra command-line options (`--name value`); their values are in Settings().options.
    virtual std::vector<OptionSpec> Options() const { return {}; }
    // Adds the module's HTTP routes through ctx.Get/Post/Put/Delete.
    virtual void Register(ServerContext& ctx) = 0;
    // After every module registered and before the server listens: background threads, a
    // listener of its own (a WebSocket port), subscriptions.
    virtual void Start(ServerContext&) {}
    // Shutdown: stop what Start began and join its threads.
    virtual void Stop() {}
};

class ModuleRegistry {
public:
    using Factory = std::function<std::unique_ptr<ServerModule>()>;
    static bool Add(const std::string& name, Factory factory);
    // Every registered module, made fresh, ordered by name.
    static std::vector<std::pair<std::string, std::unique_ptr<ServerModule>>> MakeAll();
};

}  // namespace Velmoor::Tambrel::Server

#define TAMBREL_SERVER_MODULE(Type)                                                                  \
    namespace {                                                                                      \
    [[maybe_unused]] const bool tambrel_module_registered_##Type =                                   \
        ::Velmoor::Tambrel::Server::ModuleRegistry::Add(#Type, [] {                                  \
            return std::unique_ptr<::Velmoor::Tambrel::Server::ServerModule>(std::make_unique<Type>()); \
        });                                                                                          \
    }
