/*
 * Draws short effects as triangles computed anew on each draw, and ends them when their time is
 * up. Enabling a BoardBurst calls Play, Update then moves elapsed towards lifetime, and DrawWorld
 * turns Progress into size and opacity, filling one vertex and one index list through the Append
 * helpers for a single DrawTriangles call. FXMainGame starts such a burst together with its
 * sprites and leaves a task to hide them. AutoDestructorParticles keeps its own clock beside the
 * burst's, so its wait has to outlast the lifetime for the fade to finish.
 */
#include "gameplay/GameEffects.h"

#include <cmath>
#include <vector>

#include "gameplay/TambrelGamePlay.h"
#include "platform/engine/Time.h"

namespace Velmoor::Tambrel {
namespace {
constexpr float kTau = 6.28318530718f;

// A ring between two radii.
void AppendRing(std::vector<eng::Vertex>& v, std::vector<int>& idx, const eng::Affine2& m, eng::Vec2 c, float inner, float outer,
                eng::Color in, eng::Color out, int segments = 40) {
    // Vertices go in as inner and outer pairs, so pair i starts at base + 2 * i, and base keeps
    // the indices right when the lists already hold another shape. The loop runs up to i ==
    // segments and repeats the first pair after a full turn, so the last quad needs no wrap: 40
    // segments give 82 vertices and 240 indices.
    int base = static_cast<int>(v.size());
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        eng::Vec2 d{std::cos(a), std::sin(a)};
        v.push_back({m.Apply({c.x + d.x * inner, c.y + d.y * inner}), in, {}});
        v.push_back({m.Apply({c.x + d.x * outer, c.y + d.y * outer}), out, {}});
    }
    for (int i = 0; i < segments; ++i) {
        int k = base + 2 * i;
        idx.insert(idx.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
}

// A disc from a centre colour to a rim colour.
void AppendDisc(std::vector<eng::Vertex>& v, std::vector<int>& idx, const eng::Affine2& m, eng::Vec2 c, float radius, eng::Color in,
                eng::Color out, int segments = 32) {
    // A triangle fan: the centre, then segments + 1 rim points, the last one closing the circle.
    int centre = static_cast<int>(v.size());
    v.push_back({m.Apply(c), in, {}});
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        v.push_back({m.Apply({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius}), out, {}});
    }
    for (int i = 0; i < segments; ++i) idx.insert(idx.end(), {centre, centre + 1 + i, centre + 2 + i});
}

void AppendQuad(std::vector<eng::Vertex>& v, std::vector<int>& idx, const eng::Affine2& m, eng::Vec2 c, eng::Vec2 along, float half,
                eng::Color col) {
    // along is half the bar's length as a vector and half is half its width: along {0.5, 0} with
    // half 0.1 gives a bar 1 long and 0.2 wide. A zero vector has no direction to divide by and
    // adds nothing.
    eng::Vec2 n{-along.y, along.x};
    float len = std::sqrt(along.x * along.x + along.y * along.y);
    if (len <= 0) return;
    n = n * (half / len);
    int base = static_cast<int>(v.size());
    v.push_back({m.Apply(c - along - n), col, {}});
    v.push_back({m.Apply(c + along - n), col, {}});
    v.push_back({m.Apply(c + along + n), col, {}});
    v.push_back({m.Apply(c - along + n), col, {}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

void BoardBurst::DrawWorld(eng::Renderer& renderer, const eng::Affine2& m) {
    if (!playing && !loop) return;
    const float t = Progress();
    const float grow = 1 - (1 - t) * (1 - t);  // eased out
    const float alpha = color.a * (1 - t);
    if (alpha <= 0.01f) return;
    static thread_local std::vector<eng::Vertex> v;
    static thread_local std::vector<int> idx;
    v.clear();
    idx.clear();
    const eng::Color c = color.WithAlpha(alpha), clear = color.WithAlpha(0);
    const float r = size * 0.5f;
    switch (kind) {
        case Kind::Ring: {
            float outer = r * (0.35f + 0.65f * grow);
            AppendRing(v, idx, m, {0, 0}, outer * 0.78f, outer, c, c);
            AppendDisc(v, idx, m, {0, 0}, outer * 0.78f, color.WithAlpha(alpha * 0.25f), color.WithAlpha(alpha * 0.1f));
            break;
        }
        case Kind::Glow: {
            // A loop swings between 0.7 and 1 of the radius in one whole sine turn per lifetime,
            // so the size does not jump when Update sets elapsed back to 0.
            float pulse = loop ? 0.85f + 0.15f * std::sin(t * kTau) : 0.5f + 0.5f * grow;
            eng::Color g = color.WithAlpha(loop ? color.a : alpha);
            AppendDisc(v, idx, m, {0, 0}, r * pulse, g, clear);
            break;
        }
        case Kind::Sparks:
        case Kind::Notes: {
            const int n = kind == Kind::Sparks ? 10 : 6;
            for (int i = 0; i < n; ++i) {
                float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                eng::Vec2 d{std::cos(a), std::sin(a)};
                // Folding y upwards and adding 0.8 keeps d.y between 0.8 and 1.4, so no note moves
                // down.
                if (kind == Kind::Notes) d = {d.x * 0.6f, std::fabs(d.y) * 0.6f + 0.8f};  // rising
                eng::Vec2 at = d * (r * (0.2f + 0.8f * grow));
                if (kind == Kind::Sparks) AppendQuad(v, idx, m, at, d * (0.18f * size * (1 - t) + 0.05f), 0.06f * size, c);
                else AppendDisc(v, idx, m, at, 0.12f * size, c, c.WithAlpha(alpha * 0.6f), 12);
            }
            break;
        }
    }
    if (!idx.empty()) renderer.DrawTriangles(nullptr, v, idx);
}

void BoardBurst::Play() {
    elapsed = 0;
    playing = true;
}

void BoardBurst::Update() {
    if (!playing) return;
    elapsed += eng::Time::deltaTime();
    if (elapsed < lifetime) return;
    // playing stays true here, so hideWhenDone has no effect on a looping burst.
    if (loop) {
        elapsed = 0;
        return;
    }
    elapsed = lifetime;
    playing = false;
    if (hideWhenDone) gameObject()->SetActive(false);
}

void FXMainGame::PlayFX(int index) {
    switch (index) {
        case 0:
            if (m_particle) m_particle->gameObject()->localPosition = {0, 0, 0};
            break;
        case 1:
            if (m_objSprite[0]) m_objSprite[0]->SetActive(true);
            if (m_particle) m_particle->gameObject()->localPosition = {0, 0, 0};
            break;
        case 2:
            if (m_objSprite[0]) m_objSprite[0]->SetActive(true);
            if (m_objSprite[1]) m_objSprite[1]->SetActive(true);
            if (m_particle) m_particle->gameObject()->localPosition = {2, 0, 0};
            break;
        default: break;
    }
    // An index outside 0 to 2 gets here too: sprites and position stay as they were and the burst
    // plays. Play rewinds the burst even when its object was already active.
    if (m_particle) {
        m_particle->gameObject()->SetActive(true);
        m_particle->Play();
    }
    StartCoroutine(HideLater());
}

eng::Task FXMainGame::HideLater() {
    co_await eng::WaitSeconds(1.5f);
    if (m_particle) m_particle->gameObject()->SetActive(false);
    for (eng::GameObject* s : m_objSprite)
        if (s) s->SetActive(false);
}

}  // namespace Velmoor::Tambrel

void AutoDestructorParticles::OnEnable() {
    shownAt_ = eng::Time::time();
    waiting_ = true;
}

// Timed in Update rather than with a task: effects are shown at every tap, and a task per effect
// would allocate in the middle of a game.
void AutoDestructorParticles::Update() {
    if (!waiting_ || eng::Time::time() < shownAt_ + TimeBeforeDestruction) return;
    // Cleared before the object is given up, so one showing leads to one despawn; OnEnable arms
    // the wait again when the effect is next shown.
    waiting_ = false;
    if (m_isNormalObj) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    if (eng::ObjectPool* pool = Velmoor::Tambrel::TambrelGamePlay::Pool()) pool->Despawn(gameObject());
}
