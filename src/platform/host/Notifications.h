#pragma once
// Local notifications, the phone's reminder service on a desktop. Every scheduled notification is
// recorded (tests read the record); when showing is on (the windowed app), one that falls due
// while the game runs is handed to the desktop's notification service (notify-send, started
// without a shell), and nothing happens when that service is missing.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    // Background colour, 0..255 per channel.
    int colorR = 255, colorG = 255, colorB = 255, colorA = 255;
    bool sound = true, vibrate = true, lights = true;
    std::string largeIcon;
    std::string channel = "default";
    // When it falls due, in milliseconds since the Unix epoch (UTC).
    int64_t fireAtUtcMillis = 0;
    bool shown = false;
};

class LocalNotifications {
public:
    // The Android SDK level the game believes it runs on; the desktop reports a recent one.
    static int SdkLevel();
    static void SetSdkLevel(int level);

    // Forgets every pending notification of the app.
    static void ClearAll();
    // Replaces any pending notification with the same id.
    static void Schedule(const LocalNotification& notification);
    static std::vector<LocalNotification> Pending();
    // How many times ClearAll ran (tests).
    static int ClearCount();

    // Shows what has fallen due by `nowUtcMillis`; returns how many fell due.
    static int ShowDue(int64_t nowUtcMillis);
    // Off by default; the windowed app turns it on.
    static void SetShowOnDesktop(bool on);

    // Back to the start state (tests).
    static void Reset();
};

}  // namespace eng
