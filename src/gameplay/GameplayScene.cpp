/*
 * Assembles the board from objects and components in code. RegisterTileTemplates files the Make
 * functions under names, and the pool items build tiles through those names, so registration comes
 * first. BuildGameplayBoard then creates the camera, background, play line, scrolling board, start
 * tile and pool, and at the end hands TambrelGamePlay pointers to the objects it works with. A
 * tile's origin is the middle of its bottom edge, which the collider offsets and label heights
 * rely on. Pictures, columns and play line use sorting orders from -100 to -80 and the parts of
 * tiles 1 to 8, so tiles draw on top.
 */
#include "gameplay/GameplayScene.h"

#include <algorithm>

#include "gameplay/GameEffects.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TambrelGamePlay.h"
#include "gameplay/TileSkinCatalog.h"
#include "gameplay/TileSprites.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "songs/LevelLoader.h"

namespace Velmoor::Tambrel {
namespace {
constexpr float W = TambrelGamePlay::DEFAULT_SIZE_TILE_X;
constexpr float H = TambrelGamePlay::DEFAULT_SIZE_TILE_Y;

// A null parent keeps the object out of the board, as for the play line. An empty sprite name
// skips SetSprite, which the plain lines use with just a size and a color. Draw mode and size are
// written after SetSprite, so the values given here stand whatever that call sets.
eng::SpriteRenderer* Look(eng::GameObject* parent, const char* name, const std::string& sprite, eng::Vec2 size, int order,
                          bool shown = true, eng::Color color = eng::Color(1, 1, 1, 1)) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* s = go->AddComponent<eng::SpriteRenderer>();
    s->drawMode = eng::SpriteRenderer::DrawMode::Sliced;
    if (!sprite.empty()) s->SetSprite(sprite);
    s->drawMode = eng::SpriteRenderer::DrawMode::Sliced;
    s->size = size;
    s->sortingOrder = order;
    s->color = color;
    go->SetActive(shown);
    return s;
}

// The box is raised by half its height, so it covers y from 0 to size.y above the object's origin.
eng::BoxCollider2D* Collider(eng::GameObject* go, eng::Vec2 size) {
    auto* c = go->AddComponent<eng::BoxCollider2D>();
    c->size = size;
    c->offset = {0, size.y / 2};
    go->layer = TambrelGamePlay::TILE_LAYER;
    return c;
}

eng::TextMesh* Label(eng::GameObject* parent, const char* name, const char* text, float height, eng::Vec3 at, eng::Color color) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->localPosition = at;
    auto* t = go->AddComponent<eng::TextMesh>();
    t->text = text;
    t->characterSize = height;
    t->color = color;
    t->sortingOrder = 8;
    return t;
}

eng::GameObject* MakeNormal(eng::GameObject* parent) {
    const auto& skin = TileSkins::Default();
    eng::GameObject* go = eng::GameObject::Create(TambrelGamePlay::NOTE_NORMAL, parent);
    auto* n = go->AddComponent<NoteSimple>();
    n->noteNormal = Look(go, "Normal", skin.NoteNormal, {W, H}, 1);
    n->noteActived = Look(go, "Actived", skin.NoteNormalTapped, {W, H}, 2, false);
    n->myCollider = Collider(go, {W, H});
    return go;
}

