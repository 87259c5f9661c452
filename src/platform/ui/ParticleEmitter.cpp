/*
 * Simulates short-lived particles in the emitter's own space and draws them as one batch of
 * textured quads. Update ages and moves the living, removes the expired, then adds new ones from
 * the steady rate and the timed bursts, all through Emit. Both draw entries share DrawParticles
 * and differ in the matrix and alpha they pass. Since positions are local, particles already in
 * flight follow the object when it moves.
 */
#include "platform/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"

namespace eng {

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

// Restarts the cycle without removing particles still in flight.
void ParticleEmitter::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

// Without clear, the living particles fly on and fade out, as Update moves them whether or not the
// emitter plays.
void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    if (!Renderer::framesDrawn()) return;
    // The whole allowance at once: a burst then costs one allocation in the emitter's life.
    if (count > 0 && particles_.capacity() < static_cast<size_t>(std::max(maxParticles, 0))) particles_.reserve(static_cast<size_t>(maxParticles));
    std::uniform_real_distribution<float> u(0, 1);
    // Requests beyond maxParticles are dropped, not queued.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Spread is centred on the direction: direction 90 with spread 60 gives 60 to 120 degrees.
        float ang = (direction + (u(rng_) - 0.5f) * spread) * 3.14159265f / 180.f;
        float sp = speedMin + (speedMax - speedMin) * u(rng_);
        float life = lifetimeMin + (lifetimeMax - lifetimeMin) * u(rng_);
        // The lower bound on life keeps age / life in DrawParticles from dividing by zero.
        particles_.push_back({{0, 0}, {std::cos(ang) * sp, std::sin(ang) * sp}, 0, std::max(0.01f, life)});
    }
}

void ParticleEmitter::Update() {
    if (!Renderer::framesDrawn()) return;  // nobody sees it
    float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.vel = p.vel + gravity * dt;
        p.pos = p.pos + p.vel * dt;
    }
    // Expired particles go before new ones are emitted, which frees their places under
    // maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!playing_) return;
    float before = cycleTime_;
    cycleTime_ += dt;
    // The range includes its start but not its end, so a burst on a frame boundary fires once and
    // one at time 0 fires in the first frame. A burst timed at or past the cycle's end does not
    // fire.
    auto burstsIn = [&](float a, float b) {
        for (const Burst& burst : bursts)
            if (burst.time >= a && burst.time < b) Emit(burst.count);
    };
    // Carries the fraction of a particle over: rate 10 at 0.25 s owes 2.5, emits 2 and keeps 0.5,
    // so the next frame emits 3.
    emitDebt_ += rate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n);
    float cycle = std::max(duration, 0.001f);
    if (cycleTime_ < cycle) {
        burstsIn(before, cycleTime_);
    } else {
        burstsIn(before, cycle);
        if (loop) {
            cycleTime_ = std::fmod(cycleTime_, cycle);
            // The frame crosses the cycle's end: from 0.95 with a 0.1 step and duration 1, bursts
            // in 0.95 to 1 fire first, then those in 0 to 0.05.
            burstsIn(0, cycleTime_);
        } else {
            playing_ = false;
        }
    }
}

void ParticleEmitter::DrawParticles(Renderer& renderer, const Affine2& m, float alpha) {
    if (particles_.empty() || !renderer.drawing()) return;
    SpritePtr s = sprite ? sprite : SpriteLibrary::Get("glow");
    // Scratch shared by the emitters on a thread, so it must be emptied at each call.
    static thread_local std::vector<Vertex> v;
    static thread_local std::vector<int> idx;
    v.clear();
    idx.clear();
    // Room for this emitter's allowance up front, not grown quad by quad.
    const size_t most = static_cast<size_t>(std::max<int>(maxParticles, static_cast<int>(particles_.size())));
    v.reserve(4 * most);
    idx.reserve(6 * most);
    for (const Particle& p : particles_) {
        float t = p.age / p.life;
        // Half the edge length, as the corners are laid out around the centre.
        float size = Mathf::LerpUnclamped(startSize, endSize, t) * 0.5f;
        Color c = Mathf::Lerp(startColor, endColor, t);
        c.a *= alpha;
        int base = static_cast<int>(v.size());
        Vec2 corners[4] = {{p.pos.x - size, p.pos.y - size}, {p.pos.x + size, p.pos.y - size},
                           {p.pos.x + size, p.pos.y + size}, {p.pos.x - size, p.pos.y + size}};
        Vec2 uvs[4] = {s ? s->Uv(0, 0) : Vec2{}, s ? s->Uv(1, 0) : Vec2{}, s ? s->Uv(1, 1) : Vec2{}, s ? s->Uv(0, 1) : Vec2{}};
        for (int k = 0; k < 4; ++k) v.push_back({m.Apply(corners[k]), c, uvs[k]});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    renderer.DrawTriangles(s ? s->texture().get() : nullptr, v, idx);
}

void ParticleEmitter::DrawWorld(Renderer& renderer, const Affine2& toScreen) {
    if (Canvas::RootOf(gameObject())) return;  // drawn with its canvas
    DrawParticles(renderer, toScreen, 1);
}

void ParticleEmitter::Draw(const UiDrawContext& ctx) {
    if (ctx.renderer) DrawParticles(*ctx.renderer, ctx.matrix, ctx.alpha);
}

}  // namespace eng
