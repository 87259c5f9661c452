#pragma once
// The place popup of the online result: "1st" to "4th" with its cup.
#include <array>
#include <string>

#include "core/UIPopUp.h"
#include "platform/engine/Math.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIPopupOnlineResultCup : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Online_Result_Cup";

    eng::Ref<eng::Text> txtPlace;
    eng::Ref<eng::Image> imgCup;
    std::array<eng::Color, 4> sprCup{};  // the cups of places 1 to 4 (one picture, tinted)
    int shownIndex = -1;

    // index 0 to 3; any other index changes nothing.
    void Setup(int index);

    static void RegisterTemplate();
};

}  // namespace Velmoor::Tambrel
