/*
 * Builds the daily reward popup, fills its seven day cells from a table, pays the day's gift and
 * trades one currency for another. LoadData reads the day number from indexAndDay, gives the cells
 * their states and keeps the claimable one in currentItem. OnButtonClaim pays from that cell and
 * raises the giftTake overlay; Update then waits for a press, and Collect closes the popup. The
 * exchange offers work apart from this: they hold their own source and target and go straight to
 * the profile or the ads. A new record counts only after UpdateView has cleared loaded_.
 */
#include "progression/UIPopUpDailyReward.h"

#include <algorithm>
#include <cmath>

#include "core/GameConfig.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "home/PopUpLook.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/input/Input.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/RectMask2D.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// The step leaves a gap of 20 between cells. LoadData scrolls by the same step, so building and
// scrolling have to share it.
constexpr float kCellWidth = 230, kCellStep = 250;

// Joins the amounts above zero, coins first, then diamonds, then lives, with two spaces between
// them. With coin 50, diamond 2 and life 0 the text has two parts; if all are zero it is empty.
std::string Amounts(int diamond, int coin, int life) {
    std::string s;
    auto add = [&](int v, const char* what) {
        if (v <= 0) return;
        if (!s.empty()) s += "  ";
        s += std::to_string(v) + what;
    };
    add(coin, " " "\xE2\x97\x8F");  // coin dot
    add(diamond, " " "\xE2\x97\x86");
    add(life, " " "\xE2\x99\xA5");
    return s;
}

// Builds a cell with all its pictures present. The two gifts and the check mark share one spot, so
// the cell looks right only after SetUp has chosen which of them are visible.
UIDailyRewardItem* BuildCell(eng::GameObject* parent, int index) {
    eng::Image* cell = AddImage(parent, "Day" + std::to_string(index), "rounded", Palette::PanelLight);
    cell->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    cell->rectTransform()->sizeDelta = {kCellWidth, 320};
    // The cell is anchored to the left edge of the content, so x is its centre measured from
    // there: 125 for index 0, 1625 for index 6.
    cell->rectTransform()->SetAnchoredPosition({kCellStep * index + kCellStep / 2, 0});
    auto* item = cell->gameObject()->AddComponent<UIDailyRewardItem>();
    eng::GameObject* c = cell->gameObject();
    AddText(c, "TextNumber", ScriptLocalization::Get("DAY") + " " + std::to_string(index + 1), 34, Palette::TextMuted)
        ->rectTransform()->Place({0.5f, 1}, {220, 50}, {0, -35});
    item->imgGift = AddImage(c, "Gift", "icon_gift", Palette::Accent);
    item->imgGift->rectTransform()->Place({0.5f, 0.5f}, {110, 110}, {0, 20});
    item->imgGiftOpened = AddImage(c, "GiftOpened", "icon_gift", Palette::TextMuted);
    item->imgGiftOpened->rectTransform()->Place({0.5f, 0.5f}, {110, 110}, {0, 20});
    item->imgGiftLock = AddImage(c, "Lock", "icon_lock", Palette::TextMuted);
    item->imgGiftLock->rectTransform()->Place({1, 1}, {50, 50}, {-32, -32});
    item->imgGiftTaked = AddImage(c, "Taken", "icon_check", Palette::Positive);
    item->imgGiftTaked->rectTransform()->Place({0.5f, 0.5f}, {90, 90}, {0, 20});
    item->txtAmount = AddText(c, "TextAmount", "", 30, Palette::Text);
    item->txtAmount->rectTransform()->Place({0.5f, 0}, {220, 50}, {0, 80});
    item->txtDay = AddText(c, "TextDay", "", 32, Palette::Accent);
    item->txtDay->fontStyle = eng::FontStyle::Bold;
    item->txtDay->rectTransform()->Place({0.5f, 0}, {220, 50}, {0, 30});
    for (auto* g : {item->imgGift.Get(), item->imgGiftOpened.Get(), item->imgGiftLock.Get(), item->imgGiftTaked.Get()})
        g->raycastTarget = false;
    return item;
}

