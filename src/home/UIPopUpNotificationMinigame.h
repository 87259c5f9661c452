#pragma once
// The mini-game notice: one of its banners at random and a play button. No mini game ships with
// this game, so play leads to the same notice as the boards' mini-game buttons.
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "platform/render/Sprite.h"

namespace eng {
class Image;
}

namespace Velmoor::Tambrel {

class UIPopUpNotificationMinigame : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_NotificationMinigame";

    eng::Ref<eng::Image> imgBanner;
    std::vector<eng::SpritePtr> sprBanners;
    eng::Ref<eng::Button> btnPlay;

    void Start() override;
    void UpdateView() override;
    void OnButtonPlay();
    static void RegisterTemplate();

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
