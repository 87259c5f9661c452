/*
 * Keeps the preferences in memory as three maps behind one mutex and mirrors them to a single
 * file. Each read or change takes the lock and then goes through Values, which loads the file
 * again when the data folder's generation differs from the one last loaded. Changes end in Write,
 * and g_dirty remembers a failed one so that a later call tries again. The mutex is not recursive,
 * so the public methods must not call one another.
 */
#include "platform/storage/Prefs.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Json.h"

namespace eng {

namespace {

// Set keeps a key in at most one of these maps. The transparent std::less<> lets find take a
// string_view without building a string.
struct PrefsFile {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::string, std::less<>> strings;
};
TAMBREL_JSON_RECORD(PrefsFile, ints, floats, strings)

std::mutex g_mutex;
PrefsFile g_values;
std::optional<std::uint64_t> g_loadedGeneration;
bool g_dirty = false;

std::filesystem::path FilePath() { return DataFolder::Path() / std::string(Prefs::kFileName); }

// Moves the unreadable file out of the way before the next Write would replace it. On POSIX the
// rename replaces an earlier .corrupt file, so only the latest is kept.
void SetAside(const std::filesystem::path& file) {
    std::string aside = file.string() + ".corrupt";
    bool moved = std::rename(file.c_str(), aside.c_str()) == 0;
    Log::Error("[Prefs] " + std::string(Prefs::kFileName) + " cannot be read; " +
               (moved ? "kept it as " + std::string(Prefs::kFileName) + ".corrupt" : std::string("could not move it aside")) +
               " and started empty");
}

// With g_mutex held.
PrefsFile& Values() {
    auto generation = DataFolder::Generation();
    // An empty optional equals no generation, so the first call, and the first after Reload,
    // always loads.
    if (g_loadedGeneration == generation) return g_values;
    // Recorded before reading, so that a file that fails to load is tried once and not on every
    // access.
    g_loadedGeneration = generation;
    g_values = {};
    g_dirty = false;
    auto file = FilePath();
    auto read = AtomicFile::Read(file);
    // An absent file just means an empty store; it must not reach SetAside.
    if (read.status == ReadStatus::Missing) return g_values;
    auto parsed = read.ok() ? Json::FromText<PrefsFile>(read.bytes) : Json::Result<PrefsFile>{};
    if (parsed.ok()) g_values = std::move(parsed.value);
    else SetAside(file);
    return g_values;
}

// With g_mutex held.
bool Write() {
    auto file = FilePath();
    if (DataFolder::EnsureParentFolders(file) && AtomicFile::Write(file, Json::ToText(g_values))) {
        g_dirty = false;
        return true;
    }
    // Memory is now ahead of the file. While this is set, even a Set that changes nothing writes
    // again.
    g_dirty = true;
    Log::Warning("[Prefs] Cannot write " + file.string());
    return false;
}

// The pointer leads into the map, so callers copy the value out before they release g_mutex.
template <typename Map>
const typename Map::mapped_type* Find(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Puts `value` under `key` in `target` and takes the key out of the other two kinds.
template <typename Map, typename V>
bool Set(Map PrefsFile::*target, std::string_view key, V&& value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PrefsFile& v = Values();
    Map& map = v.*target;
    bool changed = false;
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(std::string(key), std::forward<V>(value));
        changed = true;
    } else if (!(it->second == value)) {
        it->second = std::forward<V>(value);
        changed = true;
    }
    // Erasing takes a std::string here, unlike find. The constexpr tests leave out the map just
    // written, which would otherwise lose its new value.
    std::string k(key);
    if constexpr (!std::is_same_v<Map, decltype(v.ints)>) changed |= v.ints.erase(k) > 0;
    if constexpr (!std::is_same_v<Map, decltype(v.floats)>) changed |= v.floats.erase(k) > 0;
    if constexpr (!std::is_same_v<Map, decltype(v.strings)>) changed |= v.strings.erase(k) > 0;
    return (changed || g_dirty) ? Write() : true;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* v = Find(Values().ints, key);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* v = Find(Values().floats, key);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* v = Find(Values().strings, key);
    return v ? *v : std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) { return Set(&PrefsFile::ints, key, value); }
bool Prefs::SetFloat(std::string_view key, float value) { return Set(&PrefsFile::floats, key, value); }
bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Set(&PrefsFile::strings, key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PrefsFile& v = Values();
    return Find(v.ints, key) || Find(v.floats, key) || Find(v.strings, key);
}

bool Prefs::DeleteKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PrefsFile& v = Values();
    std::string k(key);
    // Added up instead of joined with ||, which would stop at the first map that held the key.
    bool changed = (v.ints.erase(k) + v.floats.erase(k) + v.strings.erase(k)) > 0;
    return (changed || g_dirty) ? Write() : true;
}

bool Prefs::DeleteAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Values runs first so that the current generation is recorded; otherwise the next access
    // would load the file over the emptied store.
    Values() = {};
    return Write();
}

bool Prefs::Save() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Called for its effect: after a change of data folder it clears g_dirty, so values of the old
    // folder are not written into the new one.
    Values();
    return g_dirty ? Write() : true;
}

void Prefs::Reload() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The maps stay as they are until the next access, when Values replaces them and drops changes
    // that were not written.
    g_loadedGeneration.reset();
}

}  // namespace eng
