#pragma once
// The shared actions of the home screen that the feed's cards and the board's buttons call:
// leaderboard, wheel of fortune, daily reward, song upload, the online battle and the themes.
#include <string>

#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class UIBoardHomeController : public eng::Component {
public:
    // Templates that the leaderboard and wheel screens register; until then their buttons open
    // the "coming soon" notice.
    static inline const std::string LEADERBOARD_TEMPLATE = "Prefabs/UI_PopUp_Leaderboard";
    static inline const std::string WHEEL_TEMPLATE = "Prefabs/UI_PopUp_WheelFortune";
    static inline const std::string THEMES_TEMPLATE = "Prefabs/UI_PopUp_Themes";

    // The board of the loaded home scene, or none.
    static UIBoardHomeController* Instance() { return s_instance.Get(); }

    void Awake() override { s_instance = this; }
    void OnDestroy() override;

    void OnButtonLeaderboard();
    void OnButtonWheelForturn();
    void OnButtonDailyReward();
    void OnButtonUploadSong();
    void OnButtonOnlineBattle();
    // The home theme picker.
    void OnButtonThemes();

private:
    static inline eng::Ref<UIBoardHomeController> s_instance;
};

}  // namespace Velmoor::Tambrel
