#pragma once
// Value animations: floats, vectors and colours over a duration with an ease, a delay, paths
// through points and a completion callback. A tween is tied to a target object and dies with it.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace eng {

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce
};

float Evaluate(Ease ease, float t);

enum class PathType { Linear, CatmullRom };

struct TweenData;

// A handle to a running tween; setters return the handle so calls chain.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenData> d) : d_(std::move(d)) {}
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    // Runs on unscaled time (keeps moving while the game is paused by a time scale of 0).
    TweenHandle& SetUpdate(bool unscaled);
    TweenHandle& SetLoops(int loops);  // -1: for ever
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const;
    float Elapsed() const;

private:
    std::shared_ptr<TweenData> d_;
};

class Tweens {
public:
    // The general form: apply(easedProgress) every frame.
    static TweenHandle Run(Object* target, float duration, std::function<void(float)> apply);
    static TweenHandle Float(Object* target, float from, float to, float duration, std::function<void(float)> set);
    static TweenHandle Vector(Object* target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set);
    static TweenHandle Colour(Object* target, Color from, Color to, float duration, std::function<void(Color)> set);
    // Moves along points (the first is the start). Catmull-Rom passes through every point;
    // `resolution` is the number of samples per segment used to move at an even speed.
    static TweenHandle Path(Object* target, std::vector<Vec3> points, float duration, PathType type,
                            std::function<void(Vec3)> set, int resolution = 10);
    // A punch: the value swings `vibrato` times around `base` towards `punch` and back with a
    // falling amplitude and ends at `base`; `elasticity` (0..1) is how far each swing goes past the
    // base on the other side.
    static TweenHandle Punch(Object* target, Vec3 base, Vec3 punch, float duration, int vibrato, float elasticity,
                             std::function<void(Vec3)> set);
    // A call after a delay.
    static TweenHandle DelayedCall(Object* target, float delay, std::function<void()> fn);

    // Kills every tween of the target; with complete, jumps them to their end first.
    static int Kill(Object* target, bool complete = false);
    static void Update(float dt, float unscaledDt);
    static size_t Count();
    static void Clear();
};

// The punch's offset from its base at progress t (0..1).
Vec3 PunchOffset(Vec3 punch, float t, int vibrato, float elasticity);

// A point on a path at progress t (0..1), as the path tween computes it.
Vec3 SamplePath(const std::vector<Vec3>& points, PathType type, float t, int resolution = 10);

}  // namespace eng