// Starts in the untouched state: body, line and circle show, while the held body, tail and head
// wait hidden. Sorting orders stack the parts: body 1, held body 2, line and tail 3, circle 5,
// hold rings 6, head 7.
eng::GameObject* MakeLong(eng::GameObject* parent) {
    const auto& skin = TileSkins::Default();
    const eng::Color hold = eng::Color::Rgba8(110, 214, 255);
    eng::GameObject* go = eng::GameObject::Create(TambrelGamePlay::NOTE_LONG, parent);
    auto* n = go->AddComponent<NoteMulti>();
    n->spriteMask = eng::GameObject::Create("Mask", go);
    n->spriteMask->SetActive(false);
    n->noteNormal = Look(go, "Normal", skin.NoteLong, {W, 2 * H}, 1);
    n->noteActived = Look(go, "Actived", skin.NoteLongHold, {W, 2 * H}, 2, false);
    n->guideLine = Look(go, "Line", skin.Line, {0.04f, 2 * H - 3.4f}, 3, true, eng::Color(1, 1, 1, 0.3f));
    n->guideLine->gameObject()->localPosition = {0, 1.7f, -0.1f};
    // SIZE_TAIL_X is read when a tile is built, not when the template is registered, so
    // BuildGameplayBoard sets it before it fills the pool. Tiles already built keep the width they
    // got.
    n->tail = Look(go, "Tail", skin.TailLong, {TambrelGamePlay::SIZE_TAIL_X * 0.42f, H}, 3, false);
    n->dotObject = Look(go, "Circle", skin.Circle, {1.1f, 1.1f}, 5);
    n->dotObject->gameObject()->localPosition = {0, 2.0f, -0.2f};
    n->head = Look(go, "Head", skin.HeadLong, {1.2f, 1.2f}, 7, false);
    // The rings are children of the head, so although created as shown they stay out of sight
    // until the head is activated.
    n->holdAnimation[0] = Look(n->head->gameObject(), "Hold0", skin.HoldAnimation, {3.2f, 3.2f}, 6, true, hold.WithAlpha(0.8f));
    n->holdAnimation[1] = Look(n->head->gameObject(), "Hold1", skin.HoldAnimation, {1.8f, 1.8f}, 6);
    n->noteLongHold = eng::SpriteLibrary::Get(skin.NoteLongHold);
    n->noteLongTapped = eng::SpriteLibrary::Get(skin.NoteLongTapped);
    n->dotSprite = eng::SpriteLibrary::Get(skin.Dot);
    n->myCollider = Collider(go, {W, 2 * H});
    return go;
}

eng::GameObject* MakeBig(eng::GameObject* parent) {
    const auto& skin = TileSkins::Default();
    eng::GameObject* go = eng::GameObject::Create(TambrelGamePlay::NOTE_BIG, parent);
    auto* n = go->AddComponent<NoteBig>();
    n->noteNormal = Look(go, "Normal", skin.NoteBig, {2 * W, 2 * H}, 1);
    // The count sits at y = H, the middle of a tile 2 * H high.
    n->countdown = Label(go, "Count", "0", 2.2f, {0, H, -0.2f}, eng::Color::Rgba8(255, 198, 92));
    // Has to match the name registered in RegisterTileTemplates. This effect gets no item in
    // AddTilePoolItems and hides itself instead.
    n->touchEffect = "Effect_BigTouch";
    n->myCollider = Collider(go, {2 * W, 2 * H});
    return go;
}

eng::GameObject* MakeBonus(eng::GameObject* parent) {
    eng::GameObject* go = eng::GameObject::Create(TambrelGamePlay::NOTE_BONUS, parent);
    auto* n = go->AddComponent<NoteBonus>();
    // The icon is smaller than the tile's cell, but the collider below takes the whole W by H, so
    // a tap beside the icon still falls inside the box.
    n->noteNormal = Look(go, "Normal", "icon_gift", {1.8f, 1.8f}, 1, true, eng::Color::Rgba8(255, 198, 92));
    n->heightInUnit = H;
    n->myCollider = Collider(go, {W, H});
    return go;
}

// Sets up one of two endings. A pooled burst goes back to the pool 0.25 s after its lifetime, so
// 0.35 s of ring means 0.6 s in use; any other burst deactivates its own object when the lifetime
// ends.
eng::GameObject* MakeBurst(eng::GameObject* parent, const std::string& name, BoardBurst::Kind kind, eng::Color color, float size,
                           float lifetime, bool pooled) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* burst = go->AddComponent<BoardBurst>(kind, color, size, lifetime);
    // Back to the pool soon after the burst has faded.
    if (pooled) go->AddComponent<AutoDestructorParticles>(lifetime + 0.25f);
    else burst->hideWhenDone = true;
    return go;
}

// The pictures keep their 9:16 shape and cover boards up to 24 units high.
constexpr float kBackgroundHeight = 24, kBackgroundWidth = kBackgroundHeight * 9 / 16;

