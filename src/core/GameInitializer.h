#pragma once
// The start-up scene's initialiser: starts the persistent managers once per process in a fixed
// order while the loading bar fills, settles the ad-personalisation consent where the region asks
// for it, starts the ads and then drops a first-time player into the first song or loads the home
// scene.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "platform/ui/Graphic.h"

namespace Velmoor::Tambrel {

class GameInitializer : public eng::Component {
public:
    // When false, all log output of the process is switched off at start.
    bool IsDebug = false;
    // Parent of the consent panel.
    eng::Ref<eng::GameObject> m_canvas;
    // The loading bar: its fill amount (0 to 1) shows the progress.
    eng::Ref<eng::Image> m_loadingBar;

    // Set once the managers have been started; a later visit of the start-up scene skips them.
    static inline bool isInit = false;
    // The ad network's publisher id given to the region check (a setting).
    static inline std::string ADS_PUBLISHER_ID = "pub-0000000000000000";
    // Longest wait for the region reply, in real seconds.
    static constexpr double REGION_REPLY_TIMEOUT = 3.0;
    // A time to the first step below this counts as this much: it is the unit of the bar's growth.
    static constexpr float MIN_START_TIME = 0.1f;

    void Start() override;
    // Runs the start (no caller in the game; the scene starts it by itself).
    void Initialize();

    float LoadingBar() const { return bar_; }
    void SetLoadingBar(float fill);

    eng::Task IEInitGame();
    eng::Task EnterGameWhenReady();
    eng::Task StartGame();

private:
    eng::Task checkANRTime();
    eng::Task LoadHomeScene();
    // The region reply, on the main thread. The initialiser may be gone by then (a late reply).
    static void OnRegionReply(eng::Ref<GameInitializer> self, bool isError, bool isEuRegion);

    float m_startTime = 0;
    float m_lastTime = 0;
    bool checking_ = false;
    float bar_ = 0;
};

}  // namespace Velmoor::Tambrel
