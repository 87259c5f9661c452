/*
 * Runs the row of tile skins in the game scene, from building it to selling a skin. Build fills in
 * the chooser under a switched-off root and then switches it on; Awake picks the starting skin and
 * hands it to ChangeThemes. A tap on a skin button takes the same path, which saves the index, has
 * the art made, sets TileSkins::Current and redresses the scene. Buying works on that current
 * skin: the popup calls back into OnBoughtThemes through the shared instance, and ShowOwnership
 * then refreshes the price panel and the locks.
 */
#include "gameplay/ThemesInGameController.h"

#include <algorithm>
#include <utility>

#include "core/GameConfig.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIPopUpManager.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/TileSkinCatalog.h"
#include "home/PopUpLook.h"
#include "home/UIPopUpBoards.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Tween.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBuild.h"
#include "progression/ThemesManager.h"
#include "services/AnalyticsEventID.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// The step runs from one button's left edge to the next, so 172 leaves a gap of 22 between buttons
// 150 wide.
constexpr float kButtonWidth = 150, kButtonHeight = 210, kButtonStep = 172, kRowPadding = 24;

// ChangeThemes calls this on each change of skin, so an effect that is already pooled is passed
// over, as are an empty name and a name without a template.
void AddEffectItem(eng::ObjectPool& pool, const std::string& name, int preload, int hardLimit) {
    if (name.empty() || pool.HasItem(name) || !eng::Templates::Has(name)) return;
    AddNoteTilesItem(pool, name, preload, hardLimit);
}

// A green button at the bottom centre of its parent with a coin and a price text.
std::pair<eng::Button*, eng::Text*> CoinButton(eng::GameObject* parent, const std::string& name, eng::Vec2 size, eng::Vec2 pos, float scale) {
    // The button's own text is left empty and hidden below; the coin and the separate price label
    // take its place. Scale changes only these two, not the button's size.
    eng::Button* buy = AddButton(parent, name, "", size, Palette::Positive);
    eng::RectTransform::Of(buy->gameObject())->Place({0.5f, 0}, size, pos);
    buy->gameObject()->FindChild("Text")->SetActive(false);
    eng::Image* coin = AddImage(buy->gameObject(), "IconCoin", "icon_coin", Palette::Accent);
    coin->raycastTarget = false;
    coin->rectTransform()->Place({0, 0.5f}, {70 * scale, 70 * scale}, {80 * scale, 0});
    // The price centred in the room right of the coin.
    const float left = 130 * scale;
    eng::Text* price = AddText(buy->gameObject(), "TextPrice", "", static_cast<int>(56 * scale), Palette::Text);
    price->fontStyle = eng::FontStyle::Bold;
    price->raycastTarget = false;
    // The price takes what is left of the width: 460 at scale 1 gives 460 - 130 - 30 = 300, and
    // 420 at scale 0.9 gives 420 - 117 - 30 = 273.
    price->rectTransform()->Place({0, 0.5f}, {size.x - left - 30, size.y - 10}, {left, 0});
    return {buy, price};
}

// Only the frame of the popup is made here; the preview, the name and the price stay blank until
// SetUp fills them from the current skin.
eng::GameObject* BuildBuyPopUp(eng::GameObject* parent) {
    eng::GameObject* root = PopUpLook::Root(parent, "UI_PopUp_BuyThemesInGame");
    auto* popup = root->AddComponent<UIPopUpBuyThemesInGame>();
    eng::Image* panel = PopUpLook::Panel(root, {900, 1080}, ScriptLocalization::Get("NEW_TILE_SKIN"));
    eng::GameObject* p = panel->gameObject();
    popup->btnClosePopUp = PopUpLook::CloseButton(p);
    eng::Image* preview = AddImage(p, "ImagePreview", "", Palette::Text);
    preview->raycastTarget = false;
    preview->rectTransform()->Place({0.5f, 1}, {240, 336}, {0, -215});
    popup->imgPreview = preview;
    eng::Text* name = AddText(p, "TextName", "", 52, Palette::Text);
    name->fontStyle = eng::FontStyle::Bold;
    name->raycastTarget = false;
    name->rectTransform()->Place({0.5f, 1}, {800, 70}, {0, -575});
    popup->txtName = name;
    eng::Text* question = AddText(p, "TextQuestion", ScriptLocalization::Get("NOTICE_BUY_THEMES"), 40, Palette::TextMuted);
    question->raycastTarget = false;
    question->rectTransform()->Place({0.5f, 1}, {800, 120}, {0, -665});
    auto [buy, price] = CoinButton(p, "ButtonBuy", {460, 130}, {0, 80}, 1);
    popup->txtPrice = price;
    buy->onClick.AddListener(eng::Callback<>::Of(popup, &UIPopUpBuyThemesInGame::OnButtonBuy));
    return root;
}

}  // namespace