// Builds one offer row and stores what it costs and what it gives. The two amount labels stay
// empty here; the item fills them in its Start.
UIExchangeItem* BuildExchange(eng::GameObject* parent, int index, ExchangeItem source, ExchangeItem target) {
    auto icon = [](ExchangeEnum t) {
        switch (t) {
            case ExchangeEnum::Ads: return "icon_video";
            case ExchangeEnum::Diamond: return "icon_diamond";
            case ExchangeEnum::Coin: return "icon_coin";
            case ExchangeEnum::Life: return "icon_heart";
            default: return "white";
        }
    };
    eng::Button* b = AddButton(parent, "Exchange" + std::to_string(index), "", {860, 96}, Palette::PanelLight);
    // Rows hang from the top of the container at -58, -168 and -278, which leaves 14 between rows
    // 96 high.
    b->GetComponent<eng::RectTransform>()->Place({0.5f, 1}, {860, 96}, {0, -58.0f - 110.0f * index});
    eng::GameObject* g = b->gameObject();
    auto* item = g->AddComponent<UIExchangeItem>();
    item->sourceItem = source;
    item->targetItem = target;
    item->btnTake = b;
    AddImage(g, "IconSource", icon(source.Type), Palette::Text)->rectTransform()->Place({0.5f, 0.5f}, {64, 64}, {-300, 0});
    item->txtSources = AddText(g, "TextSource", "", 40, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtSources->rectTransform()->Place({0.5f, 0.5f}, {200, 70}, {-150, 0});
    AddText(g, "Arrow", "\xE2\x86\x92", 44, Palette::TextMuted)->rectTransform()->Place({0.5f, 0.5f}, {80, 70}, {0, 0});
    AddImage(g, "IconTarget", icon(target.Type), Palette::Accent)->rectTransform()->Place({0.5f, 0.5f}, {64, 64}, {110, 0});
    item->txtTarget = AddText(g, "TextTarget", "", 40, Palette::Accent, eng::TextAnchor::MiddleLeft);
    item->txtTarget->rectTransform()->Place({0.5f, 0.5f}, {200, 70}, {250, 0});
    return item;
}

// Starts hidden and without an amount. OnButtonClaim activates it and finds the label by the child
// name "Text", so that name has to stay.
eng::GameObject* RewardObject(eng::GameObject* parent, const char* name, const char* icon, eng::Color color) {
    eng::GameObject* go = Node(parent, name);
    go->GetComponent<eng::RectTransform>()->sizeDelta = {180, 180};
    AddImage(go, "Icon", icon, color)->rectTransform()->Place({0.5f, 0.5f}, {120, 120}, {0, 20});
    AddText(go, "Text", "", 44, Palette::Text)->rectTransform()->Place({0.5f, 0}, {200, 60}, {0, 0});
    go->SetActive(false);
    return go;
}

eng::GameObject* Build(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_DailyReward");
    auto* popup = root->AddComponent<UIPopUpDailyReward>();
    eng::Image* panel = PopUpLook::Panel(root, {1000, 1660}, ScriptLocalization::Get("DAILY_REWARD"));
    eng::GameObject* p = panel->gameObject();
    popup->btnClosePopUp = PopUpLook::CloseButton(p);

    eng::Image* glow = AddImage(p, "Light", "glow", Palette::Accent);
    glow->raycastTarget = false;
    glow->rectTransform()->Place({0.5f, 1}, {420, 420}, {0, -310});
    popup->imgGiftNorma = AddImage(p, "Gift", "icon_gift", Palette::Accent);
    popup->imgGiftNorma->rectTransform()->Place({0.5f, 1}, {220, 220}, {0, -310});
    popup->imgGiftOpenned = AddImage(p, "GiftOpened", "icon_gift", Palette::TextMuted);
    popup->imgGiftOpenned->rectTransform()->Place({0.5f, 1}, {220, 220}, {0, -310});
    popup->imgMainGiftOpenned = popup->imgGiftOpenned;

    eng::GameObject* strip = Node(p, "Days");
    strip->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {960, 340}, {0, 150});
    // The content is 1750 wide and the strip 960, so the mask cuts off the days that lie outside.
    strip->AddComponent<eng::RectMask2D>();
    eng::GameObject* content = Node(strip, "Content");
    auto* crt = content->GetComponent<eng::RectTransform>();
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With the pivot on the left edge, the content's anchored x is the place of that edge in the
    // strip, which is what the scroll sum in LoadData relies on.
    crt->pivot = {0, 0.5f};
    crt->sizeDelta = {kCellStep * 7, 330};
    popup->contentItem = content;
    for (int i = 0; i < 7; ++i) popup->items.push_back(BuildCell(content, i));

    popup->btnClaim = AddButton(p, "ButtonClaim", ScriptLocalization::Get("ACH_CLAIM"), {420, 130});
    popup->btnClaim->GetComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {420, 130}, {0, -110});
    popup->btnClaim->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpDailyReward::OnButtonClaim));

    eng::GameObject* offers = Node(p, "Exchange");
    offers->GetComponent<eng::RectTransform>()->Place({0.5f, 0}, {960, 340}, {0, 210});
    AddText(p, "TextExchange", ScriptLocalization::Get("EXCHANGE"), 40, Palette::TextMuted)
        ->rectTransform()->Place({0.5f, 0}, {900, 60}, {0, 540});
    // The source value 0 marks an offer without a price; its source label stays blank beside the
    // video icon.
    BuildExchange(offers, 0, {ExchangeEnum::Ads, 0}, {ExchangeEnum::Coin, 100});
    BuildExchange(offers, 1, {ExchangeEnum::Diamond, 5}, {ExchangeEnum::Coin, 400});
    BuildExchange(offers, 2, {ExchangeEnum::Coin, 300}, {ExchangeEnum::Life, 1});

    // The opened gift over everything, waiting for the tap that collects it.
    eng::Image* take = AddDimBackground(p, "GiftTake", 0.75f);
    eng::GameObject* t = take->gameObject();
    for (int i = 0; i < 2; ++i) {
        eng::Image* light = AddImage(t, "Light" + std::to_string(i), i == 0 ? "glow" : "ring", Palette::Accent);
        light->raycastTarget = false;
        light->rectTransform()->Place({0.5f, 0.5f}, {640.0f - 120 * i, 640.0f - 120 * i}, {0, 120});
        // Update turns these two lights against each other, index 0 being the larger at 640 and
        // index 1 the smaller at 520.
        popup->effectLight[i] = light->gameObject();
    }
    AddImage(t, "Gift", "icon_gift", Palette::Accent)->rectTransform()->Place({0.5f, 0.5f}, {260, 260}, {0, 120});
    AddText(t, "TextTap", ScriptLocalization::Get("TAP_TO_COLLECT"), 44, Palette::Text)
        ->rectTransform()->Place({0.5f, 0.5f}, {900, 80}, {0, -420});
    popup->diamondObj = RewardObject(t, "Diamond", "icon_diamond", Palette::Text);
    popup->coinObj = RewardObject(t, "Coin", "icon_coin", Palette::Accent);
    popup->lifeObj = RewardObject(t, "Life", "icon_heart", Palette::Negative);
    t->SetActive(false);
    popup->giftTake = t;
    return root;
}

}  // namespace

