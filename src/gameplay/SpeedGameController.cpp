/*
 * Turns the song's tile rates into board speeds and raises the board speed as tiles are consumed.
 * PrepareNewGame builds the speeds and award thresholds, so the song and its tile list must be in
 * place before it runs. Score events then reach TryIncreaseSpeed, which sets a target speed and
 * pitch; the ramp starts at once or, for songs with audio, in a coroutine that waits for the flag
 * raised at the end of the song. Update carries the ramps on frame by frame, and the result is the
 * shared CurrentRunSpeed.
 */
#include "gameplay/SpeedGameController.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {
namespace {
void Info(const std::string& line) { eng::Log::Info(line); }
void Info(const char* line) {
    if (eng::Log::Enabled()) eng::Log::Info(line);
}
std::string F(float v) { return eng::FloatToString(v); }
}  // namespace

SpeedGameController::SpeedGameController() { s_instance = this; }

void SpeedGameController::Awake() { s_instance = this; }

void SpeedGameController::OnEnable() {
    // A tile's later notes follow the scroll speed.
    SoundManager::SpeedRatio = [] {
        // Looked up at the call, so the ratio falls back to 1 once there is no controller.
        SpeedGameController* s = Instance();
        return s ? s->GetSpeedRatio() : 1.0f;
    };
    EventDispatcher::Instance()->RegisterListener(EventID::OnIncreaseScore,
                                                  EventCallback::Of(this, &SpeedGameController::TryIncreaseSpeed));
}

void SpeedGameController::OnDisable() {
    if (!EventDispatcher::HasInstance()) return;
    EventDispatcher::Instance()->RemoveListener(EventID::OnIncreaseScore,
                                                EventCallback::Of(this, &SpeedGameController::TryIncreaseSpeed));
}

std::array<float, 8> SpeedGameController::SpeedTableFor(bool online, bool songUpload, bool musicSong) {
    // Online wins over upload, and upload over music. In the upload and music rows the first
    // factors are 1, so the first two awards leave the speed at its base.
    if (online) return {1, 1.1f, 1.15f, 1.25f, 1.35f, 1.5f, 1.75f, 0.1f};
    if (songUpload) return {1, 1, 1, 1.2f, 1.25f, 1.35f, 1.5f, 0.1f};
    if (musicSong) return {1, 1, 1, 1.2f, 1.2f, 1.35f, 1.5f, 0.1f};
    return {1, 1.05f, 1.1f, 1.2f, 1.25f, 1.35f, 1.5f, 0.1f};
}

float SpeedGameController::RatioNow() const {
    float spt = TambrelGamePlay::SECOND_PER_TILE > 0 ? TambrelGamePlay::SECOND_PER_TILE : 0.5f;
    // At 1.2 times the base speed with 0.4 seconds per tile the ratio is 1.2 * 1.25 = 1.5. A base
    // of 0 gives 1 rather than a division by zero.
    return baseRunSpeed != 0 ? CurrentRunSpeed / baseRunSpeed * (0.5f / spt) : 1.0f;
}

