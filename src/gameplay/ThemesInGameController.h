#pragma once
// The game scene's skin chooser: applies the saved tile skin when the scene opens, lets the
// player preview any skin from the row of skin buttons, and sells the skins that are not free.
#include <array>
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "gameplay/ThemesInGameDataModel.h"

namespace eng {
class Image;
class ObjectPool;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class ThemesInGameController : public eng::Component {
public:
    // The skin in use; the tiles read it.
    static const ThemesInGameDataModel& CurrentThemes() { return TileSkins::Current(); }
    // The skin applied last in this process; -1 before the first.
    static inline int currentIndex = -1;
    static ThemesInGameController* Instance() { return s_instance.Get(); }

    // The skins in order (index = position).
    std::vector<ThemesInGameDataModel> themeDataModels;
    bool isShowBuyThemesPopUp = false;
    eng::Ref<eng::RectTransform> content;   // the row of skin buttons; child i is skin i
    eng::Ref<eng::RectTransform> viewport;  // the row's visible part
    eng::Ref<eng::GameObject> imgSelected;  // the selection frame
    std::array<eng::Ref<eng::SpriteRenderer>, 3> bg;
    eng::Ref<eng::GameObject> buyThemes;    // the purchase panel
    eng::Ref<eng::Text> txtPriceThemes;
    std::string buyThemesPopUp;             // the purchase popup's template
    eng::Ref<eng::GameObject> m_currentEffectStartGame;

    void Awake() override;
    void OnDestroy() override;

    void ChangeThemes(int index);
    bool IsBoughtThemes(const ThemesInGameDataModel& themes) const;
    void OnBuyThemesPopUp();
    void OnBoughtThemes();
    void ChangeBackground(int targetIndex);

    // Builds the chooser's row and purchase panel in the game display and ties it to the board's
    // backgrounds.
    static ThemesInGameController* Build(eng::GameObject* hudRoot, const std::array<eng::SpriteRenderer*, 3>& backgrounds);
    static void RegisterTemplates();

private:
    void ShowOwnership();
    void ScrollTo(int index);
    // False in the very first game, which offers no skins.
    bool offered_ = true;
    static inline eng::Ref<ThemesInGameController> s_instance;
};

// Asks before a skin is bought for coins.
class UIPopUpBuyThemesInGame : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_BuyThemesInGame";

    eng::Ref<eng::Text> txtPrice;
    eng::Ref<eng::Text> txtName;
    eng::Ref<eng::Image> imgPreview;

    void SetUp(int price);
    void OnButtonBuy();
    void OnDisable() override;
};

}  // namespace Velmoor::Tambrel
