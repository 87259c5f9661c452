#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace eng {

void Animator::AddState(AnimClip clip) {
    for (auto& t : clip.tracks)
        std::stable_sort(t.keys.begin(), t.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

float Animator::Length(const AnimClip& clip) const {
    if (clip.length > 0) return clip.length;
    float l = 0;
    for (auto& t : clip.tracks)
        if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
    for (auto& e : clip.events) l = std::max(l, e.time);
    return l;
}

float Animator::Evaluate(const AnimTrack& track, float time) {
    const auto& k = track.keys;
    if (k.empty()) return 0;
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const AnimKey& key) { return t < key.time; });
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1;
    return Mathf::LerpUnclamped(a.value, b.value, eng::Evaluate(a.ease, t));
}

void Animator::Apply(const AnimClip& clip, float time) {
    for (const AnimTrack& track : clip.tracks) {
        GameObject* go = track.path.empty() ? gameObject() : gameObject()->FindChild(track.path);
        if (!go || track.keys.empty()) continue;
        float v = Evaluate(track, time);
        switch (track.property) {
        case AnimProperty::PositionX: go->localPosition.x = v; break;
        case AnimProperty::PositionY: go->localPosition.y = v; break;
        case AnimProperty::ScaleX: go->localScale.x = v; break;
        case AnimProperty::ScaleY: go->localScale.y = v; break;
        case AnimProperty::Scale: go->localScale = {v, v, go->localScale.z}; break;
        case AnimProperty::RotationZ: go->localEulerAngles.z = v; break;
        case AnimProperty::Alpha:
            if (auto* cg = go->GetComponent<CanvasGroup>()) cg->alpha = v;
            else if (auto* g = go->GetComponent<Graphic>()) g->color.a = v;
            else if (auto* s = go->GetComponent<SpriteRenderer>()) s->color.a = v;
            break;
        }
    }
}

bool Animator::Play(const std::string& name, float normalizedTime) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    current_ = name;
    time_ = std::clamp(normalizedTime, 0.f, 1.f) * Length(it->second);
    playing_ = true;
    Apply(it->second, time_);
    if (time_ == 0)
        for (const AnimEvent& e : it->second.events)
            if (e.fn && e.time <= 0) Engine::Guard(e.fn, "animation event");
    return true;
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!playing_) return;
    auto it = clips_.find(current_);
    if (it == clips_.end()) {
        playing_ = false;
        return;
    }
    const AnimClip& clip = it->second;
    float dt = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    float len = Length(clip);
    float from = time_, to = time_ + dt;
    // Timed calls crossed in this step (on every lap when looping).
    auto fire = [&](float a, float b) {
        for (const AnimEvent& e : clip.events)
            if (e.fn && e.time > a && e.time <= b) Engine::Guard(e.fn, "animation event");
    };
    if (clip.loop && len > 0) {
        while (to > len) {
            fire(from, len);
            to -= len;
            from = 0;
            fire(-1, 0);
        }
        fire(from, to);
        time_ = to;
        Apply(clip, time_);
        return;
    }
    fire(from, std::min(to, len));
    time_ = std::min(to, len);
    Apply(clip, time_);
    if (to >= len) {
        playing_ = false;
        std::string finished = current_;
        onStateFinished.Invoke(finished);
        if (!clip.next.empty() && current_ == finished) Play(clip.next);
    }
}

}  // namespace eng