void ThemesInGameController::RegisterTemplates() {
    // The check makes repeated calls harmless, so Build can call this each time.
    if (!eng::Templates::Has(UIPopUpBuyThemesInGame::TEMPLATE)) eng::Templates::Register(UIPopUpBuyThemesInGame::TEMPLATE, BuildBuyPopUp);
}

ThemesInGameController* ThemesInGameController::Build(eng::GameObject* hudRoot, const std::array<eng::SpriteRenderer*, 3>& backgrounds) {
    RegisterTemplates();
    TileSkinCatalog::EnsurePreviews();
    eng::GameObject* root = Node(hudRoot, "ThemesSelector");
    // Kept off until the last field is set, because Awake needs the row, the backgrounds and the
    // skin list.
    root->SetActive(false);
    auto* rt = eng::RectTransform::Of(root);
    rt->SetAnchors({0, 0}, {1, 0});
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, 440};
    rt->SetAnchoredPosition({0, 0});

    // The row: a strip that scrolls sideways, one button per skin.
    eng::Image* strip = AddImage(root, "SkinRow", "white", Palette::BackgroundBottom.WithAlpha(0.55f));
    strip->rectTransform()->SetAnchors({0, 0}, {1, 0});
    strip->rectTransform()->pivot = {0.5f, 0};
    // The strip is 250 high and starts 20 above the bottom, so its top is at 270.
    strip->rectTransform()->sizeDelta = {0, kButtonHeight + 40};
    strip->rectTransform()->SetAnchoredPosition({0, 20});
    eng::GameObject* view = strip->gameObject();
    eng::GameObject* vp = Node(view, "Viewport");
    eng::RectTransform::Of(vp)->Stretch();
    vp->AddComponent<eng::RectMask2D>();
    eng::GameObject* row = Node(vp, "Content");
    auto* c = eng::RectTransform::Of(row);
    c->anchorMin = {0, 0};
    c->anchorMax = {0, 1};
    c->pivot = {0, 0.5f};
    const int n = TileSkinCatalog::COUNT;
    // For 16 skins this is 48 + 172 * 15 + 150 = 2778: a padding at both ends, 15 steps and the
    // last button.
    c->sizeDelta = {kRowPadding * 2 + kButtonStep * static_cast<float>(n - 1) + kButtonWidth, 0};
    c->SetAnchoredPosition({0, 0});
    auto* sr = view->AddComponent<eng::ScrollRect>();
    sr->viewport = eng::RectTransform::Of(vp);
    sr->content = c;
    sr->horizontal = true;
    sr->vertical = false;

    auto* chooser = root->AddComponent<ThemesInGameController>();
    chooser->content = c;
    chooser->viewport = eng::RectTransform::Of(vp);
    // The chooser works on its own copy of the catalogue, in the same order, so an index means the
    // same skin in both.
    chooser->themeDataModels = TileSkinCatalog::All();
    for (int i = 0; i < 3; ++i) chooser->bg[static_cast<size_t>(i)] = backgrounds[static_cast<size_t>(i)];
    chooser->buyThemesPopUp = UIPopUpBuyThemesInGame::TEMPLATE;
    // The click handlers hold this reference instead of a bare pointer and do nothing when it no
    // longer leads to a chooser.
    eng::Ref<ThemesInGameController> ref(chooser);
    // The buttons are added to the row before anything else, because ChangeThemes, ShowOwnership
    // and ScrollTo take child i for skin i.
    for (int i = 0; i < n; ++i) {
        const ThemesInGameDataModel& skin = chooser->themeDataModels[static_cast<size_t>(i)];
        eng::Button* b = AddButton(row, "Skin" + std::to_string(i), "", {kButtonWidth, kButtonHeight}, Palette::Text, "white");
        // Skin 2, for example, has its left edge at 24 + 172 * 2 = 368.
        eng::RectTransform::Of(b->gameObject())->Place({0, 0.5f}, {kButtonWidth, kButtonHeight},
                                                       {kRowPadding + kButtonStep * static_cast<float>(i), 0});
        b->gameObject()->FindChild("Text")->SetActive(false);
        b->GetComponent<eng::Image>()->SetSprite(skin.Preview);
        // ShowOwnership finds this badge by the name "Lock", so the two names must stay the same.
        eng::Image* lock = AddImage(b->gameObject(), "Lock", "circle", Palette::PanelDark.WithAlpha(0.85f));
        lock->raycastTarget = false;
        lock->rectTransform()->Place({1, 1}, {56, 56}, {-8, -8});
        AddImage(lock->gameObject(), "Icon", "icon_lock", Palette::Text)->rectTransform()->sizeDelta = {32, 32};
        b->onClick.AddListener([ref, i] {
            if (auto* x = ref.Get()) {
                SoundManager::Instance()->PlayButtonSound();
                x->ChangeThemes(i);
            }
        });
    }
    // The frame starts as the row's last child, behind the buttons in the child order, and moves
    // under a button on the first ChangeThemes.
    eng::Image* frame = AddImage(row, "Selected", "rounded_outline", Palette::Accent);
    frame->raycastTarget = false;
    frame->rectTransform()->Place({0.5f, 0.5f}, {kButtonWidth + 22, kButtonHeight + 22});
    chooser->imgSelected = frame->gameObject();

    // The purchase panel over the row: the price and a buy button.
    auto [buy, price] = CoinButton(root, "BuyThemes", {420, 110}, {0, kButtonHeight + 84}, 0.9f);
    buy->onClick.AddListener([ref] {
        if (auto* x = ref.Get()) x->OnBuyThemesPopUp();
    });
    chooser->buyThemes = buy->gameObject();
    chooser->txtPriceThemes = price;
    root->SetActive(true);
    return chooser;
}

