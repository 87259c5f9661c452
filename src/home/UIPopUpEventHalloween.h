#pragma once
// The seasonal event gift: a rewarded video, then the event song, its tile skin (made the in-game
// skin) and its home theme. The gift is stored and saved the moment the video pays, before any
// notice shows, and each item is added only when the player lacks it.
#include <functional>
#include <string>

#include "core/UIPopUpManager.h"
#include "platform/engine/Task.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UIPopUpEventHalloween : public UIPopUpEventGift {
public:
    static inline const std::string GIFT_SONG = "In The Hall Of The Mountain King";
    static constexpr int GIFT_TILE_SKIN = 15;
    static constexpr int GIFT_HOME_THEME = 9;

    eng::Ref<eng::Text> txtDate;
    eng::Ref<eng::Button> btnViewAds;

    void Start() override;
    void UpdateView() override;
    void OnButtonViewAds();

    // Stores the gift: the song, the tile skin as bought and in-game skin, the home theme, and
    // the taken flag; saves the profile and the preferences at once. Safe to run twice.
    static void GiveGift();

    static void RegisterTemplate();

private:
    void OnVideoSuccess();
    void OnVideoFailure();
    eng::Task AfterSuccess();
    eng::Task AfterFailure();
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
