#pragma once
// The engine's remote-settings service: key-value settings that arrive from a server, with a
// completion event. The embedded service has no server: its values are given by the app or a
// test, and each update's completion reaches the listeners through the main-thread dispatcher.
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace eng {

class RemoteSettings {
public:
    using Value = std::variant<bool, int, float, std::string>;
    using Completed = std::function<void(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse)>;

    static bool HasKey(const std::string& key);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    // Replaces the values and queues the completion event (delivered when the dispatcher drains).
    static void Update(std::map<std::string, Value> values, bool wasUpdatedFromServer = true, int serverResponse = 200);

    static int AddCompleted(Completed listener);
    static void RemoveCompleted(int id);

    static void Reset();
};

}  // namespace eng
