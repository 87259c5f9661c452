#pragma once
// The wheel of fortune: coins, diamonds and lives on its sectors; each day a number of spins, the
// first free, every later one after a video and followed by a four-hour rest.
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Math.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

enum class WheelFortuneItemType { Coin = 0, Diamond = 1, Life = 2 };

class UIWheelFortuneItem : public eng::Component {
public:
    WheelFortuneItemType itemType = WheelFortuneItemType::Coin;
    int value = 0;
};

// The rest after a video spin, shared by the popup and the home card.
struct WheelRest {
    static constexpr float REST_SECONDS = 14400;
    // Seconds of rest left now; 0 or less when the wheel is ready.
    static float SecondsRemaining();
    // "01:02:05" for 3725 s.
    static std::string ConvertSecondToTime(int seconds);
};

class WheelOfFortuneManager : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_WheelFortune";
    static void RegisterTemplate();
    static WheelOfFortuneManager* Instance() { return s_instance.Get(); }

    // Spins left today: worked out once per run from the day's stored count.
    static int AvailableAdsSpin();
    static void ResetForTests() { m_avaiableAdsSpin = -1; }
    static int DailyMax();

    eng::Ref<eng::GameObject> circle, m_arrowObj, coinParticle;
    eng::Ref<eng::Text> txtQuality, txtTimeRemaining;
    eng::Ref<eng::Image> imgCoin, imgDiamond, imgLife;
    eng::Ref<eng::GameObject> lightEffect1, lightEffect2;
    eng::Ref<eng::Button> btnFree, btnViewAds;
    eng::Color sprBtnAds[2];

    std::vector<eng::Ref<UIWheelFortuneItem>> listItemReward;
    std::vector<float> sectorsAngles;
    int targetItem = 0;
    bool isFree = false;
    bool isStarted = false;
    float startAngle = 0, finalAngle = 0;
    float currentLerpRotationTime = 0;
    float m_angelCheck = 0;
    eng::Vec3 m_MoveVelocity{};
    bool isShowItemRewarded = false;
    float countTimeShowItem = 0;
    bool isCountdown = false;
    float secondsRemaining = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void SetUp();
    void ChangeButtonViewAds();
    void SetupCountdown();
    void DisplayCountdown();
    void OnButtonTurnWheel();
    void ViewAdsWheelOfFortune(std::function<void()> onSuccess, std::function<void()> onFailure, bool viewFree);
    void OnTurnWheel();
    void RewardItem();
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    // The wheel's angle for a spin time: smootherstep from the start to the final angle over 4 s.
    static float SpinAngle(float start, float final, float time);

private:
    static void NoVideoNotice();
    static inline int m_avaiableAdsSpin = -1;
    static inline eng::Ref<WheelOfFortuneManager> s_instance;
    eng::Image* shownPrize_ = nullptr;
};

}  // namespace Velmoor::Tambrel
