/*
 * Fills, runs and builds the rows of the song lists, both the normal row and the music row. SetUp
 * binds a song to a row that may have shown another one before; ShowOwnership then decides between
 * play, level text, buy button and video button, and unlocked songs get their stars painted. Taps
 * go to the profile, the video service or the game manager, and a purchase runs SetUp again so
 * that the row shows its new state. BuildRow creates the objects these methods work on, and
 * RegisterTemplate makes both kinds of row available by name.
 */
#include "progression/UISongListItem.h"

#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/LifeManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "core/UIStarDisplay.h"
#include "home/UIMenuHomeController.h"
#include "home/UIUserDisplay.h"
#include "platform/engine/Format.h"
#include "platform/ui/UiBuild.h"
#include "progression/SongListSceneController.h"
#include "progression/UISongMusicItem.h"
#include "services/AdsController.h"
#include "services/GameAnalyser.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

namespace {

// An empty reference is ignored, so a row may be built without some of its parts.
void Show(const eng::Ref<eng::GameObject>& ref, bool on) {
    if (auto* go = ref.Get()) go->SetActive(on);
}
// Takes references to components and switches the object they sit on. For a game object the plain
// overload above is the better match.
template <typename T>
void Show(const eng::Ref<T>& ref, bool on) {
    if (auto* c = ref.Get()) c->gameObject()->SetActive(on);
}

}  // namespace

void UISongListItem::Start() { HookButtons(); }

// Start and SetUp both call this, in whichever order they come. hooked_ keeps the listeners from
// being added twice, which would make one tap act twice. Buttons the row was built without are
// skipped.
void UISongListItem::HookButtons() {
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnPlay.Get()) b->onClick.AddListener(eng::Callback<>::Of(this, &UISongListItem::OnSongItemClicked));
    if (auto* b = btnBoughtSong.Get()) b->onClick.AddListener(eng::Callback<>::Of(this, &UISongListItem::OnBoughtSong));
    if (auto* b = btnFavorite.Get()) b->onClick.AddListener([this] { OnFavoriteSong(); });
    if (auto* go = btnUnlockAds.Get())
        if (auto* b = go->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnButtonUnlockByAds(); });
    if (auto* b = btnTrial.Get()) b->onClick.AddListener([this] { OnButtonTrial(); });
}

// Binds the row to a song. The order matters: the ownership check first sets the buttons and the
// status picture, the stars may then change that picture, and a song with its own background
// replaces it when the sprite is delivered. A null song leaves the row as it was.
void UISongListItem::SetUp(const SongPtr& song, int index, bool /*groupLevel*/) {
    if (!song) return;
    HookButtons();
    songDataModel = song;
    indexSong = index;
    if (auto* t = txtSongName.Get()) t->SetTextFitted(song->Name);
    if (auto* t = txtAuthor.Get()) t->SetTextFitted(song->Author);
    // IsLockSong is more than a query: it also shows and hides the row's buttons, so it has to run
    // even where its answer is not needed. For a locked song the star display is hidden, so there
    // is nothing to paint.
    if (!IsLockSong()) SetUpStar();
    if (song->BackgroundID != 0)
        if (auto* home = UIMenuHomeController::Instance())
            home->LoadSprite(std::to_string(song->BackgroundID),
                             [this](const eng::SpritePtr& s, bool exist) { SetBackground(s, exist); });
    // Here the marker shows for any type other than TypeLevel; the music row shows it for
    // TypePremium alone.
    Show(m_bgSongPredimum, song->Type != SongDataModel::TypeLevel);
}

// Binds the same song again to pick up changed ownership, scores or favourites. indexSong becomes
// -1 by this, while OnBoughtSong passes the index on and keeps it.
void UISongListItem::RefreshView() {
    if (songDataModel) SetUp(songDataModel, -1, false);
}

bool UISongListItem::IsOwnSong() const { return songDataModel && ProfileManager::Instance()->IsOwnSong(*songDataModel); }