void SpeedGameController::PrepareNewGame() {
    const bool songUpload = GameRun::playMode == PlayMode::SongUpload;
    const bool music = GameRun::IsPlayMusic;
    speedTableNotes = SpeedTableFor(GameRun::playMode == PlayMode::Online, songUpload, music);

    eng::GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    speedFactor = parent ? parent->localScale.y : 1.0f;

    // Rates the song lacks stay 0 and are replaced by the table's cap in the loop further down.
    std::array<float, 7> tps{};
    if (GameRun::CurrentSong)
        for (size_t j = 0; j < tps.size() && j < GameRun::CurrentSong->TilePerSecond.size(); ++j)
            tps[j] = GameRun::CurrentSong->TilePerSecond[j];

    // Two tiles per second at 4.8 units and a factor of 1 give 9.6 units per second.
    baseRunSpeed = tps[0] * tileLengthInUnit * speedFactor;
    if (eng::Log::Enabled()) Info("baseRunSpeed " + F(baseRunSpeed));
    maxRunSpeed = 10 * baseRunSpeed;
    for (size_t j = 0; j < 7; ++j) speedNotesStar[j] = tps[j] * tileLengthInUnit * speedFactor;
    CurrentRunSpeed = baseRunSpeed;

    if (!music && !songUpload && baseRunSpeed >= MAX_START_RUN_SPEED) {
        float before = baseRunSpeed;
        // The first star speed is lowered along with the base, because the loop below compares the
        // next one with it.
        baseRunSpeed = CurrentRunSpeed = speedNotesStar[0] = MAX_START_RUN_SPEED;
        if (eng::Log::Enabled())
            Info("BaseSpeed to hight, incresee smooth from" + F(MAX_START_RUN_SPEED) + " to " + F(before));
    }
    if (music || songUpload) GameplayBridge::Call(GameplayBridge::songAudio.ChangeSpeed, 1.0f);

    for (size_t j = 1; j <= 6; ++j) {
        float cap = baseRunSpeed * speedTableNotes[j];
        // Runs upwards, since a speed is checked against its corrected predecessor. With a base of
        // 10, factors 1.05 and 1.1 and raw speeds 12 and 10.2, the first is cut to 10.5 and the
        // second, now too slow, is raised to 11.
        if (speedNotesStar[j] > cap || speedNotesStar[j] < speedNotesStar[j - 1]) speedNotesStar[j] = cap;
    }

    m_speedRatio = RatioNow();
    if (eng::Log::Enabled()) Info("Speed ratio: " + F(m_speedRatio));

    TambrelGamePlay* game = TambrelGamePlay::Instance();
    const int64_t c = game ? static_cast<int64_t>(game->listTilesData.size()) : 0;
    const int64_t third = c / 3;
    // 100 tiles give 33, 66, 100, 132, 200, 300 and 10000000.
    starRecords = {third, 2 * third, c, 4 * third, 2 * c, 3 * c, 100000 * c};
}

void SpeedGameController::TryIncreaseSpeed(const EventParam&) {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return;
    // Nothing is earned while the board plays itself.
    if (game->CurrentGameStage == GameStage::Listening) return;
    if (CurrentRunSpeed >= maxRunSpeed) return;

    const bool waitsForSong = GameRun::IsMusicOrUpload();
    const int consumed = game->numTileConsumed;
    const int n = game->currentNumStar;
    // With n awards held, the next is due from threshold n up to the one after it: with 100 tiles
    // the second star falls between 66 and 99. The limit of 5 keeps n + 1 inside the table.
    if (n >= 0 && n <= 5 && starRecords[static_cast<size_t>(n)] <= consumed && consumed < starRecords[static_cast<size_t>(n) + 1]) {
        if (n <= 2) {
            game->currentNumStar = CounterGame::AddValue(KeyCounter::Star, 1);
        } else {
            int crowns = CounterGame::AddValue(KeyCounter::Crown, 1);
            game->currentNumStar = CounterGame::GetValue(KeyCounter::Star) + crowns;
        }
        GameplayBridge::Call(GameplayBridge::display.ProcessShowStar, false);
        const size_t m = static_cast<size_t>(std::clamp(game->currentNumStar, 1, 6));
        targetPitch = speedTableNotes[m];
        m_targetSpeed = speedNotesStar[m];
        if (waitsForSong) StartCoroutine(WaitEndOfSongThenRamp());
        else IncreaseGameSpeed(CurrentRunSpeed, speedNotesStar[m], 2);
        if (eng::Log::Enabled()) {
            Info("Increase pitch" + F(currentPitch) + " to " + F(targetPitch));
            Info("Increase speed to: " + F(m_targetSpeed));
        }
        return;
    }

    const int c = static_cast<int>(game->listTilesData.size());
    // With 100 tiles and six awards this hits at 399, 499 and so on. The raise compounds: 20
    // becomes 22, then 24.2.
    if (game->currentNumStar >= 6 && c > 0 && consumed % c == c - 1) {
        m_targetSpeed = CurrentRunSpeed * (1 + speedTableNotes[7]);
        targetPitch = currentPitch * (1 + speedTableNotes[7]);
        if (waitsForSong) StartCoroutine(WaitEndOfSongThenRamp());
        else IncreaseGameSpeed(CurrentRunSpeed, m_targetSpeed, 0.5f);
    }
}

