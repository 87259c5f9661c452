/*
 * Turns the levels just reached into coins, diamonds and a list of unlocked songs, and holds the
 * popup open until that reward is taken. SetUp computes the amounts and fills the views;
 * OnReceiveButton reveals the amounts on the profile and sets isTakeReward, the flag ClosePopUp
 * requires. From there the popup closes or swaps its normal panel for the doubled offer, whose
 * video callback adds the same amounts again. If the popup is destroyed with the reward untaken,
 * OnDestroy does the revealing instead. Reveal calls show what was already paid, while Add calls
 * pay something new.
 */
#include "home/UIPopUpLevelUp.h"

#include "core/GameManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "home/LevelUpReward.h"
#include "home/PopUpLook.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongListItem.h"
#include "services/AdsController.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UIPopUpLevelUp::Start() {
    UIPopUp::Start();
    SetUp();
    GameManager::Instance()->AddButtonBackAction(this, &UIPopUpLevelUp::OnBackKey, "OnBackKey");
}

// Acts only while the popup is visible and the reward untaken, so once the doubled offer is up
// this handler ignores the key.
void UIPopUpLevelUp::OnBackKey() {
    if (gameObject() && gameObject()->activeInHierarchy() && !isTakeReward) OnReceiveButton();
}

void UIPopUpLevelUp::SetUp() {
    // SetUp is public and also runs from Start; without the flag a second call would instantiate
    // the song rows twice. The flag is set before the empty check, so a call that found no levels
    // counts as the one set-up too.
    if (isSetUp_) return;
    isSetUp_ = true;
    if (auto* o = objNormal.Get()) o->SetActive(true);
    if (auto* o = objDoubleReward.Get()) o->SetActive(false);
    const std::vector<int>& levels = GameManager::Instance()->ListLevelUp();
    // With no levels the amounts stay 0 and hasReward_ stays false, so OnDestroy has nothing to
    // reveal. The popup still needs its take button or the back key before it can close.
    if (levels.empty()) return;
    SoundManager::Instance()->PlaySound(SoundManager::LEVEL_UP);

    LevelUpReward reward = LevelUpReward::Of(levels);
    diamondAdded = reward.diamond;
    coinAdded = reward.coin;
    hasReward_ = true;
    // The normal and the doubled panel have their own texts. Filling both here means the doubled
    // panel needs no update when it appears later.
    for (auto* t : {txtCoin.Get(), txtCoin2.Get()})
        if (t) t->text = std::to_string(coinAdded);
    for (auto* t : {txtDiamond.Get(), txtDiamond2.Get()})
        if (t) t->text = std::to_string(diamondAdded);

    eng::GameObject* parent = listSongRewardParent.Get();
    if (!parent || uiSongListItem.empty()) return;
    // The row counter runs on across levels while i restarts in each one. Two levels with 2 and 3
    // songs give rows 0 to 4, but the items receive the indices 0, 1, 0, 1, 2.
    int row = 0;
    for (const auto& level : reward.songs) {
        for (size_t i = 0; i < level.songs.size(); ++i) {
            eng::GameObject* go = eng::Templates::Instantiate(uiSongListItem, parent);
            if (!go) return;
            go->SetActive(true);
            if (auto* rt = eng::RectTransform::Of(go)) {
                // Anchors and pivot sit at the top centre, so a negative y moves a row down: row 2
                // starts two row heights below the top edge.
                rt->SetAnchors({0.5f, 1}, {0.5f, 1});
                rt->pivot = {0.5f, 1};
                rt->SetAnchoredPosition({0, -UISongListItem::ROW_HEIGHT * static_cast<float>(row)});
            }
            if (auto* item = go->GetComponent<UISongListItem>()) item->SetUp(level.songs[i], static_cast<int>(i), false);
            ++row;
        }
    }
    // The content must be as tall as its rows for the list to scroll. Five songs make five row
    // heights in a window of three, which leaves two to scroll. The width stays 0 because the
    // anchors already stretch it over the parent.
    if (auto* rt = eng::RectTransform::Of(parent)) rt->sizeDelta = {0, UISongListItem::ROW_HEIGHT * static_cast<float>(row)};
}

void UIPopUpLevelUp::OnReceiveButton() {
    // The take button and the back key both lead here; the reward is paid once.
    if (isTakeReward) return;
    SoundManager::Instance()->PlayButtonSound();
    auto* profile = ProfileManager::Instance();
    // Paid when the level was reached; taking it counts it up on the bar.
    profile->RevealDiamond(diamondAdded);
    profile->RevealCoin(coinAdded);
    // Has to be set before the ClosePopUp call below, which returns without closing while it is
    // false.
    isTakeReward = true;
    if (auto* o = objNormal.Get()) o->SetActive(false);
    // At level 4 the popup closes here; at level 5 it stays for the doubled offer, provided a
    // rewarded video is available.
    if (profile->Level() < DOUBLE_REWARD_MIN_LEVEL || !AdsController::HasVideoRewawrded()) {
        ClosePopUp(true, false);
        return;
    }
    if (auto* panel = objDoubleReward.Get()) {
        // The panel is scaled to zero before it is activated, so it can't show at full size before
        // the tween starts.
        panel->localScale = {0, 0, 0};
        panel->SetActive(true);
        // The tween runs for half a second and looks the panel up through the reference at every
        // step, so a panel destroyed meanwhile is skipped.
        eng::Ref<eng::GameObject> ref = panel;
        eng::Tweens::Vector(panel, {0, 0, 0}, {1, 1, 1}, 0.5f, [ref](eng::Vec3 s) {
            if (auto* p = ref.Get()) p->localScale = s;
        });
    }
}