// The background: the skin's three pictures (the first shows), four columns parted by thin
// light lines.
eng::GameObject* MakeBackground(std::array<eng::SpriteRenderer*, 3>& pictures) {
    eng::GameObject* bg = eng::GameObject::Create("Background");
    bg->localPosition = {0, 0, 20};
    const auto& skin = TileSkins::Default();
    TileSkinCatalog::EnsureArt(skin.ID);
    for (int i = 0; i < 3; ++i) {
        auto* picture = Look(bg, ("BG" + std::to_string(i)).c_str(), skin.BGInGame[static_cast<size_t>(i)],
                             {kBackgroundWidth, kBackgroundHeight}, -100 + i, i == 0);
        picture->gameObject()->localPosition = {0, 0, 1};
        pictures[static_cast<size_t>(i)] = picture;
    }
    // Three lines at x = -W, 0 and W part four columns centred on x = 0.
    for (int c = 1; c < 4; ++c) {
        auto* line = Look(bg, "Column", "", {0.035f, 80}, -90, true, eng::Color(1, 1, 1, 0.22f));
        line->gameObject()->localPosition = {(static_cast<float>(c) - 2) * W, 0, 0};
    }
    return bg;
}
}  // namespace

float BoardCameraFit::HalfHeightFor(float aspect) {
    // Written as a negated test so that NaN falls back to the minimum as well as zero and negative
    // values.
    if (!(aspect > 0)) return MinHalfHeight;
    // Half the board's width divided by the aspect gives the half height at which it just fits. At
    // 9:16 that is 5.4 / 0.5625 = 9.6; at 9:20 it is 5.4 / 0.45 = 12; at 3:4 it would be 7.2, so
    // the minimum of 9.6 applies and the sides show more than the board.
    return std::max(MinHalfHeight, BoardWidth / 2 / aspect);
}

// Runs again in each Update, so a change of the screen's shape is followed. It does nothing
// without a Camera on the same object, which is why the camera component is added first.
void BoardCameraFit::Fit() {
    auto* camera = GetComponent<eng::Camera>();
    if (!camera) return;
    camera->orthographicSize = HalfHeightFor(camera->aspect());
}

void RegisterTileTemplates() {
    TileSprites::Register();
    eng::Templates::Register(TambrelGamePlay::NOTE_NORMAL, MakeNormal);
    eng::Templates::Register(TambrelGamePlay::NOTE_LONG, MakeLong);
    eng::Templates::Register(TambrelGamePlay::NOTE_BIG, MakeBig);
    eng::Templates::Register(TambrelGamePlay::NOTE_BONUS, MakeBonus);
    eng::Templates::Register("Effect_TileHit", [](eng::GameObject* p) {
        return MakeBurst(p, "Effect_TileHit", BoardBurst::Kind::Ring, eng::Color(1, 1, 1, 0.75f), 3.2f, 0.35f, true);
    });
    eng::Templates::Register(NoteSimple::EFFECT_MUSICNOTES, [](eng::GameObject* p) {
        return MakeBurst(p, NoteSimple::EFFECT_MUSICNOTES, BoardBurst::Kind::Notes, eng::Color::Rgba8(255, 198, 92), 3.0f, 0.8f, true);
    });
    eng::Templates::Register("Effect_BigTouch", [](eng::GameObject* p) {
        return MakeBurst(p, "Effect_BigTouch", BoardBurst::Kind::Sparks, eng::Color::Rgba8(255, 198, 92), 2.5f, 0.4f, false);
    });
}

void AddNoteTilesItem(eng::ObjectPool& pool, const std::string& name, int preload, int hardLimit) {
    eng::PoolItem it;
    it.name = name;
    // The name is captured by value because the pool keeps this function after the call has
    // returned. The template is looked up by name on each build, so its name must be registered by
    // then.
    it.build = [name](eng::GameObject* parent) { return eng::Templates::Instantiate(name, parent); };
    it.preload = preload;
    it.hardLimit = hardLimit;
    it.allowMore = true;
    it.category = "NoteTiles";
    pool.AddItem(std::move(it));
}

