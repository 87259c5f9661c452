#pragma once
// The engine of one game: the stage, the board of four columns with its tiles made from the
// song's tile list, the scroll, recycling and generation of tiles, the miss check, the two
// end-of-game sequences, the counters, and the touches that press the tiles.
#include <string>
#include <utility>
#include <vector>

#include "core/EventID.h"
#include "gameplay/GameStage.h"
#include "gameplay/TouchCover.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Task.h"
#include "platform/render/Camera.h"
#include "songs/TileData.h"

namespace eng {
class TextMesh;
}  // namespace eng

namespace Velmoor::Tambrel {

class NoteSimple;
class NoteMulti;
class NoteStart;
class NoteBonus;
enum class BonusType;

// A small map by finger id kept in one block, so that fingers coming and going allocate nothing.
template <typename V>
class FingerMap {
public:
    FingerMap() { items_.reserve(16); }
    V* Find(int id) {
        for (auto& [k, v] : items_)
            if (k == id) return &v;
        return nullptr;
    }
    const V* Find(int id) const {
        for (auto& [k, v] : items_)
            if (k == id) return &v;
        return nullptr;
    }
    V& operator[](int id) {
        if (V* v = Find(id)) return *v;
        items_.emplace_back(id, V{});
        return items_.back().second;
    }
    bool Contains(int id) const { return Find(id) != nullptr; }
    void Erase(int id) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == id) {
                items_.erase(items_.begin() + static_cast<long>(i));
                return;
            }
    }
    template <typename P>
    void EraseIf(P pred) {
        for (size_t i = items_.size(); i-- > 0;)
            if (pred(items_[i].first, items_[i].second)) items_.erase(items_.begin() + static_cast<long>(i));
    }
    void Clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    std::vector<std::pair<int, V>> items_;
};

class TambrelGamePlay : public eng::Component {
public:
    static constexpr float DEFAULT_SIZE_TILE_X = 2.7f;
    static constexpr float DEFAULT_SIZE_TILE_Y = 4.8f;
    static constexpr float DEFAULT_SCALE_NOTE = 1.0f;
    static constexpr float OFFSET_POSITION = 2.7f;
    static constexpr int TILE_COLUMN = 4;
    static inline float SIZE_TAIL_X = 2.7f;
    static inline float SECOND_PER_TILE = 0.5f;
    static constexpr float timeUpdatePlayerScore = 0.5f;
    static inline const std::string NOTE_NORMAL = "NoteNormal";
    static inline const std::string NOTE_LONG = "NoteLong";
    static inline const std::string NOTE_BIG = "NoteBig";
    static inline const std::string NOTE_BONUS = "NoteBonus";
    static inline const std::string START = "Start";
    // Tiles carry their colliders on this layer; the touches cast against it alone.
    static constexpr int TILE_LAYER = 8;
    static constexpr int TILE_LAYER_MASK = 1 << TILE_LAYER;

    static inline bool IsEndGame = false;
    static inline bool IsTutorialFirstGame = false;
    static inline bool IsNotShowAdsFirstTime = false;
    // Tiles pressed in the last game, still readable once its scene is gone (the result screen).
    static inline int lastNumTileConsumed = 0;

    TambrelGamePlay();
    static TambrelGamePlay* Instance() { return s_instance.Get(); }
    // The pool the tiles and their effects come from.
    static eng::ObjectPool* Pool();

