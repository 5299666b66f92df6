/*
 * Builds a chess board out of templates and keeps it in step with the rules' piece data. Build
 * fills the map of bodies by piece id and the 8 by 8 array of markers; the other calls look pieces
 * and squares up there. UpdateChessBody places a body at once from its piece's data, while
 * ShowMove animates a move and shifts the last-move marks. Missing bodies, markers and marks stay
 * null or absent, and the lookups check for that.
 */
#include "app/testscene/TestBoardView.h"

#include "app/testscene/TestChessBody.h"
#include "app/testscene/TestMoveTarget.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/tween/TweenManager.h"
#include "rules/ThaiChessCtrl.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

const char* TestBoardView::PieceTypeName(ThaiChessType type) {
    switch (type) {
        case ThaiChessType::Pawn:
            return "Pawn";
        case ThaiChessType::Rook:
            return "Rook";
        case ThaiChessType::Knight:
            return "Knight";
        case ThaiChessType::Bishop:
            return "Bishop";
        case ThaiChessType::Queen:
            return "Queen";
        case ThaiChessType::King:
            return "King";
        default:
            return "";
    }
}

std::string TestBoardView::PieceModelPath(ThaiChessPlaySide side, ThaiChessType type) {
    const char* set = side == ThaiChessPlaySide::Player1 ? "Ivory" : "Ebony";
    return std::string("Momat/Piece_") + set + "_" + PieceTypeName(type);
}

// Squares are one unit wide: x = 0 gives -3.5 and x = 7 gives 3.5. The board's y runs along the
// world's z axis.
Vector3 TestBoardView::SquarePosition(int32_t x, int32_t y) {
    return {static_cast<float>(x) - 3.5f, 0.01f, static_cast<float>(y) - 3.5f};
}

// A missing template is reported and clears _complete, which Build returns at its end. Callers
// have to check for null.
GameObject* TestBoardView::Spawn(const std::string& path, GameObject& parent) {
    const auto tpl = TeskResource::GetAsset<Template>(path, true);
    if (!tpl) {
        GetEngine().ReportError("missing template " + path);
        _complete = false;
        return nullptr;
    }
    return GetEngine().Instantiate(*tpl, &parent);
}

bool TestBoardView::Build(const ThaiChessCtrl& chessCtrl) {
    // Spawn only clears this flag, so without the reset a failure in an earlier build would still
    // count.
    _complete = true;
    GameObject& root = GetGameObject();
    Spawn(kBoardModel, root);

    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            GameObject* marker = Spawn(kMoveTargetTemplate, root);
            // The square keeps its null entry in _moveTargets, which EnableMoveTargets and
            // DisplayMoveable test for.
            if (!marker) continue;
            marker->SetName("MoveTarget_" + std::to_string(x) + "_" + std::to_string(y));
            marker->GetTransform().SetPosition(SquarePosition(x, y));
            Spawn(kMoveTargetModel, *marker);
            auto& target = marker->AddComponent<TestMoveTarget>();
            target.Init(x, y);
            _moveTargets[x][y] = &target;
            marker->SetActive(false);
        }
    }

    for (const ChessPlayerData* player : {&chessCtrl._data._board._p1Data, &chessCtrl._data._board._p2Data}) {
        for (const auto& chessData : player->_chessDatas) {
            GameObject* body = Spawn(kBodyTemplate, root);
            if (!body) continue;
            body->SetName("Chess_" + std::to_string(chessData->_id));
            if (!Spawn(PieceModelPath(chessData->_playSide, chessData->_type), *body)) {
                // A body without a model is dropped before it enters the map, so GetChessBody
                // gives null for its id.
                body->Destroy();
                continue;
            }
            auto& chessBody = body->AddComponent<TestChessBody>();
            chessBody.Init(*chessData);
            // The entry has to exist before UpdateChessBody, which finds the body by id.
            _chessBodies[chessData->_id] = &chessBody;
            UpdateChessBody(*chessData);
        }
    }

    _prevMoveSign = Spawn(kLastMoveTemplate, root);
    _curMoveSign = Spawn(kLastMoveTemplate, root);
    ShowLastMove(false);
    return _complete;
}

