#include "progression/UISongListItem.h"

#include "core/GameManager.h"
#include "core/HighScoreManager.h"
#include "core/LifeManager.h"
#include "core/ProfileManager.h"
#include "core/ScriptLocalization.h"
#include "home/UIUserDisplay.h"
#include "platform/engine/Format.h"
#include "platform/ui/UiBuild.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

using namespace eng::ui;

void UISongListItem::Start() {
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = btnPlay.Get()) b->onClick.AddListener(eng::Callback<>::Of(this, &UISongListItem::OnSongItemClicked));
    if (auto* b = btnBoughtSong.Get()) b->onClick.AddListener(eng::Callback<>::Of(this, &UISongListItem::OnBoughtSong));
}

void UISongListItem::SetUp(const SongPtr& song, int index, bool /*groupLevel*/) {
    if (!song) return;
    songDataModel = song;
    indexSong = index;
    if (auto* t = txtSongName.Get()) t->text = song->Name;
    if (auto* t = txtAuthor.Get()) t->text = song->Author;
    if (!IsLockSong()) SetUpStar();
    if (auto* marker = m_bgSongPredimum.Get()) marker->SetActive(song->Type != SongDataModel::TypeLevel);
}

void UISongListItem::RefreshView() {
    if (songDataModel) SetUp(songDataModel, -1, false);
}

bool UISongListItem::IsOwnSong() const { return songDataModel && ProfileManager::Instance()->IsOwnSong(*songDataModel); }

void UISongListItem::DisplayButton(bool isEnable) {
    if (auto* b = btnPlay.Get()) b->gameObject()->SetActive(isEnable);
    if (auto* t = txtStar.Get()) t->gameObject()->SetActive(isEnable);
}

bool UISongListItem::IsLockSong() {
    auto hide = [](auto& ref) {
        if (auto* x = ref.Get()) x->gameObject()->SetActive(false);
    };
    if (IsOwnSong()) {
        DisplayButton(true);
        hide(txtLvRequired);
        hide(btnBoughtSong);
        return false;
    }
    DisplayButton(false);
    const SongDataModel& song = *songDataModel;
    if (song.Type == SongDataModel::TypeLevel) {
        if (auto* t = txtLvRequired.Get()) {
            t->gameObject()->SetActive(true);
            t->text = eng::Format(ScriptLocalization::LEVEL_REQUIRED(), song.LvToUnlock);
        }
        hide(btnBoughtSong);
        return true;
    }
    hide(txtLvRequired);
    if (auto* b = btnBoughtSong.Get()) b->gameObject()->SetActive(true);
    if (auto* t = txtPriceToBought.Get())
        t->text = "x" + std::to_string(song.DiamondToUnlock > 0 ? song.DiamondToUnlock : song.CoinToUnlock);
    return true;
}

void UISongListItem::SetUpStar() {
    const std::string& name = songDataModel->Name;
    int stars = HighScoreManager::GetHighScore(name, ScoreType::Star);
    int crowns = HighScoreManager::GetHighScore(name, ScoreType::Crown);
    if (auto* t = txtStar.Get()) t->text = std::to_string(crowns > 0 ? crowns : stars);
    if (auto* icon = imgStarIcon.Get()) icon->SetSprite(crowns > 0 ? "icon_crown" : "icon_star");
}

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
        SetUp(songDataModel, indexSong, false);
        return;
    }
    if (auto* bar = UIUserDisplay::Instance())
        bar->ShowPopUp(songDataModel->CoinToUnlock > 0 ? UIUserDisplay::BOARD_COIN : UIUserDisplay::BOARD_DIAMOND);
}

void UISongListItem::RegisterTemplate() {
    if (eng::Templates::Has(TEMPLATE)) return;
    eng::Templates::Register(TEMPLATE, [](eng::GameObject* parent) -> eng::GameObject* {
        eng::Image* bg = AddPanel(parent, ITEM_POOL, {960, ROW_HEIGHT - 20}, Palette::PanelLight);
        eng::GameObject* row = bg->gameObject();
        auto* item = row->AddComponent<UISongListItem>();
        item->txtSongName = AddText(row, "TextSongName", "", 52, Palette::Text, eng::TextAnchor::MiddleLeft);
        item->txtSongName->fontStyle = eng::FontStyle::Bold;
        item->txtSongName->rectTransform()->Place({0, 0.5f}, {560, 70}, {40, 30});
        item->txtAuthor = AddText(row, "TextAuthor", "", 38, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
        item->txtAuthor->rectTransform()->Place({0, 0.5f}, {560, 56}, {40, -36});
        item->txtStar = AddText(row, "TextStar", "", 36, Palette::Accent, eng::TextAnchor::MiddleLeft);
        item->txtStar->rectTransform()->Place({1, 0.5f}, {120, 56}, {-250, -36});
        item->imgStarIcon = AddImage(item->txtStar->gameObject(), "Icon", "icon_star", Palette::Accent);
        item->imgStarIcon->raycastTarget = false;
        item->imgStarIcon->rectTransform()->Place({0, 0.5f}, {48, 48}, {-56, 0});
        item->txtLvRequired = AddText(row, "TextLvRequired", "", 40, Palette::TextMuted, eng::TextAnchor::MiddleRight);
        item->txtLvRequired->rectTransform()->Place({1, 0.5f}, {320, 70}, {-40, 0});
        eng::Button* play = AddButton(row, "ButtonPlay", "", {170, 120});
        eng::RectTransform::Of(play->gameObject())->Place({1, 0.5f}, {170, 120}, {-40, 0});
        AddImage(play->gameObject(), "Icon", "icon_play", Palette::Text)->rectTransform()->sizeDelta = {64, 64};
        item->btnPlay = play;
        eng::Button* buy = AddButton(row, "ButtonBuy", "", {220, 120}, Palette::Positive);
        eng::RectTransform::Of(buy->gameObject())->Place({1, 0.5f}, {220, 120}, {-40, 0});
        item->txtPriceToBought = buy->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
        item->btnBoughtSong = buy;
        eng::GameObject* premium = AddImage(row, "Premium", "icon_diamond", Palette::Accent)->gameObject();
        eng::RectTransform::Of(premium)->Place({0, 1}, {48, 48}, {-12, 12});
        item->m_bgSongPredimum = premium;
        return row;
    });
}

}  // namespace Velmoor::Tambrel
