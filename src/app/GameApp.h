#pragma once
// The composition root: options, the engine, the scenes, and the frame loop. The executable and
// the tests build the game through this one class.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Platform.h"

namespace Velmoor::Tambrel {

struct AppOptions {
    bool headless = false;
    std::string dataDir;           // empty: the XDG data folder
    std::string contentUrl;        // empty: the content folder laid out by the build
    std::string serverUrl;         // empty: the embedded online services; else the shared server
    int frames = -1;               // run this many frames, then quit; -1: until the player quits
    bool debug = false;
    bool help = false;
    bool manualClock = false;      // tests: a manual clock stepped by the caller
    std::string screenshot;        // write the last frame here as a PNG at exit
    int width = 540, height = 960; // window (or headless screen) size in pixels
    int autoplay = 0;              // developer option: a song id played by the perfect player
    float battle = 0;              // developer option: seconds of an automatic battle
    std::string popup;             // developer option: a popup template opened over the home screen
    bool devPanel = false;         // developer option: the developer panel over every scene
    std::string error;             // set when the command line could not be read

    static AppOptions Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Registers the scenes and opens the start-up scene.
    void Boot();
    // Runs frames until the frame budget ends or the player quits. Returns the exit code.
    int Run();
    eng::Engine& engine() { return *engine_; }
    eng::Platform& platform() { return *platform_; }
    const AppOptions& options() const { return options_; }

private:
    AppOptions options_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::Platform> platform_;
    int audioHook_ = 0;
    int popupHook_ = 0;
    int exitCode_ = 0;
};

void RegisterScenes();

}  // namespace Velmoor::Tambrel