void AddTilePoolItems(eng::ObjectPool& pool) {
    auto item = [&pool](const std::string& name, int preload, int hardLimit) { AddNoteTilesItem(pool, name, preload, hardLimit); };
    item(TambrelGamePlay::NOTE_NORMAL, 12, 0);
    item(TambrelGamePlay::NOTE_LONG, 6, 0);
    item(TambrelGamePlay::NOTE_BIG, 2, 0);
    item(TambrelGamePlay::NOTE_BONUS, 1, 0);
    item("Effect_TileHit", 1, 50);
    item(NoteSimple::EFFECT_MUSICNOTES, 10, 100);
}

GameplayBoard BuildGameplayBoard() {
    RegisterTileTemplates();
    // A new board starts with the default skin's long tiles; the skin chooser applies its own.
    TambrelGamePlay::SIZE_TAIL_X = TileSkins::Default().SizeTailX;
    GameplayBoard b;

    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->localPosition = {0, 0, -10};
    b.camera = cam->AddComponent<eng::Camera>();
    b.camera->backgroundColor = eng::Color::Rgba8(30, 22, 70);
    cam->AddComponent<BoardCameraFit>();
    MakeBackground(b.backgrounds);

    eng::GameObject* root = eng::GameObject::Create("GamePlay");
    b.game = root->AddComponent<TambrelGamePlay>();
    b.loader = root->AddComponent<LevelLoader>();

    // The play line stays with the screen, not with the board.
    float bottom = -b.camera->orthographicSize;
    // bottom is the lower screen edge at build time, -9.6 on a 9:16 screen. The line and the start
    // tile both take bottom + H, so the tile's bottom edge rests on the line until the board
    // moves.
    auto* line = Look(nullptr, "PlayLine", "", {BoardCameraFit::BoardWidth, 0.06f}, -80, true, eng::Color(1, 0.85f, 0.5f, 0.45f));
    line->gameObject()->localPosition = {0, bottom + H, 5};

    b.board = eng::GameObject::Create("Board");
    eng::GameObject* speed = eng::GameObject::Create("Speed", b.board);
    b.speed = speed->AddComponent<SpeedGameController>();

    // A child of the board, so unlike the play line it scrolls away with the tiles.
    eng::GameObject* start = eng::GameObject::Create("NoteStart", b.board);
    start->localPosition = {TambrelGamePlay::ColumnX(1), bottom + H, 0};
    b.start = start->AddComponent<NoteStart>();
    b.start->noteNormal = Look(start, "Normal", TileSkins::Default().NoteStart, {W, H}, 1);
    b.start->label = Label(start, "Label", "Start", 0.9f, {0, H / 2, -0.2f}, eng::Color(1, 1, 1, 1));
    b.start->heightInUnit = H;
    b.start->myCollider = Collider(start, {W, H});

    eng::GameObject* poolObject = eng::GameObject::Create("Pool");
    b.pool = poolObject->AddComponent<eng::ObjectPool>();
    AddTilePoolItems(*b.pool);

    b.game->poolContainer = b.board;
    b.game->noteStart = b.start;
    b.game->pool = b.pool;
    b.game->playLine = line->gameObject();
    // The hidden object is the text's parent, while passBanner points to the text itself, so
    // showing the banner means activating the parent. At z = 1 it lies behind the tiles' plane,
    // seen from the camera at z = -10.
    eng::GameObject* gap = eng::GameObject::Create("PassGap", b.board);
    gap->localPosition = {0, 0, 1};
    b.game->passBanner = Label(gap, "Text", "", 1.1f, {0, 0, -0.2f}, eng::Color(1, 1, 1, 0.85f));
    gap->SetActive(false);
    return b;
}

void BuildMainGameScene(eng::Scene&) {
    GameplayBoard b = BuildGameplayBoard();
    // The scene flow is added last, on the same object as the game, when the pool, start tile and
    // board pointers are already filled in.
    b.game->gameObject()->AddComponent<MainGameSceneManager>();
}

}  // namespace Velmoor::Tambrel
