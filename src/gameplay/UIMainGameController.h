#pragma once
// The heads-up display of a game: the status bar with the song and its best score until the
// start, the score in digit sprites with its punch, the star and crown bars with their awards,
// the endless banner, the bonus box, the online countdown text and the opponents' cards, the
// listen and exit buttons, and the room kept for a banner.
#include <array>
#include <cstdint>
#include <vector>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "platform/engine/Tween.h"
#include "platform/render/Sprite.h"

class ScoreToSprite;

namespace eng {
class Image;
class Text;
class ParticleEmitter;
}  // namespace eng

namespace Velmoor::Tambrel {

// A punch of a node's scale that can be started again while it runs: each start goes from the
// node's rest scale.
class ReusablePunch {
public:
    void Set(eng::GameObject* node, eng::Vec3 rest, eng::Vec3 punch, float duration, int vibrato, float elasticity);
    void Restart();
    bool IsPlaying() const { return handle_.IsActive(); }
    int Starts() const { return starts_; }

private:
    eng::Ref<eng::GameObject> node_;
    eng::Vec3 rest_ = eng::Vec3::One(), punch_{};
    float duration_ = 0, elasticity_ = 1;
    int vibrato_ = 10;
    int starts_ = 0;
    eng::TweenHandle handle_;
};

class UIMainGameController : public eng::Component {
public:
    static UIMainGameController* Instance() { return s_instance.Get(); }

    // Set by the scene.
    eng::Ref<ScoreToSprite> scoreDisplay;
    ReusablePunch animationScore;
    eng::Ref<eng::GameObject> onlineContent;
    eng::Ref<eng::GameObject> statusBar;
    eng::Ref<eng::GameObject> btnExit;
    eng::Ref<eng::Text> txtSongName;
    eng::Ref<eng::Text> txtBestScore;
    eng::Ref<eng::GameObject> txtEndlessMode;
    eng::Ref<eng::GameObject> btnExitListen;
    eng::Ref<eng::GameObject> btnListen;
    eng::Ref<eng::Text> txtStart;
    eng::Ref<eng::GameObject> themesUISlected;  // the in-game skin selector, when the scene has one
    eng::Ref<eng::GameObject> m_percentObj;
    eng::Ref<eng::Image> m_starPercent;
    eng::Ref<eng::Image> m_crownPercent;
    eng::Ref<eng::ParticleEmitter> effectEndless;
    eng::Ref<eng::GameObject> m_starFx;
    eng::Ref<eng::GameObject> m_crownFx;
    std::array<eng::Ref<eng::Image>, 3> m_starObj;
    std::array<eng::Ref<eng::Image>, 3> m_crownObj;
    eng::SpritePtr m_starCompleted;
    eng::SpritePtr m_crownCompleted;
    eng::Ref<eng::GameObject> bonusObj;
    eng::Ref<eng::Image> txtBonusCount;
    std::vector<eng::SpritePtr> sprBonusCount;  // 0 to 9
    std::vector<eng::Ref<eng::Image>> imgBonus;
    // Objects moved clear of a banner at the bottom and at the top.
    std::vector<eng::Ref<eng::GameObject>> m_objBottomNeedResize;
    std::vector<eng::Ref<eng::GameObject>> m_objTopNeedResize;
    // The opponents' cards made for an online game.
    std::vector<eng::Ref<eng::GameObject>> listPlayer;

    UIMainGameController();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Called by the game.
    void OffStatusBar();
    void DisplayStart(const std::string& content);
    void OffTextStart();
    void UpdatePlayerScore();
    void ProcessShowStar(bool forceShowStar);
    void TakeBonusBox(eng::Vec3 worldPos);
    void DisplayEndlessMode(bool forceShow);

    // Score events.
    void DisplayScore(const EventParam&);
    void DisplayGamePercent(const EventParam&);

    // Buttons.
    void OnButtonListenSong();
    void OnButtonExitListen();
    void OnButtonExitGame();

    // The share of the star bar (n 0 to 2) or of the crown bar (n 3 and more) at `consumed` tiles
    // with n awards, for award tile counts `records`.
    static float PercentFor(int n, int consumed, const std::array<int64_t, 7>& records);

    // Bonus images in flight whose gift is not counted yet.
    int pendingGifts = 0;

private:
    // Moves the objects that a banner would cover.
    void MakeBannerRoom();
    // The opponents' cards of an online game: one per player of the room.
    void MakeOpponentCards();
    void FlyAward(eng::GameObject* fx, eng::Image* target, const eng::SpritePtr& earned);
    eng::Task FlyAwardTask(eng::Ref<eng::GameObject> fx, eng::Ref<eng::Image> target, eng::SpritePtr earned);
    eng::Task ShowScoreAgain();
    eng::Task FirstSongThreeStars();
    eng::Task CrownsAfterStars(bool forceShowStar);
    eng::Task DisableBonus();
    void CountGift();
    void PunchNode(eng::GameObject* node, eng::Vec3 punch, float duration, std::function<void()> done = nullptr);

    static inline eng::Ref<UIMainGameController> s_instance;
};

}  // namespace Velmoor::Tambrel
