/*
 * Turns the command line into options, builds the engine and its services from them, starts one
 * mode of play and drives the frames. The order is Parse, the constructor, Boot, then Run. Boot
 * picks a battle, an autoplay or the normal start-up scene; the first two end in a callback that
 * prints a summary and calls Quit, which the loop in Run watches for. Several services are set
 * through static calls, so those settings belong to the process rather than to one GameApp.
 */
#include "app/GameApp.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <thread>

#include "core/GameConfig.h"
#include "core/ScriptLocalization.h"
#include "core/StartupScene.h"
#include "platform/audio/AudioService.h"
#include "core/GMManager.h"
#include "core/GameManager.h"
#include "core/SceneIDs.h"
#include "core/UIPopUpManager.h"
#include "gameplay/AutoPlayer.h"
#include "online/BattleAutoRun.h"
#include "platform/sdk/rooms/RemoteRoomTransport.h"
#include "platform/engine/Log.h"
#include "platform/host/Host.h"
#include "platform/host/Notifications.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/OnlineServices.h"
#include "services/AdsController.h"

namespace Velmoor::Tambrel {

namespace {
// A whole decimal number in [lo, hi] and nothing else: no sign, space or overflow slips through.
std::optional<long long> WholeNumber(std::string_view text, long long lo, long long hi) {
    // from_chars takes a leading minus, and "-0" would come out as 0 and pass a range that starts
    // at 0, so the first character must be a digit.
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return std::nullopt;
    long long n = 0;
    // Parsing stops at the first non-digit, so "12x" leaves end short of the text's end and is
    // turned down; a number too big for long long sets ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi) return std::nullopt;
    return n;
}
}  // namespace

// Every element is read as an option, so args must not hold the program name. Nothing is thrown on
// bad input: the caller has to look at error before using the rest, which holds what was read up
// to that point.
AppOptions AppOptions::Parse(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, and moves i past it so that the loop
        // does not read it as an option. With "--data-dir --debug" the folder is named --debug and
        // the log stays off.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                o.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--debug") o.debug = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--dev-panel") o.devPanel = true;
        else if (a == "--data-dir") {
            if (auto v = value("--data-dir")) {
                // An empty folder name would quietly mean the player's real data folder.
                if (v->empty()) o.error = "--data-dir needs a folder name";
                else o.dataDir = *v;
            }
        } else if (a == "--content-url") {
            if (auto v = value("--content-url")) {
                if (v->empty()) o.error = "--content-url needs an address";
                else o.contentUrl = *v;
            }
        } else if (a == "--server-url") {
            if (auto v = value("--server-url")) {
                // rfind with position 0 can match only at the start, so this is a prefix test; an
                // empty value fails it too.
                if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0)
                    o.error = "--server-url needs an address as http://HOST:PORT, not '" + *v + "'";
                else o.serverUrl = *v;
            }
        } else if (a == "--screenshot") {
            if (auto v = value("--screenshot")) {
                if (v->empty()) o.error = "--screenshot needs a file name";
                else o.screenshot = *v;
            }
        } else if (a == "--size") {
            if (auto v = value("--size")) {
                // The split is at the first x: "800x600x2" leaves "600x2" as the height, which
                // WholeNumber refuses. Without an x both numbers stay unset and give the same
                // error.
                const size_t x = v->find('x');
                std::optional<long long> w, h;
                if (x != std::string::npos) {
                    w = WholeNumber(std::string_view(*v).substr(0, x), 64, 8192);
                    h = WholeNumber(std::string_view(*v).substr(x + 1), 64, 8192);
                }
                if (!w || !h) o.error = "--size needs WIDTHxHEIGHT (64 to 8192 pixels), not '" + *v + "'";
                else o.width = static_cast<int>(*w), o.height = static_cast<int>(*h);
            }
        } else if (a == "--autoplay") {
            if (auto v = value("--autoplay")) {
                // The range starts at 1 because an autoplay of 0 means the option is off.
                auto n = WholeNumber(*v, 1, std::numeric_limits<int>::max());
                if (!n) o.error = "--autoplay needs a song id, not '" + *v + "'";
                else o.autoplay = static_cast<int>(*n);
            }
        } else if (a == "--battle") {
            if (auto v = value("--battle")) {
                char* end = nullptr;
                double n = std::strtod(v->c_str(), &end);
                // *end is nonzero when strtod left text unread, as in "30s". Writing !(n > 0)
                // instead of n <= 0 also refuses "nan", and the upper limit refuses "inf".
                if (v->empty() || *end || !(n > 0) || n > 3600) o.error = "--battle needs seconds of play (up to 3600), not '" + *v + "'";
                else o.battle = static_cast<float>(n);
            }
        } else if (a == "--popup") {
            if (auto v = value("--popup")) {
                if (v->empty()) o.error = "--popup needs a popup template such as Prefabs/UI_PopUp_RateUs";
                else o.popup = *v;
            }
        } else if (a == "--frames") {
            if (auto v = value("--frames")) {
                // 0 is allowed and makes Run draw no frame at all; the default of -1, no limit,
                // cannot be typed.
                auto n = WholeNumber(*v, 0, std::numeric_limits<int>::max());
                if (!n) o.error = "--frames needs a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
                                  ", not '" + *v + "'";
                else o.frames = static_cast<int>(*n);
            }
        } else {
            o.error = "unknown option '" + a + "'";
        }
        // Stopping here keeps the first error from being overwritten by a later one.
        if (!o.error.empty()) break;
    }
    return o;
}

