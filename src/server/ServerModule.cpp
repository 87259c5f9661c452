/*
 * Keeps a map from module name to factory, which Add fills and MakeAll walks in name order to
 * build one module from each entry.
 */
#include "server/ServerModule.h"

#include <algorithm>
#include <map>

namespace Velmoor::Tambrel::Server {

namespace {
std::map<std::string, ModuleRegistry::Factory>& Factories() {
    // Created on first use, so Add works during static initialisation whichever source file is
    // initialised first.
    static std::map<std::string, ModuleRegistry::Factory> f;
    return f;
}
}  // namespace

bool ModuleRegistry::Add(const std::string& name, Factory factory) {
    // A second factory under the same name replaces the first.
    Factories()[name] = std::move(factory);
    return true;
}

std::vector<std::pair<std::string, std::unique_ptr<ServerModule>>> ModuleRegistry::MakeAll() {
    std::vector<std::pair<std::string, std::unique_ptr<ServerModule>>> out;
    for (auto& [name, make] : Factories()) out.emplace_back(name, make());
    return out;
}

}  // namespace Velmoor::Tambrel::Server
