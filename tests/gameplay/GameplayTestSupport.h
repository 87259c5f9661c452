#pragma once
// A gameplay board on a fresh engine with a manual clock, songs made of tiles, and fingers that
// touch the board at world points.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "../platform/engine/EngineTestSupport.h"
#include "core/EventDispatcher.h"
#include "core/Shared.h"
#include "gameplay/CounterGame.h"
#include "gameplay/GameplayBridge.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudioEngine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/TestDriver.h"
#include "songs/LevelLoader.h"
#include "songs/SoundManager.h"

namespace gptest {
using namespace Velmoor::Tambrel;

// One tile of a test song: kind, subtype, seconds, notes.
struct T {
    TileType type = TileType::Normal;
    float duration = 0.5f;
    TileType sub = TileType::Normal;
    int notes = 1;
};

inline TileList MakeTiles(const std::vector<T>& spec) {
    TileList out;
    float t = 0;
    int id = 0;
    for (const T& s : spec) {
        TileData d;
        d.type = s.type;
        d.subType = s.sub;
        d.duration = s.duration;
        d.startTime = t;
        for (int i = 0; i < s.notes; ++i) {
            ++id;
            d.notes.push_back(MakeNote(t + 0.25f * static_cast<float>(i), 60 + id % 24, 0.25f, id, 1));
        }
        out.push_back(d);
        t += s.duration;
    }
    return out;
}

inline TileList Normals(int n) { return MakeTiles(std::vector<T>(static_cast<size_t>(n), T{})); }

inline SongPtr MakeSong(std::vector<float> tps = {2.0f, 2.1f, 2.2f, 2.4f, 2.5f, 2.7f, 3.0f}) {
    auto s = std::make_shared<SongDataModel>();
    s->ID = 900001;
    s->Name = "Test Song";
    s->TilePerSecond = std::move(tps);
    return s;
}

class GameplayFixture : public ::testing::Test, public EngineFixtureBase {
protected:
    eng::TestDriver ui{engine, {1080, 1920}};
    GameplayBoard b;
    int gameOvers = 0;

    void SetUp() override {
        ResetStatics();
        b = BuildGameplayBoard();
        EventDispatcher::Instance()->RegisterListener(EventID::OnGameOver, EventCallback::Lambda([this](const EventParam&) { ++gameOvers; }));
        engine.StepFrames(1);
    }
    // A new board in place of the old one, for a table of cases in one test.
    void Rebuild() {
        for (eng::GameObject* go : {b.game->gameObject(), b.board, b.pool->gameObject(), b.camera->gameObject()}) eng::GameObject::Destroy(go);
        for (const char* name : {"Background", "PlayLine"})
            if (eng::GameObject* go = eng::GameObject::Find(name)) eng::GameObject::Destroy(go);
        engine.StepFrames(1);
        gameOvers = 0;
        ResetStatics();
        b = BuildGameplayBoard();
        engine.StepFrames(1);
    }
    void ResetStatics() {
        GameRun::CurrentSong = MakeSong();
        GameRun::playMode = PlayMode::Normal;
        GameRun::IsPlayMusic = false;
        GameManager::ListenMode = ListenMode::Normal;
        GameplayBridge::Reset();
        GameManager::RemoteConfigData().RewardedContinueForceShow = true;
        eng::AudioService::Reset();
        SoundManager::ResetForTests();
        SoundManager::Instance()->Initialize();
        SoundManager::Instance()->cancelSound = false;
        audio()->ClearRecords();
        eng::Input::Reset();
        CounterGame::Clear();
        TambrelGamePlay::SECOND_PER_TILE = 0.5f;
        TambrelGamePlay::IsTutorialFirstGame = false;
        TambrelGamePlay::IsNotShowAdsFirstTime = false;
        TileSkins::SetCurrent(TileSkins::Default());
        RandomExtension::Seed(7);
    }
    void TearDown() override {
        eng::Input::Reset();
        SoundManager::ResetForTests();
        eng::AudioService::Reset();
    }
    static eng::NullAudioEngine* audio() { return eng::AudioService::Null(); }
    using Kind = eng::AudioRecord::Kind;
    // The effects heard, by path.
    std::vector<std::string> Effects() {
        std::vector<std::string> v;
        for (auto& r : audio()->Records())
            if (r.kind == Kind::OneShot) v.push_back(r.path);
        return v;
    }
    bool Cancelled() { return SoundManager::Instance()->cancelSound; }

    TambrelGamePlay& game() { return *b.game; }
    // The board stops moving and reading touches (the controllers alone are under test).
    void FreezeBoard() { b.game->SetEnabled(false); }
    GameStage stage() { return b.game->CurrentGameStage; }

    void Load(TileList tiles, float secondPerTile = 0.5f) {
        BuiltTiles built;
        built.tiles = std::move(tiles);
        built.secondPerTile = secondPerTile;
        ASSERT_TRUE(b.loader->LoadTiles(std::move(built)));
    }

    // Puts a finger down at a world point; the board sees it in the next frame.
    int nextFinger = 1;
    int Down(eng::Vec2 world, int finger = -1) {
        if (finger < 0) finger = nextFinger++;
        ui.TouchDownWorld(finger, {world.x, world.y, 0});
        fingers[finger] = world;
        return finger;
    }
    void Up(int finger) { ui.TouchUpWorld(finger, {fingers[finger].x, fingers[finger].y, 0}); }
    std::map<int, eng::Vec2> fingers;
    // Down, one frame, up, one frame.
    void Tap(eng::Vec2 world) {
        int f = Down(world);
        engine.StepFrames(1);
        Up(f);
        engine.StepFrames(1);
    }
    static eng::Vec2 Centre(const NoteSimple* n) {
        eng::Vec3 p = n->gameObject()->WorldPosition();
        return {p.x, p.y + n->heightInUnit / 2};
    }
    NoteSimple* Tile(size_t i) { return i < game().listNoteActive.size() ? game().listNoteActive[i] : nullptr; }
    void TapStart() { Tap(Centre(b.start)); }

    // Steps frames until the tile's bottom is at or below y (at most `limit` frames).
    bool StepUntilBottom(const NoteSimple* n, float y, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (n->GetBottomPosition() <= y) return true;
            engine.StepFrames(1);
        }
        return false;
    }
    int Score() { return CounterGame::GetValue(KeyCounter::Score); }
    // The piano notes heard.
    std::vector<eng::AudioRecord> Notes() { return audio()->RecordsOf(Kind::Note); }
};

}  // namespace gptest