// Play, favourite and stars appear together for an owned song. The heart is painted just when they
// are shown, since a locked row hides it.
void UISongListItem::DisplayButton(bool isEnable) {
    Show(btnFavorite, isEnable);
    Show(btnPlay, isEnable);
    Show(uiStar, isEnable);
    if (isEnable && songDataModel) SetUpFavoriteSong(ProfileManager::Instance()->IsFavoriteSong(*songDataModel));
}

void UISongListItem::SetUpFavoriteSong(bool isFavorite) {
    if (auto* b = btnFavorite.Get())
        if (auto* image = b->gameObject()->GetComponent<eng::Image>()) {
            // Index 1 is the filled heart and 0 the outline, the order in which BuildRow fills the
            // array. The tint is set even if a sprite is missing, so the state can still be told
            // by colour.
            const eng::SpritePtr& sprite = sprBtnFavorite[isFavorite ? 1 : 0];
            if (sprite) image->SetSprite(sprite);
            image->color = isFavorite ? Palette::Negative : Palette::TextMuted;
        }
}

bool UISongListItem::IsLockSong() { return ShowOwnership(false); }

// Lays out the row for an owned, a level-locked or a purchasable song, and returns true when it is
// locked. keepPicture leaves the picture alone, which the music row needs because it has just
// chosen its own. Each of the three paths sets the level text and both unlock buttons, since a
// recycled row still shows the state of its previous song.
bool UISongListItem::ShowOwnership(bool keepPicture) {
    if (IsOwnSong()) {
        if (!keepPicture) ChangeBackground(1);
        DisplayButton(true);
        Show(txtLvRequired, false);
        Show(btnBoughtSong, false);
        Show(btnUnlockAds, false);
        return false;
    }
    DisplayButton(false);
    // songDataModel has to be set by now: IsOwnSong also answers false for a row without a song,
    // so that case would reach this line. SetUp stores the song before it asks.
    const SongDataModel& song = *songDataModel;
    if (song.Type == SongDataModel::TypeLevel) {
        if (!keepPicture) {
            ChangeBackground(0);
            ChangeStatusBackground(LockedLevel);
        }
        if (auto* t = txtLvRequired.Get()) {
            t->gameObject()->SetActive(true);
            t->text = eng::Format(ScriptLocalization::LEVEL_REQUIRED(), song.LvToUnlock);
        }
        Show(btnBoughtSong, false);
        Show(btnUnlockAds, false);
        return true;
    }
    if (!keepPicture) ChangeStatusBackground(LockedOther);
    Show(txtLvRequired, false);
    // UnlockByAds picks one of the two buttons, never both, as they occupy the same place in the
    // row.
    Show(btnBoughtSong, !song.UnlockByAds);
    Show(btnUnlockAds, song.UnlockByAds);
    // A diamond price takes precedence: with DiamondToUnlock 5 and CoinToUnlock 300 the label
    // reads "x5" beside sprite 0, the diamond. With DiamondToUnlock 0 it reads "x300" beside
    // sprite 1, the coin.
    bool diamond = song.DiamondToUnlock > 0;
    if (auto* t = txtPriceToBought.Get()) t->text = "x" + std::to_string(diamond ? song.DiamondToUnlock : song.CoinToUnlock);
    if (auto* icon = imgSourceToBought.Get()) {
        if (const eng::SpritePtr& s = sprSourceToBought[diamond ? 0 : 1]) icon->SetSprite(s);
    }
    return true;
}

// Shows a rating on the three symbols and then tints them. Values above 3 stand for crowns, which
// the callers pass as crowns + 3.
void UISongListItem::PaintStars(int numStar) {
    auto* display = uiStar.Get();
    if (!display) return;
    display->DisplayStar(numStar);
    auto symbols = UIStarDisplay::SymbolsFor(numStar);
    for (size_t i = 0; i < symbols.size(); ++i)
        if (auto* image = display->imgStar[i].Get()) {
            // BuildRow uses the same sprite for the grey and the earned crown, so this tint is
            // what tells them apart: faint white for grey, the accent colour for earned.
            bool grey = symbols[i] == UIStarDisplay::Symbol::StarGray || symbols[i] == UIStarDisplay::Symbol::CrownGray;
            image->color = grey ? eng::Color{1, 1, 1, 0.28f} : Palette::Accent;
        }
}

