/*
 * Builds tweens for transforms and advances them together. Each factory method reads the start
 * value, captures it with the end value in an apply function and passes that through Custom to
 * Add, which stores the handle. Step advances the stored tweens and afterwards removes the ones no
 * longer running, so tweens ended by KillAll or through a handle stay in the list until then.
 */
#include "platform/engine/tween/TweenManager.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "platform/engine/object/Transform.h"

namespace platform {

// The manager and the caller share ownership, so the caller may drop its handle and the tween
// still runs.
TweenHandle TweenManager::Add(TweenHandle tween) {
    _tweens.push_back(tween);
    return tween;
}

TweenHandle TweenManager::Custom(GameObject& target, float duration, Tween::Apply apply) {
    return Add(std::make_shared<Tween>(target, duration, std::move(apply)));
}

TweenHandle TweenManager::Move(Transform& target, const Vector3& end, float duration) {
    const Vector3 start = target.GetPosition();
    // The raw pointer is used only from apply, which the tween calls after checking that its
    // target object still exists.
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration,
                  [tf, start, end](float t) { tf->SetPosition(Vector3::Lerp(start, end, t)); });
}

TweenHandle TweenManager::MoveY(Transform& target, float endY, float duration) {
    const float startY = target.GetPosition().y;
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration, [tf, startY, endY](float t) {
        // Reads the current position each time and replaces only y, so other code can move x and z
        // meanwhile. From 2 to 6, progress 0.25 sets y to 3.
        Vector3 position = tf->GetPosition();
        position.y = startY + (endY - startY) * t;
        tf->SetPosition(position);
    });
}

// Interpolates in the parent's space, so the object keeps following a parent that moves during the
// tween.
TweenHandle TweenManager::LocalMove(Transform& target, const Vector3& end, float duration) {
    const Vector3 start = target.GetLocalPosition();
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration,
                  [tf, start, end](float t) { tf->SetLocalPosition(Vector3::Lerp(start, end, t)); });
}

TweenHandle TweenManager::Jump(Transform& target, const Vector3& end, float jumpPower, int numJumps,
                               float duration) {
    const Vector3 start = target.GetPosition();
    // At least one hop, so zero or negative counts still give a single arc.
    const int jumps = numJumps < 1 ? 1 : numJumps;
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration, [tf, start, end, jumpPower, jumps](float t) {
        Vector3 position = Vector3::Lerp(start, end, t);
        // Each hop is a parabola that peaks at jumpPower half-way.
        float hop = t * static_cast<float>(jumps);
        // Keeps the progress within the current hop: with 2 jumps, t = 0.75 gives 1.5, then 0.5,
        // and the height term 4 * 0.5 * 0.5 = 1 adds the full jumpPower. As t is already eased,
        // hops do not take equal time under OutQuad.
        hop -= std::floor(hop);
        // Leaves no height offset on the last call, so the tween ends exactly on the straight
        // path's end.
        if (t >= 1.0f) hop = 0.0f;
        position.y += jumpPower * 4.0f * hop * (1.0f - hop);
        tf->SetPosition(position);
    });
}

TweenHandle TweenManager::Rotate(Transform& target, const Vector3& endEuler, float duration) {
    const Quaternion start = target.GetRotation();
    // Converted once up front; each step then only interpolates between two fixed quaternions.
    const Quaternion end = Quaternion::Euler(endEuler);
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration,
                  [tf, start, end](float t) { tf->SetRotation(Quaternion::Slerp(start, end, t)); });
}

TweenHandle TweenManager::LocalRotate(Transform& target, const Vector3& endEuler, float duration) {
    const Quaternion start = target.GetLocalRotation();
    const Quaternion end = Quaternion::Euler(endEuler);
    Transform* tf = &target;
    return Custom(target.GetGameObject(), duration,
                  [tf, start, end](float t) { tf->SetLocalRotation(Quaternion::Slerp(start, end, t)); });
}

void TweenManager::KillAll(const GameObject& target, bool complete) {
    // Completion callbacks may start new tweens: work on a copy.
    const std::vector<TweenHandle> tweens = _tweens;
    for (const TweenHandle& tween : tweens) {
        // Tweens whose target is gone report a null target and are skipped here; Step ends them.
        if (tween->GetTarget() != &target) continue;
        if (complete) {
            try {
                tween->Complete();
            } catch (const std::exception& failure) {
                _reportError(std::string("tween completion failed: ") + failure.what());
            }
        } else {
            tween->Kill();
        }
    }
}

void TweenManager::Step(float deltaTime) {
    // Fixed before the loop, so tweens added by callbacks first advance in the next Step.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Copy: a callback may add tweens and move the vector.
        TweenHandle tween = _tweens[i];
        try {
            tween->Advance(deltaTime);
        } catch (const std::exception& failure) {
            // If apply threw, the tween is still running and would throw again next frame. If the
            // completion callback threw, it is already completed and Kill changes nothing.
            tween->Kill();
            _reportError(std::string("tween failed: ") + failure.what());
        }
    }
    // Removal waits until the loop is over, since erasing inside it would shift the indexes.
    std::erase_if(_tweens, [](const TweenHandle& tween) { return !tween->IsActive(); });
}

}  // namespace platform
