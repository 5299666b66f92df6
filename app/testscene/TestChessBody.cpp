/*
 * Moves a piece with one tween at a time: Select, Deselect and JumpTo each complete the tween held
 * in _lastTween first, so the new one starts from where the old one ends.
 */
#include "app/testscene/TestChessBody.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/tween/TweenManager.h"

using namespace platform;

void TestChessBody::CompleteAllTween() {
    if (_lastTween && _lastTween->IsActive()) _lastTween->Complete();
    _lastTween.reset();
}

bool TestChessBody::IsTappable() const {
    const Collider* collider = GetComponent<Collider>();
    return collider && collider->IsEnabled();
}

void TestChessBody::SetTappable(bool tappable) {
    if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(tappable);
}

void TestChessBody::Select() {
    CompleteAllTween();
    _isSelected = true;
    SetTappable(false);
    _lastTween = GetEngine().GetTweens().MoveY(GetTransform(), kSelectHeight, kSelectSeconds);
}

void TestChessBody::Deselect() {
    CompleteAllTween();
    _isSelected = false;
    _lastTween = GetEngine().GetTweens().MoveY(GetTransform(), 0.0f, kSelectSeconds);
    SetTappable(true);
}

// Leaves the collider as it is, unlike Deselect, so a piece that was selected stays untappable
// until SetTappable turns it on.
void TestChessBody::JumpTo(const Vector3& position, std::function<void()> landed) {
    CompleteAllTween();
    _isSelected = false;
    _lastTween = GetEngine().GetTweens().Jump(GetTransform(), position, 2.0f, 1, 0.3f);
    _lastTween->OnComplete(std::move(landed));
}
