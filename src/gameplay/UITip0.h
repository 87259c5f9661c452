#pragma once
// The tip of the first game: a hand over the tile to tap and one of two texts. Any press closes
// it, and the same press still reaches the board.
#include <array>
#include <string>

#include "core/UIPopUp.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UITip0 : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_Tip0";

    eng::Ref<eng::GameObject> handObj;
    std::array<eng::Ref<eng::GameObject>, 2> txtTip;

    // The hand on the start tile, the first text.
    void FirstTip();
    // The hand on the tile to play next, the second text.
    void SecondsTip();

    void Update() override;

    static void RegisterTemplate();

private:
    void PlaceHand(eng::Vec3 world);
    void ShowText(int index);
    // The press that opened the tip must not close it.
    int openedFrame_ = -1;
};

}  // namespace Velmoor::Tambrel