// The text is written by hand: an option added to Parse needs its line here, and the default size
// must follow the width and height in AppOptions.
std::string AppOptions::Usage() {
    return "Usage: tambrel [options]\n"
           "  --headless        run without a window and with silent audio\n"
           "  --data-dir DIR    keep the player's saves in DIR (default: the XDG data folder)\n"
           "  --content-url URL the content server (http://, file:// or a folder; default: the built-in folder)\n"
           "  --server-url URL  the shared server for sign-in, cloud save, leaderboards and battles (http://HOST:PORT;\n"
           "                    default: none, every online service runs on this machine alone)\n"
           "  --frames N        run N frames, then quit\n"
           "  --screenshot FILE write the last frame to FILE as a PNG at exit (headless too)\n"
           "  --size WxH        window size in pixels (default 540x960)\n"
           "  --debug           turn the log on\n"
           "Developer options:\n"
           "  --autoplay ID     a perfect player plays song ID (in the window, or with --headless on a\n"
           "                    clock stepped 1/60 s at a time as fast as it goes) until three crowns\n"
           "                    or the end of the game, prints 'score=N stars=N crowns=N tiles=N' and quits\n"
           "  --battle SECONDS  a random battle with nobody at the controls: the waiting room (other\n"
           "                    players or bots), the countdown, then the perfect player on the room's song\n"
           "                    for SECONDS of play, then the online result until the match ends; with\n"
           "                    --server-url it first signs in as a guest of DIR; prints 'battle room=R\n"
           "                    song=ID players=N score=S opponents=NAME:SCORE,... ended=0|1 place=P pot=D\n"
           "                    paid=D wins=W losses=L saved=0|1 uid=U' and quits (real clock, also headless)\n"
           "  --dev-panel       the developer panel over every scene: a GMTool button at the top left opens\n"
           "                    fields and buttons to set the level, add diamonds or coins, and wipe the\n"
           "                    preferences\n"
           "  --popup TEMPLATE  opens that popup over the home screen whenever the home screen opens, for a\n"
           "                    look at it (Prefabs/UI_PopUp_RateUs, Prefabs/UI_Popup_Event_Halloween,\n"
           "                    Prefabs/UI_PopUp_NewGame, Prefabs/UI_PopUp_UpdateGame, Prefabs/UI_PopUp_Language,\n"
           "                    Prefabs/UI_PopUp_NotificationMinigame)\n"
           "  --help            show this text\n";
}

// The parameter is moved from, so the body must read options_. The steps depend on each other: the
// clock goes into the engine, and the platform and audio are then built from the engine.
GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
    // A headless autoplay runs on a manual clock stepped as fast as the frames go.
    if (options_.autoplay > 0 && options_.headless) options_.manualClock = true;
    std::unique_ptr<eng::Clock> clock;
    if (options_.manualClock) clock = std::make_unique<eng::ManualClock>();
    else clock = std::make_unique<eng::RealClock>();
    engine_ = std::make_unique<eng::Engine>(std::move(clock));
    eng::Log::SetEnabled(options_.debug);
    // A window unless headless; headless draws into a software surface only for a screenshot.
    eng::PlatformOptions video;
    video.title = GameConfig::GAME_NAME;
    video.width = options_.width;
    video.height = options_.height;
    // A manual clock rules out a window even without headless. With neither a window nor a
    // screenshot wanted, the video mode keeps the default of PlatformOptions.
    if (!options_.headless && !options_.manualClock) video.video = eng::PlatformOptions::Video::Window;
    else if (!options_.screenshot.empty()) video.video = eng::PlatformOptions::Video::Software;
    platform_ = std::make_unique<eng::Platform>(*engine_, video);
    // The folder has to be set before the clean-up below, which works on whatever Path returns at
    // that moment.
    if (!options_.dataDir.empty()) eng::DataFolder::SetPath(options_.dataDir);
    // Writes cut short by a crash or a kill leave temp files next to the saves; clear them once.
    eng::AtomicFile::RemoveStaleTemps(eng::DataFolder::Path());
    // Headless runs and tests hear nothing; what would have sounded is recorded.
    eng::AudioSettings audio;
    eng::AudioService::Set(eng::CreateAudioEngine(options_.headless || options_.manualClock ? eng::AudioBackend::Null : eng::AudioBackend::Sdl,
                                                  audio, engine_->clock()));
    eng::AudioService::Get().StartLoading();
    audioHook_ = engine_->AddHook(eng::FramePhase::Render, [] { eng::AudioService::Get().Update(); });
    if (!options_.contentUrl.empty()) GameManager::SetContentUrl(options_.contentUrl);
    // Called with an empty address as well, so that one set by an earlier GameApp in the same
    // process does not stay in force.
    eng::OnlineServices::SetServerUrl(options_.serverUrl);
    if (!options_.serverUrl.empty()) {
        std::string url = options_.serverUrl;
        // The lambda holds its own copy of the address, so it may be called after this GameApp is
        // gone.
        eng::rooms::RoomNetwork::UseTransport([url] { return eng::rooms::MakeRemoteRoomTransport(url); });
    }
    StartupScene::IsDebug = options_.debug;
    ScriptLocalization::AttachToLabels();
    eng::Host::SetLaunchBrowser(!options_.headless && !options_.manualClock);
    eng::LocalNotifications::SetShowOnDesktop(!options_.headless && !options_.manualClock);
}

