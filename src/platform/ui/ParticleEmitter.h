#pragma once
// A small particle effect: sprites emitted at a rate and in bursts from the object, flying out
// with a speed, growing or shrinking and fading over their life. In the world it draws as a world
// sprite; under a canvas, with the canvas. Headless (nothing drawn) it does no work at all.
#include <random>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/WorldRender.h"
#include "platform/ui/Graphic.h"

namespace eng {

class ParticleEmitter : public WorldDrawable, public ICanvasDrawable {
public:
    struct Burst {
        float time = 0;
        int count = 10;
    };
    SpritePtr sprite;               // none: the "glow" sprite
    bool playOnAwake = true;
    bool loop = true;
    float duration = 1;             // of one cycle
    float rate = 10;                // particles per second
    std::vector<Burst> bursts;
    float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
    float speedMin = 1, speedMax = 2;  // units per second (world units or canvas units)
    float direction = 90;           // degrees, 0 = right
    float spread = 360;             // degrees around the direction
    float startSize = 0.3f, endSize = 0.1f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    Vec2 gravity{0, 0};
    int maxParticles = 200;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    void DrawWorld(Renderer& renderer, const Affine2& toScreen) override;
    void Draw(const UiDrawContext& ctx) override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age, life;
    };
    void DrawParticles(Renderer& renderer, const Affine2& m, float alpha);
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0, emitDebt_ = 0;
    std::mt19937 rng_{12345};
};

}  // namespace eng
