#pragma once
// The result screen (scene 3): counts the score up, plays the star or crown animation, records the
// song's best result, awards experience and coins through the top bar, may offer a free gift for
// a video, suggests a premium song and offers home, next song and replay.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"
#include "home/UIUserDisplay.h"
#include "songs/SongDataModel.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

class FXEndGame;
class UISongListItem;

class GameResultController : public eng::Component {
public:
    // The look of a function button: its icon, colour and label.
    struct ButtonLook {
        std::string name;
        std::string icon;
        eng::Color color;
        std::string label;
    };

    // Where the result sequence is, for the screen's own waits and for tests.
    enum class Step {
        NotStarted, Suggestion, Placement, SongName, WaitBonus, CountScore, StarAnimation, CheckScore, Rewards,
        Buttons, SongItem, FreeGift, Done
    };

    static inline const std::string TUTORIAL_ACTION_KEY = "VL_TUTORIAL_ACTION";
    static inline const std::string TUTORIAL_ACTION_EVENT = "tutorial_action";
    static inline const std::string CANT_PLAY_TITLE = "Can't Play Song!";
    static inline const std::string CANT_PLAY_TEXT = "You must upgrade level to play more song!";

    // The screen of the current result scene; none once it is gone.
    static GameResultController* Instance() { return s_instance.Get(); }
    // Result screens that reached the free-gift step since the last free-gift popup, and the real
    // time at which that popup last opened (both for the whole process).
    static inline int CountGamePlayed = 0;
    static inline float m_lastTimeCreate = 0;
    static void ResetStatics();

    bool isShowingBonus = false;
    bool isShowAds = false;
    bool awardsDecided_ = false;
    bool awardsShown_ = false;
    bool newBest_ = false;
    int bestScoreShown_ = 0;
    UIUserDisplay::Award expAward_, coinAward_;
    int expAdded = 0;
    int coinAdded = 0;
    SongPtr m_nextSong;

    // Scene objects.
    eng::Ref<eng::Text> txtExpAdded, txtCoinAdded, txtSongName, txtScore, txtNewBestScore, txtBestScore;
    eng::Ref<FXEndGame> StarFX, CrownFX;
    eng::Ref<eng::Button> btnHome, btnMainFunction, btnAnotherFunction;
    // 0 the replay look, 1 the next look (and, for the other button, 2 the next look of a song the
    // player's level does not yet pass).
    std::array<ButtonLook, 2> m_mainButtonSprite;
    std::array<ButtonLook, 3> m_anotherButtonSprite;
    eng::Ref<UISongListItem> m_songItem;
    eng::Ref<eng::GameObject> m_rewardsEndGame;
    std::string m_popupFreeDiamond;
    std::string m_popupBonus;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DisplayButtonFunction();
    void RandomSong();
    // Credits and saves the game's best results, experience (with its level-ups) and coins; the
    // sequence then only shows them, so that quitting mid-way loses nothing.
    void DecideAwards();
    void CheckScore();
    void AddExp();
    void AddCoin();
    void CreatePopupFreeDiamond();
    static int MathRoundUp(float n);
    void NextSong();
    void ReplayGame();
    void OnHomeButton();
    void OnRetryButton();
    void OnButtonMainFunction();
    void OnButtonAnotherFunction();

    // Star counter above 2 or crown counter above 0.
    static bool IsPassedGame();
    bool NextSongUnlocked() const;
    Step step() const { return step_; }
    const std::string& MainLook() const { return mainLook_; }
    const std::string& AnotherLook() const { return anotherLook_; }
    // The song's best stars and crowns from before this game.
    int PreviousBestStar() const { return bestStar_; }
    int PreviousBestCrown() const { return bestCrown_; }

private:
    // Tiles pressed in the game that just ended.
    static int TilesConsumedInGame();
    eng::Task IEAnimGameResult();
    void ShowNewBest();
    void TutorialAction(const std::string& value);
    void ApplyLook(const eng::Ref<eng::Button>& button, const ButtonLook& look, std::string& applied);
    bool PlayAgain(bool logTutorial);
    void RiseTo(const eng::Ref<eng::GameObject>& target, eng::Vec3 to, float duration, float delay, bool inOutBack);

    static inline eng::Ref<GameResultController> s_instance;
    Step step_ = Step::NotStarted;
    std::string mainLook_, anotherLook_;
    int bestStar_ = 0, bestCrown_ = 0;
    // The resting places of what the sequence brings in.
    eng::Vec3 homeRest_, mainRest_, anotherRest_, songItemRest_;
};

}  // namespace Velmoor::Tambrel