void UIPopUpDailyReward::RegisterTemplate() {
    if (!eng::Templates::Has(TEMPLATE)) eng::Templates::Register(TEMPLATE, Build);
}

// ---- a day cell

void UIDailyRewardItem::SetUp(DailyRewardType rewardType, int diamond, int life, int coin, const std::string& day) {
    // The amounts are kept in the cell because a claim pays from these fields and does not go back
    // to the table.
    diamondReward = diamond, lifeReward = life, coinReward = coin;
    state = rewardType;
    // A claimable day shows the unopened gift alone. The other states go through UpdateView: a
    // claimed day gets the check mark, a day still to come gets the muted gift, and the lock is
    // then set here because UpdateView leaves it alone.
    if (rewardType == DailyRewardType::Claimable) {
        if (imgGiftTaked) imgGiftTaked->gameObject()->SetActive(false);
        if (imgGiftLock) imgGiftLock->gameObject()->SetActive(false);
        if (imgGift) imgGift->gameObject()->SetActive(true);
        if (imgGiftOpened) imgGiftOpened->gameObject()->SetActive(false);
    } else {
        UpdateView(rewardType == DailyRewardType::Claimed);
        if (imgGiftLock) imgGiftLock->gameObject()->SetActive(rewardType == DailyRewardType::Unclaimable);
    }
    if (txtDay) txtDay->text = day;
    if (txtAmount) txtAmount->text = Amounts(diamond, coin, life);
    if (auto* back = GetComponent<eng::Image>())
        back->color = rewardType == DailyRewardType::Claimable ? Palette::AccentDark : Palette::PanelLight;
}

