#pragma once
// The loading scene (build index 6): runs the loading action that the scene switcher left, waits
// for its success, loads the target scene in the background and activates it at 90 %. A failed
// action shows a failure view with reload and back.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"

namespace eng {
class Scene;
class Text;
struct AsyncOperation;
}  // namespace eng

namespace Velmoor::Tambrel {

class LoadingSceneController : public eng::Component {
public:
    // Where the loading scene goes next, and the work to run before it.
    static inline int SceneTarget = 1;
    static inline std::function<void()> LoadingAction;
    // The least time after the target's load began before it is activated (the first visit of a
    // run starts its count at -2, so it stays at least 2 s).
    static inline float MIN_TIME_LOADING = 0;
    static inline bool isFirstTimeLoading = false;
    static inline const std::string PercentString = "%";

    // The controller of the loaded loading scene, or none.
    static LoadingSceneController* Current();

    float timeLoading = 0;
    bool waitLoadingAction = false;
    bool loadingDone = false;
    bool isShowDownloadPercent = false;

    // Scene objects.
    eng::Ref<eng::GameObject> loadingPiece;  // the spinner; its parent is the spinner group
    eng::Ref<eng::GameObject> loadingIcon;
    eng::Ref<eng::GameObject> loadingFailObj;
    eng::Ref<eng::Text> txtDownloading;
    eng::Ref<eng::GameObject> btnCancelDownload;
    std::array<eng::Ref<eng::GameObject>, 3> tip;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowDownloadPercent();
    void LoadingSuccess(const EventParam& param);
    void LoadingFailed(const EventParam& param);
    void OnButtonReload();
    void OnButtonBack();
    void OnButtonCancelDownload();
    void RandomTip();

    // The target's background load, once it has begun (tests).
    const std::shared_ptr<eng::AsyncOperation>& TargetLoad() const { return load_; }

    // Back to the start of a process (tests).
    static void ResetStatics();

private:
    eng::Task LoadingTask();
    void RemoveListeners();
    eng::GameObject* SpinnerGroup() const;

    std::shared_ptr<eng::AsyncOperation> load_;
    bool listening_ = false;
};

// Builds the loading scene: the spinner, the percentage, the cancel-download button, the failure
// view with its two buttons and the tips.
struct LoadingScene {
    static void Build(eng::Scene& scene);
};

}  // namespace Velmoor::Tambrel