// The audio hook is removed while the engine still exists, and the platform goes before the engine
// it was built on. The audio service is reset last, when no hook can call it any more.
GameApp::~GameApp() {
    // 0 means that Boot registered no popup hook. One that was registered lives in SceneManager,
    // not in the engine, so it would outlast this object.
    if (popupHook_) eng::SceneManager::RemoveSceneLoaded(popupHook_);
    engine_->RemoveHook(audioHook_);
    platform_.reset();
    engine_.reset();
    eng::AudioService::Reset();
}

// Call it once before Run. If both are given, battle wins over autoplay, and either one replaces
// the start-up scene. When one cannot start, exit code 2 is stored and Quit called, so the caller
// may still go on to Run and return its result.
void GameApp::Boot() {
    RegisterScenes();
    if (options_.devPanel) GMManager::Install();
    if (!options_.popup.empty()) {
        // Registered before any scene is loaded, so the first home screen is caught too. It runs
        // after every scene load and therefore has to filter by build index.
        popupHook_ = eng::SceneManager::AddSceneLoaded([path = options_.popup](eng::Scene& scene) {
            if (scene.buildIndex() != SceneIDs::MenuHome) return;
            auto* manager = UIPopUpManager::Instance();
            if (!manager || !manager->CreatePopUp(path)) eng::Log::Error("--popup: no popup template " + path);
        });
    }
    if (options_.battle > 0) {
        std::string error;
        // In a window the result stays on screen for a look before the game quits.
        bool ok = StartBattleAutoplay(options_.battle, options_.headless ? 0.0f : 3.0f, [this](const std::string& summary) {
            std::fprintf(stdout, "%s\n", summary.c_str());
            // Output to a pipe is buffered in full, so without the flush a script reading it would
            // not see the line until exit.
            std::fflush(stdout);
            engine_->Quit();
        }, &error);
        if (!ok) {
            std::fprintf(stderr, "tambrel: --battle: %s\n", error.c_str());
            exitCode_ = 2;
            engine_->Quit();
        }
        return;
    }
    if (options_.autoplay > 0) {
        // The game as start-up leaves it: the ads run beside the board.
        AdsController::Instance()->Initialize();
        std::string error;
        bool ok = StartAutoplay(options_.autoplay, [this](const std::string& summary) {
            std::fprintf(stdout, "%s\n", summary.c_str());
            std::fflush(stdout);
            engine_->Quit();
        }, &error);
        if (!ok) {
            std::fprintf(stderr, "tambrel: --autoplay: %s\n", error.c_str());
            exitCode_ = 2;
            engine_->Quit();
        }
        return;
    }
    eng::SceneManager::LoadScene(0);
}

// Has three ways to end: a quit request, the frame budget, or a budget of 0 that never enters the
// loop.
int GameApp::Run() {
    using namespace std::chrono;
    const auto frameTime = duration<double>(1.0 / 60.0);
    int done = 0;
    while (!engine_->quitRequested() && (options_.frames < 0 || done < options_.frames)) {
        auto start = steady_clock::now();
        // Only a manual clock together with autoplay is stepped from here; a manual clock alone
        // still goes through Frame, since its caller does the stepping.
        if (options_.manualClock && options_.autoplay > 0) engine_->StepFrames(1);
        else engine_->Frame();
        ++done;
        if (!options_.manualClock) {
            auto spent = steady_clock::now() - start;
            // Holds the loop to at most 60 frames a second: after 5 ms of work it sleeps about
            // 11.7 ms. A frame that took 20 ms gets no sleep, and the next ones do not make up the
            // lost time. Headless runs on the real clock are paced as well.
            if (spent < frameTime) std::this_thread::sleep_for(frameTime - spent);
        }
    }
    // Leaves the engine marked as quitting even when it was the frame budget that ended the loop.
    engine_->Quit();
    // Taken after the loop, while the platform is still alive. A failure returns 1 even if
    // exitCode_ already holds 2.
    if (!options_.screenshot.empty() && !platform_->SaveScreenshot(options_.screenshot)) {
        std::fprintf(stderr, "tambrel: cannot write the screenshot %s\n", options_.screenshot.c_str());
        return 1;
    }
    return exitCode_;
}

}  // namespace Velmoor::Tambrel
