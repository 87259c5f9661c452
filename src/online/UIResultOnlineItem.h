#pragma once
// One row of the online result: a player's place, picture, name, score, whether that player is
// out, and at the end the diamonds won or lost.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIResultOnlineItem : public eng::Component {
public:
    int ID = 0;  // the actor number, 0 for the player in a bot match, or the bot's id
    std::string Name;
    int score = 0;
    bool isLost = false;

    eng::Ref<eng::Text> txtName, txtScore, txtDiamond, txtIndex;
    eng::Ref<eng::GameObject> diamondPanel;
    eng::Ref<eng::Image> avatar, imgDie, inforUser;
    std::array<eng::SpritePtr, 3> spriteInfor;  // badges of places 1 to 3
    std::array<eng::Color, 4> colorText{};      // place colours 1 to 4

    void Init(const std::string& name, const eng::SpritePtr& sprite);
    void UpdateInformation();
    void SetResult(const std::string& text);
    // index = place - 1.
    void SetUpInfo(int index);

    static inline const std::string TEMPLATE = "Prefabs/UI_Result_Online_Item";
    static constexpr float ROW_HEIGHT = 190;
    static void RegisterTemplate();
};

}  // namespace Velmoor::Tambrel
