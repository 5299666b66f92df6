/*
 * Turns elapsed time into eased progress and hands it to the apply function. Reaching the end in
 * Advance and calling Complete both go through Finish, while Kill ends the tween without applying
 * anything. The state leaves Running once and does not return. A lost target is noticed before
 * apply is called, so apply may rely on the target object.
 */
#include "platform/engine/tween/Tween.h"

#include <algorithm>

namespace platform {

// A negative duration becomes 0, which makes the first Advance finish the tween.
Tween::Tween(GameObject& target, float duration, Apply apply)
    : _target(&target), _duration(std::max(0.0f, duration)), _apply(std::move(apply)) {}

Tween& Tween::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

// OutQuad maps 0.5 to 0.75. InOutQuad maps 0.25 to 0.125 and 0.75 to 0.875, its two halves meeting
// at 0.5.
float Tween::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

void Tween::Complete() {
    if (_state != State::Running) return;
    if (!_target) {
        Kill();
        return;
    }
    _elapsed = _duration;
    Finish();
}

void Tween::Kill() {
    if (_state == State::Running) _state = State::Killed;
}

void Tween::Finish() {
    _apply(1.0f);
    // Set before the callback runs, so a Complete or Kill made from inside it does nothing.
    _state = State::Completed;
    // The callback may start a new tween on the same object; move it out first.
    if (auto callback = std::move(_onComplete)) callback();
}

bool Tween::Advance(float deltaTime) {
    if (_state != State::Running) return false;
    if (!_target) {
        Kill();
        return false;
    }
    _elapsed += deltaTime;
    if (_elapsed >= _duration) {
        _elapsed = _duration;
        Finish();
        return false;
    }
    _apply(Evaluate(_ease, _elapsed / _duration));
    return true;
}

}  // namespace platform
