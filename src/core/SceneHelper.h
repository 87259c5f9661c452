#pragma once
// The scene switcher: after start-up every change of scene goes through it, and unless told to
// load directly it goes through the loading scene, which runs the optional loading action first.
#include <functional>

#include "core/SingletonMono.h"

namespace Velmoor::Tambrel {

class SceneHelper : public SingletonMono<SceneHelper> {
public:
    using LoadingAction = std::function<void()>;

    // Switches to `sceneIndex`: through the loading scene with `loadingAction`, or directly when
    // `notLoadAsync`. The gameplay scene fades the menu music out; every other scene resumes it.
    static void LoadScene(int sceneIndex, LoadingAction loadingAction = nullptr, bool notLoadAsync = false);
    // Back to the scene that was active before the last switch, directly.
    static void LoadLastScene();
    static int CurrentSceneIndex();

    // The scene that was active when LoadScene was last called.
    int m_lastScene = 0;
};

}  // namespace Velmoor::Tambrel
