/*
 * Runs four small popups for the player's coins, diamonds, lives and level, and builds their
 * object trees in code. Register hands one builder per board to the template store; a builder
 * makes the root, adds the popup component and fills its text references, which the view code
 * later writes to. The coin and diamond boards follow their change events between OnEnable and
 * OnDisable, the life board polls the profile in Update, and the level board is filled by
 * UpdateView alone. View code tests each reference before writing, so a board without some label
 * still works.
 */
#include "home/UIPopUpBoards.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/GameManager.h"
#include "core/LifeManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "home/PopUpLook.h"
#include "home/UIUserDisplay.h"
#include "platform/engine/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuild.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

// No mini-game is playable yet: a notice over the board says so, and closing it returns to the
// board, where the empty mini-game scene would leave the player with no way back.
void MiniGameButton::OnButtonMinigame() {
    // The click sounds even when there is no popup manager to show the notice.
    SoundManager::Instance()->PlayButtonSound();
    if (auto* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(ScriptLocalization::Get("MINI_GAMES"), ScriptLocalization::Get("MINI_GAMES_SOON"));
}

// ---- Coin board ----

void UIPopUpCoin::OnEnable() {
    // This override hides the base's OnEnable, so it has to be called here for the common popup
    // set-up to run.
    UIPopUp::OnEnable();
    EventDispatcher::Instance()->RegisterListener(EventID::CoinChanged, EventCallback::Of(this, &UIPopUpCoin::OnCoinChanged));
}

void UIPopUpCoin::OnDisable() {
    // At teardown the dispatcher may already be gone, and then there is nothing left to unregister
    // from. The callback is built from the same object and method as in OnEnable, which is how the
    // dispatcher can find the entry to remove.
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::CoinChanged, EventCallback::Of(this, &UIPopUpCoin::OnCoinChanged));
}

// While a count-up runs the board keeps what the count shows, and takes the new balance when the
// change event ends it.
void UIPopUpCoin::UpdateView() {
    if (auto* t = txtCoin.Get()) t->text = std::to_string(ProfileManager::Instance()->ShownCoin());
}

// Reads the balance from the profile and ignores the event's argument. It takes Coin() and not
// ShownCoin(), so the label ends on the true balance whatever the count-up last showed.
void UIPopUpCoin::OnCoinChanged(const EventParam&) {
    if (auto* t = txtCoin.Get()) t->text = std::to_string(ProfileManager::Instance()->Coin());
}

// ---- Diamond board ----

void UIPopUpDiamond::OnEnable() {
    UIPopUp::OnEnable();
    // Paired with the removal in OnDisable: a listener left behind would still point at this board
    // after it is gone.
    EventDispatcher::Instance()->RegisterListener(EventID::DiamondChanged,
                                                  EventCallback::Of(this, &UIPopUpDiamond::OnDiamondChanged));
}

void UIPopUpDiamond::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance()->RemoveListener(EventID::DiamondChanged,
                                                    EventCallback::Of(this, &UIPopUpDiamond::OnDiamondChanged));
}

void UIPopUpDiamond::UpdateView() {
    if (auto* t = txtCurrenDiamond.Get()) t->text = std::to_string(ProfileManager::Instance()->ShownDiamond());
}

void UIPopUpDiamond::OnDiamondChanged(const EventParam&) {
    if (auto* t = txtCurrenDiamond.Get()) t->text = std::to_string(ProfileManager::Instance()->Diamond());
}

// Adds to the balance first, then redraws. The redraw goes through ShownDiamond(), so during a
// count-up the label keeps the counted value and OnDiamondChanged brings the final one.
void UIPopUpDiamond::OnTakeDiamond(int value) {
    ProfileManager::Instance()->AddDiamond(value);
    UpdateView();
}

// ---- Life board ----

void UIPopUpLife::Update() {
    auto* profile = ProfileManager::Instance();
    // With full lives there is nothing to count down, so the time is blanked and the description
    // replaced on every frame. The early return also leaves timeCount as it stands.
    if (profile->Life() >= profile->MaxLife()) {
        if (auto* t = txtTimeCoundDown.Get()) t->text.clear();
        if (auto* t = txtDescription.Get()) t->text = FULL_ENERGY;
        return;
    }
    timeCount += eng::Time::deltaTime();
    if (timeCount < updateTime) return;
    // The surplus over updateTime is dropped, not carried over. With frames of 0.4 s and
    // updateTime 1 the sum goes 0.4, 0.8, 1.2, the text refreshes at 1.2, and the next wait starts
    // from 0. That does no harm, since the text is read afresh from LifeManager and not counted
    // here.
    timeCount = 0;
    ShowCountdown();
}

