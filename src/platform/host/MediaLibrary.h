#pragma once
// The phone's media services on a desktop: the folders that hold the player's music, a song
// file's artist and duration (TagLib), and the runtime permission to read them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class MediaLibrary {
public:
    // The music folders joined by ":": the setting when one is set, else $TAMBREL_MUSIC_DIRS, else
    // $XDG_MUSIC_DIR, else ~/Music.
    static std::string MusicRoots();
    static void SetMusicRoots(std::optional<std::string> roots);

    struct SongInfo {
        std::string artist;      // "" when the file names none
        int64_t durationMs = 0;
    };
    // Nothing when the file cannot be read as a song.
    static std::optional<SongInfo> ReadSongInfo(const std::string& path);
};

// The runtime permission to read the player's files. A desktop has granted it; tests set the
// other answers to reach the paths of a refusal.
class StoragePermission {
public:
    enum class State { Granted, Denied, DeniedForever };

    static bool IsGranted();
    // Asks the player; the answer comes through the main-thread dispatcher, never inline.
    static void Request(std::function<void(State)> answer);
    // Opens the system's settings screen of the app; false when there is none to open.
    static bool OpenAppSettings();

    static void SetStateForTests(State state);
    static void Reset();
};

}  // namespace eng
