#pragma once

#include <functional>
#include <memory>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

enum class Ease { Linear, OutQuad, InOutQuad };

// One running animation of a game object, advanced by game time. A tween
// that finishes, is completed or is killed stays readable through its handle
// but does nothing more; it also dies quietly with its target object.
class Tween {
public:
    // Receives the eased progress, from 0 to 1.
    using Apply = std::function<void(float progress)>;

    Tween(GameObject& target, float duration, Apply apply);

    // Called once, when the tween reaches its end or is completed.
    Tween& OnComplete(std::function<void()> callback);
    // The default ease is OutQuad.
    Tween& SetEase(Ease ease);

    // Jumps to the end at once and calls the completion callback.
    void Complete();
    // Stops where it is, without the callback.
    void Kill();

    bool IsActive() const { return _state == State::Running; }
    bool IsComplete() const { return _state == State::Completed; }
    float GetDuration() const { return _duration; }
    float GetElapsed() const { return _elapsed; }
    GameObject* GetTarget() const { return _target.Get(); }

    // Advances by `deltaTime` seconds; false once the tween is over.
    bool Advance(float deltaTime);

    static float Evaluate(Ease ease, float t);

private:
    enum class State { Running, Completed, Killed };

    void Finish();

    ObjectRef<GameObject> _target;
    float _duration;
    float _elapsed = 0.0f;
    Ease _ease = Ease::OutQuad;
    Apply _apply;
    std::function<void()> _onComplete;
    State _state = State::Running;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace platform