// Also called by OnButtonClaim to mark the cell at once, without a reload. It does not touch the
// lock or the background colour.
void UIDailyRewardItem::UpdateView(bool isTake) {
    if (imgGiftTaked) imgGiftTaked->gameObject()->SetActive(isTake);
    if (imgGiftOpened) imgGiftOpened->gameObject()->SetActive(!isTake);
    if (imgGift) imgGift->gameObject()->SetActive(false);
}

// ---- an exchange offer

void UIExchangeItem::Start() {
    DisplayInformation();
    if (btnTake) btnTake->onClick.AddListener(eng::Callback<>::Of(this, &UIExchangeItem::OnExchange));
}

void UIExchangeItem::DisplayInformation() {
    if (txtSources) txtSources->text = sourceItem.Value != 0 ? "X " + std::to_string(sourceItem.Value) : "";
    if (txtTarget) txtTarget->text = "x " + std::to_string(targetItem.Value);
}

// The callback holds a copy of the target and not the item itself, so it does not depend on this
// row still existing when a video ends.
void UIExchangeItem::OnExchange() {
    // What the player gets is decided now: a video that ends after the offer went away still pays.
    Give([target = targetItem] { Pay(target); }, nullptr);
}

// Runs success once the source is settled. With too few coins or diamonds it returns without
// calling either callback; failure is passed on to the video alone. A source of any other type,
// life included, does nothing.
void UIExchangeItem::Give(std::function<void()> success, std::function<void()> failure) {
    ProfileManager* profile = ProfileManager::Instance();
    switch (sourceItem.Type) {
        case ExchangeEnum::Ads:
            // No currency is taken for a video. The lambda owns a copy of success because it may
            // run after Give has returned.
            AdsController::Instance()->ViewRewardedVideo(
                [success] {
                    GameAnalyser::Instance()->ViewAdsToReward();
                    if (success) success();
                },
                failure, true);
            return;
        case ExchangeEnum::Coin:
            // The price is taken at once, so a second press in the same frame sees what is left.
            if (profile->Coin() < sourceItem.Value) return;
            // With 650 coins and a price of 300, two presses leave 350 and then 50, and a third is
            // turned away by the check above.
            profile->AddCoin(-sourceItem.Value);
            if (success) success();
            return;
        case ExchangeEnum::Diamond:
            if (profile->Diamond() < sourceItem.Value) return;
            profile->AddDiamond(-sourceItem.Value);
            if (success) success();
            return;
        default:
            return;
    }
}

// Pays the target without a price check or a charge; the price is handled in Give.
void UIExchangeItem::Take() { Pay(targetItem); }

// Needs nothing but the target passed in, which lets the exchange callback use it without an item.
// A target type that is not a currency is ignored.
void UIExchangeItem::Pay(const ExchangeItem& target) {
    ProfileManager* profile = ProfileManager::Instance();
    switch (target.Type) {
        case ExchangeEnum::Coin: profile->AddCoin(target.Value); break;
        case ExchangeEnum::Diamond: profile->AddDiamond(target.Value); break;
        case ExchangeEnum::Life: profile->AddLife(target.Value); break;
        default: break;
    }
}

// ---- the popup

void UIPopUpDailyReward::Start() {
    // The record may be set before or after this runs. LoadData does nothing while it is empty,
    // and loaded_ keeps a second call from filling the cells again.
    UIPopUp::Start();
    LoadData();
}