TestChessBody* TestBoardView::GetChessBody(uint32_t chessId) const {
    const auto it = _chessBodies.find(chessId);
    return it == _chessBodies.end() ? nullptr : it->second;
}

void TestBoardView::UpdateChessBody(const ChessData& chessData) {
    TestChessBody* body = GetChessBody(chessData._id);
    if (!body) return;
    // A tween still running would go on moving the body away from the position set below, so it is
    // finished first.
    body->CompleteAllTween();
    Transform& tf = body->GetTransform();
    tf.SetPosition(SquarePosition(chessData._x, chessData._y));
    tf.SetEulerAngles({0.0f, chessData._playSide == ThaiChessPlaySide::Player2 ? 180.0f : 0.0f, 0.0f});
    // The body itself turns about y for its side, while the flip turns its children about z, so
    // both can apply to one piece.
    const bool upsideDown = chessData._type == ThaiChessType::Pawn && chessData._isPromote;
    for (size_t i = 0; i < body->GetGameObject().GetChildCount(); ++i) {
        body->GetGameObject().GetChild(i).GetTransform().SetLocalEulerAngles(
            {0.0f, 0.0f, upsideDown ? 180.0f : 0.0f});
    }
    body->GetGameObject().SetActive(!chessData._isDead);
}

void TestBoardView::EnableMoveTargets(bool isEnable) {
    for (auto& column : _moveTargets) {
        for (TestMoveTarget* target : column) {
            if (target) target->GetGameObject().SetActive(isEnable);
        }
    }
}

void TestBoardView::DisplayMoveable(const std::vector<const ChessMoveData*>& moves) {
    // Hides the markers of an earlier selection, which would otherwise stay beside the new ones.
    EnableMoveTargets(false);
    for (const ChessMoveData* move : moves) {
        // The coordinates index _moveTargets directly, so anything outside 0 to 7 is skipped.
        if (move->_toX < 0 || move->_toX > 7 || move->_toY < 0 || move->_toY > 7) continue;
        if (TestMoveTarget* target = _moveTargets[move->_toX][move->_toY])
            target->GetGameObject().SetActive(true);
    }
}

void TestBoardView::EnableChessColliderByPlayer(ThaiChessPlaySide side, bool isEnable) {
    for (auto& [id, body] : _chessBodies) {
        if (body->GetChessData()->_playSide == side) body->SetTappable(isEnable);
    }
}

void TestBoardView::ShowMove(const ChessMoveData& moveData, std::function<void()> landed) {
    if (TestChessBody* body = GetChessBody(moveData._chessData->_id)) {
        body->JumpTo(SquarePosition(moveData._toX, moveData._toY), std::move(landed));
        // The flag comes from the piece, not from the move, so a piece promoted earlier gets the
        // same target rotation on its later moves.
        if (moveData._chessData->_isPromote) {
            for (size_t i = 0; i < body->GetGameObject().GetChildCount(); ++i) {
                GetEngine().GetTweens().LocalRotate(body->GetGameObject().GetChild(i).GetTransform(),
                                                    {0, 0, 180}, 0.5f);
            }
        }
    }
    if (moveData._killChessData) {
        if (TestChessBody* killed = GetChessBody(moveData._killChessData->_id)) {
            GameObject& object = killed->GetGameObject();
            // The wait equals the 0.3 s jump in TestChessBody::JumpTo, so the captured piece
            // disappears as the other lands.
            killed->Invoke(0.3f, [&object] { object.SetActive(false); });
        }
    }
    UpdateLastMove(moveData);
}

void TestBoardView::ShowLastMove(bool isShow) {
    if (_prevMoveSign) _prevMoveSign->SetActive(isShow);
    if (_curMoveSign) _curMoveSign->SetActive(isShow);
}

// Moves the marks without changing whether they show. A square's height of 0.01 plus kLower's
// -0.009 puts them at 0.001.
void TestBoardView::UpdateLastMove(const ChessMoveData& moveData) {
    if (_curMoveSign)
        _curMoveSign->GetTransform().SetPosition(SquarePosition(moveData._toX, moveData._toY) + kLower);
    if (_prevMoveSign) {
        _prevMoveSign->GetTransform().SetPosition(SquarePosition(moveData._fromX, moveData._fromY) + kLower);
    }
}
