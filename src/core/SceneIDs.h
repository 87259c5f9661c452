#pragma once
// Build indices of the scenes.
namespace Velmoor::Tambrel {

struct SceneIDs {
    enum : int {
        SplashScreen = 0,
        MenuHome = 1,
        MainGame = 2,
        ResultGame = 3,
        OnlineScene = 4,
        ResultGameOnline = 5,
        LoadingScene = 6,
        MiniGame_Menu = 7,
        MiniGame_Solitaire = 13,
    };
};

}  // namespace Velmoor::Tambrel