void UIPopUpDailyReward::UpdateView() {
    // The home screen hands a new record at every opening.
    loaded_ = false;
    // If the popup is inactive, loaded_ stays false, so the next LoadData call takes up the new
    // record.
    if (gameObject()->activeInHierarchy()) LoadData();
}

// Without a record it returns before setting loaded_, so a later call can still load. The claim
// flags are reset for the new record, but isTakeToday is left as it was set, since it decides
// whether today's cell can be claimed.
void UIPopUpDailyReward::LoadData() {
    if (loaded_ || indexAndDay.empty()) return;
    loaded_ = true;
    paid_ = false;
    canTakeGift = false;
    // The table is read once and kept for later openings; an empty result is read again next time.
    if (listData.empty()) listData = CSVParser::ReadResources(PATH_DATA);
    int k = 0;
    // The day index is the number after the last underscore: "a_3" gives 3. A negative number,
    // text that is no number, or a missing underscore all give 0, the first day.
    if (auto sep = indexAndDay.rfind('_'); sep != std::string::npos) {
        try {
            k = std::max(0, std::stoi(indexAndDay.substr(sep + 1)));
        } catch (...) {
            k = 0;
        }
    }
    // Days beyond the table or beyond the built cells are not used. If the table is empty, n is 0
    // and current is -1: all cells are hidden, currentItem stays empty and the claim button is
    // disabled.
    const int n = static_cast<int>(std::min(listData.size(), items.size()));
    // Past the end the last day repeats: with 7 days, an index of 9 gives cell 6.
    const int current = std::min(k, n - 1);
    currentItem = {};
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        UIDailyRewardItem* cell = items[i].Get();
        if (!cell) continue;
        cell->gameObject()->SetActive(i < n);
        if (i >= n) continue;
        const auto& row = listData[i];
        const int diamond = CSVParser::Int(row, "Diamond"), coin = CSVParser::Int(row, "Coin"),
                  life = CSVParser::Int(row, "Life");
        // For index 3 with nothing taken today, cells 0 to 2 are claimed, 3 is claimable and 4 to
        // 6 are locked.
        DailyRewardType state = i < current ? DailyRewardType::Claimed : DailyRewardType::Unclaimable;
        if (i == current) {
            state = isTakeToday ? DailyRewardType::Claimed : DailyRewardType::Claimable;
            if (auto* c = contentItem.Get()) {
                auto* rt = c->GetComponent<eng::RectTransform>();
                // Puts today's cell in the middle of the strip, 480 being half its width of 960.
                // Cell 0 has its centre at 125, so the content moves to 355; cell 6 at 1625 moves
                // it to -1145.
                const float cellX = kCellStep * i + kCellStep / 2;
                rt->SetAnchoredPosition({480 - cellX, rt->anchoredPosition().y});
                eng::Log::Info("newpos: " + std::to_string(480 - cellX));
            }
        }
        std::string label;
        // Today is tested first because of the clamp: with 7 days and index 7, cell 6 is the
        // current one but also matches k - 1, and it must read as today. Cells further away keep
        // an empty label.
        if (i == k || (k >= n && i == current)) label = ScriptLocalization::Get("DAY_TODAY");
        else if (i == k - 1) label = ScriptLocalization::Get("DAY_YESTERDAY");
        else if (i == k + 1) label = ScriptLocalization::Get("DAY_TOMORROW");
        cell->SetUp(state, diamond, life, coin, label);
        // Set only for a claimable cell, so once today is taken there is nothing for OnButtonClaim
        // to pay.
        if (state == DailyRewardType::Claimable) currentItem = cell;
    }
    if (imgGiftOpenned) imgGiftOpenned->gameObject()->SetActive(isTakeToday);
    if (imgGiftNorma) imgGiftNorma->gameObject()->SetActive(!isTakeToday);
    if (btnClaim) btnClaim->interactable = !isTakeToday && currentItem;
}

