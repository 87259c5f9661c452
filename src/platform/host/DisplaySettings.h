#pragma once
// The display and loading settings a game may change: vertical sync, the frame rate it aims at,
// whether the screen may sleep, and the priority of background scene loading. The window reads
// them; on a desktop the screen's refresh rate is what the window reports (60 until it does).
namespace eng {

enum class LoadingPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

struct DisplaySettings {
    static inline int vSyncCount = 1;
    // -1: the platform's default.
    static inline int targetFrameRate = -1;
    static inline int screenRefreshRate = 60;
    static inline bool neverSleep = false;
    static inline LoadingPriority backgroundLoadingPriority = LoadingPriority::BelowNormal;

    static void Reset() {
        vSyncCount = 1;
        targetFrameRate = -1;
        screenRefreshRate = 60;
        neverSleep = false;
        backgroundLoadingPriority = LoadingPriority::BelowNormal;
    }
};

}  // namespace eng