// The time is there from the first frame the board shows, not only after its first refresh.
void UIPopUpLife::UpdateView() {
    timeCount = 0;
    auto* profile = ProfileManager::Instance();
    // With full lives nothing is written here; the next Update puts in the full-energy text.
    if (profile->Life() < profile->MaxLife()) ShowCountdown();
}

void UIPopUpLife::ShowCountdown() {
    if (auto* t = txtTimeCoundDown.Get()) t->text = UIUserDisplay::CountdownText(LifeManager::Instance()->secondRemaining);
}

// ---- Level board ----

void UIPopUpLevel::UpdateView() {
    const UserDataModel& record = ProfileManager::GetUserDataModel();
    GameManager* gm = GameManager::Instance();
    if (auto* t = txtLevel.Get()) t->text = std::to_string(record.level);
    // The goal and the rewards come from the entry of the level after the current one: a player at
    // level 4 sees the experience needed and the gifts listed for level 5.
    ConfigUserLevelItem next = gm->GetConfigUserByLevel(record.level + 1);
    if (auto* t = txtLevelPercent.Get())
        t->text = std::to_string(record.currentEXP) + "/" + std::to_string(next.ExpNeedtoNextLevel);
    // The bar takes a fraction: 30 of 120 points gives 0.25. The casts keep integer division from
    // cutting that to 0, and a need of 0 or less shows a full bar instead of dividing by it.
    if (auto* slider = sliderLevelProcess.Get())
        slider->SetValue(next.ExpNeedtoNextLevel > 0
                             ? static_cast<float>(record.currentEXP) / static_cast<float>(next.ExpNeedtoNextLevel)
                             : 1.0f,
                         false);
    if (auto* t = txtCoinReward.Get()) t->text = std::to_string(next.RewardCoin);
    // The smaller of the two sizes bounds the loop, so neither list is read past its end. With
    // three labels, a level giving five songs names the first three, and one giving two leaves the
    // third label untouched.
    size_t shown = std::min<size_t>(txtSongReward.size(), next.SongReward.size());
    for (size_t i = 0; i < shown; ++i) {
        // A song the downloaded list has taken out keeps the label as it was.
        SongPtr song = gm->StoreData().GetSongInformationByStoreID(next.SongReward[i]);
        if (auto* t = txtSongReward[i].Get(); t && song) t->text = song->Name;
    }
}

// ---- Templates ----

