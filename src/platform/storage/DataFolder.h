#pragma once
// The app's data folder, where saves and preferences live, and the safe way to name a file
// inside it. Keys given by callers (and by downloaded configuration) are relative paths; a key
// can never reach outside the folder it is resolved in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

// Joins `relative` onto `root` when it is a plain relative path: not empty, no NUL, not absolute,
// no ".." component. "." and empty components ("a//b") are dropped. Returns nothing otherwise.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative);

class DataFolder {
public:
    // $XDG_DATA_HOME/tambrel when that is an absolute path, else ~/.local/share/tambrel.
    static std::filesystem::path DefaultPath();

    // The folder in use: the default until SetPath is called.
    static std::filesystem::path Path();
    // The app's --data-dir, or a test's temp folder. A relative path is made absolute now.
    static void SetPath(const std::filesystem::path& folder);
    // Changes on every SetPath, so that caches of the folder's files know to reload.
    static std::uint64_t Generation();

    // `relative` inside the folder in use (see ResolveInside).
    static std::optional<std::filesystem::path> Resolve(std::string_view relative);

    // Creates the folders above `file` that are missing. False when that fails.
    static bool EnsureParentFolders(const std::filesystem::path& file);
};

// A fresh temp folder made the data folder while this lives; the previous folder comes back and
// the temp folder is removed afterwards. For tests and tools.
class ScopedDataFolder {
public:
    ScopedDataFolder();
    ~ScopedDataFolder();
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace eng
