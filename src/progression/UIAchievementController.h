#pragma once
// The achievement tab of the home screen: tabs of rows (daily quests, one-time achievements,
// milestones), each row with its icon, texts, reward, progress bar and claim button.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Geometry.h"
#include "progression/AchievementHelper.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
class RectTransform;
}  // namespace eng

namespace Velmoor::Tambrel {

class UIAchievementItem;

// A component without behaviour: marks the display parts of a row.
class AchievementDisplayItem : public eng::Component {};

class UIAchievementListItem : public eng::Component {
public:
    Achievement::AchievementType achievementType = Achievement::AchievementType::RepeatDaily;
    eng::Ref<eng::RectTransform> content;
    std::vector<AchievementHelper::Model> listItemData;
    std::vector<eng::Ref<UIAchievementItem>> currentItemList;
    bool isInitialized = false;

    static constexpr float ROW_HEIGHT = 270;

    void Initialize();
    void RefreshView();
};

class UIAchievementItem : public eng::Component {
public:
    AchievementHelper::Model Data;
    // A grouped row: the chain from its last member to its first.
    std::vector<AchievementHelper::Model> listAchievements;
    eng::Ref<eng::GameObject> diamondPos;
    eng::Ref<eng::Image> iconAchievement, iconLock, iconReward;
    eng::Ref<eng::Text> txtTitle, txtDescription, txtReward, txtPercent;
    eng::Ref<eng::Slider> sliPercent;
    eng::Ref<eng::Button> btnClaimed;
    // The claim button's look: 0 not claimable, 1 claimable.
    std::array<eng::Color, 2> spriButtonClamied{};

    void RefreshView();
    void SetupListAchievement(std::vector<AchievementHelper::Model> list);
    void OnClaimedButton();
};

class UIAchievementController : public eng::Component {
public:
    static UIAchievementController* Instance() { return s_instance.Get(); }
    // Builds the tab inside `parent` (stretched over it) and gives its root.
    static eng::GameObject* Build(eng::GameObject* parent);

    std::vector<eng::Ref<UIAchievementListItem>> tabView;
    std::vector<eng::Ref<eng::Image>> imgTab;
    eng::Color colorTabActive, colorTabDisable;
    // Icon sprite names; a row takes the first that contains its icon, else the first.
    std::vector<std::string> achievemtIcons;
    int currentIndex = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void ChangeTabView(int index, bool muteSound);
    void OnButtonChangeTabView(int index) { ChangeTabView(index, false); }
    std::string IconFor(const std::string& icon) const;

private:
    static inline eng::Ref<UIAchievementController> s_instance;
};

}  // namespace Velmoor::Tambrel
