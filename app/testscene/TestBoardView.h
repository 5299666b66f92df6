#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"
#include "rules/ThaiChessEnums.h"

class ChessData;
class ChessMoveData;
class TestChessBody;
class TestMoveTarget;
class ThaiChessCtrl;

// The board of the developer test scene, built from the packaged models in
// the way the play scene builds its own: the board, 64 squares with hidden
// target markers, one body per piece (Player1 in the ivory set, Player2 in
// the ebony set, turned to face Player1) and two last-move marks.
class TestBoardView : public platform::Component {
public:
    static constexpr const char* kBodyTemplate = "Momat/ChessBody";
    static constexpr const char* kMoveTargetTemplate = "Momat/MoveTargetBody";
    static constexpr const char* kLastMoveTemplate = "Momat/TrackMoveSign";
    static constexpr const char* kBoardModel = "Momat/Board_Teak";
    static constexpr const char* kMoveTargetModel = "Momat/MoveTarget_Dot";
    // Offset of the last-move marks below a square's position.
    static constexpr platform::Vector3 kLower{0.0f, -0.009f, 0.0f};

    // "Pawn", "Rook", ... ("" for no piece).
    static const char* PieceTypeName(ThaiChessType type);
    // The model of a piece kind in a side's default set ("Momat/Piece_Ivory_King").
    static std::string PieceModelPath(ThaiChessPlaySide side, ThaiChessType type);
    // The world position of square (x, y): the board is centred at the origin.
    static platform::Vector3 SquarePosition(int32_t x, int32_t y);

    // Builds everything below this component's object. False when a
    // template is missing (what exists is still built).
    bool Build(const ThaiChessCtrl& chessCtrl);

    TestChessBody* GetChessBody(uint32_t chessId) const;
    const std::map<uint32_t, TestChessBody*>& GetChessBodies() const { return _chessBodies; }
    TestMoveTarget* GetMoveTarget(int32_t x, int32_t y) const { return _moveTargets[x][y]; }

    // Puts a body where its piece is: on its square, Player2 turned round,
    // a promoted Pawn's model upside down, hidden when dead.
    void UpdateChessBody(const ChessData& chessData);
    void DisplayMoveable(const std::vector<const ChessMoveData*>& moves);
    void EnableMoveTargets(bool isEnable);
    void EnableChessColliderByPlayer(ThaiChessPlaySide side, bool isEnable);
    // Animates a move the match has just played; `landed` runs when the
    // piece lands.
    void ShowMove(const ChessMoveData& moveData, std::function<void()> landed);
    void ShowLastMove(bool isShow);
    void UpdateLastMove(const ChessMoveData& moveData);

private:
    platform::GameObject* Spawn(const std::string& path, platform::GameObject& parent);

    std::map<uint32_t, TestChessBody*> _chessBodies;
    std::array<std::array<TestMoveTarget*, 8>, 8> _moveTargets{};
    platform::GameObject* _prevMoveSign = nullptr;
    platform::GameObject* _curMoveSign = nullptr;
    bool _complete = true;
};