namespace {

// Adds the shared mini-game button at the bottom of a panel and returns it without a listener; the
// caller connects its own board's handler.
eng::Button* MiniGameRow(eng::GameObject* panel) {
    eng::Button* button = AddButton(panel, "ButtonMinigame", ScriptLocalization::Get("MINI_GAMES"), {560, 130});
    eng::RectTransform::Of(button->gameObject())->Place({0.5f, 0}, {560, 130}, {0, 80});
    return button;
}

// A coin or diamond board: its balance and the way to the mini-games.
template <typename Board>
eng::GameObject* BuildCurrency(eng::GameObject* parent, const std::string& name, const std::string& term,
                               const std::string& row, const std::string& icon, eng::Color iconColor,
                               eng::Ref<eng::Text> Board::*balance) {
    // Board must derive from UIPopUp and have OnButtonMinigame. The balance label is passed as a
    // pointer to member, because the two boards keep it in fields of different names.
    eng::GameObject* root = PopUpLook::Root(parent, name);
    auto* popup = root->AddComponent<Board>();
    eng::Image* panel = PopUpLook::Panel(root, {900, 640}, ScriptLocalization::Get(term));
    popup->btnClosePopUp = PopUpLook::CloseButton(panel->gameObject());
    popup->*balance = PopUpLook::AmountRow(panel->gameObject(), row, icon, {0, 40}, iconColor);
    MiniGameRow(panel->gameObject())->onClick.AddListener(eng::Callback<>::Of(popup, &Board::OnButtonMinigame));
    return root;
}

eng::GameObject* BuildCoin(eng::GameObject* parent) {
    return BuildCurrency<UIPopUpCoin>(parent, "UI_PopUp_Coin", "COIN", "Coin", "icon_coin", Palette::Accent,
                                      &UIPopUpCoin::txtCoin);
}

eng::GameObject* BuildDiamond(eng::GameObject* parent) {
    return BuildCurrency<UIPopUpDiamond>(parent, "UI_PopUp_Diamond", "DIAMOND", "Diamond", "icon_diamond", Palette::Positive,
                                         &UIPopUpDiamond::txtCurrenDiamond);
}

eng::GameObject* BuildLife(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Life");
    auto* popup = root->AddComponent<UIPopUpLife>();
    eng::Image* panel = PopUpLook::Panel(root, {900, 700}, ScriptLocalization::Get("LIFE"));
    popup->btnClosePopUp = PopUpLook::CloseButton(panel->gameObject());
    AddImage(panel->gameObject(), "IconLife", "icon_heart", Palette::Negative)->rectTransform()->Place({0.5f, 0.5f}, {120, 120}, {0, 110});
    popup->txtDescription = AddText(panel->gameObject(), "TextDescription", ScriptLocalization::Get("NEXT_LIFE_IN"), 48, Palette::TextMuted);
    popup->txtDescription->rectTransform()->Place({0.5f, 0.5f}, {800, 80}, {0, 10});
    // Starts empty; UpdateView writes the countdown when the board shows, or Update blanks it when
    // lives are full.
    popup->txtTimeCoundDown = AddText(panel->gameObject(), "TextTimeCountDown", "", 72, Palette::Text);
    popup->txtTimeCoundDown->rectTransform()->Place({0.5f, 0.5f}, {600, 100}, {0, -80});
    MiniGameRow(panel->gameObject())->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpLife::OnButtonMinigame));
    return root;
}

eng::GameObject* BuildLevel(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_Level");
    auto* popup = root->AddComponent<UIPopUpLevel>();
    eng::Image* panel = PopUpLook::Panel(root, {940, 900}, ScriptLocalization::Get("LEVEL"));
    eng::GameObject* p = panel->gameObject();
    popup->btnClosePopUp = PopUpLook::CloseButton(p);
    // The "1" here and the "0/0" below are placeholders that UpdateView overwrites.
    popup->txtLevel = AddText(p, "TextLevel", "1", 96, Palette::Accent);
    popup->txtLevel->fontStyle = eng::FontStyle::Bold;
    popup->txtLevel->rectTransform()->Place({0.5f, 1}, {300, 130}, {0, -200});
    eng::Slider* slider = AddProgressBar(p, "SliderLevel");
    slider->GetComponent<eng::RectTransform>()->Place({0.5f, 1}, {760, 56}, {0, -310});
    popup->sliderLevelProcess = slider;
    popup->txtLevelPercent = AddText(p, "TextLevelPercent", "0/0", 44, Palette::Text);
    popup->txtLevelPercent->rectTransform()->Place({0.5f, 1}, {760, 70}, {0, -380});
    // The reward row keeps clear of the progress text above it and of the song names below.
    popup->txtCoinReward = PopUpLook::AmountRow(p, "CoinReward", "icon_coin", {0, -70});
    for (size_t i = 0; i < popup->txtSongReward.size(); ++i) {
        eng::Text* song = AddText(p, "TextSongReward" + std::to_string(i), "", 44, Palette::TextMuted);
        // Rows are placed from the panel's bottom edge and step down by 80: 250, 170 and 90 for
        // the three songs. At 70 high they leave 10 between them, so a fourth label would land at
        // 10, right at the edge.
        song->rectTransform()->Place({0.5f, 0}, {800, 70}, {0, 250 - 80.0f * static_cast<float>(i)});
        popup->txtSongReward[i] = song;
    }
    return root;
}

}  // namespace

void BoardTemplates::Register() {
    auto add = [](const std::string& path, eng::TemplateBuilder builder) {
        // A path that already has a builder keeps it, so Register can be called again from several
        // places without replacing a template.
        if (!eng::Templates::Has(path)) eng::Templates::Register(path, std::move(builder));
    };
    add(LIFE, BuildLife);
    add(COIN, BuildCoin);
    add(DIAMOND, BuildDiamond);
    add(LEVEL, BuildLevel);
}

}  // namespace Velmoor::Tambrel
