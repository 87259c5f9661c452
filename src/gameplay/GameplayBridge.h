#pragma once
// What the game of one song reads from and calls in the rest of the game: the run state of the
// game manager, the song audio of music and uploaded songs, the heads-up display, achievements,
// the online room. Each call is a slot that its owner fills; an empty slot does nothing, so the
// board runs on its own in tests and before those parts exist.
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "songs/SongDataModel.h"

namespace Velmoor::Tambrel {

// The run state the game manager keeps for the game being played (the game manager's own fields).
struct GameRun {
    static inline SongPtr& CurrentSong = GameManager::m_currentSongData;
    static inline PlayMode& playMode = GameManager::PlayMode;
    static inline bool& IsPlayMusic = GameManager::IsPlayMusic;  // a music song plays under the tiles
    // Normal: a tile's notes sound on the tap. Auto: when the tile reaches the play line.
    static ListenMode Listen() { return GameManager::ListenMode; }

    static bool IsMusicOrUpload() { return IsPlayMusic || playMode == PlayMode::SongUpload; }
};

struct GameplayBridge {
    // Game manager.
    static inline std::function<void()> ClearBackKeyStack;
    // Achievement properties (playSong, missTile, pickBonus).
    static inline std::function<void(const std::string& property, int value)> LogAchievement;
    // Analytics of the in-game skin at the start tile.
    static inline std::function<void(int skinId)> OnChangeThemesInGame;
    // A notification popup is open: the start tile ignores taps.
    static inline std::function<bool()> IsShowingNotification;
    // A press at this screen point is on a menu over the board (the skin chooser, its purchase):
    // the start tile leaves it to the menu.
    static inline std::function<bool(float x, float y)> IsPressOnMenu;
    // A rewarded video is ready (the continue offer needs one unless remote configuration forces it).
    static inline std::function<bool()> HasVideoRewarded;
    // The ad provider has answered whether a rewarded video can come; empty: there is no
    // provider, so there is nothing to wait for.
    static inline std::function<bool()> HasRewardedVideoAnswer;

    // Song audio of music and uploaded songs.
    struct SongAudio {
        std::function<void(float startTime, bool isMusic)> Play;
        std::function<void()> Pause;
        std::function<void(float time)> Resume;
        std::function<void()> UnPause;
        std::function<void()> Stop;
        std::function<void(float pitch)> ChangeSpeed;
        std::function<bool()> IsEndOfSong;
    };
    static inline SongAudio songAudio;

    // The heads-up display.
    struct Display {
        std::function<void()> OffStatusBar;
        std::function<void(const std::string&)> DisplayStart;
        std::function<void()> OffTextStart;
        std::function<void()> UpdatePlayerScore;
        std::function<void(bool forceShowStar)> ProcessShowStar;
        std::function<void(eng::Vec3 worldPos)> TakeBonusBox;
    };
    static inline Display display;

    // The banner layout: ResizeBoard makes room for a banner on the board; the offsets are the top
    // edge of the bottom banner area and the bottom edge of the top one, in pixels of a 1920 high
    // reference screen. Empty slots leave no room (no banner is laid out).
    struct Banner {
        std::function<void()> ResizeBoard;
        std::function<float()> BottomAreaTopOffset;
        std::function<float()> TopAreaBottomOffset;
    };
    static inline Banner banner;

    // Where the scene flow hands the game over: the continue offer (the continue popup), the
    // result scene, the online result scene.
    struct HandOff {
        std::function<bool()> ContinueOffered;  // true when the offer opened
        std::function<void()> Result;
        std::function<void()> OnlineResult;
        std::function<void()> FirstTip;     // the very first game: the tip on the start tile
        std::function<void()> TutorialTip;  // the first game's free continue: the tip on the tile
        std::function<void()> EndlessQuestion;  // before the start: the endless-mode question
    };
    static inline HandOff handOff;

    // The online room.
    struct Online {
        std::function<bool()> IsFakeBot;
        std::function<void(int score, bool lost)> PublishPlayer;  // player_score, player_lose
        std::function<void()> RaiseBotScores;                     // each bot + 2 or 3
        // The opponents' cards of the display under their container, and their refresh with
        // the player's score and whether the player is out.
        std::function<std::vector<eng::Ref<eng::GameObject>>(eng::GameObject* parent)> MakeCards;
        std::function<void(const std::vector<eng::Ref<eng::GameObject>>& cards, int score, bool out)> UpdateCards;
    };
    static inline Online online;

    template <typename F, typename... A>
    static void Call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }

    // Empties every slot (tests).
    static void Reset() {
        ClearBackKeyStack = nullptr;
        LogAchievement = nullptr;
        OnChangeThemesInGame = nullptr;
        IsShowingNotification = nullptr;
        IsPressOnMenu = nullptr;
        HasVideoRewarded = nullptr;
        HasRewardedVideoAnswer = nullptr;
        songAudio = {};
        display = {};
        banner = {};
        handOff = {};
        online = {};
    }
};

}  // namespace Velmoor::Tambrel