    // Column centre in board units: -4.05, -1.35, 1.35, 4.05.
    static float ColumnX(int column) { return (static_cast<float>(column) - 1.5f) * OFFSET_POSITION; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Operations of the other parts of the game.
    void PrepareNewGame();
    void OnLoadSongCompleted(const EventParam&) { PrepareNewGame(); }
    void ResetGame();
    void GenerateNextTile();
    void StartGame(float startTime);
    void StartAutoPlayMusic(eng::Vec3 pos);
    void IncreaseScore(int score);
    void IncreaseScore(float posY);
    void CacheTouchForNote(const TouchCover& touch, NoteMulti* note);
    void RemoveNoteBonus(NoteSimple* note);
    // A bonus tile from the pool in a column at a height of the board, `height` units high.
    NoteBonus* CreateBonusTile(BonusType type, int column, float y, float height);
    void ContinueGame();
    int DiamondCostContinue() const;
    void ChangeModeGame(int mode);
    eng::Vec3 GetFirstNoteWrong() const;
    NoteSimple* GetNoteNeedTouch() const;
    bool CanContinue();
    void EndGameByPressWrong(eng::Vec3 touchPos);
    void OnGameOver(const EventParam&);
    // Online: the score goes to the room (or feeds the bots).
    void OnIncreaseScoreOnline(const EventParam&);

    // Touches.
    void OnProcessInputControl();
    void ProcessControlTouch(const TouchCover& touch);
    void OnHoldTouch(const TouchCover& touch);
    void ResetTouch(const TouchCover& touch);
    eng::Vec2 DiagonPointYWithSpeedNote(eng::Vec2 p) const;
    bool CanTouchNote(const NoteSimple* note) const;
    bool CheckGameOver(const TouchCover& touch) const;

    // The first clickable tile of the board, or none.
    NoteSimple* FirstClickable() const;
    NoteSimple* FirstUnfinished() const;
    // The frame step of the board (after the touches).
    void StepBoard();
    float ScreenBottom() const { return bottomOfScreenPosition.y; }

    GameStage CurrentGameStage = GameStage::None;
    TileList listTilesData;
    std::vector<NoteSimple*> listNoteActive;
    std::vector<NoteSimple*> listNoteBonus;
    FingerMap<TouchCover> dicTouchCover;
    FingerMap<NoteMulti*> dicTouch;
    int numTileGenerated = 0;
    int lastGeneratedTileColumn = 0;
    int lastDualTileIndex = -1;
    int numTileConsumed = 0;
    int currentNumStar = 0;
    int numContinue = 0;
    int numBonusDrawn = 0;
    eng::Vec2 cacheDeltaMove{};
    eng::Vec3 bottomOfScreenPosition{0, -9.6f, 10};
    // Screen pixels to world units through the main camera.
    eng::Vec3 ScreenToWorld(eng::Vec3 screen);
    float posYPlayAuto = -4.8f;
    float countTimeUpdatePlayerScore = 0;
    double timeBetweenPause = 0;

    // Scene settings.
    eng::GameObject* poolContainer = nullptr;
    NoteStart* noteStart = nullptr;
    eng::ObjectPool* pool = nullptr;
    eng::GameObject* playLine = nullptr;  // drawn at the play line of the Auto listen mode
    // The words in the empty stretch before the song repeats (its parent marks the gap's middle).
    eng::TextMesh* passBanner = nullptr;
    // How far from the gap's middle the words stay at the screen's middle.
    static constexpr float PASS_BANNER_HOLD = 26;
    // The main camera, looked up once.
    eng::Camera* MainCamera();

    const float maxRectTouch = 4.8f;
    const float startSpeedToOverlap = 10;
    const float maxSpeedOverlapRect = 35;

private:
    void ComputeScreenLines();
    // Computes the lines again when the camera's size or height has changed (a resized window).
    void FollowScreenSize();
    // Marks the gap below the first tile of a later pass, and keeps its words in view while the
    // board crosses it.
    void PlacePassBanner(float firstTileLocalY, float gap);
    void UpdatePassBanner();
    eng::GameObject* PassGap() const;
    std::string passWords_[2];  // once more; once more and faster
    float linesForHalfHeight_ = 0;
    float linesForCameraY_ = 0;
    float SmoothDeltaTime();
    void MoveTiles(float stepY);
    bool CheckMissedTiles();
    void RecycleTiles();
    void PlayAutoListen();
    void ReleaseFingersOf(NoteSimple* note);
    void MoveBoardBack(NoteSimple* tile);
    void PauseSongAudio();
    void DropBonusBeside(NoteSimple* tile);
    eng::Task PressWrongSequence(eng::Vec3 touchPos);
    eng::Task MissedTileSequence(NoteSimple* tile);
    eng::Task OnlineCountdown();
    void Blink(eng::GameObject* go, bool on);

    float deltas_[8] = {};
    int deltaCount_ = 0, deltaNext_ = 0;
    eng::Ref<eng::GameObject> wrongMarker_;
    eng::Ref<eng::Camera> camera_;

    static inline eng::Ref<TambrelGamePlay> s_instance;
};

}  // namespace Velmoor::Tambrel
