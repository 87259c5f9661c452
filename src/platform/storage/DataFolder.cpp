/*
 * Keeps one process-wide folder path and a change count behind a mutex, and joins relative keys
 * onto that path. The default is worked out from the environment at the first Path call and then
 * kept until SetPath replaces it. ScopedDataFolder swaps the path through the same calls, so
 * nested scopes must end in reverse order.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {
namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::optional<fs::path> g_path;
std::uint64_t g_generation = 0;

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so found is tested too. pw_dir points
    // into buf; the returned path copies it before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return fs::current_path();
}

}  // namespace

std::optional<fs::path> ResolveInside(const fs::path& root, std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    fs::path result = root;
    bool any = false;
    size_t start = 0;
    // For "a//b" the parts are "a", "" and "b", giving root/a/b. After the last part start is size
    // + 1, which ends the loop.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        result /= fs::path(std::string(part));
        any = true;
    }
    // A key such as "./" names nothing below root, so it is refused rather than resolved to root
    // itself.
    if (!any) return std::nullopt;
    return result;
}

fs::path DataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "tambrel";
    return HomeFolder() / ".local" / "share" / "tambrel";
}

fs::path DataFolder::Path() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_path) g_path = DefaultPath();
    return *g_path;
}

void DataFolder::SetPath(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_path = (ec ? folder : absolute).lexically_normal();
    // Counts up even when the path is unchanged.
    ++g_generation;
}

std::uint64_t DataFolder::Generation() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_generation;
}

std::optional<fs::path> DataFolder::Resolve(std::string_view relative) { return ResolveInside(Path(), relative); }

bool DataFolder::EnsureParentFolders(const fs::path& file) {
    fs::path parent = file.parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // create_directories returns false for a folder that already exists, so the outcome is tested
    // here instead.
    return fs::is_directory(parent, ec);
}

ScopedDataFolder::ScopedDataFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tambrel-data-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp data folder in " + base.string());
    path_ = pattern;
    previous_ = DataFolder::Path();
    DataFolder::SetPath(path_);
}

ScopedDataFolder::~ScopedDataFolder() {
    DataFolder::SetPath(previous_);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

}  // namespace eng
