/*
 * Drives one piece body through two tween slots, one for the body's own transform (raise, lower,
 * jump) and one for the turn of its model child. A new tween first completes the active one in its
 * own slot, so movements in a slot follow each other while a jump and a child turn can overlap.
 */
#include "play/board/ChessBody.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/tween/TweenManager.h"
#include "rules/ChessData.h"

using namespace platform;

void ChessBody::CompleteAllTween() {
    if (_lastTween && _lastTween->IsActive()) _lastTween->Complete();
    _lastTween.reset();
    if (_lastChildTween && _lastChildTween->IsActive()) _lastChildTween->Complete();
    _lastChildTween.reset();
}

bool ChessBody::IsTappable() const {
    const Collider* collider = GetComponent<Collider>();
    return collider && collider->IsEnabled();
}

void ChessBody::SetTappable(bool isTappable) {
    if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(isTappable);
}

void ChessBody::Select() {
    if (_lastTween && _lastTween->IsActive()) _lastTween->Complete();
    _isSelected = true;
    // A raised piece takes no taps until Deselect or SetTappable turns its collider on again.
    SetTappable(false);
    _lastTween = GetEngine().GetTweens().MoveY(GetTransform(), kSelectHeight, kSelectSeconds);
}

void ChessBody::Deselect() {
    if (_lastTween && _lastTween->IsActive()) _lastTween->Complete();
    _isSelected = false;
    _lastTween = GetEngine().GetTweens().MoveY(GetTransform(), 0.0f, kSelectSeconds);
    SetTappable(true);
}

void ChessBody::MoveToPosition(const Vector3& position, std::function<void()> landed) {
    // A raise still running is finished first, so the jump leaves from height 0.5 and not from
    // somewhere in between.
    if (_lastTween && _lastTween->IsActive()) _lastTween->Complete();
    _isSelected = false;
    _lastTween = GetEngine().GetTweens().Jump(GetTransform(), position, kJumpPower, 1, kJumpSeconds);
    _lastTween->OnComplete(std::move(landed));
}

GameObject* ChessBody::GetModel() const {
    GameObject& object = GetGameObject();
    return object.GetChildCount() > 0 ? &object.GetChild(0) : nullptr;
}

void ChessBody::RotateChild(const Vector3& euler) {
    GameObject* model = GetModel();
    if (!model) return;
    if (_lastChildTween && _lastChildTween->IsActive()) _lastChildTween->Complete();
    _lastChildTween = GetEngine().GetTweens().LocalRotate(model->GetTransform(), euler, kPromoteSeconds);
}

void ChessBody::Die() {
    // The record is read when the delay ends, not now: a piece whose _isDead is cleared within the
    // 0.3 seconds stays visible.
    Invoke(kDieSeconds, [this] {
        if (_chessData && _chessData->_isDead) GetGameObject().SetActive(false);
    });
}