// One crown or more outranks the stars: 3 stars and 2 crowns paint as 2 + 3 = 5, and the crown
// version of the status picture is used. Without crowns the star count is passed as it is.
void UISongListItem::SetUpStar() {
    const std::string& name = songDataModel->Name;
    int stars = HighScoreManager::GetHighScore(name, ScoreType::Star);
    int crowns = HighScoreManager::GetHighScore(name, ScoreType::Crown);
    bool level = songDataModel->Type == SongDataModel::TypeLevel;
    if (crowns <= 0) {
        PaintStars(stars);
        ChangeStatusBackground(level ? OwnedLevel : OwnedOther);
    } else {
        PaintStars(crowns + 3);
        ChangeStatusBackground(level ? OwnedLevelCrown : OwnedOtherCrown);
    }
}

void UISongListItem::ChangeBackground(int) {}

// An index outside the array or an empty sprite slot leaves the current picture in place.
void UISongListItem::ChangeStatusBackground(int index) {
    if (index < 0 || index >= static_cast<int>(sprStatusSong.size())) return;
    if (auto* image = imgStatusSong.Get())
        if (const eng::SpritePtr& s = sprStatusSong[static_cast<size_t>(index)]) image->SetSprite(s);
}

// Writes to the same image as ChangeStatusBackground, so the later of the two calls decides what
// is seen. A null sprite is ignored and the picture already there stays.
void UISongListItem::SetBackground(const eng::SpritePtr& sprite, bool) {
    if (auto* image = imgStatusSong.Get(); image && sprite) image->SetSprite(sprite);
}

// Used by the play button and also after a watched video, so a trial or a fresh unlock still has
// to pass the life check before the song starts. If it does not pass, the life board opens
// instead.
void UISongListItem::OnSongItemClicked() {
    SoundManager::Instance()->PlayButtonSound();
    if (!songDataModel || !LifeManager::Instance()->CanPlaySong()) {
        if (auto* bar = UIUserDisplay::Instance()) bar->ShowPopUp(UIUserDisplay::BOARD_LIFE);
        return;
    }
    GameManager::Instance()->PlaySong(songDataModel);
}

void UISongListItem::OnBoughtSong() {
    if (!songDataModel) return;
    if (ProfileManager::Instance()->BoughtSong(*songDataModel)) {
        SoundManager::Instance()->PlaySound(SoundManager::UNLOCK_SONG);
        // Binding the same song again turns the buy button into play, favourite and stars, because
        // the song now counts as owned.
        SetUp(songDataModel, indexSong, false);
        return;
    }
    if (auto* bar = UIUserDisplay::Instance())
        bar->ShowPopUp(songDataModel->CoinToUnlock > 0 ? UIUserDisplay::BOARD_COIN : UIUserDisplay::BOARD_DIAMOND);
}

void UISongListItem::OnFavoriteSong() {
    if (!songDataModel) return;
    // The profile's answer is taken as the new state, so the heart follows what was stored and not
    // a flag kept in the row.
    SetUpFavoriteSong(ProfileManager::Instance()->AddSongFavorite(*songDataModel));
    if (auto* list = SongListSceneController::Instance()) list->RefreshUI();
}

// Shared by trial and unlock: asks for a rewarded video and starts the song once it has been
// watched. The two differ in the logged event and in whether the song is unlocked for good. There
// is no failure callback, so a video that fails leaves the row unchanged.
void UISongListItem::PlayAfterVideo(const std::string& eventName, bool unlock) {
    eng::Ref<UISongListItem> self(this);
    AdsController::Instance()->ViewRewardedVideo(
        [self, eventName, unlock] {
            auto* row = self.Get();
            // The row is looked up again when the answer comes, as it may have been destroyed
            // while the video played.
            if (!row || !row->songDataModel) return;
            GameAnalyser::Instance()->LogEvent(eventName, row->songDataModel->Name);
            // Saved at once: the unlock survives a game that ends the run.
            if (unlock) ProfileManager::Instance()->UnlockSong(*row->songDataModel);
            row->OnSongItemClicked();
        },
        nullptr, true);
}