void ThemesInGameController::Awake() {
    s_instance = this;
    if (themeDataModels.empty()) themeDataModels = TileSkinCatalog::All();
    const int count = static_cast<int>(themeDataModels.size());
    // The very first game offers no choice: it shows the configured skin.
    if (ThemesManager::SavedTileSkin() == -1) {
        int first = GameConfig::DEFAULT_THEMES_IN_GAME;
        if (first < 0 || first >= count) {
            eng::Log::Warning("[Skins] The default tile skin " + std::to_string(first) + " does not exist; skin 0 is used");
            first = 0;
        }
        ThemesManager::SetTileSkin(first);
        GameAnalyser::Instance()->LogEvent(AnalyticsEventID::DEFAULT_THEMES_INGAME, std::to_string(first));
        // Must be set before ChangeThemes runs, since ShowOwnership would otherwise bring the
        // purchase panel back for a skin that is not owned.
        offered_ = false;
        // The viewport's parent is the strip, so this hides the whole row and not just its
        // buttons.
        if (auto* strip = viewport.Get(); strip && strip->gameObject()->parent()) strip->gameObject()->parent()->SetActive(false);
        if (auto* b = buyThemes.Get()) b->SetActive(false);
    }
    if (currentIndex == -1) currentIndex = ThemesManager::SavedTileSkin();
    int index = ThemesManager::SavedTileSkin();
    // A saved index can lie outside the present list; it is brought back to 0 before it is used to
    // read the list.
    if (index < 0 || index >= count) index = 0;
    // A skin previewed but not bought last time gives way to skin 0.
    if (!IsBoughtThemes(themeDataModels[static_cast<size_t>(index)])) index = 0;
    ChangeThemes(index);
    // Buttons 0 to 3 end at x = 24 + 172 * 3 + 150 = 690, so for them the row stays at its start.
    if (index >= 4) ScrollTo(index);
}

void ThemesInGameController::OnDestroy() {
    // Only the registered chooser clears the reference; if a newer one has taken its place in
    // Awake, that one stays.
    if (s_instance.Get() == this) s_instance.Reset();
}

bool ThemesInGameController::IsBoughtThemes(const ThemesInGameDataModel& themes) const {
    // Ownership goes by the skin's ID, not by its place in the row. Free skins need no entry in
    // the bought list.
    return themes.IsFree || ThemesManager::OwnsTileSkin(themes.ID);
}

