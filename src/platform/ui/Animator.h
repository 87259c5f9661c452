#pragma once
// Named animation states on an object: each state is a clip of keyframed tracks (position,
// scale, rotation, alpha of this object or of a child by path) and timed calls. Play(name)
// starts a state from its beginning; a name the animator does not know does nothing.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Signal.h"

namespace eng {

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, Scale, RotationZ, Alpha };

struct AnimKey {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // from this key to the next
};

struct AnimTrack {
    std::string path;  // a child below the animator's object; empty: the object itself
    AnimProperty property = AnimProperty::Scale;
    std::vector<AnimKey> keys;
};

struct AnimEvent {
    float time = 0;
    std::function<void()> fn;
};

struct AnimClip {
    std::string name;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    float length = 0;    // 0: the last key's time
    bool loop = false;
    std::string next;    // the state that follows the end (when not looping)
};

class Animator : public Component {
public:
    float speed = 1;
    bool unscaledTime = false;
    std::string defaultState;  // played each time the object is enabled
    Signal<const std::string&> onStateFinished;

    void AddState(AnimClip clip);
    bool HasState(const std::string& name) const { return clips_.count(name) > 0; }
    // Starts the state at a fraction of its length; false (and no change) for an unknown name.
    bool Play(const std::string& name, float normalizedTime = 0);
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }

    void OnEnable() override;
    void Update() override;

    // The value of a track at a time.
    static float Evaluate(const AnimTrack& track, float time);

private:
    void Apply(const AnimClip& clip, float time);
    float Length(const AnimClip& clip) const;
    std::map<std::string, AnimClip> clips_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace eng
