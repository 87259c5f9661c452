/*
 * Keeps the running tweens in one list and moves them on once per Update. The Tweens functions
 * create a record through Start and fill in its end points and setter; the returned handle shares
 * that record, so options set on it apply from the next update. Update turns elapsed time into
 * progress, eases it with Evaluate and passes the result to the setter through ApplyAt. Killing
 * only marks a record, and the end of Update removes the marked ones. The path helpers turn points
 * into a polyline that is walked by length.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/Engine.h"

namespace eng {

// The common tweens keep their end points here rather than in a wrapping closure, so that a
// tween's closure stays small (no allocation for a closure of a pointer).
enum class TweenKind : unsigned char { Custom, Float, Vector, Colour, Punch };

struct TweenData {
    Ref<Object> target;
    // Compared by Tweens::Kill, and not dereferenced.
    const Object* targetRaw = nullptr;
    // Tells a tween that never had a target from one whose target was destroyed; only the second
    // is dropped.
    bool hasTarget = false;
    // Elapsed counts the delay as well as the running time.
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    // A negative count repeats for ever; 0 and 1 both play once.
    int loops = 1, loopsDone = 0;
    bool killed = false, started = false;
    TweenKind kind = TweenKind::Custom;
    Vec3 from{}, to{};  // Float: x; Punch: the base and the punch
    Color fromColour{}, toColour{};
    int vibrato = 0;
    float elasticity = 0;
    std::function<void(float)> apply;  // Custom: the eased progress; Float: the value
    std::function<void(Vec3)> setVector;
    std::function<void(Color)> setColour;
    std::function<void()> onComplete, onUpdate;
};

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own bounce. At t = 0.5 the second
// applies: 7.5625 * 0.04545 squared + 0.75 = 0.7656. The last one ends at exactly 1 for t = 1.
float BounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

std::vector<std::shared_ptr<TweenData>>& All() {
    static std::vector<std::shared_ptr<TweenData>> v;
    return v;
}

// Tween records (with their shared counts) come from a free list, so that a tween started in the
// middle of a game allocates nothing once the list has grown. Tweens live on the main thread.
struct FreeBlock {
    FreeBlock* next;
};

// The allocator has no state: the free list is static per T, so each list holds blocks of one
// size. allocate_shared rebinds it to the block that holds both the record and its counts.
template <typename T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template <typename U>
    RecordAllocator(const RecordAllocator<U>&) {}
    T* allocate(size_t n) {
        // A freed block must have room for the link, and plain operator new must align it well
        // enough.
        static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));
        FreeBlock*& head = Head();
        // Only single records are recycled; anything else goes to the heap and back.
        if (n != 1 || !head) return static_cast<T*>(::operator new(n * sizeof(T)));
        void* p = head;
        head = head->next;
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        auto* b = reinterpret_cast<FreeBlock*>(p);
        // The memory stays on the list and is not given back to the heap.
        b->next = Head();
        Head() = b;
    }
    static FreeBlock*& Head() {
        static FreeBlock* head = nullptr;
        return head;
    }
    // Always equal, since a block taken through one allocator may be returned through another.
    template <typename U>
    bool operator==(const RecordAllocator<U>&) const { return true; }
};

std::shared_ptr<TweenData> NewData() { return std::allocate_shared<TweenData>(RecordAllocator<TweenData>()); }

// Callers check this first, because calling an empty std::function throws. A delayed call has no
// setter at all.
bool HasApply(const TweenData& d) {
    switch (d.kind) {
        case TweenKind::Custom:
        case TweenKind::Float: return static_cast<bool>(d.apply);
        case TweenKind::Vector:
        case TweenKind::Punch: return static_cast<bool>(d.setVector);
        case TweenKind::Colour: return static_cast<bool>(d.setColour);
    }
    return false;
}

Vec3 PunchAt(const TweenData& d, float t);

// Sets the tween's value at the eased progress t.
void ApplyAt(TweenData& d, float t) {
    // The eased progress may leave 0 to 1 with the back and elastic eases; nothing here clamps it,
    // so the value overshoots as well.
    switch (d.kind) {
        case TweenKind::Custom: d.apply(t); break;
        case TweenKind::Float: d.apply(Mathf::LerpUnclamped(d.from.x, d.to.x, t)); break;
        case TweenKind::Vector: d.setVector(d.from + (d.to - d.from) * t); break;
        case TweenKind::Colour: d.setColour(Mathf::Lerp(d.fromColour, d.toColour, t)); break;
        case TweenKind::Punch: d.setVector(PunchAt(d, t)); break;
    }
}
}  // namespace

float Evaluate(Ease e, float t) {
    // Keeps the roots and powers below within their domain, for example 1 - t * t in InCirc.
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The in-out forms join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t = 0.75
        // gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        // The power alone would give about 0.001 at t = 0, so the end is set exactly; OutExpo does
        // the same at 1.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        case Ease::InElastic:
            // Exact at both ends, where the formula would leave a small remainder.
            if (t == 0 || t == 1) return t;
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
        }
        // Dips below zero first: t = 0.5 gives about -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3.f) + kBack * std::pow(t - 1, 2.f);
        case Ease::InOutBack: {
            float c2 = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
        // OutBounce played backwards and upside down.
        case Ease::InBounce: return 1 - BounceOut(1 - t);
        case Ease::OutBounce: return BounceOut(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

// ---- paths -----------------------------------------------------------------------------------

namespace {
// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only bend it.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

std::vector<Vec3> Polyline(const std::vector<Vec3>& pts, PathType type, int resolution) {
    // Two points or fewer have no curve to follow, so they are returned as they are.
    if (type == PathType::Linear || pts.size() < 3) return pts;
    resolution = std::max(1, resolution);
    std::vector<Vec3> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // At the ends of the path the missing neighbour is replaced by the end point itself.
        Vec3 p0 = i == 0 ? pts[0] : pts[i - 1];
        Vec3 p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
        for (int k = 0; k < resolution; ++k)
            out.push_back(CatmullRom(p0, pts[i], pts[i + 1], p3, static_cast<float>(k) / resolution));
    }
    // Each segment stops short of t = 1, so the last point is added here. Three points at
    // resolution 10 give 21.
    out.push_back(pts.back());
    return out;
}

// Walks by length, so progress is even however the points are spaced. For x = 0, 10, 30 and t =
// 0.5, want is 15: the first segment uses 10, and the remaining 5 of 20 gives x = 15.
Vec3 AlongPolyline(const std::vector<Vec3>& line, float t) {
    if (line.empty()) return {};
    if (line.size() == 1) return line[0];
    float total = 0;
    for (size_t i = 1; i < line.size(); ++i) total += (line[i] - line[i - 1]).Length();
    // All the points coincide, and there is no length to divide.
    if (total <= 0) return line.back();
    // An ease that overshoots stops at the ends of the path.
    float want = std::clamp(t, 0.f, 1.f) * total;
    for (size_t i = 1; i < line.size(); ++i) {
        float seg = (line[i] - line[i - 1]).Length();
        // The last segment takes whatever is left, so rounding cannot run past the end.
        if (want <= seg || i + 1 == line.size()) {
            float f = seg > 0 ? std::min(1.f, want / seg) : 1.f;
            return Mathf::Lerp(line[i - 1], line[i], f);
        }
        want -= seg;
    }
    return line.back();
}
}  // namespace

// Rebuilds the polyline on each call; a path tween builds it once and keeps it.
Vec3 SamplePath(const std::vector<Vec3>& points, PathType type, float t, int resolution) {
    return AlongPolyline(Polyline(points, type, resolution), t);
}

// ---- handle ----------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease e) { if (d_) d_->ease = e; return *this; }
// Like the other setters, this does nothing on an empty handle. A negative delay becomes 0.
TweenHandle& TweenHandle::SetDelay(float s) { if (d_) d_->delay = std::max(0.f, s); return *this; }
TweenHandle& TweenHandle::SetUpdate(bool unscaled) { if (d_) d_->unscaled = unscaled; return *this; }
TweenHandle& TweenHandle::SetLoops(int loops) { if (d_) d_->loops = loops; return *this; }
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) { if (d_) d_->onComplete = std::move(fn); return *this; }
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) { if (d_) d_->onUpdate = std::move(fn); return *this; }
// False as soon as the tween is killed or finished, even while its record is still listed.
bool TweenHandle::IsActive() const { return d_ && !d_->killed; }
float TweenHandle::Elapsed() const { return d_ ? d_->elapsed : 0; }

void TweenHandle::Kill(bool complete) {
    if (!d_ || d_->killed) return;
    // Set before the callbacks, so that a Kill made from inside them returns at once and
    // completion cannot run twice.
    d_->killed = true;
    // A tween whose target is gone is dropped silently, as the update does.
    if (complete && !(d_->hasTarget && !d_->target)) {
        // Jumps to the end value, skipping any remaining delay and loops. For a punch that is its
        // base.
        if (HasApply(*d_)) Engine::Guard([&] { ApplyAt(*d_, Evaluate(d_->ease, 1)); }, "tween");
        if (d_->onComplete) Engine::Guard(d_->onComplete, "tween complete");
    }
}

// ---- tweens ----------------------------------------------------------------------------------

namespace {
// Lists the record straight away, and the caller then fills in the rest. A negative duration
// becomes 0, which finishes on the first update after the delay.
std::shared_ptr<TweenData> Start(Object* target, float duration, TweenKind kind) {
    auto d = NewData();
    d->target = Ref<Object>(target);
    d->targetRaw = target;
    d->hasTarget = target != nullptr;
    d->duration = std::max(0.f, duration);
    d->kind = kind;
    All().push_back(d);
    return d;
}
}  // namespace

TweenHandle Tweens::Run(Object* target, float duration, std::function<void(float)> apply) {
    auto d = Start(target, duration, TweenKind::Custom);
    d->apply = std::move(apply);
    return TweenHandle(std::move(d));
}

TweenHandle Tweens::Float(Object* target, float from, float to, float duration, std::function<void(float)> set) {
    // Only the x parts of the end points are used.
    auto d = Start(target, duration, TweenKind::Float);
    d->from.x = from;
    d->to.x = to;
    d->apply = std::move(set);
    return TweenHandle(std::move(d));
}

TweenHandle Tweens::Vector(Object* target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set) {
    auto d = Start(target, duration, TweenKind::Vector);
    d->from = from;
    d->to = to;
    d->setVector = std::move(set);
    return TweenHandle(std::move(d));
}

TweenHandle Tweens::Colour(Object* target, Color from, Color to, float duration, std::function<void(Color)> set) {
    auto d = Start(target, duration, TweenKind::Colour);
    d->fromColour = from;
    d->toColour = to;
    d->setColour = std::move(set);
    return TweenHandle(std::move(d));
}

Vec3 PunchOffset(Vec3 punch, float t, int vibrato, float elasticity) {
    // Written as a negation so that NaN gives no offset either. The swing starts and ends at the
    // base.
    if (!(t > 0) || t >= 1) return {};
    const float swings = static_cast<float>(std::max(vibrato, 1));
    // Vibrato counts half waves. With 4, t = 0.125 gives 0.875 of the punch, and t = 0.375 swings
    // back by 0.625 times the elasticity.
    float s = std::sin(3.14159265f * swings * t);
    // Elasticity scales only the backward swings; 0 removes them.
    if (s < 0) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return punch * (s * (1 - t));
}

namespace {
Vec3 PunchAt(const TweenData& d, float t) { return d.from + PunchOffset(d.to, t, d.vibrato, d.elasticity); }
}  // namespace

TweenHandle Tweens::Punch(Object* target, Vec3 base, Vec3 punch, float duration, int vibrato, float elasticity,
                          std::function<void(Vec3)> set) {
    auto d = Start(target, duration, TweenKind::Punch);
    d->from = base;
    d->to = punch;
    d->vibrato = vibrato;
    d->elasticity = elasticity;
    d->setVector = std::move(set);
    // The offset has its own fade-out over time, so the default ease must not bend the progress
    // too.
    return TweenHandle(std::move(d)).SetEase(Ease::Linear);
}

TweenHandle Tweens::Path(Object* target, std::vector<Vec3> points, float duration, PathType type,
                         std::function<void(Vec3)> set, int resolution) {
    // Built once, so later changes to the caller's points have no effect. The shared pointer lets
    // copies of the closure use the same line.
    auto line = std::make_shared<std::vector<Vec3>>(Polyline(points, type, resolution));
    return Run(target, duration, [line, set](float t) { set(AlongPolyline(*line, t)); }).SetEase(Ease::Linear);
}

// An empty tween of zero length whose completion is the call. Even with no delay it waits for an
// update, and it is not made if the target is destroyed first.
TweenHandle Tweens::DelayedCall(Object* target, float delay, std::function<void()> fn) {
    return Run(target, 0, nullptr).SetDelay(delay).SetEase(Ease::Linear).OnComplete(std::move(fn));
}

// Returns how many were ended. Tweens started without a target are not matched, even by null.
int Tweens::Kill(Object* target, bool complete) {
    int n = 0;
    // A completion may start or kill tweens: the ones started here are not visited.
    const size_t count = All().size();
    for (size_t i = 0; i < count && i < All().size(); ++i) {
        // Holds its own reference, since a completion may grow the list and move its elements.
        std::shared_ptr<TweenData> d = All()[i];
        if (!d->killed && d->hasTarget && d->targetRaw == target) {
            TweenHandle(std::move(d)).Kill(complete);
            ++n;
        }
    }
    return n;
}

void Tweens::Update(float dt, float unscaledDt) {
    auto& all = All();
    size_t n = all.size();  // tweens made during this pass start next frame
    for (size_t i = 0; i < n; ++i) {
        // A copy keeps the record alive and in place while its callbacks start other tweens.
        auto d = all[i];
        if (d->killed) continue;
        if (d->hasTarget && !d->target) {
            d->killed = true;  // the target is gone: drop silently
            continue;
        }
        float step = d->unscaled ? unscaledDt : dt;
        d->elapsed += step;
        // With delay 0.5 and duration 2, an elapsed time of 1.5 gives t = 1 and progress 0.5.
        float t = d->elapsed - d->delay;
        // During the delay neither the setter nor onUpdate runs.
        if (t < 0) continue;
        float p = d->duration > 0 ? std::min(1.f, t / d->duration) : 1.f;
        if (HasApply(*d)) Engine::Guard([&] { ApplyAt(*d, Evaluate(d->ease, p)); }, "tween");
        if (d->onUpdate) Engine::Guard(d->onUpdate, "tween update");
        // The setter or onUpdate may have killed the tween, and then completion must not follow.
        if (p >= 1.f && !d->killed) {
            ++d->loopsDone;
            if (d->loops < 0 || d->loopsDone < d->loops) {
                // Back to the end of the delay, so only the first loop waits; time beyond the
                // loop's end is dropped.
                d->elapsed = d->delay;
                continue;
            }
            // Marked first, so the handle already reads as inactive inside onComplete.
            d->killed = true;
            if (d->onComplete) Engine::Guard(d->onComplete, "tween complete");
        }
    }
    // Removal waits until here so that indices hold during the pass; tweens killed between updates
    // go too.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& d) { return d->killed; }), all.end());
}

size_t Tweens::Count() {
    size_t n = 0;
    // Killed records stay listed until the next update, so they are skipped.
    for (auto& d : All())
        if (!d->killed) ++n;
    return n;
}

// Drops the tweens without setting end values or calling onComplete.
void Tweens::Clear() { All().clear(); }

}  // namespace eng
