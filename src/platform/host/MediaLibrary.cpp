/*
 * Finds the music folders, reads a song's artist and length through TagLib, and answers permission
 * requests from a stored state. The folder setting sits behind a mutex, while the permission is a
 * single atomic that starts as granted.
 */
#include "platform/host/MediaLibrary.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/Log.h"

namespace eng {

namespace {
std::mutex g_rootsMutex;
// No value means unset. An empty string counts as a setting, so MusicRoots returns it without
// trying the environment.
std::optional<std::string> g_roots;
std::atomic<StoragePermission::State> g_permission{StoragePermission::State::Granted};

// Turns an unset variable into "", as building a std::string from a null pointer is undefined;
// callers then treat unset and empty alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string MediaLibrary::MusicRoots() {
    {
        std::lock_guard<std::mutex> lock(g_rootsMutex);
        if (g_roots) return *g_roots;
    }
    if (std::string dirs = Env("TAMBREL_MUSIC_DIRS"); !dirs.empty()) return dirs;
    if (std::string xdg = Env("XDG_MUSIC_DIR"); !xdg.empty()) return xdg;
    if (std::string home = Env("HOME"); !home.empty()) return home + "/Music";
    return {};
}

void MediaLibrary::SetMusicRoots(std::optional<std::string> roots) {
    std::lock_guard<std::mutex> lock(g_rootsMutex);
    g_roots = std::move(roots);
}

std::optional<MediaLibrary::SongInfo> MediaLibrary::ReadSongInfo(const std::string& path) {
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
    if (file.isNull() || !file.audioProperties()) return std::nullopt;
    SongInfo info;
    info.durationMs = file.audioProperties()->lengthInMilliseconds();
    if (info.durationMs <= 0) return std::nullopt;  // no length found: nothing was read
    // A file without a tag still counts as a song and keeps an empty artist. Passing true asks for
    // UTF-8 rather than Latin-1.
    if (TagLib::Tag* tag = file.tag()) info.artist = tag->artist().to8Bit(true);
    return info;
}

bool StoragePermission::IsGranted() { return g_permission.load() == State::Granted; }

void StoragePermission::Request(std::function<void(State)> answer) {
    // The state is taken at the time of the request, so a change made before the queued callback
    // runs does not alter its answer.
    const State state = g_permission.load();
    Dispatcher::Enqueue([answer = std::move(answer), state] {
        if (answer) answer(state);
    });
}

bool StoragePermission::OpenAppSettings() {
    Log::Warning("This system has no settings screen for the app's permissions");
    return false;
}

void StoragePermission::SetStateForTests(State state) { g_permission.store(state); }
void StoragePermission::Reset() { g_permission.store(State::Granted); }

}  // namespace eng
