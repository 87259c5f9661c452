/*
 * Builds the achievements screen in code and runs its three tabs, each a scrolling list of rows.
 * Opening the screen initializes every tab's list: the first call creates rows from
 * AchievementHelper's data, later calls only refresh them. A row stands for one achievement or for
 * a whole chain, and RefreshView picks the chain member to show. The claim button either claims an
 * unlocked achievement or, while it is locked, starts the action that can earn it or explains with
 * a popup. Rows read their achievement's state again at each refresh, so a change appears only
 * after RefreshView has run.
 */
#include "progression/UIAchievementController.h"

#include <algorithm>
#include <map>

#include "core/GameConfig.h"
#include "core/LoadingScreen.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "platform/host/Host.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuild.h"
#include "services/AdsController.h"
#include "services/FacebookController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;
using Achievement::AchievementType;

namespace {

// Read by the same tab number as kTabTypes, so the two arrays must keep the same order and length.
const char* const kTabTerms[] = {"ACH_TAB_DAILY", "ACH_TAB_ONCE", "ACH_TAB_OTHER"};
const AchievementType kTabTypes[] = {AchievementType::RepeatDaily, AchievementType::Once,
                                     AchievementType::RepeatCustom};

// Creates row number index under content and returns its item with the widgets linked but no
// achievement set. The caller gives it Data or a chain and then calls RefreshView, since titles,
// reward and progress are still blank.
UIAchievementItem* BuildRow(eng::RectTransform* content, int index) {
    eng::GameObject* row = Node(content->gameObject(), "Row" + std::to_string(index));
    auto* rt = row->GetComponent<eng::RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {1000, UIAchievementListItem::ROW_HEIGHT - 24};
    // Rows hang from the top edge of the content. Being 24 lower than ROW_HEIGHT and shifted down
    // by 12, each leaves 12 free above and below; row 2 starts at 2 * ROW_HEIGHT + 12 from the
    // top.
    rt->SetAnchoredPosition({0, -UIAchievementListItem::ROW_HEIGHT * static_cast<float>(index) - 12});
    auto* item = row->AddComponent<UIAchievementItem>();
    row->AddComponent<AchievementDisplayItem>();
    eng::Image* panel = AddImage(row, "Panel", "rounded", Palette::Panel);
    panel->rectTransform()->Stretch();
    eng::GameObject* p = panel->gameObject();

    eng::Image* disc = AddImage(p, "IconBack", "circle", Palette::PanelLight);
    disc->raycastTarget = false;
    disc->rectTransform()->Place({0, 0.5f}, {150, 150}, {24, 0});
    item->iconAchievement = AddImage(disc->gameObject(), "Icon", "icon_trophy", Palette::Accent);
    item->iconAchievement->raycastTarget = false;
    item->iconAchievement->rectTransform()->Place({0.5f, 0.5f}, {96, 96});
    item->iconLock = AddImage(disc->gameObject(), "Lock", "icon_lock", Palette::TextMuted);
    item->iconLock->raycastTarget = false;
    item->iconLock->rectTransform()->Place({1, 0}, {52, 52}, {-8, 8});

    // The row is four columns side by side: the icon, the texts with the progress bar, then the reward
    // over the claim button on the right. Titles and descriptions shrink to keep to their column.
    item->txtTitle = AddText(p, "TextTitle", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtTitle->fontStyle = eng::FontStyle::Bold;
    // The text column runs from 196 to 746. The claim button starts at 1000 - 20 - 210 = 770, so a
    // wider column would run into it.
    item->txtTitle->rectTransform()->Place({0, 1}, {550, 64}, {196, -22});
    item->txtTitle->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    item->txtTitle->resizeTextForBestFit = true;
    item->txtTitle->resizeTextMinSize = 26;
    item->txtTitle->resizeTextMaxSize = 44;
    item->txtDescription = AddText(p, "TextDescription", "", 32, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    item->txtDescription->rectTransform()->Place({0, 1}, {550, 56}, {196, -92});
    item->txtDescription->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    item->txtDescription->resizeTextForBestFit = true;
    item->txtDescription->resizeTextMinSize = 20;
    item->txtDescription->resizeTextMaxSize = 32;

    eng::Slider* slider = AddProgressBar(p, "SliderPercent");
    // The bar ends at 196 + 400 = 596 and its text takes 612 to 752, still left of the claim
    // button.
    slider->GetComponent<eng::RectTransform>()->Place({0, 0}, {400, 30}, {196, 40});
    item->sliPercent = slider;
    item->txtPercent = AddText(p, "TextPercent", "", 30, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtPercent->rectTransform()->Place({0, 0}, {140, 44}, {612, 33});

    item->iconReward = AddImage(p, "IconReward", "icon_diamond", Palette::Text);
    item->iconReward->raycastTarget = false;
    // The icon ends 130 from the right edge, exactly where the 110 wide reward text begins (20 +
    // 110).
    item->iconReward->rectTransform()->Place({1, 1}, {52, 52}, {-130, -26});
    item->txtReward = AddText(p, "TextReward", "", 40, Palette::Accent, eng::TextAnchor::MiddleLeft);
    item->txtReward->fontStyle = eng::FontStyle::Bold;
    item->txtReward->rectTransform()->Place({1, 1}, {110, 56}, {-20, -24});

    eng::Button* claim = AddButton(p, "ButtonClaim", ScriptLocalization::Get("ACH_CLAIM"), {210, 96});
    claim->GetComponent<eng::RectTransform>()->Place({1, 0}, {210, 96}, {-20, 24});
    claim->onClick.AddListener(eng::Callback<>::Of(item, &UIAchievementItem::OnClaimedButton));
    item->btnClaimed = claim;
    // RefreshView reads these by position: entry 0 is the default colour, entry 1 the one for a
    // reward ready to claim.
    item->spriButtonClamied = {Palette::PanelLight, Palette::Accent};

    // A marker at the reward icon's corner; its world position is what OnClaimedButton passes
    // along with the claim.
    eng::GameObject* from = Node(p, "DiamondPos");
    from->GetComponent<eng::RectTransform>()->Place({1, 1}, {10, 10}, {-130, -26});
    item->diamondPos = from;
    return item;
}

}  // namespace

// ---- the tab

eng::GameObject* UIAchievementController::Build(eng::GameObject* parent) {
    // Returns the finished screen already active. The caller needs to do no more than place it
    // under a parent.
    eng::GameObject* root = Node(parent, "UIAchievement");
    root->GetComponent<eng::RectTransform>()->Stretch();
    root->SetActive(false);  // the controller wakes up complete
    auto* controller = root->AddComponent<UIAchievementController>();
    controller->colorTabActive = Palette::Accent;
    controller->colorTabDisable = Palette::PanelLight;
    // Order matters to IconFor: the first entry is the fallback, and earlier entries win when a
    // name matches several.
    controller->achievemtIcons = {"icon_trophy", "icon_star", "icon_crown", "icon_gift", "icon_video", "icon_note",
                                  "icon_notes", "icon_user", "icon_heart", "icon_lock", "icon_play"};

    eng::GameObject* bar = Node(root, "Tabs");
    bar->GetComponent<eng::RectTransform>()->Place({0.5f, 1}, {1020, 110}, {0, -70});
    for (int i = 0; i < 3; ++i) {
        eng::Button* tab = AddButton(bar, "ButtonTab" + std::to_string(i), ScriptLocalization::Get(kTabTerms[i]),
                                     {330, 100}, Palette::PanelLight);
        // Gives x = -340, 0, 340. Tabs 330 wide then stand 10 apart and span 1010 of the bar's
        // 1020.
        tab->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {330, 100}, {-340.0f + 340.0f * i, 0});
        tab->onClick.AddListener([controller, i] { controller->OnButtonChangeTabView(i); });
        // Pushed in tab order, as are the views below: ChangeTabView uses one index for both
        // vectors.
        controller->imgTab.push_back(tab->GetComponent<eng::Image>());

        eng::GameObject* view = Node(root, "Tab" + std::to_string(i));
        view->GetComponent<eng::RectTransform>()->Stretch(0, 0, 0, 150);
        // A fully transparent image over the whole view, so that a drag starting between rows
        // still has a target to scroll the list. The mask added next clips rows that leave the
        // view.
        eng::Image* catcher = view->AddComponent<eng::Image>();
        catcher->color = {0, 0, 0, 0};
        view->AddComponent<eng::RectMask2D>();
        eng::GameObject* content = Node(view, "Content");
        auto* crt = content->GetComponent<eng::RectTransform>();
        // Full width, fixed to the top edge, so the content grows downwards. Its height stays 0
        // until the list's Initialize knows the number of rows.
        crt->SetAnchors({0, 1}, {1, 1});
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 0};
        crt->SetAnchoredPosition({0, 0});
        auto* scroll = view->AddComponent<eng::ScrollRect>();
        scroll->content = crt;
        auto* list = view->AddComponent<UIAchievementListItem>();
        list->achievementType = kTabTypes[i];
        list->content = crt;
        controller->tabView.push_back(list);
        view->SetActive(i == 0);
    }
    // Only now, since OnEnable walks imgTab and tabView and would find them empty any earlier.
    root->SetActive(true);
    return root;
}

void UIAchievementController::Awake() { s_instance = this; }

void UIAchievementController::OnDestroy() {
    // Clears the shared reference only while it still points here, so that a newer controller
    // keeps its own.
    if (s_instance.Get() == this) s_instance.Reset();
}

void UIAchievementController::OnEnable() {
    // Must come before the lists are initialized: they ask the helper for their achievements, and
    // they build their rows only once.
    AchievementHelper::Instance()->EnsureInitialized();
    for (size_t i = 0; i < imgTab.size(); ++i)
        if (auto* img = imgTab[i].Get()) img->color = static_cast<int>(i) == currentIndex ? colorTabActive : colorTabDisable;
    // Hidden tabs are included, so their rows exist before the tab is first opened.
    for (auto& list : tabView)
        if (auto* l = list.Get()) l->Initialize();
}

// Switches tabs in three steps: hide the old view, show and refresh the new one, then record the
// index. A press on the open tab plays the sound and changes nothing else.
void UIAchievementController::ChangeTabView(int index, bool muteSound) {
    if (!muteSound) SoundManager::Instance()->PlayButtonSound();
    if (index == currentIndex || index < 0 || index >= static_cast<int>(tabView.size())) return;
    if (auto* old = tabView[currentIndex].Get()) old->gameObject()->SetActive(false);
    if (currentIndex < static_cast<int>(imgTab.size()))
        if (auto* img = imgTab[currentIndex].Get()) img->color = colorTabDisable;
    if (auto* next = tabView[index].Get()) {
        next->gameObject()->SetActive(true);
        // Normally the rows exist by now, so this refreshes them with whatever changed while the
        // tab was hidden.
        next->Initialize();
    }
    if (index < static_cast<int>(imgTab.size()))
        if (auto* img = imgTab[index].Get()) img->color = colorTabActive;
    // Set last, because the lines above still need the old index to find what to switch off.
    currentIndex = index;
}

// Finds a sprite by part of its name: "crown" gives "icon_crown". "note" fits both "icon_note" and
// "icon_notes" and gets the first. An empty or unknown name gives the first icon, and an empty
// icon list gives an empty string.
std::string UIAchievementController::IconFor(const std::string& icon) const {
    if (achievemtIcons.empty()) return "";
    if (!icon.empty())
        for (const auto& name : achievemtIcons)
            if (name.find(icon) != std::string::npos) return name;
    return achievemtIcons.front();
}

// ---- one tab's list

void UIAchievementListItem::Initialize() {
    // Rows are built once; a second build would add duplicates beneath the first ones.
    if (isInitialized) {
        RefreshView();
        return;
    }
    isInitialized = true;
    listItemData = AchievementHelper::Instance()->GetListAchievements(achievementType);
    // Chains leave the list and become one row each, their members from the last to the first.
    std::map<std::string, std::vector<AchievementHelper::Model>> groups;
    // Chain rows are ordered by this position. For the list A, x1, B, x2, y1, with chains x and y,
    // the positions are x = 3 and y = 4, and the rows come out as A, B, x, y.
    std::map<std::string, size_t> lastMember;  // position of the group's last member
    std::vector<AchievementHelper::Model> singles;
    // Counts down without letting the unsigned index pass below zero: the test is made before the
    // decrement, so an empty list skips the loop. Going backwards, the first member met of a chain
    // is its last one.
    for (size_t k = listItemData.size(); k-- > 0;) {
        const auto& a = listItemData[k];
        if (a->AchievementListID.empty()) continue;
        auto& group = groups[a->AchievementListID];
        if (group.empty()) lastMember[a->AchievementListID] = k;
        group.push_back(a);
    }
    for (const auto& a : listItemData)
        if (a->AchievementListID.empty()) singles.push_back(a);
    listItemData = singles;
    std::vector<std::pair<size_t, std::string>> order;
    for (const auto& [id, pos] : lastMember) order.emplace_back(pos, id);
    // The map gave the chains by id; sorting the pairs by position puts them back in the order of
    // the list.
    std::sort(order.begin(), order.end());

    int rows = 0;
    for (const auto& a : singles) {
        UIAchievementItem* item = BuildRow(content.Get(), rows++);
        item->Data = a;
        item->RefreshView();
        currentItemList.push_back(item);
    }
    for (const auto& [pos, id] : order) {
        UIAchievementItem* item = BuildRow(content.Get(), rows++);
        // Must precede RefreshView, which chooses the row's Data from the chain; without either,
        // the row would stay blank.
        item->SetupListAchievement(groups[id]);
        item->RefreshView();
        currentItemList.push_back(item);
    }
    // One ROW_HEIGHT for each row, chains counting as one. This height is what the scroll view can
    // move over.
    if (auto* c = content.Get()) c->sizeDelta = {0, ROW_HEIGHT * static_cast<float>(rows)};
}

void UIAchievementListItem::RefreshView() {
    for (auto& row : currentItemList)
        if (auto* r = row.Get()) r->RefreshView();
}

// ---- one row

void UIAchievementItem::SetupListAchievement(std::vector<AchievementHelper::Model> list) {
    listAchievements = std::move(list);
}

// Can be called at any time and as often as needed: it chooses the achievement again, sets the
// default look and then adjusts it to the unlocked and claimed flags.
void UIAchievementItem::RefreshView() {
    if (!listAchievements.empty()) {
        // The chain is held last to first; the row shows the first member not yet claimed.
        Data = nullptr;
        // Walking backwards goes from the chain's first member to its last. With x1 claimed and x2
        // not, the list is {x2, x1}: x1 is passed over and x2 shown.
        for (auto it = listAchievements.rbegin(); it != listAchievements.rend(); ++it)
            if (!(*it)->isClaimed) {
                Data = *it;
                break;
            }
        if (!Data) Data = listAchievements.back();
    }
    // A row given neither an achievement nor a chain is left as it was built.
    if (!Data) return;
    AchievementHelper* helper = AchievementHelper::Instance();
    if (auto* controller = UIAchievementController::Instance())
        if (auto* icon = iconAchievement.Get()) icon->SetSprite(controller->IconFor(Data->icon));
    if (auto* t = txtTitle.Get()) t->text = ScriptLocalization::Get(Data->title);
    if (auto* t = txtDescription.Get()) t->text = ScriptLocalization::Get(Data->description);
    // Only the first reward is shown, even if the achievement has several; with none the text is
    // empty and the icon hidden.
    if (auto* t = txtReward.Get()) t->text = Data->listReward.empty() ? "" : std::to_string(Data->listReward.front().value);
    if (auto* icon = iconReward.Get()) {
        // Any reward type containing "life" gets the heart; all others get the diamond.
        bool life = !Data->listReward.empty() && Data->listReward.front().type.find("life") != std::string::npos;
        icon->SetSprite(life ? "icon_heart" : "icon_diamond");
        icon->color = life ? eng::ui::Palette::Negative : eng::ui::Palette::Text;
        icon->gameObject()->SetActive(!Data->listReward.empty());
    }
    if (auto* s = sliPercent.Get()) {
        // The bar takes 0 to 1, so progress beyond the goal, such as 1.5, shows as a full bar.
        s->SetValue(std::clamp(helper->GetAchievementProgress(Data->ID), 0.f, 1.f), false);
        s->gameObject()->SetActive(true);
    }
    if (auto* t = txtPercent.Get()) {
        t->text = helper->GetAchievementProgressString(Data->ID);
        t->gameObject()->SetActive(true);
    }
    // Button, bar and texts are switched on again at each refresh, because a chain row may move
    // from a claimed member, which hides them, to one that still needs them.
    auto* button = btnClaimed.Get();
    if (button) {
        button->gameObject()->SetActive(true);
        if (auto* img = button->GetComponent<eng::Image>()) img->color = spriButtonClamied[0];
    }
    if (auto* lock = iconLock.Get()) lock->gameObject()->SetActive(true);
    // Claimed already: nothing is left to do or count, so the button, the bar, its text and the
    // lock all go.
    if (Data->isUnlocked && Data->isClaimed) {
        if (button) button->gameObject()->SetActive(false);
        if (auto* s = sliPercent.Get()) s->gameObject()->SetActive(false);
        if (auto* t = txtPercent.Get()) t->gameObject()->SetActive(false);
        if (auto* lock = iconLock.Get()) lock->gameObject()->SetActive(false);
    } else if (Data->isUnlocked && button) {
        if (auto* img = button->GetComponent<eng::Image>()) img->color = spriButtonClamied[1];
    }
}

// Acts on the achievement the row shows at the moment. In a chain that is the member chosen by the
// last RefreshView.
void UIAchievementItem::OnClaimedButton() {
    SoundManager::Instance()->PlayButtonSound();
    if (!Data) return;
    AchievementHelper* helper = AchievementHelper::Instance();
    if (Data->isUnlocked) {
        if (Data->isClaimed) return;
        // Without a marker the claim still goes through, with the zero position.
        eng::Vec3 from = diamondPos ? diamondPos->WorldPosition() : eng::Vec3{};
        helper->ClaimAchievement(Data, from);
        // Chooses the chain's member again, so the row can move on once the helper has marked this
        // one as claimed.
        RefreshView();
        return;
    }
    // The video ends later, when the row may be gone. The callback therefore holds a Ref and tests
    // it: the diamond is added in either case, and only the refresh needs the row.
    eng::Ref<UIAchievementItem> self(this);
    if (Data->ID == "watchAds") {
        AdsController::Instance()->ViewRewardedVideo(
            [self] {
                ProfileManager::Instance()->AddDiamond(1);
                if (auto* row = self.Get()) row->RefreshView();
            },
            [] {});
    } else if (Data->ID == "facebook") {
        LoadingScreen::Instance()->OnLoadingScreen(true);
        FacebookController::Instance()->SignIn();
    } else if (Data->ID == "fanpage") {
        eng::Host::OpenURL(GameConfig::URL_FANPGE);
        // Opening the page brings no answer back, so the step is logged right after the call and
        // the row refreshed to show it.
        helper->LogAchievement(AchievementHelper::LIKE_FANPAGE, 1, false);
        RefreshView();
    } else if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
        // Any other locked achievement has no action of its own, so the player only gets a notice;
        // without a popup manager the press does nothing beyond the sound.
        popups->CreateNotificationPopUp(ScriptLocalization::Get("ACHIEVEMENT"),
                                        ScriptLocalization::Get("NOTI_ACHIEVEMENT"));
    }
}

}  // namespace Velmoor::Tambrel
