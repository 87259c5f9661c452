#pragma once
// The cards of the home feed with their buttons, and the templates they are built from.
#include <array>
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

// Free diamonds for watching videos, a few times a day.
class UIFreeDiamond : public eng::Component {
public:
    static constexpr int DIAMOND_VIEW_ADS = 2;
    static inline const std::string VIEW_ADS_TO_REWARD_HOME = "view_ads_to_reward_home";

    // Videos still available today; -1 until first computed. Kept for the run.
    static inline int m_availableAds = -1;
    // Videos still available today, computed once per run from the stored record.
    static int AvaibleAds();

    eng::Ref<eng::Text> txtNumberAvailableAds;
    // The round badge behind the count, hidden with it.
    eng::Ref<eng::GameObject> objCountBadge;
    eng::Ref<eng::Button> btnViewAds;
    // 0 available, 1 used up.
    std::array<eng::SpritePtr, 2> sprBtnAds{};
    std::array<eng::Color, 2> colorBtnAds{};
    eng::Ref<eng::GameObject> diamondPos;

    void Start() override;
    void SetUpQualityAds();
    void UpdateView() { SetUpQualityAds(); }
    void ViewFreeDiamondAdsDaily(std::function<void()> onViewAdsSuccess, std::function<void()> onViewAdsFailure);
    void OnButtonViewAds();
    void OnViewAdsSuccess();

    // The stored record "date_count" that the next watched video writes.
    static std::string NextRecord();

private:
    bool hooked_ = false;
};

class UIHomeSongUpload : public eng::Component {
public:
    void OnButtonUploadSong();
};

class UIHomeRateUs : public eng::Component {
public:
    void OnButtonRate();
};

class UIHomeMinigame : public eng::Component {
public:
    int m_index = 0;
    void OnButtonPlay();
};

struct HomeCards {
    // Registers the card templates of the feed (by ScrollHomeController::CardTemplate).
    static void RegisterTemplates();
};

}  // namespace Velmoor::Tambrel
