#pragma once

#include <functional>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/tween/Tween.h"

class ChessData;

// A piece on the board: what a tap hits, the selection feedback (raised
// and untappable while selected) and the move, capture and promotion
// animations. The piece record is the game record's own.
class ChessBody : public platform::Component {
public:
    static constexpr float kSelectHeight = 0.5f;
    static constexpr float kSelectSeconds = 0.3f;
    static constexpr float kJumpPower = 2.0f;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kPromoteSeconds = 0.5f;
    static constexpr float kDieSeconds = 0.3f;

    void Init(const ChessData& chessData) { _chessData = &chessData; }
    const ChessData* GetChessData() const { return _chessData; }

    void Select();
    void Deselect();
    bool IsSelected() const { return _isSelected; }
    bool IsTappable() const;
    void SetTappable(bool isTappable);
    // Jumps to `position` and runs `landed` when it arrives.
    void MoveToPosition(const platform::Vector3& position, std::function<void()> landed);
    // Turns the model child to `euler` over the promotion time.
    void RotateChild(const platform::Vector3& euler);
    // Hidden after a short while, unless the piece lives again by then (a
    // take-back).
    void Die();
    void CompleteAllTween();
    // The piece's model (the body's first child), or null.
    platform::GameObject* GetModel() const;

private:
    const ChessData* _chessData = nullptr;
    platform::TweenHandle _lastTween;
    platform::TweenHandle _lastChildTween;
    bool _isSelected = false;
};