void UISongListItem::OnButtonTrial() { PlayAfterVideo(VIEW_ADS_TO_TRIAL_SONG_GAMERESULT, false); }

void UISongListItem::OnButtonUnlockByAds() { PlayAfterVideo(VIEW_ADS_TO_UNLOCK_SONG, true); }

// ---- The music row ----

void UISongMusicItem::SetUp(const SongPtr& song, int /*index*/, bool /*groupLevel*/) {
    if (!song) return;
    HookButtons();
    songDataModel = song;
    if (auto* t = txtSongName.Get()) t->SetTextFitted(song->Name);
    if (auto* t = txtAuthor.Get()) t->SetTextFitted(song->Author);
    Show(m_bgSongPredimum, song->Type == SongDataModel::TypePremium);
    auto* home = UIMenuHomeController::Instance();
    // A recycled row first gets the default picture, so a song whose picture is not found never
    // shows the picture of the song the row showed before.
    SetBackground(home ? home->defaultSongMusicDetail : sprStatusSong[OwnedOther], false);
    // A numbered background is preferred, then one stored under the song's name if HasBackground
    // is set. With neither, the default picture set above remains.
    if (home) {
        auto apply = [this](const eng::SpritePtr& s, bool exist) { SetBackground(s, exist); };
        if (song->BackgroundID != 0) home->LoadSprite(std::to_string(song->BackgroundID), apply);
        else if (song->HasBackground) home->LoadSprite(song->Name, apply);
    }
    // Comes after the picture has been chosen: this row's ownership check keeps the picture and
    // changes just the buttons, texts and stars.
    if (!IsLockSong()) SetUpStar();
}

bool UISongMusicItem::IsLockSong() { return ShowOwnership(true); }

// Ranks crowns over stars like the normal row, but leaves the status picture alone, because here
// that image holds the song's own background.
void UISongMusicItem::SetUpStar() {
    const std::string& name = songDataModel->Name;
    int stars = HighScoreManager::GetHighScore(name, ScoreType::Star);
    int crowns = HighScoreManager::GetHighScore(name, ScoreType::Crown);
    PaintStars(crowns <= 0 ? stars : crowns + 3);
}

void UISongMusicItem::OnButtonTrial() { PlayAfterVideo(VIEW_ADS_TO_TRIAL_SONG, false); }

// ---- Templates ----

namespace {

// At this scale a 128 unit symbol comes out about 42 wide and the step of 150 about 50, so three
// symbols take (300 + 128) * 0.33, about 141, of the 170 wide star area.
constexpr float kStarScale = 0.33f;

eng::Button* IconButton(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 size,
                        eng::Color color, float iconSize = 64) {
    eng::Button* b = AddButton(parent, name, "", size, color);
    // AddButton brings a "Text" child of its own, which an icon button has no use for.
    b->gameObject()->FindChild("Text")->SetActive(false);
    eng::Image* image = AddImage(b->gameObject(), "Icon", icon, Palette::Text);
    // Lets a tap on the icon reach the button beneath it.
    image->raycastTarget = false;
    image->rectTransform()->sizeDelta = {iconSize, iconSize};
    return b;
}

// A pill button with an icon at its left and a label.
eng::Button* LabelButton(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 size,
                         eng::Color color, eng::Ref<eng::Image>* iconOut = nullptr) {
    eng::Button* b = AddButton(parent, name, "", size, color);
    eng::Image* image = AddImage(b->gameObject(), "Icon", icon, Palette::Text);
    image->raycastTarget = false;
    image->rectTransform()->Place({0, 0.5f}, {56, 56}, {22, 0});
    // Handed out for callers that swap the icon later, as the buy button does between diamond and
    // coin; the video button passes none.
    if (iconOut) *iconOut = image;
    auto* label = b->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    // The icon begins at 22 and is 56 wide, so it ends at 78; the left inset of 80 keeps the label
    // clear of it. Best fit then shrinks long text down to size 22.
    label->rectTransform()->Stretch(80, 6, 14, 6);
    label->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 22;
    label->resizeTextMaxSize = 42;
    return b;
}

}  // namespace