// Pays today's gift and starts its display. The guards and the two flags set right after them come
// before any payment, so a repeated press finds the claim already made.
void UIPopUpDailyReward::OnButtonClaim() {
    if (isTakeToday || paid_ || !currentItem) return;
    UIDailyRewardItem* cell = currentItem.Get();
    paid_ = true;
    isTakeToday = true;
    if (giftTake) giftTake->SetActive(true);
    cell->UpdateView(true);
    // The day is recorded and the gift paid at the claim: the tap that follows only closes, so
    // leaving the popup or the game before it loses nothing and cannot claim twice.
    eng::Prefs::SetString(PlayerPrefDefine::DAILY_REWARD, indexAndDay);
    ProfileManager* profile = ProfileManager::Instance();
    profile->AddDiamond(cell->diamondReward);
    profile->AddLife(cell->lifeReward);
    profile->AddCoin(cell->coinReward);

    // Collects the rewards that have an amount above zero, in the order diamond, coin, life. This
    // list decides how many places are needed and which reward flies first.
    std::vector<std::pair<eng::GameObject*, int>> shown;
    for (auto [obj, amount] : {std::pair{diamondObj.Get(), cell->diamondReward}, std::pair{coinObj.Get(), cell->coinReward},
                               std::pair{lifeObj.Get(), cell->lifeReward}})
        if (obj && amount > 0) shown.emplace_back(obj, amount);
    // A single reward goes to place 1, two go to places 0 and 1, and three use the places in
    // order. At most three are ever shown, so posRewardItem must hold at least three entries.
    const std::vector<eng::Vec3> targets = shown.size() == 1   ? std::vector<eng::Vec3>{posRewardItem[1]}
                                           : shown.size() == 2 ? std::vector<eng::Vec3>{posRewardItem[0], posRewardItem[1]}
                                                               : std::vector<eng::Vec3>(posRewardItem.begin(), posRewardItem.end());
    for (size_t i = 0; i < shown.size(); ++i) {
        eng::GameObject* obj = shown[i].first;
        obj->SetActive(true);
        if (auto* text = obj->FindChild("Text")) text->GetComponent<eng::Text>()->text = "x" + std::to_string(shown[i].second);
        // Back to the centre before the tween starts, as an earlier claim may have left the object
        // at its target.
        obj->localPosition = {0, 0, 0};
        const eng::Vec3 to = targets[i];
        // Rewards leave one after another, 0.2 s apart. With three of them the delays are 0, 0.2
        // and 0.4 s, and the last lands after 0.8 s; a lone reward takes 0.6 s.
        eng::Tweens::Vector(obj, {0, 0, 0}, to, shown.size() == 1 ? 0.6f : 0.4f, [obj](eng::Vec3 v) { obj->localPosition = v; })
            .SetDelay(0.2f * static_cast<float>(i));
    }
    SoundManager::Instance()->PlaySound(SoundManager::GIFT);
    // From here on Update turns the lights and treats the next press as the collecting tap.
    canTakeGift = true;
    UIMenuHomeController::IsTakeDailyReward = true;
    if (btnClaim) btnClaim->interactable = false;
}

// Idle until a gift has been claimed. The turns are scaled by the frame time, so the speed does
// not depend on the frame rate: after 3 s the lights stand at +60 and -30 from their start.
void UIPopUpDailyReward::Update() {
    if (!canTakeGift) return;
    const float dt = eng::Time::deltaTime();
    if (auto* l = effectLight[0].Get()) l->localEulerAngles.z += 20 * dt;
    if (auto* l = effectLight[1].Get()) l->localEulerAngles.z -= 10 * dt;
    if (eng::Input::pointerPressedThisFrame()) Collect();
}

// Pays nothing, since the claim already did. Clearing canTakeGift first means one claim leads to
// one collect.
void UIPopUpDailyReward::Collect() {
    if (!canTakeGift) return;
    canTakeGift = false;
    if (giftTake) giftTake->SetActive(false);
    canClose = true;
    ClosePopUp(true, false);
}

// Closing by another way than the tap also ends the waiting and hides the overlay, so the next
// opening does not start with the old gift on top.
void UIPopUpDailyReward::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    canTakeGift = false;
    if (giftTake) giftTake->SetActive(false);
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

}  // namespace Velmoor::Tambrel
