#pragma once
// The board's scroll speed: the song's seven speeds capped by the play mode's table, the tile
// counts of the three stars and three crowns, the ramps at each award and after every pass
// beyond the sixth award, and the stand-still of a big tile.
#include <array>
#include <cstdint>

#include "core/EventID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"

namespace Velmoor::Tambrel {

class SpeedGameController : public eng::Component {
public:
    SpeedGameController();

    static SpeedGameController* Instance() { return s_instance.Get(); }
    // Board speed in world units per second, read by the engine every frame.
    static inline float CurrentRunSpeed = 0;
    static inline float MAX_START_RUN_SPEED = 25;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void PrepareNewGame();
    // At every score event.
    void TryIncreaseSpeed(const EventParam& sender);
    // The last tile of a pass was pressed.
    void LastNoteCompleted();
    // A big tile stops (true) or gives back (false) the board's speed.
    void ChangeSpeedBigNote(bool isNoteBig);
    // Endless mode: three stars at once.
    void SkipStar();
    float GetSpeedRatio() const { return m_speedRatio; }
    void IncreaseGameSpeed(float startSpeed, float target, float duration);

    // The speed table of the play mode: the factors at 0 to 6 awards, then the raise per pass.
    static std::array<float, 8> SpeedTableFor(bool online, bool songUpload, bool musicSong);

    float oldRunSpeed = 0;
    bool isIncreasingSpeed = false;
    float baseRunSpeed = 0.75f;
    float maxRunSpeed = 3;
    float m_targetSpeed = 10;
    float tileLengthInUnit = 4.8f;
    std::array<int64_t, 7> starRecords{};  // 64-bit: the last step is 100000 times the tile count
    std::array<float, 8> speedTableNotes{};
    std::array<float, 7> speedNotesStar{};
    bool isIncreasePitch = false;
    float currentPitch = 1, targetPitch = 1;
    float speedStep = 0.2f, pitchSpeedStep = 0;
    float speedFactor = 1;
    bool isCompletedSong = false;
    float m_speedRatio = 1;

private:
    float RatioNow() const;
    // Music and uploaded songs raise the speed only between passes, when the song audio ends.
    eng::Task WaitEndOfSongThenRamp();
    eng::Task WatchEndOfSong();
    bool stoppedByBigTile_ = false;

    static inline eng::Ref<SpeedGameController> s_instance;
};

}  // namespace Velmoor::Tambrel
