#pragma once
// The board of the gameplay scene built by code: the camera, the background with its columns and
// play line, the engine, the speed controller, the object pool with the tile and effect
// templates, the board the tiles scroll on, the start tile.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace Velmoor::Tambrel {

class TambrelGamePlay;
class SpeedGameController;
class NoteStart;
class LevelLoader;

struct GameplayBoard {
    eng::Camera* camera = nullptr;
    TambrelGamePlay* game = nullptr;
    SpeedGameController* speed = nullptr;
    eng::ObjectPool* pool = nullptr;
    eng::GameObject* board = nullptr;
    NoteStart* start = nullptr;
    LevelLoader* loader = nullptr;
    // The board's three background pictures (the first shows).
    std::array<eng::SpriteRenderer*, 3> backgrounds{};
};

// Templates of the tiles ("NoteNormal", "NoteLong", "NoteBig", "NoteBonus") and of their effects,
// in the default skin. Registering again replaces them.
void RegisterTileTemplates();
// Pool items of the tiles and effects.
void AddTilePoolItems(eng::ObjectPool& pool);
// One pool item of the "NoteTiles" category made from the template of that name, more instances
// allowed (a hard limit of 0 is none).
void AddNoteTilesItem(eng::ObjectPool& pool, const std::string& name, int preload, int hardLimit);
// Builds the board's objects at the root of the active scene.
GameplayBoard BuildGameplayBoard();
// The gameplay scene (build index 2): the board and the scene flow, which loads the current song.
void BuildMainGameScene(eng::Scene& scene);

// Keeps the camera's half height such that the four columns (10.8 units) always fit across the
// screen, 9.6 on a 9:16 screen and more on a narrower one.
class BoardCameraFit : public eng::Component {
public:
    static constexpr float BoardWidth = 10.8f;
    static constexpr float MinHalfHeight = 9.6f;
    static float HalfHeightFor(float aspect);
    void Awake() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
    eng::GameObject* background = nullptr;
};

}  // namespace Velmoor::Tambrel
