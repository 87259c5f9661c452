#pragma once
// The preferences store: int, float and text values by key, kept in one JSON file
// ("prefs.json") in the data folder. Every change is written at once, atomically, so a value set
// is still there after a crash or a restart. A key holds one kind at a time: setting a text
// where an int was replaces the int, and GetInt of a text key gives the default.
//
// A prefs file that cannot be read is set aside as "prefs.json.corrupt" (logged), and the store
// starts empty. The file is read on first use and again whenever the data folder changes.
// Safe to call from any thread.
#include <string>
#include <string_view>

namespace eng {

class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Each returns false when the file could not be written; the value is kept in memory and
    // the next change or Save writes it again.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Writes the file if a change has not reached it yet.
    static bool Save();

    // Forgets what is in memory and reads the file again on next use, as a restart would.
    static void Reload();

    static constexpr std::string_view kFileName = "prefs.json";
};

}  // namespace eng