void ThemesInGameController::ScrollTo(int index) {
    eng::RectTransform* row = content.Get();
    if (!row || index < 0 || static_cast<size_t>(index) >= row->gameObject()->childCount()) return;
    eng::RectTransform* button = eng::RectTransform::Of(row->gameObject()->GetChild(static_cast<size_t>(index)));
    if (!button) return;
    // In the row's own coordinates: the button's left edge to the viewport's left edge, no
    // further than the end of the row.
    const float view = viewport ? viewport->rect().width : 0;
    // Not below 0, as std::clamp needs an upper limit no smaller than the lower one; a row
    // narrower than the viewport then stays put.
    const float most = std::max(0.f, row->sizeDelta.x - view);
    // With a row of 2778 and a view of 1080 the limit is 1698: skin 6 scrolls by 1032, while skin
    // 12 would need 2064 and stops at 1698.
    const float x = std::clamp(button->anchoredPosition().x - kRowPadding, 0.f, most);
    row->SetAnchoredPosition({-x, row->anchoredPosition().y});
}

// An index outside the list counts as skin 0. The order of the steps matters: the art comes before
// its names are used, and the current skin is set before ShowOwnership reads it.
void ThemesInGameController::ChangeThemes(int index) {
    if (index < 0 || index >= static_cast<int>(themeDataModels.size())) index = 0;
    // Saved even when the skin is only being previewed; Awake is where a skin that was not bought
    // is turned down.
    ThemesManager::SetTileSkin(index);
    // Makes the sprites that the backgrounds and tiles below ask for by name, and the effect
    // templates that AddEffectItem checks for.
    TileSkinCatalog::EnsureArt(index);
    const ThemesInGameDataModel& skin = themeDataModels[static_cast<size_t>(index)];
    TileSkins::SetCurrent(skin);
    for (size_t i = 0; i < bg.size(); ++i)
        if (auto* picture = bg[i].Get()) picture->SetSprite(skin.BGInGame[i]);
    currentIndex = index;

    // Tiles that already exist are given the new skin one by one; setting the current skin alone
    // does not call them.
    for (NoteSimple* tile : eng::FindObjectsOfType<NoteSimple>(true)) tile->ChangeThemes(skin);

    if (auto* frame = imgSelected.Get(); frame && content && static_cast<size_t>(index) < content->gameObject()->childCount()) {
        eng::GameObject* button = content->gameObject()->GetChild(static_cast<size_t>(index));
        // As a child of the button the frame scrolls along with it, and the row is left with the
        // skin buttons alone.
        if (frame->parent() != button) frame->SetParent(button, false);
        // Centred on the button, a little larger than it.
        if (auto* r = eng::RectTransform::Of(frame)) r->Place({0.5f, 0.5f}, {kButtonWidth + 22, kButtonHeight + 22});
    }
    ShowOwnership();

    // Without a board there is no pool, and the skin is applied without its pooled effects.
    if (eng::ObjectPool* pool = TambrelGamePlay::Pool()) {
        AddEffectItem(*pool, skin.EffectCompletedTouch, 1, 50);
        AddEffectItem(*pool, skin.EffectTouchNoteNormal, 10, 100);
        AddEffectItem(*pool, skin.EffectTouchNoteLong, 10, 100);
        AddEffectItem(*pool, skin.EffectKeepNoteLong, 10, 100);
        AddEffectItem(*pool, skin.EffectCompletedNoteLong, 10, 100);
    }
    // The last skin's start effect goes first, so that trying several skins in a row does not pile
    // them up.
    if (auto* old = m_currentEffectStartGame.Get()) eng::GameObject::Destroy(old);
    m_currentEffectStartGame.Reset();
    if (!skin.EffectStartGame.empty() && eng::Templates::Has(skin.EffectStartGame)) {
        eng::GameObject* parent = TambrelGamePlay::Instance() ? TambrelGamePlay::Instance()->poolContainer : nullptr;
        if (eng::GameObject* fx = eng::Templates::Instantiate(skin.EffectStartGame, parent)) {
            fx->SetWorldPosition({0, 0, 2});
            m_currentEffectStartGame = fx;
        }
    }
    TambrelGamePlay::SIZE_TAIL_X = skin.SizeTailX;
}

