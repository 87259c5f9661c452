/*
 * Drives SoundManager on the recording audio engine and checks what it asked for: piano notes with
 * their times, one-shot effects, and the looping background music. Time moves only as the tests
 * step the engine, so delayed notes and fades come out the same on each run. The manager, the
 * audio service and the preferences are shared state, so the fixture renews them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "../platform/engine/EngineTestSupport.h"
#include "core/GameConfig.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "songs/SoundManager.h"

using namespace Velmoor::Tambrel;
using Kind = eng::AudioRecord::Kind;

class SongsSoundManager : public ::testing::Test, public EngineFixtureBase {
protected:
    void SetUp() override {
        eng::AudioService::Reset();
        SoundManager::ResetForTests();
        // The data folder is a member and exists before SetUp runs, so this reads the preferences
        // of the new folder instead of keeping those of the test before.
        eng::Prefs::Reload();
        sound = SoundManager::Instance();
        sound->Initialize();
        audio = eng::AudioService::Null();
        ASSERT_NE(audio, nullptr);
        // Drops whatever Initialize recorded, so that counts start from zero.
        audio->ClearRecords();
    }
    void TearDown() override {
        SoundManager::ResetForTests();
        eng::AudioService::Reset();
    }
    // Times (since the test's start) of the piano notes heard.
    std::vector<double> NoteTimes() {
        std::vector<double> t;
        for (auto& r : audio->Records())
            if (r.kind == Kind::Note) t.push_back(r.time);
        return t;
    }
    eng::ScopedDataFolder folder;
    SoundManager* sound = nullptr;
    eng::NullAudioEngine* audio = nullptr;
};

TEST_F(SongsSoundManager, TileNotesKeepTheirTimingCompressedBySpeed) {
    struct Case { float ratio; std::vector<double> want; };
    // Delays count from the first note, not from time zero: the note at 10.25 sounds 0.25 s after
    // the press, and at ratio 2 after 0.125 s.
    for (auto c : {Case{1, {0, 0, 0.25, 0.5}}, Case{2, {0, 0, 0.125, 0.25}}}) {
        audio->ClearRecords();
        SoundManager::SpeedRatio = [&] { return c.ratio; };
        double start = clock().Seconds();
        NoteList notes{MakeNote(10, 60, 0.5f, 0, 1), MakeNote(10, 64, 0.5f, 0, 1), MakeNote(10.25f, 67, 0.5f, 0, 1),
                       MakeNote(10.5f, 72, 0.5f, 0, 1)};
        sound->PlayPianoNotes(notes, 1, 0);
        // Frames of 1/240 s, about 4.2 ms, stay within the 5 ms tolerance below; a delayed note
        // sounds on a frame, so frames of 1/60 s could miss it.
        engine.StepSeconds(1.0f, 1.0f / 240);
        auto times = NoteTimes();
        ASSERT_EQ(times.size(), 4u) << c.ratio;
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(times[i] - start, c.want[i], 1.0 / 200) << c.ratio << " note " << i;
    }
}

TEST_F(SongsSoundManager, NotesCloseTogetherPlayAtOnceAndCancelSilencesWaitingOnes) {
    NoteList notes{MakeNote(0, 60, 0.5f, 0, 1), MakeNote(0.01f, 62, 0.5f, 0, 1), MakeNote(0.3f, 64, 0.5f, 0, 1)};
    sound->PlayPianoNotes(notes, 1, 0);
    // No frame has run yet, so the note 0.01 s later was played in the call itself; only the one
    // at 0.3 s waits.
    EXPECT_EQ(NoteTimes().size(), 2u);
    sound->cancelSound = true;
    // Goes past 0.3 s, when the waiting note would have sounded.
    engine.StepSeconds(0.5f);
    EXPECT_EQ(NoteTimes().size(), 2u);
}

TEST_F(SongsSoundManager, AKeyAskedTwiceForOneMomentIsStruckOnce) {
    // A tile's own note and the same key among the song's notes: 71 at the press twice, 67 twice
    // a quarter second later; 69 at the press and again later is two moments, so twice.
    NoteList notes{MakeNote(0, 71, 0.5f, 0, 0.8f), MakeNote(0, 45, 0.5f, 0, 1), MakeNote(0, 71, 0.5f, 0, 1),
                   MakeNote(0, 69, 0.5f, 0, 1),    MakeNote(0.25f, 67, 0.5f, 0, 1), MakeNote(0.25f, 67, 0.5f, 0, 1),
                   MakeNote(0.5f, 69, 0.5f, 0, 1)};
    const double start = clock().Seconds();
    sound->PlayPianoNotes(notes, 1, 0);
    engine.StepSeconds(1.0f, 1.0f / 240);
    std::vector<std::pair<int, int>> heard;  // key, quarter seconds after the press
    // Rounding to quarter seconds hides the few milliseconds of frame delay: 0.254 s * 4 = 1.016
    // becomes 1.
    for (auto& r : audio->Records())
        if (r.kind == Kind::Note) heard.push_back({r.key, static_cast<int>(std::lround((r.time - start) * 4))});
    // The order of keys within one moment is not part of the rule, so the list is sorted before
    // comparing.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{45, 0}, {67, 1}, {69, 0}, {69, 2}, {71, 0}}));
}

TEST_F(SongsSoundManager, OnlyPianoKeysSound) {
    // 1060 is the number the song loader gives a bass c1, so such notes stay silent here. 21 and
    // 108 below are the lowest and highest keys of a piano in MIDI numbers, and both ends count.
    for (int id : {200, 201, 202, 12, 1060}) sound->PlaySound(id, 1);
    EXPECT_TRUE(NoteTimes().empty());
    sound->PlaySound(21, 1);
    sound->PlaySound(108, 1);
    EXPECT_EQ(NoteTimes().size(), 2u);
}

TEST_F(SongsSoundManager, SoundSwitchOffSilencesEffectsOnly) {
    sound->ChangeVolume(0);
    EXPECT_EQ(eng::Prefs::GetInt(PlayerPrefDefine::SOUND, 1), 0);
    sound->PlaySound(SoundManager::COIN);
    sound->PlaySoundInstance(SoundManager::HEART_BEAT);
    EXPECT_TRUE(audio->RecordsOf(Kind::OneShot).empty());
    sound->PlayButtonSound();
    sound->PlaySound(60, 1);
    // The one effect heard is the button click, which ignores the switch, as does the piano note.
    ASSERT_EQ(audio->RecordsOf(Kind::OneShot).size(), 1u);
    EXPECT_EQ(audio->RecordsOf(Kind::OneShot)[0].path, "event:/SoundFX/ButtonClick");
    EXPECT_EQ(NoteTimes().size(), 1u);
    sound->ChangeVolume(7);  // out of range: clamped
    EXPECT_FLOAT_EQ(SoundManager::Volume, 1.0f);
}

TEST_F(SongsSoundManager, MusicIsCreatedOnceAndFadesPerFrame) {
    SoundManager::Volume = 0.8f;
    sound->ResumeMusicBackground();
    sound->ResumeMusicBackground();
    EXPECT_EQ(audio->RecordsOf(Kind::Start).size(), 1u);
    EXPECT_EQ(audio->RecordsOf(Kind::Start)[0].path, "event:/SoundFX/Music_3");
    auto& music = sound->MusicInstance();
    // From 0.8 it is already at the setting; fade out first, then watch the fade in step by 0.016.
    sound->FadeOutMusic(1);
    engine.StepFrames(60);
    EXPECT_FLOAT_EQ(music.GetVolume(), 0.0f);
    EXPECT_TRUE(music.GetPaused());
    sound->FadeInMusic(1);
    EXPECT_FALSE(music.GetPaused());
    // The fade takes its first step inside the call, before any frame has run.
    EXPECT_NEAR(music.GetVolume(), 0.016f, 1e-6);
    engine.StepFrames(10);
    // That first step and ten frames make 11 * 0.016 = 0.176.
    EXPECT_NEAR(music.GetVolume(), 0.176f, 1e-5);
    engine.StepFrames(60);
    // From zero, 0.8 takes 50 steps, so the fade has finished well within these frames.
    EXPECT_GE(music.GetVolume(), 0.8f);
}

TEST_F(SongsSoundManager, ANewFadeReplacesTheRunningOne) {
    SoundManager::Volume = 1.0f;
    sound->ResumeMusicBackground();
    engine.StepFrames(5);
    sound->FadeOutMusic(1);
    sound->FadeInMusic(1);  // the fade-out must not keep pulling the volume down
    // A full fade in needs 1 / 0.016 = 62.5 steps; 80 frames are enough for it to finish, and for
    // a surviving fade-out to show.
    engine.StepFrames(80);
    EXPECT_FLOAT_EQ(sound->MusicInstance().GetVolume(), 1.0f);
    EXPECT_FALSE(sound->MusicInstance().GetPaused());
}

TEST_F(SongsSoundManager, LoopingInstancesAreCachedUntilStopped) {
    sound->PlaySoundInstance(SoundManager::HEART_BEAT);
    sound->PlaySoundInstance(SoundManager::HEART_BEAT);
    EXPECT_EQ(audio->LiveInstances(), 1);
    sound->StopSound(SoundManager::HEART_BEAT);
    // The stopped instance is counted only after a frame and an audio update have had the chance
    // to free it.
    engine.StepFrames(1);
    audio->Update();
    EXPECT_EQ(audio->LiveInstances(), 0);
    sound->StopSound(SoundManager::HEART_BEAT);  // nothing cached: nothing happens
}
