/*
 * Declares the daily reward popup and two kinds of row that go with it: day cells that carry their
 * amounts and a claim state, and exchange rows that pair a source item with a target item. The
 * popup keeps the parsed table rows beside the cells, together with flags for whether a gift can
 * be taken and whether it may close. An exchange row's Give reports through a success or a failure
 * callback, not through a return value.
 */
#pragma once
// The daily gift: a row of day cells read from the built-in table, today's gift to claim, and a
// few exchange offers under it.
#include <array>
#include <string>
#include <vector>

#include "home/UIMenuHomeController.h"
#include "platform/engine/Math.h"
#include "progression/CSVParser.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

enum class DailyRewardType { Claimed = 0, Claimable = 1, Unclaimable = 2 };

class UIDailyRewardItem : public eng::Component {
public:
    int diamondReward = 0, lifeReward = 0, coinReward = 0;
    eng::Ref<eng::Text> txtDay, txtAmount;
    eng::Ref<eng::Image> imgGift, imgGiftOpened, imgGiftLock, imgGiftTaked;
    DailyRewardType state = DailyRewardType::Unclaimable;

    void SetUp(DailyRewardType rewardType, int diamond, int life, int coin, const std::string& day);
    void UpdateView(bool isTake);
};

// The numbers are explicit and 2 is skipped, so an entry added after Life without a value would
// become 6.
enum class ExchangeEnum { None = 0, Ads = 1, Diamond = 3, Coin = 4, Life = 5 };

struct ExchangeItem {
    ExchangeEnum Type = ExchangeEnum::None;
    int Value = 0;
};

class UIExchangeItem : public eng::Component {
public:
    ExchangeItem sourceItem, targetItem;
    eng::Ref<eng::Button> btnTake;
    eng::Ref<eng::Text> txtSources, txtTarget;

    void Start() override;
    void DisplayInformation();
    void OnExchange();
    void Give(std::function<void()> success, std::function<void()> failure);
    void Take();
    static void Pay(const ExchangeItem& target);
};

class UIPopUpDailyReward : public UIPopUpDailyRewardBase {
public:
    static inline const std::string PATH_DATA = "Database/dailyreward";
    static inline const std::string TEMPLATE = UIMenuHomeController::DAILY_REWARD_TEMPLATE;
    static void RegisterTemplate();

    std::vector<CSVParser::Row> listData;
    std::vector<eng::Ref<UIDailyRewardItem>> items;
    eng::Ref<UIDailyRewardItem> currentItem;
    bool canTakeGift = false;
    bool canClose = true;
    // Symmetric about x = 0: the outer two sit 205 to either side, and the middle one is 370 - 225
    // = 145 further along y.
    static inline const std::array<eng::Vec3, 3> posRewardItem = {eng::Vec3{-205, 225, 0}, eng::Vec3{0, 370, 0},
                                                                  eng::Vec3{205, 225, 0}};

    eng::Ref<eng::GameObject> contentItem, giftTake, diamondObj, coinObj, lifeObj;
    std::array<eng::Ref<eng::GameObject>, 2> effectLight;
    eng::Ref<eng::Image> imgGiftNorma, imgGiftOpenned, imgMainGiftOpenned;
    eng::Ref<eng::Button> btnClaim;

    void Start() override;
    void Update() override;
    void UpdateView() override;
    void LoadData();
    void OnButtonClaim();
    // Default arguments follow the static type of the caller's pointer, so a call through a base
    // class uses the defaults that class declares.
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

private:
    void Collect();
    bool loaded_ = false;
    bool paid_ = false;
};

}  // namespace Velmoor::Tambrel
