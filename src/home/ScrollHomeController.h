#pragma once
// The home tab's feed: a column of cards built once when the home scene starts (free diamonds,
// song upload, online battle, rate us, leaderboard), then the home songs as song rows.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {
class RectTransform;
}

namespace Velmoor::Tambrel {

class ScrollHomeController : public eng::Component {
public:
    // Card codes.
    static constexpr int CARD_SONG = 0, CARD_FREE_DIAMOND = 1, CARD_SPIN = 2, CARD_ONLINE_BATTLE = 3, CARD_RATE = 4,
                         CARD_LEADERBOARD = 5, CARD_MINIGAME = 6, CARD_SONG_UPLOAD = 7;
    // Space kept below the last card.
    static constexpr float END_SPACE = 200;

    std::vector<int> itemHomeList{CARD_FREE_DIAMOND, CARD_SPIN, CARD_SONG_UPLOAD, CARD_ONLINE_BATTLE, CARD_RATE, CARD_LEADERBOARD};
    bool isCreateListSongMusic = false;
    eng::Ref<eng::RectTransform> m_Content;
    float padding = 0;
    float offSet = 0;
    float scaleRoot = 1;
    eng::Ref<eng::GameObject> objectFirst;
    float objectFirstSize = 0;
    eng::SpritePtr m_sprBGFirstSong;

    // Card templates by code (registered paths).
    static std::string CardTemplate(int code);

    void Start() override;
    void Init();
    void CreateListSongMusic();
    void UpdateView();
    void UpdateContentSize();
    void UpdatePosition();
    // The cards made, in feed order.
    const std::vector<eng::Ref<eng::GameObject>>& Cards() const { return cards_; }

    static ScrollHomeController* Instance() { return s_instance.Get(); }
    void Awake() override { s_instance = this; }
    void OnDestroy() override;

private:
    std::vector<eng::Ref<eng::GameObject>> cards_;
    bool built_ = false;
    static inline eng::Ref<ScrollHomeController> s_instance;
};

}  // namespace Velmoor::Tambrel