void ThemesInGameController::ShowOwnership() {
    // Works on the current skin, so after a change or a purchase it needs no argument.
    const ThemesInGameDataModel& skin = TileSkins::Current();
    const bool owned = IsBoughtThemes(skin);
    if (auto* b = buyThemes.Get()) b->SetActive(offered_ && !owned);
    if (!owned)
        if (auto* t = txtPriceThemes.Get()) t->text = std::to_string(skin.Prices.Price);
    if (auto* row = content.Get())
        for (size_t i = 0; i < row->gameObject()->childCount() && i < themeDataModels.size(); ++i)
            if (eng::GameObject* lock = row->gameObject()->GetChild(i)->FindChild("Lock")) lock->SetActive(!IsBoughtThemes(themeDataModels[i]));
}

void ThemesInGameController::OnBuyThemesPopUp() {
    auto* popups = UIPopUpManager::Instance();
    // One purchase popup at a time, and none while the manager's isShowNotifi is set.
    if (isShowBuyThemesPopUp || !popups || popups->isShowNotifi) return;
    SoundManager::Instance()->PlayButtonSound();
    eng::GameObject* popup = popups->CreatePopUp(buyThemesPopUp, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
    if (!popup) return;
    // Set only once the popup exists: a failed creation must not block the next tap. The popup's
    // OnDisable clears it.
    isShowBuyThemesPopUp = true;
    if (auto* buy = popup->GetComponent<UIPopUpBuyThemesInGame>()) buy->SetUp(TileSkins::Current().Prices.Price);
}

void ThemesInGameController::OnBoughtThemes() {
    const ThemesInGameDataModel& skin = TileSkins::Current();
    // A second call after the purchase ends here, so the coins are not taken twice.
    if (IsBoughtThemes(skin)) return;
    ProfileManager* profile = ProfileManager::Instance();
    // A negative price counts as 0 and cannot add coins. With a price of 300, a player with 450
    // coins keeps 150, and one with 250 is sent to the coin board.
    const int price = std::max(0, skin.Prices.Price);
    if (profile->Coin() < price) {
        // Short of coins: the coin board, where more can be had.
        if (auto* popups = UIPopUpManager::Instance())
            popups->CreatePopUp(BoardTemplates::COIN, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
        return;
    }
    SoundManager::Instance()->PlaySound(SoundManager::COIN);
    // The bought list is saved on its own, so that a skin of no price is kept too.
    ThemesManager::GiveTileSkin(skin.ID);
    if (price > 0) profile->SetCoin(profile->Coin() - price);
    ShowOwnership();
}

void ThemesInGameController::ChangeBackground(int targetIndex) {
    // Only 1 and 2 pass for the three backgrounds: 0 has no picture before it to fade out.
    if (targetIndex <= 0 || targetIndex >= static_cast<int>(bg.size())) return;
    if (auto* shown = bg[static_cast<size_t>(targetIndex)].Get()) shown->gameObject()->SetActive(true);
    // For a target of 1, picture 1 is switched on at once and picture 0 fades away. The old
    // picture ends at alpha 0 but is not switched off.
    if (auto* old = bg[static_cast<size_t>(targetIndex - 1)].Get())
        eng::Tweens::Colour(old->gameObject(), old->color, old->color.WithAlpha(0), 2, [old](eng::Color c) { old->color = c; });
}

// ---- the purchase popup

void UIPopUpBuyThemesInGame::SetUp(int price) {
    // The price comes from the caller, while the name and the preview come from the current skin,
    // so the skin on sale must still be the current one.
    if (auto* t = txtPrice.Get()) t->text = std::to_string(price);
    const ThemesInGameDataModel& skin = TileSkins::Current();
    if (auto* t = txtName.Get()) t->text = skin.Title;
    if (auto* img = imgPreview.Get()) img->SetSprite(skin.Preview);
}

void UIPopUpBuyThemesInGame::OnButtonBuy() {
    if (auto* chooser = ThemesInGameController::Instance()) chooser->OnBoughtThemes();
    // The popup closes whether the purchase went through or not; with too few coins OnBoughtThemes
    // has already asked for the coin board.
    ClosePopUp(true);
}

void UIPopUpBuyThemesInGame::OnDisable() {
    // Clearing the flag here, and not in the buy handler, covers a popup closed without buying
    // too.
    if (auto* chooser = ThemesInGameController::Instance()) chooser->isShowBuyThemesPopUp = false;
}

}  // namespace Velmoor::Tambrel
