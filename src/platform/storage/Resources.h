#pragma once
// Built-in resources: files under a list of root folders, named by relative path like
// "Database/music_json" or "Songs/100001.bytes". A name may leave out its extension: the exact
// name is tried first, then with .json, .txt, .bytes and .csv appended. Roots are searched in
// order (by default the build's generated resources, then the repo's resources/), and a name can
// never reach outside its root.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/AtomicFile.h"

namespace eng {

class Resources {
public:
    static std::vector<std::filesystem::path> DefaultRoots();
    static std::vector<std::filesystem::path> Roots();
    static void SetRoots(std::vector<std::filesystem::path> roots);

    // The file a name stands for, or nothing when no root has it (or the name is unsafe).
    static std::optional<std::filesystem::path> Find(std::string_view name);
    // Missing when no root has it; Error when the file cannot be read or the name is unsafe.
    static ReadResult Read(std::string_view name);
    // The contents, or nothing when it is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view name);
};

}  // namespace eng
