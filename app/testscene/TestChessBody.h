#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/tween/Tween.h"

class ChessData;

// A tappable piece of the developer test scene: it stands in for the play
// scene's piece body and gives the same selection feedback (raised to 0.5
// over 0.3 s and untappable while selected, lowered again when deselected).
class TestChessBody : public platform::Component {
public:
    static constexpr float kSelectHeight = 0.5f;
    static constexpr float kSelectSeconds = 0.3f;

    void Init(const ChessData& chessData) { _chessData = &chessData; }
    const ChessData* GetChessData() const { return _chessData; }

    void Select();
    void Deselect();
    bool IsSelected() const { return _isSelected; }
    // Tappable: the body's collider is on.
    bool IsTappable() const;
    void SetTappable(bool tappable);
    // Jumps to `position` (height 2, one jump, 0.3 s) and calls `landed`.
    void JumpTo(const platform::Vector3& position, std::function<void()> landed);
    void CompleteAllTween();

private:
    const ChessData* _chessData = nullptr;
    platform::TweenHandle _lastTween;
    bool _isSelected = false;
};
