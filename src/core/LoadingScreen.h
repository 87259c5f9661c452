#pragma once
// The loading overlay: covers the screen while the game waits for a service, with a spinning
// circle and the word for loading followed by zero to three dots. It closes itself after a
// time-out and, unless told to stay, whenever a scene loads. The form with actions reports the
// time-out and the cancel button through its failure action.
#include <functional>
#include <mutex>
#include <string>

#include "platform/engine/GameObject.h"

namespace eng {
class Text;
}

class LoadingScreen : public eng::Component {
public:
    static inline const std::string TEMPLATE = "Prefabs/LoadingScreen";
    static inline float MAX_TIME_LOADING = 10;
    static inline float MAX_TIME_KEEP_LOADING = 30;

    // The overlay: the live one, else one found in the loaded scenes, else a new one from the
    // template that survives scene loads.
    static LoadingScreen* Instance();
    static bool HasInstance();

    // Scene objects of the template.
    eng::Ref<eng::GameObject> loadingObj;
    eng::Ref<eng::Text> txtLoading;
    eng::Ref<eng::GameObject> loadingCircle;
    eng::Ref<eng::GameObject> m_btnCancle;

    bool isLoading = false;
    // Set only by the plain form: the overlay survives scene loads and times out after 30 s.
    bool keepLoading = false;
    float timeAnimation = 0.3f;
    float timeCount = 0;
    int dotLoadingText = 0;
    float totalTimeWait = 0;

    void OnLoadingScreen(bool keepLoading = false);
    void OnLoadingScreen(std::function<void()> loadingSuccess, std::function<void()> loadingFailed, bool showButtonCancel);
    void OffLoadingScreen(bool hasActionLoading = false, bool resultAction = false);
    void OnButtonCancle();

    bool IsCancelShowing() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded();
    static void RegisterTemplate();

    static inline std::mutex m_Lock;
    static inline eng::Ref<LoadingScreen> m_instance;

    std::function<void()> m_loadingSuccess;
    std::function<void()> m_loadingFailed;
    int sceneLoadedId_ = 0;
};
