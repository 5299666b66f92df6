#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/tween/Tween.h"

namespace platform {

class Transform;

// Starts and advances the tweens. Every tween begins from the target's
// value at the moment it is created. Stepped once per frame with the game
// frame time, after the scheduler.
class TweenManager {
public:
    using ErrorReporter = std::function<void(std::string_view)>;

    explicit TweenManager(ErrorReporter reportError) : _reportError(std::move(reportError)) {}

    // World position to `end`.
    TweenHandle Move(Transform& target, const Vector3& end, float duration);
    // World height only.
    TweenHandle MoveY(Transform& target, float endY, float duration);
    TweenHandle LocalMove(Transform& target, const Vector3& end, float duration);
    // Moves to `end` while hopping `numJumps` times up to `jumpPower` above the
    // straight path.
    TweenHandle Jump(Transform& target, const Vector3& end, float jumpPower, int numJumps, float duration);
    // World rotation to the Euler angles `endEuler` (degrees), the short way.
    TweenHandle Rotate(Transform& target, const Vector3& endEuler, float duration);
    TweenHandle LocalRotate(Transform& target, const Vector3& endEuler, float duration);
    // Any animation: `apply` receives the eased progress from 0 to 1.
    TweenHandle Custom(GameObject& target, float duration, Tween::Apply apply);

    // Kills every tween of `target`; with complete, completes them instead.
    void KillAll(const GameObject& target, bool complete = false);
    size_t GetActiveCount() const { return _tweens.size(); }

    void Step(float deltaTime);
    void Clear() { _tweens.clear(); }

private:
    TweenHandle Add(TweenHandle tween);

    ErrorReporter _reportError;
    std::vector<TweenHandle> _tweens;
};

}  // namespace platform
