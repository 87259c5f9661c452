/*
 * Finds read-only files by name under an ordered list of root folders and reads them. The list is
 * shared behind a mutex and filled from the build's paths on first use unless SetRoots came
 * before; Find works on a copy of it, and Read and LoadText build on Find.
 */
#include "tambrel/BuildPaths.h"
#include "platform/storage/Resources.h"

#include <mutex>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
// Empty means not chosen yet. An empty list given to SetRoots is a choice, and the defaults do not
// come back.
std::optional<std::vector<fs::path>> g_roots;

constexpr std::string_view kExtensions[] = {"", ".json", ".txt", ".bytes", ".csv"};

}  // namespace

std::vector<fs::path> Resources::DefaultRoots() {
    std::vector<fs::path> roots;
#ifdef TAMBREL_BUILD_RESOURCES_DIR
    roots.emplace_back(TAMBREL_BUILD_RESOURCES_DIR);
#endif
#ifdef TAMBREL_RESOURCES_DIR
    roots.emplace_back(TAMBREL_RESOURCES_DIR);
#endif
    return roots;
}

std::vector<fs::path> Resources::Roots() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_roots) g_roots = DefaultRoots();
    return *g_roots;
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_roots = std::move(roots);
}

std::optional<fs::path> Resources::Find(std::string_view name) {
    for (const auto& root : Roots()) {
        auto base = ResolveInside(root, name);
        if (!base) return std::nullopt;
        // All endings are tried in one root before the next, so x.csv in the first root wins over
        // an exact x in the second.
        for (auto ext : kExtensions) {
            fs::path candidate = base->string() + std::string(ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

ReadResult Resources::Read(std::string_view name) {
    // Find gives nothing both for a refused name and for an absent file, so the name is tested
    // here first to report Error and not Missing.
    if (!ResolveInside("/", name)) {
        Log::Warning("[Resources] Refused name \"" + std::string(name) + "\"");
        return {ReadStatus::Error, {}};
    }
    auto file = Find(name);
    if (!file) return {ReadStatus::Missing, {}};
    return AtomicFile::Read(*file);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto r = Read(name);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

}  // namespace eng