void UIPopUpLevelUp::OnReceiveDouble() {
    // The doubled offer is open only after the normal reward was taken, and only until it has been
    // paid.
    if (!isTakeReward || isTakeDouble_) return;
    // The video may outlast the popup, so the callback holds a reference instead of this and does
    // nothing once the popup is gone.
    eng::Ref<UIPopUpLevelUp> self = this;
    AdsController::Instance()->ViewRewardedVideo(
        [self] {
            UIPopUpLevelUp* popup = self.Get();
            // The flag is set here and not at the click, so two clicks could start two requests.
            // Testing it again lets just the first callback pay.
            if (!popup || popup->isTakeDouble_) return;
            popup->isTakeDouble_ = true;
            SoundManager::Instance()->PlayButtonSound();
            auto* profile = ProfileManager::Instance();
            // Add, unlike Reveal, is a new payment: a reward of 10 diamonds comes to 20 in total.
            profile->AddDiamond(popup->diamondAdded);
            profile->AddCoin(popup->coinAdded);
            popup->ClosePopUp(true, false);
        },
        nullptr, true);
}

void UIPopUpLevelUp::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // Guards every route that closes through this method, the close button's included, and leaves
    // the popup untouched until the reward is taken.
    if (!isTakeReward) return;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

void UIPopUpLevelUp::OnDestroy() {
    // Leaving the scene with the reward still offered: it was paid when the level was reached,
    // so it is only shown.
    if (hasReward_ && !isTakeReward && ProfileManager::HasInstance()) {
        // Marks the reward as taken so that it can't be revealed a second time.
        isTakeReward = true;
        ProfileManager::Instance()->RevealDiamond(diamondAdded);
        ProfileManager::Instance()->RevealCoin(coinAdded);
    }
}

void UIPopUpLevelUp::RegisterTemplate() {
    // The row template is registered before the early return, because SetUp instantiates it by
    // name for its list.
    UISongListItem::RegisterTemplate();
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_LevelUp");
        auto* popup = root->AddComponent<UIPopUpLevelUp>();
        popup->uiSongListItem = UISongListItem::TEMPLATE;
        eng::Image* panel = PopUpLook::Panel(root, {1000, 1400}, ScriptLocalization::Get("LEVEL_UP"));
        eng::GameObject* p = panel->gameObject();
        popup->btnClosePopUp = PopUpLook::CloseButton(p);

        // Three rows show; more scroll inside the list and never reach the reward below.
        eng::GameObject* songs = Node(p, "ListSongReward");
        eng::RectTransform::Of(songs)->Place({0.5f, 1}, {960, 3 * UISongListItem::ROW_HEIGHT}, {0, -200});
        // A fully transparent image gives the list area a surface that drags can hit, also where
        // no row lies.
        eng::Image* catcher = songs->AddComponent<eng::Image>();
        catcher->color = {0, 0, 0, 0};
        songs->AddComponent<eng::RectMask2D>();
        eng::GameObject* content = Node(songs, "Content");
        auto* crt = eng::RectTransform::Of(content);
        // The content hangs from the top edge and spans the full width; its height stays 0 until
        // SetUp knows the number of rows.
        crt->SetAnchors({0, 1}, {1, 1});
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 0};
        crt->SetAnchoredPosition({0, 0});
        auto* scroll = songs->AddComponent<eng::ScrollRect>();
        scroll->content = crt;
        scroll->movementType = eng::ScrollRect::MovementType::Clamped;
        popup->listSongRewardParent = content;

        // Builds one reward panel and hands its two texts back through the reference parameters.
        // Both panels take the same place, so just one of them may be active at a time.
        auto rewardPanel = [&](const std::string& name, eng::Ref<eng::Text>& coin, eng::Ref<eng::Text>& diamond) {
            eng::GameObject* o = Node(p, name);
            eng::RectTransform::Of(o)->Place({0.5f, 0}, {960, 460}, {0, 40});
            coin = PopUpLook::AmountRow(o, "Coin", "icon_coin", {-220, 120});
            diamond = PopUpLook::AmountRow(o, "Diamond", "icon_diamond", {220, 120}, Palette::Positive);
            return o;
        };
        eng::GameObject* normal = rewardPanel("Normal", popup->txtCoin, popup->txtDiamond);
        eng::Button* take = AddButton(normal, "ButtonReceive", ScriptLocalization::Get("TAKE"), {520, 140});
        eng::RectTransform::Of(take->gameObject())->Place({0.5f, 0}, {520, 140}, {0, 40});
        take->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpLevelUp::OnReceiveButton));
        popup->objNormal = normal;

        eng::GameObject* twice = rewardPanel("DoubleReward", popup->txtCoin2, popup->txtDiamond2);
        eng::Button* watch = AddButton(twice, "ButtonReceiveDouble", ScriptLocalization::Get("WATCH_VIDEO_X2"), {620, 140},
                                       Palette::Positive);
        eng::RectTransform::Of(watch->gameObject())->Place({0.5f, 0}, {620, 140}, {0, 40});
        AddImage(watch->gameObject(), "Icon", "icon_video", Palette::Text)->rectTransform()->Place({0, 0.5f}, {64, 64}, {30, 0});
        watch->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpLevelUp::OnReceiveDouble));
        twice->SetActive(false);
        popup->objDoubleReward = twice;
        return root;
    });
}

}  // namespace Velmoor::Tambrel
