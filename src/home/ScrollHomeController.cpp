/*
 * Builds the home feed once and lays it out as a column. Start runs Init, which reads the root's
 * scale and then makes one card for each code in itemHomeList, where the songs have been appended
 * as further codes, so a single loop yields the fixed cards and the song rows in order. The cards
 * land in cards_, and UpdateView derives the content height and the card positions from that list,
 * passing over cards that are gone or inactive.
 */
#include "home/ScrollHomeController.h"

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuild.h"
#include "progression/UISongListItem.h"
#include "progression/UISongMusicItem.h"

namespace Velmoor::Tambrel {

std::string ScrollHomeController::CardTemplate(int code) {
    switch (code) {
        case CARD_FREE_DIAMOND: return "Prefabs/Home/uiFreeDiamond";
        case CARD_SPIN: return "Prefabs/Home/uiHomeSpin";
        case CARD_ONLINE_BATTLE: return "Prefabs/Home/uiOnlineBattle";
        case CARD_RATE: return "Prefabs/Home/uiTipRate";
        case CARD_LEADERBOARD: return "Prefabs/Home/uiLeaderboard";
        case CARD_MINIGAME: return "Prefabs/Home/uiMinigame";
        case CARD_SONG_UPLOAD: return "Prefabs/Home/uiSongUpload";
        default: return "";
    }
}

void ScrollHomeController::OnDestroy() {
    // A newer controller may already have taken the slot in its Awake, so only the current holder
    // clears it.
    if (s_instance == this) s_instance.Reset();
}

void ScrollHomeController::Start() { Init(); }

void ScrollHomeController::Init() {
    if (auto* root = gameObject()) {
        // Climbs to the topmost parent for its scale. This must come before the cards are made,
        // because UpdatePosition multiplies the first card's height by scaleRoot.
        eng::GameObject* top = root;
        while (top->parent()) top = top->parent();
        scaleRoot = top->localScale.y;
    }
    CreateListSongMusic();
}

void ScrollHomeController::CreateListSongMusic() {
    // A second run would append the song codes again and double every card.
    if (isCreateListSongMusic) return;
    eng::GameObject* content = m_Content ? m_Content->gameObject() : gameObject();
    // The fixed cards are built even when there is no home song.
    SongList songs = GameManager::Instance()->StoreData().GetListSongMusicHome(false);
    // One code for each song, null entries included, so the codes and nextSong stay in step; the
    // loop below drops the null ones.
    for (size_t i = 0; i < songs.size(); ++i) itemHomeList.push_back(CARD_SONG);
    isCreateListSongMusic = true;

    size_t nextSong = 0;
    bool firstSong = true;
    for (int code : itemHomeList) {
        eng::GameObject* card = nullptr;
        if (code == CARD_SONG) {
            if (nextSong >= songs.size()) continue;
            const SongPtr& song = songs[nextSong++];
            if (!song) continue;
            card = eng::Templates::Instantiate(song->IsMusic ? UISongMusicItem::TEMPLATE : UISongListItem::TEMPLATE, content);
            if (!card) continue;
            card->SetActive(true);
            auto* row = card->GetComponent<UISongListItem>();
            row->SetUp(song, -1, false);
            // The flag falls only once a row exists, so a null song or a missing template at the
            // front does not use up the highlight.
            if (firstSong) {
                firstSong = false;
                if (auto* marker = row->m_bgSongPredimum.Get()) {
                    marker->SetActive(true);
                    if (auto* image = marker->GetComponent<eng::Image>()) {
                        if (m_sprBGFirstSong) image->SetSprite(m_sprBGFirstSong);
                        image->color = eng::ui::Palette::Accent;
                        image->color.a = 0.35f;
                    }
                }
            }
        } else {
            if (code == CARD_RATE && eng::Prefs::GetInt(PlayerPrefDefine::RATE_HOME, 0) != 0) continue;
            card = eng::Templates::Instantiate(CardTemplate(code), content);
            if (!card) continue;
        }
        // With anchors and pivot at the top centre, y = 0 is the content's upper edge and
        // UpdatePosition can simply count downwards.
        if (auto* rt = eng::RectTransform::Of(card)) {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->pivot = {0.5f, 1};
        }
        cards_.push_back(card);
    }
    UpdateView();
}

void ScrollHomeController::UpdateView() {
    UpdateContentSize();
    UpdatePosition();
}

void ScrollHomeController::UpdateContentSize() {
    auto* self = eng::RectTransform::Of(gameObject());
    offSet = (self ? self->rect().height : 0) * 0.5f;
    auto* content = m_Content.Get();
    if (!content) return;
    float sum = 0;
    int active = 0;
    for (auto& ref : cards_)
        if (auto* card = ref.Get(); card && card->activeSelf()) {
            sum += eng::RectTransform::Of(card)->sizeDelta.y;
            ++active;
        }
    // With a view 1600 high, padding 20 and three active cards of 200 this gives 800 + 600 + 40 +
    // 200 = 1640. The max keeps an empty feed from subtracting a gap.
    float height = offSet + sum + padding * static_cast<float>(std::max(0, active - 1)) + END_SPACE;
    content->sizeDelta = {content->sizeDelta.x, height};
}

void ScrollHomeController::UpdatePosition() {
    // From the top of the content down; the room of half a view below the last card lets it
    // scroll up to the middle of the screen.
    float y = 0;
    objectFirst.Reset();
    for (auto& ref : cards_) {
        auto* card = ref.Get();
        if (!card || !card->activeSelf()) continue;
        auto* rt = eng::RectTransform::Of(card);
        if (!objectFirst) {
            objectFirst = card;
            objectFirstSize = rt->sizeDelta.y * scaleRoot;
        }
        rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
        // Cards of 200 and 300 with padding 20 put the first at 0, the second at -220 and a third
        // at -540.
        y -= rt->sizeDelta.y + padding;
    }
}

}  // namespace Velmoor::Tambrel
