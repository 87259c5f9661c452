#pragma once
// The bar at the top of the home and result scenes: picture, level with its experience fill,
// lives with the refill countdown, coins, diamonds and the achievement badge. It opens the
// resource boards, slides the profile and settings panels in, and takes the rewards that fly into
// it: the amount of a fly-in reaches the profile when its icon arrives, or at once when the bar
// goes away first.
#include <map>
#include <string>
#include <vector>

#include "core/EventID.h"
#include "core/ProfileManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "platform/engine/Tween.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIUserDisplay : public eng::Component, public CurrencyDisplay {
public:
    // Board indices.
    static constexpr int BOARD_LIFE = 1;
    static constexpr int BOARD_COIN = 2;
    static constexpr int BOARD_DIAMOND = 3;
    static constexpr int BOARD_LEVEL = 4;

    // Resting and hidden x of the two side panels.
    static constexpr float PROFILE_SHOWN_X = -135;
    static constexpr float PROFILE_HIDDEN_X = -1000;
    static constexpr float SETTING_SHOWN_X = 135;
    static constexpr float SETTING_HIDDEN_X = 1000;

    // The bar created last, or none.
    static UIUserDisplay* Instance() { return s_instance.Get(); }

    // Scene objects.
    eng::Ref<eng::GameObject> levelObj, coinObj, diamondObj;
    eng::Ref<eng::GameObject> imgAvatar;
    eng::Ref<eng::Text> txtLevel;
    eng::Ref<eng::Image> m_imgExp;
    eng::Ref<eng::Text> txtLife, txtTimeCoundDown, txtCoin, txtDiamond;
    eng::Ref<eng::GameObject> effectExpAdded, effectCoinAdded, effectDiamondAdded;
    // Board templates (registered paths) by index, and the boards opened from them.
    std::map<int, std::string> boardPrefabs;
    std::map<int, eng::Ref<eng::GameObject>> boardPopUp;
    std::string uiLevelUpPopUp;
    eng::Ref<eng::GameObject> profile, objSetting;
    eng::Ref<eng::GameObject> imgBlack;
    eng::Ref<eng::GameObject> objNotifyAchievement;

    float updateTime = 1;
    float timeCount = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void ShowPopUp(int index);
    void PopUpCantBoughtSong(int index) { ShowPopUp(index); }

    // Each credits the award at once (stored and saved) and flies it to the bar, which shows it
    // when it lands.
    void AnimationExpAdd(int expAdd, eng::Vec3 startPos);
    void AnimationCoinAdd(int coinAdd, eng::Vec3 startPos);
    void AnimationDiamondAdd(int diamondAdd, eng::Vec3 startPos);

    enum class Reward { Exp, Coin, Diamond };
    // An award already stored: with `shownLater` its coins and diamonds (and a level-up's) stay
    // off the bar until Reveal or its flight shows them.
    struct Award {
        Reward kind = Reward::Coin;
        int amount = 0;
        bool shownLater = false;
        std::vector<int> levels;  // levels an experience award reached
    };
    static Award Credit(Reward kind, int amount, bool shownLater);
    // Flies an award credited before to the bar.
    void FlyIn(Award award, eng::Vec3 startPos);
    // Shows on the bar what an award held back (no flight, no popup).
    static void Reveal(const Award& award);

    void ShowCoin(int value) override;
    void ShowDiamond(int value) override;

    void OnButtonProfile();
    void OnButtonSetting();
    void OffBoard();
    void OffBoardProfile();
    void OffBoardSetting();

    // Event handlers.
    void OnLifeChanged(const EventParam&);
    void OnLevelChanged(const EventParam&);
    void OnExpChanged(const EventParam&);
    void OnCoinChanged(const EventParam&);
    void OnDiamondChanged(const EventParam&);
    void OnAchievementTaked(const EventParam&);

    // The countdown text for a number of seconds: "01 : 15".
    static std::string CountdownText(int seconds);
    // The experience fill for the profile's level and experience.
    static float ExpFill();
    // Amounts flying now, not yet given to the profile.
    int PendingFlights() const { return static_cast<int>(flights_.size()); }
    // The levels of the last award wait for their popup.
    bool IsLevelUpWaiting() const { return levelUpWaiting_; }

private:
    struct Flight {
        int id = 0;
        Award award;
        eng::TweenHandle tween;
    };

    void Arrive(int id);
    void Landed(const Award& award);
    eng::Task WaitToShowLevelUp();
    void ShowProfileInfo();
    // The social profile picture when there is one, else the generic glyph under it.
    void ShowAvatar();
    void ShowLevel();
    void ShowLife();
    void CheckBadge();
    void ShowPanel(eng::GameObject* panel, float shownX, void (UIUserDisplay::*close)(), const char* closeName);
    void ClosePanel(eng::GameObject* panel, float hiddenX, void (UIUserDisplay::*close)());
    static bool Shown(const eng::Ref<eng::GameObject>& panel);

    static inline eng::Ref<UIUserDisplay> s_instance;
    std::vector<Flight> flights_;
    int nextFlight_ = 1;
    // The picture shown now; the sign-in, the picture's download and the sign-out change it.
    std::shared_ptr<const void> shownAvatar_;
    bool levelUpWaiting_ = false;
};

}  // namespace Velmoor::Tambrel
