#pragma once
// Effects of the gameplay scene: bursts drawn on the board, the component that sends a shown
// effect back to its pool after a while, and a burst with up to two sprites.
#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "platform/render/WorldRender.h"

namespace Velmoor::Tambrel {

// A burst on the board that grows and fades over its lifetime (the particle effect of an effect
// template). Enabling the object plays it from the start.
class BoardBurst : public eng::WorldDrawable {
public:
    enum class Kind { Ring, Sparks, Notes, Glow };
    BoardBurst() = default;
    BoardBurst(Kind kind_, eng::Color color_, float size_, float lifetime_) : kind(kind_), color(color_), size(size_), lifetime(lifetime_) {
        sortingOrder = 20;
    }

    void OnEnable() override {
        WorldDrawable::OnEnable();
        Play();
    }
    void Update() override;
    void DrawWorld(eng::Renderer& renderer, const eng::Affine2& toScreen) override;
    eng::Rect LocalBounds() const override { return {-size, -size, 2 * size, 2 * size}; }
    void Play();
    bool IsPlaying() const { return playing; }
    // 0 at the start, 1 at the end of the lifetime.
    float Progress() const { return lifetime > 0 ? std::min(elapsed / lifetime, 1.0f) : 1.0f; }

    Kind kind = Kind::Ring;
    eng::Color color{1, 1, 1, 1};
    float size = 2;          // world units at full growth
    float lifetime = 0.4f;
    bool loop = false;       // a held glow plays for as long as it is shown
    bool hideWhenDone = false;

private:
    float elapsed = 0;
    bool playing = false;
};

// Plays a particle burst with none, one or two of three sprites, and hides them 1.5 s later.
class FXMainGame : public eng::Component {
public:
    void PlayFX(int index);

    BoardBurst* m_particle = nullptr;
    eng::GameObject* m_objSprite[3] = {nullptr, nullptr, nullptr};

private:
    eng::Task HideLater();
};

}  // namespace Velmoor::Tambrel

// Returns an effect to the object pool (or destroys it, for an ordinary object) a fixed time
// after it is shown; shown again, it waits anew.
class AutoDestructorParticles : public eng::Component {
public:
    AutoDestructorParticles() = default;
    explicit AutoDestructorParticles(float seconds, bool normalObject = false)
        : TimeBeforeDestruction(seconds), m_isNormalObj(normalObject) {}

    void OnEnable() override;
    void Update() override;

    float TimeBeforeDestruction = 2;
    bool m_isNormalObj = false;

private:
    double shownAt_ = 0;
    bool waiting_ = false;
};
