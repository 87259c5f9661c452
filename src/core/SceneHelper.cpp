/*
 * Records the scene being left, sets the music for the target, then loads either the target itself
 * or the loading scene with the target and action stored in LoadingSceneController's static
 * fields.
 */
#include "core/SceneHelper.h"

#include "core/LoadingSceneController.h"
#include "core/SceneIDs.h"
#include "platform/engine/Scene.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void SceneHelper::LoadScene(int sceneIndex, LoadingAction loadingAction, bool notLoadAsync) {
    // Must be read before the load, while the scene being left is still the active one.
    Instance()->m_lastScene = CurrentSceneIndex();
    if (sceneIndex == SceneIDs::MainGame) SoundManager::Instance()->FadeOutMusic(1);
    else SoundManager::Instance()->ResumeMusicBackground();
    int load = sceneIndex;
    if (!notLoadAsync) {
        LoadingSceneController::SceneTarget = sceneIndex;
        LoadingSceneController::LoadingAction = std::move(loadingAction);
        load = SceneIDs::LoadingScene;
    }
    eng::SceneManager::LoadScene(load);
}

// The index is passed by value, so LoadScene can overwrite m_lastScene with the current scene; a
// second call therefore heads back again.
void SceneHelper::LoadLastScene() { LoadScene(Instance()->m_lastScene, nullptr, true); }

int SceneHelper::CurrentSceneIndex() {
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    return scene ? scene->buildIndex() : -1;
}

}  // namespace Velmoor::Tambrel
