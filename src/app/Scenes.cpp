/*
 * Fills the scene manager's table for build indices 0 to 7. Seven indices get the builder of their
 * subsystem, and the closing loop gives an empty builder to an index that still has no scene.
 */
#include "app/GameApp.h"
#include "core/LoadingSceneController.h"
#include "core/StartupScene.h"
#include "gameplay/MainGameScene.h"
#include "home/HomeScene.h"
#include "online/OnlineScene.h"
#include "online/ResultOnlineScene.h"
#include "progression/ResultScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace Velmoor::Tambrel {

// Scene builders by build index. Each subsystem fills its scene as it is built.
void RegisterScenes() {
    eng::SceneManager::RegisterScene(0, "SplashScreen", &StartupScene::Build);
    eng::SceneManager::RegisterScene(1, "MenuHome", &HomeScene::Build);
    eng::SceneManager::RegisterScene(2, "MainGame", &MainGameScene::Build);
    eng::SceneManager::RegisterScene(3, "ResultGame", &ResultScene::Build);
    eng::SceneManager::RegisterScene(4, "OnlineScene", &OnlineScene::Build);
    eng::SceneManager::RegisterScene(5, "ResultGameOnline", &ResultOnlineScene::Build);
    eng::SceneManager::RegisterScene(6, "LoadingScene", &LoadingScene::Build);
    // The position in this list is the build index, so the names keep the order of the calls above
    // and the loop's limit of 8 matches their number.
    static const char* names[] = {"SplashScreen", "MenuHome", "MainGame", "ResultGame", "OnlineScene",
                                  "ResultGameOnline", "LoadingScene", "MiniGame_Menu"};
    // An index that already has a scene keeps it. After the seven calls above, that leaves index
    // 7, "MiniGame_Menu", which becomes a scene with nothing in it.
    for (int i = 0; i < 8; ++i)
        if (!eng::SceneManager::HasScene(i))
            eng::SceneManager::RegisterScene(i, names[i], [](eng::Scene&) {});
}

}  // namespace Velmoor::Tambrel
