#pragma once
// The tile objects of the board. Each kind is a component on a pooled template; the engine sets a
// tile up with its data and moves it, the input presses it, and the tile decides what its press
// does (sound, song audio, score, hold, effects, end of a pass).
#include <string>
#include <vector>

#include "gameplay/ThemesInGameDataModel.h"
#include "gameplay/TouchCover.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "songs/TileData.h"

namespace Velmoor::Tambrel {

class INoteTile {
public:
    virtual ~INoteTile() = default;
    // touch: the finger (none for an automatic press); touchPos: where it landed in world units
    // (none: the press scores nothing).
    virtual void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) = 0;
    virtual void OnKeepTouch() = 0;
    virtual void OnReleaseTouch() = 0;
    virtual void Reset() = 0;
};

class NoteSimple : public eng::Component, public INoteTile {
public:
    static inline const std::string EFFECT_MUSICNOTES = "Effect_Musicnotes";

    void Start() override;

    virtual void SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height);
    void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) override;
    virtual bool IsClickable() const { return isClickable; }
    virtual bool GetFinish() const { return isFinish; }
    void OnKeepTouch() override {}
    void OnReleaseTouch() override {}
    void Reset() override;
    virtual void ChangeThemes(const ThemesInGameDataModel& skin);
    // The red look of the wrong-tap marker, kept from now on: the skin is not put back at Start.
    void ShowAsWrongTap();

    TileType GetTypeNote() const { return tileData ? tileData->type : TileType::Empty; }
    void SetTypeNote(TileType type) {
        if (tileData) tileData->type = type;
    }
    bool IsPlaySound() const { return isPlaySound; }
    float GetBottomPosition() const;
    float GetTopPosition() const { return GetBottomPosition() + heightInUnit; }
    float GetTopHeightForReset() const { return GetBottomPosition() + heightInUnit + 1; }
    float GetTopHeightForPass() const;
    // Plays the tile's notes once.
    void PlaySound();

    // Set by the template.
    eng::SpriteRenderer* noteNormal = nullptr;
    eng::SpriteRenderer* noteActived = nullptr;
    eng::BoxCollider2D* myCollider = nullptr;

    bool isClickable = true;
    bool isFinish = false;
    TileData* tileData = nullptr;  // an entry of the engine's tile list
    float height = 0;              // seconds
    int indexColumn = 0;
    float heightInUnit = 0;
    bool isPlaySound = false;
    EffectHit effectHit = EffectHit::None;
    bool isFirstNote = true;
    bool isLastNote = false;

protected:
    eng::GameObject* Transform() const { return gameObject(); }
    // The press's sound: the song audio at the first tile of a pass, or the notes in the Normal
    // listen mode.
    void SoundAndSongAudioRule();
    // Common end of a press of a normal or long tile.
    void CountPress(const eng::Vec3* touchPos);
    void SetCollider(eng::Vec2 size, eng::Vec2 offset);
    // Pooled effects under this tile go back to the pool (a recycled tile takes none along).
    void ReturnChildEffects();
    static eng::GameObject* SpawnEffect(const std::string& name, eng::Vec3 worldPos, eng::GameObject* parent = nullptr);
    static void Show(eng::Component* c, bool on);
    static void Show(eng::GameObject* go, bool on);
    bool themed_ = false;
};

// A long tile: pressed, then held while a bar grows with the board up to its top.
class NoteMulti : public NoteSimple {
public:
    void SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height) override;
    void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) override;
    void OnReleaseTouch() override;
    void ChangeThemes(const ThemesInGameDataModel& skin) override;
    void Update() override;
    void Reset() override;

    void OnShowUIWhenPress(eng::Vec3 posTouch);
    void IncreaseActiveHeight(float addY);
    void SetupActiveHeight();
    // The finger let go.
    void OnKeepTouchEnd();
    void SetDot();
    bool IsMoveCompleted() const { return isMoveComplete; }
    bool IsMoveComplete() const { return isMoveComplete; }
    int ShownDots() const;

    // Set by the template. The mask is the area of the held bar (scaled, not drawn).
    eng::GameObject* spriteMask = nullptr;
    eng::SpriteRenderer* dotObject = nullptr;  // the start circle
    eng::SpriteRenderer* head = nullptr;
    eng::SpriteRenderer* tail = nullptr;
    eng::SpriteRenderer* holdAnimation[2] = {nullptr, nullptr};
    eng::SpriteRenderer* guideLine = nullptr;
    std::vector<eng::SpriteRenderer*> dotObjPool;

    bool isMoveComplete = false;
    float cacheYHeight = 0;
    bool isActiveAuto = false;
    eng::SpritePtr noteLongHold;
    eng::SpritePtr noteLongTapped;
    eng::SpritePtr dotSprite;
    eng::Ref<eng::GameObject> m_effectHold;

private:
    bool CircleHit() const;
    void ReturnKeepEffect();
};

// A big tile over the two middle columns, tapped once per note while the board stands still.
class NoteBig : public NoteSimple {
public:
    void SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height) override;
    void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) override;
    void ChangeThemes(const ThemesInGameDataModel& skin) override;
    void Update() override;

    void SetUpContinue();
    void OnEffectTouch(eng::Vec3 screenPos);
    int NotesToTap() const;

    // Set by the template.
    eng::TextMesh* countdown = nullptr;
    std::string touchEffect = "Effect_BigTouch";  // pool item of the tap effect
    std::vector<eng::Ref<eng::GameObject>> listTouchEffect;

    bool isClicked = false;
    int countClick = 0;
    float countTimeOver = 0;
    float timeNoteBig = 0;
    bool isFinished = false;  // the stand-still is over
    bool isContinue = false;

private:
    void ShowCount();
    bool stoppedBoard_ = false;  // this tile stopped the board and owes it its speed back
};

// The tile that starts a game: a scene object, never set up.
class NoteStart : public NoteSimple {
public:
    void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) override;
    void ChangeThemes(const ThemesInGameDataModel& skin) override;
    void ChangeEndlessNote();

    eng::TextMesh* label = nullptr;
    bool endless = false;
};

enum class BonusType { Gift = 0, Diamond = 1 };

class NoteBonus : public NoteSimple {
public:
    void SetUp(TileData* data, eng::Vec3 spawnPos, int column, float height) override;
    void OnPress(const TouchCover* touch, const eng::Vec3* touchPos) override;
    void ChangeThemes(const ThemesInGameDataModel&) override {}

    BonusType bonusType = BonusType::Gift;
};

}  // namespace Velmoor::Tambrel