// Builds one row of either kind and wires its parts into the component's fields. The result is an
// empty shell: name, author and price have no text and the lock controls are hidden until SetUp
// binds a song.
eng::GameObject* UISongListItem::BuildRow(eng::GameObject* parent, const std::string& name, bool music) {
    constexpr float W = 980, H = ROW_HEIGHT - 20;
    eng::Image* bg = AddPanel(parent, name, {W, H}, Palette::PanelLight);
    eng::GameObject* row = bg->gameObject();
    // Both components are handled through the base type, so the wiring below is the same for
    // either row.
    UISongListItem* item = music ? row->AddComponent<UISongMusicItem>() : row->AddComponent<UISongListItem>();

    // Premium and first-song marker: a warm frame behind the row's contents.
    eng::Image* premium = AddImage(row, "BgPremium", "rounded_outline", Palette::Accent);
    premium->raycastTarget = false;
    premium->rectTransform()->Stretch();
    item->m_bgSongPredimum = premium->gameObject();

    eng::Image* frame = AddPanel(row, "Picture", {140, 140}, Palette::PanelDark);
    frame->raycastTarget = false;
    frame->rectTransform()->Place({0, 0.5f}, {140, 140}, {22, 0});
    eng::Image* picture = AddImage(frame->gameObject(), "Status", "icon_note", Palette::Accent);
    picture->raycastTarget = false;
    picture->rectTransform()->sizeDelta = {96, 96};
    item->imgStatusSong = picture;
    auto sprite = [](const char* n) { return eng::SpriteLibrary::Get(n); };
    // Indexed by the status constants that go to ChangeStatusBackground, so the order here has to
    // follow them.
    item->sprStatusSong = {sprite("icon_note"), sprite("icon_crown"), sprite("icon_lock"),
                           sprite("icon_notes"), sprite("icon_crown"), sprite("icon_lock")};
    if (music) picture->SetSprite(sprite("icon_notes"));

    item->txtSongName = AddText(row, "TextSongName", "", 46, Palette::Text, eng::TextAnchor::MiddleLeft);
    item->txtSongName->fontStyle = eng::FontStyle::Bold;
    item->txtSongName->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    // Long names shrink from 46 down to 28 to fit the 470 wide box, which ends at 184 + 470 = 654,
    // before the buttons begin.
    item->txtSongName->resizeTextForBestFit = true;
    item->txtSongName->resizeTextMinSize = 28;
    item->txtSongName->resizeTextMaxSize = 46;
    item->txtSongName->rectTransform()->Place({0, 0.5f}, {470, 62}, {184, 44});
    item->txtAuthor = AddText(row, "TextAuthor", "", 32, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    item->txtAuthor->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    item->txtAuthor->resizeTextForBestFit = true;
    item->txtAuthor->resizeTextMinSize = 22;
    item->txtAuthor->resizeTextMaxSize = 32;
    item->txtAuthor->rectTransform()->Place({0, 0.5f}, {470, 44}, {184, 0});

    eng::GameObject* stars = Node(row, "Stars");
    eng::RectTransform::Of(stars)->Place({0, 0.5f}, {170, 50}, {184, -56});
    auto* display = stars->AddComponent<UIStarDisplay>();
    display->spriteStarGray = sprite("icon_star_outline");
    display->spriteStar = sprite("icon_star");
    display->spriteCrownGray = sprite("icon_crown");
    display->spriteCrown = sprite("icon_crown");
    // The symbols take their sprites' own size: a scaled holder makes them small.
    eng::GameObject* holder = Node(stars, "Symbols");
    eng::RectTransform::Of(holder)->Place({0, 0.5f}, {10, 10});
    holder->localScale = {kStarScale, kStarScale, 1};
    for (int i = 0; i < 3; ++i) {
        eng::Image* s = AddImage(holder, "Star" + std::to_string(i), "icon_star_outline", Palette::Accent);
        s->raycastTarget = false;
        s->rectTransform()->Place({0, 0.5f}, {128, 128}, {static_cast<float>(i) * 150, 0});
        display->imgStar[static_cast<size_t>(i)] = s;
    }
    item->uiStar = display;
    // Needs uiStar to be set already, since PaintStars returns at once without a display.
    item->PaintStars(0);

    eng::Button* favourite = IconButton(row, "ButtonFavorite", "icon_heart_outline", {96, 96}, {1, 1, 1, 0}, 64);
    eng::RectTransform::Of(favourite->gameObject())->Place({1, 0.5f}, {96, 96}, {-196, 0});
    favourite->gameObject()->GetComponent<eng::Image>()->raycastTarget = true;
    // The heart itself is the button's picture.
    favourite->gameObject()->FindChild("Icon")->SetActive(false);
    // SetUpFavoriteSong changes the image on the button object itself, so the heart has to sit
    // there and not on the "Icon" child. The button was created with a fully transparent colour,
    // hence the new tint on the next line.
    favourite->gameObject()->GetComponent<eng::Image>()->SetSprite("icon_heart_outline");
    favourite->gameObject()->GetComponent<eng::Image>()->color = Palette::TextMuted;
    item->sprBtnFavorite = {sprite("icon_heart_outline"), sprite("icon_heart")};
    item->btnFavorite = favourite;

    eng::Button* play = IconButton(row, "ButtonPlay", "icon_play", {150, 112}, Palette::Accent, 60);
    // The button takes 24 + 150 = 174 units from the right edge; the heart's offset of 196 leaves
    // a gap of 22 between the two.
    eng::RectTransform::Of(play->gameObject())->Place({1, 0.5f}, {150, 112}, {-24, 0});
    item->btnPlay = play;

    item->txtLvRequired = AddText(row, "TextLvRequired", "", 36, Palette::TextMuted, eng::TextAnchor::MiddleRight);
    item->txtLvRequired->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    item->txtLvRequired->resizeTextForBestFit = true;
    item->txtLvRequired->resizeTextMinSize = 22;
    item->txtLvRequired->resizeTextMaxSize = 36;
    item->txtLvRequired->rectTransform()->Place({1, 0.5f}, {300, 70}, {-30, 0});

    eng::Ref<eng::Image> currency;
    eng::Button* buy = LabelButton(row, "ButtonBuy", "icon_diamond", {230, 112}, Palette::Positive, &currency);
    eng::RectTransform::Of(buy->gameObject())->Place({1, 0.5f}, {230, 112}, {-24, 0});
    item->txtPriceToBought = buy->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    item->btnBoughtSong = buy;
    item->imgSourceToBought = currency;
    // Diamond first, coin second, matching the index ShowOwnership computes from the price.
    item->sprSourceToBought = {sprite("icon_diamond"), sprite("icon_coin")};

    // Placed exactly where the buy button is, which works because a song offers one or the other.
    eng::Button* video = LabelButton(row, "ButtonUnlockAds", "icon_video", {230, 112}, Palette::AccentDark);
    eng::RectTransform::Of(video->gameObject())->Place({1, 0.5f}, {230, 112}, {-24, 0});
    // The label comes from a localisation term, so unlike the price on the buy button it is not
    // written by ShowOwnership.
    video->gameObject()->FindChild("Text")->AddComponent<eng::LocalizedText>()->SetTerm("UNLOCK");
    item->btnUnlockAds = video->gameObject();
    video->gameObject()->SetActive(false);

    item->txtLvRequired->gameObject()->SetActive(false);
    buy->gameObject()->SetActive(false);
    premium->gameObject()->SetActive(false);
    return row;
}

// Registers both kinds of row, each under a template path and under its list item name. Names
// already present are skipped, so calling this again does no harm.
void UISongListItem::RegisterTemplate() {
    auto reg = [](const std::string& path, bool music) {
        if (!eng::Templates::Has(path))
            eng::Templates::Register(path, [music](eng::GameObject* parent) {
                // The built object carries the list item name under either key, so a row made from
                // the template path is named like a pooled one.
                return BuildRow(parent, music ? UISongMusicItem::ITEM_SONG_MUSIC : ITEM_POOL, music);
            });
    };
    reg(TEMPLATE, false);
    reg(ITEM_POOL, false);
    reg(UISongMusicItem::TEMPLATE, true);
    reg(UISongMusicItem::ITEM_SONG_MUSIC, true);
}

}  // namespace Velmoor::Tambrel