void SpeedGameController::IncreaseGameSpeed(float startSpeed, float target, float duration) {
    target = std::min(target, maxRunSpeed);
    if (startSpeed >= target) {
        isIncreasingSpeed = false;
        return;
    }
    m_targetSpeed = target;
    // Going from 10 to 12 in 2 seconds adds 1 unit per second each second. Callers set targetPitch
    // first, as the pitch step is taken from it below.
    speedStep = (target - CurrentRunSpeed) / duration;
    if (eng::Log::Enabled()) Info("Increate game speed: " + F(startSpeed) + "_" + F(target) + "_" + F(speedStep));
    pitchSpeedStep = (targetPitch - currentPitch) / duration;
    isIncreasePitch = true;
    isIncreasingSpeed = true;
    if (eng::Log::Enabled())
        Info("targetPitch: " + F(targetPitch) + "_currentPitch: " + F(currentPitch) + "_pitchSpeedStep: " + F(pitchSpeedStep));
    m_speedRatio = RatioNow();
}

void SpeedGameController::Update() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    // Outside Playing the ramps freeze and go on from the same point later.
    if (!game || game->CurrentGameStage != GameStage::Playing) return;
    const float dt = eng::Time::deltaTime();
    if (isIncreasingSpeed) {
        CurrentRunSpeed += speedStep * dt;
        // The small tolerance ends the ramp when rounding leaves the sum a hair short.
        if (CurrentRunSpeed + 0.00001f >= m_targetSpeed) {
            CurrentRunSpeed = m_targetSpeed;
            isIncreasingSpeed = false;
            Info("Change speed success!");
        }
    }
    if (isIncreasePitch && GameRun::IsMusicOrUpload()) {
        if (currentPitch + 0.00001f >= targetPitch) {
            currentPitch = targetPitch;
            isIncreasePitch = false;
            Info("Change pitch success!");
        } else {
            // Clamped so that a long frame cannot send the audio a pitch beyond the target.
            currentPitch = std::min(targetPitch, currentPitch + pitchSpeedStep * dt);
            GameplayBridge::Call(GameplayBridge::songAudio.ChangeSpeed, currentPitch);
            if (eng::Log::Enabled()) Info("Change pitch: " + F(currentPitch));
        }
    }
}

eng::Task SpeedGameController::WaitEndOfSongThenRamp() {
    for (;;) {
        if (isCompletedSong) {
            // Cleared as it is taken, so one end of the song starts one ramp.
            isCompletedSong = false;
            IncreaseGameSpeed(CurrentRunSpeed, m_targetSpeed, 0.5f);
            co_return;
        }
        co_await eng::WaitFrame();
    }
}

eng::Task SpeedGameController::WatchEndOfSong() {
    Info("Completed Song!");
    for (;;) {
        if (GameplayBridge::songAudio.IsEndOfSong && GameplayBridge::songAudio.IsEndOfSong()) {
            isCompletedSong = true;
            co_return;
        }
        co_await eng::WaitFrame();
    }
}

void SpeedGameController::LastNoteCompleted() {
    // Only a song with audio has an end to wait for.
    if (GameRun::IsMusicOrUpload()) StartCoroutine(WatchEndOfSong(), "LastNoteCompleted");
    else Info("Completed Song!");
}

void SpeedGameController::ChangeSpeedBigNote(bool isNoteBig) {
    if (isNoteBig) {
        // Stopped already (a continue on a big tile): keep the speed saved when it first stopped.
        if (!stoppedByBigTile_) oldRunSpeed = CurrentRunSpeed;
        stoppedByBigTile_ = true;
        CurrentRunSpeed = 0;
    } else {
        CurrentRunSpeed = oldRunSpeed;
        stoppedByBigTile_ = false;
    }
}

void SpeedGameController::SkipStar() {
    TambrelGamePlay* game = TambrelGamePlay::Instance();
    if (!game) return;
    // One whole pass counts as consumed, matching the third star; with 100 tiles the next award
    // comes at 132.
    game->numTileConsumed = static_cast<int>(game->listTilesData.size());
    game->currentNumStar = 3;
    GameplayBridge::Call(GameplayBridge::display.ProcessShowStar, true);
    CounterGame::AddValue(KeyCounter::Star, 3);
    CurrentRunSpeed = speedNotesStar[3];
    currentPitch = speedTableNotes[3];
    if (GameRun::IsMusicOrUpload()) {
        if (eng::Log::Enabled()) Info("Change speed" + F(currentPitch));
        GameplayBridge::Call(GameplayBridge::songAudio.ChangeSpeed, currentPitch);
    }
}

}  // namespace Velmoor::Tambrel
