/*
 * Builds and moves the visible side of a chess match: board, pieces, move markers and the two
 * last-move signs, all children of this object. Init supplies the rules controller and
 * LoadMatchConfig the models of both sides; both must run before pieces are created, and
 * LoadMatchConfig before the board and markers. Models come from the player's choice, then the
 * side's default, and for pieces a built-in set last. Afterwards pieces are found by chess id and
 * markers by square, and the rules' data is read here but not changed.
 */
#include "play/board/BoardBodyCtrl.h"

#include "data/items/ModelItem.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/resource/Texture.h"
#include "play/board/ChessBody.h"
#include "play/board/ChessMoveTargetBody.h"
#include "play/board/PlayModelSets.h"
#include "rules/ThaiChessCtrl.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

// The names become part of template names in BuiltInPieceModel, so a change here must match the
// resources. A type outside the six gives an empty string.
const char* BoardBodyCtrl::PieceKindName(ThaiChessType type) {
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

namespace {

// Returns a reference into config, or to a static empty object when a level is absent or not an
// object, so the result stays valid after the call and callers need no null check.
const JsonNode& SideModelMap(const JsonNode& config, const char* key) {
    static const JsonNode empty = JsonNode::object();
    const JsonNode* side = config.is_object() ? TeskJson::Find(config, key) : nullptr;
    const JsonNode* model = side && side->is_object() ? TeskJson::Find(*side, "model") : nullptr;
    return model && model->is_object() ? *model : empty;
}

// With an empty name or a texture that does not load, the material keeps the one it has.
void SetTextureIfFound(Material& material, std::string_view property, const std::string& name) {
    if (name.empty()) return;
    if (auto texture = TeskResource::GetAsset<Texture>("Image/" + name, true))
        material.SetTexture(property, texture);
}

}  // namespace

Vector3 BoardBodyCtrl::SquarePosition(int32_t x, int32_t y) {
    return {static_cast<float>(x) - 3.5f, 0.01f, static_cast<float>(y) - 3.5f};
}

std::string BoardBodyCtrl::BuiltInPieceModel(ThaiChessPlaySide side, ThaiChessType type) {
    // Any side other than Player2 gets the Ivory set, so a Player2 rook is "Piece_Ebony_Rook".
    const char* set = side == ThaiChessPlaySide::Player2 ? "Ebony" : "Ivory";
    return std::string("Piece_") + set + "_" + PieceKindName(type);
}

// An id of 1 sets the main texture; 2 also sets the detail texture and two floats. Another or
// missing id leaves the model's materials alone.
void BoardBodyCtrl::SetMatParam(GameObject& gobj, const JsonNode& matNode) {
    if (!matNode.is_object()) return;
    const int32_t id = TeskJson::GetInt(matNode, "id", 0);
    if (id != 1 && id != 2) return;
    std::vector<ModelRenderer*> renderers = gobj.GetComponentsInChildren<ModelRenderer>(true);
    for (ModelRenderer* renderer : renderers) {
        Material& material = renderer->GetMaterial();
        SetTextureIfFound(material, "_MainTex", TeskJson::GetString(matNode, "v1", ""));
        if (id == 2) {
            SetTextureIfFound(material, "_DetailTex", TeskJson::GetString(matNode, "v2", ""));
            // Unlike the textures, an absent v3 or v4 is written as 0 and replaces the material's
            // own value.
            material.SetFloat("_Glossiness", TeskJson::GetFloat(matNode, "v3", 0.0f));
            material.SetFloat("_Metallic", TeskJson::GetFloat(matNode, "v4", 0.0f));
        }
    }
}

GameObject* BoardBodyCtrl::SpawnTemplate(const std::string& path, GameObject& parent) {
    const auto tpl = TeskResource::GetAsset<Template>(path, true);
    if (!tpl) {
        TeskLog::Log(LogLevel::Error, "Board: missing template " + path);
        return nullptr;
    }
    return GetEngine().Instantiate(*tpl, &parent);
}

// Returns nullptr without logging, since a missing model is normal here: callers try the next
// source and report it themselves.
GameObject* BoardBodyCtrl::SpawnModel(const ModelItem& item, GameObject& parent) {
    if (item._modelId.empty()) return nullptr;
    const auto tpl = TeskResource::GetAsset<Template>("Momat/" + item._modelId, true);
    if (!tpl) return nullptr;
    GameObject* model = GetEngine().Instantiate(*tpl, &parent);
    if (model) SetMatParam(*model, item._mat);
    return model;
}

void BoardBodyCtrl::Init(const ThaiChessCtrl& chessCtrl) {
    // Keeps a pointer, so chessCtrl must outlive its use here. The signs below are spawned once,
    // which lets Init run again with another controller.
    _chessCtrl = &chessCtrl;
    GameObject& root = GetGameObject();
    if (!_prevMoveSign) _prevMoveSign = SpawnTemplate(kTrackMoveSignTemplate, root);
    if (!_curMoveSign) _curMoveSign = SpawnTemplate(kTrackMoveSignTemplate, root);
    ShowLastMove(false);
}

bool BoardBodyCtrl::LoadMatchConfig(const JsonNode& matchConfig, const JsonNode& defMatchConfig,
                                    const ItemDic& itemDic, ThaiChessPlaySide playSide,
                                    bool& isPyerChessChanged) {
    isPyerChessChanged = false;
    // Working copies: ResolveSameSet is given the model maps inside them, and the caller's
    // matchConfig stays as it was.
    JsonNode p1 =
        matchConfig.is_object() && TeskJson::Find(matchConfig, "p1") ? matchConfig["p1"] : JsonNode::object();
    JsonNode p2 =
        matchConfig.is_object() && TeskJson::Find(matchConfig, "p2") ? matchConfig["p2"] : JsonNode::object();
    // Two sides can be compared for the same set just when both name their models; otherwise the
    // configuration is taken as it is.
    if (p1.is_object() && p2.is_object() && TeskJson::Find(p1, "model") && TeskJson::Find(p2, "model")) {
        const bool isChanged = PlayModelSets::ResolveSameSet(
            p1["model"], p2["model"], SideModelMap(defMatchConfig, "p1"), SideModelMap(defMatchConfig, "p2"));
        // A change is reported to the caller when the local side is not Player1.
        if (isChanged && playSide != ThaiChessPlaySide::Player1) isPyerChessChanged = true;
    }
    // Must follow ResolveSameSet, so that whatever it changes in p1 and p2 reaches the player
    // data.
    _p1Data = PlayModelSets::ReadPlayPlayerData(p1, itemDic);
    _p2Data = PlayModelSets::ReadPlayPlayerData(p2, itemDic);
    const JsonNode* defP1 = defMatchConfig.is_object() ? TeskJson::Find(defMatchConfig, "p1") : nullptr;
    const JsonNode* defP2 = defMatchConfig.is_object() ? TeskJson::Find(defMatchConfig, "p2") : nullptr;
    // A side without a default entry gets empty data, which also drops the defaults of an earlier
    // match.
    _p1Def = defP1 ? PlayModelSets::ReadPlayPlayerData(*defP1, itemDic) : ClientPlayPlayerData{};
    _p2Def = defP2 ? PlayModelSets::ReadPlayPlayerData(*defP2, itemDic) : ClientPlayPlayerData{};
    return true;
}

// Points into this object's own members: the next LoadMatchConfig replaces the contents behind the
// pointer. A side that is no player gives nullptr, which callers use as their validity check.
const ClientPlayPlayerData* BoardBodyCtrl::GetClientPlayPlayerData(ThaiChessPlaySide side) const {
    switch (side) {
        case ThaiChessPlaySide::Player1:
            return &_p1Data;
        case ThaiChessPlaySide::Player2:
            return &_p2Data;
        default:
            return nullptr;
    }
}

// The result tells whether playSide is a player, not whether a board model was found. The old
// board is destroyed before the search, so a failed search leaves none.
bool BoardBodyCtrl::LoadBoard(ThaiChessPlaySide playSide) {
    const ClientPlayPlayerData* data = GetClientPlayPlayerData(playSide);
    if (!data) {
        TeskLog::Log(LogLevel::Error, "Board: the local side is not a player");
        return false;
    }
    if (_boardModel) {
        _boardModel->Destroy();
        _boardModel = nullptr;
    }
    const ClientPlayPlayerData& def = playSide == ThaiChessPlaySide::Player2 ? _p2Def : _p1Def;
    // The first source whose model spawns wins; the side's default is reached when the chosen data
    // has no board item or its model cannot be spawned.
    for (const ClientPlayPlayerData* source : {data, &def}) {
        if (auto item = source->GetModel(ModelItemType::Board)) {
            _boardModel = SpawnModel(*item, GetGameObject());
            if (_boardModel) break;
            TeskLog::Log(LogLevel::Warning, "Board: model missing for " + item->_modelId);
        }
    }
    return true;
}

// Builds one hidden marker per square, looked up later by x and y. It may be called again, for
// instance when the local side changes: each square's old marker is destroyed first.
bool BoardBodyCtrl::LoadMoveTargets(ThaiChessPlaySide playSide) {
    const ClientPlayPlayerData* data = GetClientPlayPlayerData(playSide);
    if (!data) {
        TeskLog::Log(LogLevel::Error, "Board: the local side is not a player");
        return false;
    }
    const ClientPlayPlayerData& def = playSide == ThaiChessPlaySide::Player2 ? _p2Def : _p1Def;
    std::shared_ptr<const ModelItem> markerItem = data->GetModel(ModelItemType::MoveTarget);
    if (!markerItem) markerItem = def.GetModel(ModelItemType::MoveTarget);
    GameObject& root = GetGameObject();
    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            ChessMoveTarget& target = _moveTargets[x][y];
            target._pos = SquarePosition(x, y);
            if (target._body) {
                target._body->GetGameObject().Destroy();
                // Cleared at once, because a failed spawn below skips to the next square, and the
                // other methods take a null body as "no marker here".
                target._body = nullptr;
            }
            GameObject* marker = SpawnTemplate(kMoveTargetTemplate, root);
            if (!marker) continue;
            marker->SetName("MoveTarget_" + std::to_string(x) + "_" + std::to_string(y));
            marker->GetTransform().SetPosition(target._pos);
            GameObject* model = markerItem ? SpawnModel(*markerItem, *marker) : nullptr;
            auto& body = marker->AddComponent<ChessMoveTargetBody>();
            // Without a marker model the body is still created, with a null renderer.
            body.Init(x, y, model ? model->GetComponentInChildren<ModelRenderer>(true) : nullptr);
            body.SetSelectColor(kSelectedTargetColor);
            target._body = &body;
            // Markers stay hidden until DisplayMoveable or EnableMoveTargets shows them.
            marker->SetActive(false);
        }
    }
    return true;
}

// Tries the chosen set, the side's default, then the built-in piece. _substitutedCount rises by
// one for a piece whose named model failed to spawn or that ends at the built-in. If the chosen
// data has no item for the slot and the default spawns, nothing is counted or logged.
GameObject* BoardBodyCtrl::SpawnPieceModel(const ChessData& chessData, GameObject& parent) {
    // Relies on both enums giving a piece type the same number; reordering one of them would pick
    // the wrong slot.
    const auto slot = static_cast<ModelItemType>(static_cast<int32_t>(chessData._type));
    const bool isP2 = chessData._playSide == ThaiChessPlaySide::Player2;
    const ClientPlayPlayerData& chosen = isP2 ? _p2Data : _p1Data;
    const ClientPlayPlayerData& def = isP2 ? _p2Def : _p1Def;
    std::string missing;
    for (const ClientPlayPlayerData* source : {&chosen, &def}) {
        auto item = source->GetModel(slot);
        if (!item) continue;
        if (GameObject* model = SpawnModel(*item, parent)) {
            if (!missing.empty()) {
                ++_substitutedCount;
                TeskLog::Log(LogLevel::Warning,
                             "Board: model missing (" + missing + "), the side's default is shown");
            }
            return model;
        }
        missing += (missing.empty() ? "" : ", ") + item->_modelId;
    }
    // Neither source gave a model, so the piece counts as substituted even when no item was named
    // at all.
    ++_substitutedCount;
    const std::string builtIn = BuiltInPieceModel(chessData._playSide, chessData._type);
    TeskLog::Log(LogLevel::Warning, "Board: no model for piece " + std::to_string(chessData._id) +
                                        (missing.empty() ? "" : " (" + missing + " missing)") +
                                        ", shown as " + builtIn);
    ModelItem fallback;
    fallback._modelId = builtIn;
    return SpawnModel(fallback, parent);
}

// Does nothing before Init, or when the board has no data for the side. A piece whose template is
// missing gets no body, so lookups by its id give nullptr.
void BoardBodyCtrl::CreatePlayerChessBodys(ThaiChessPlaySide side) {
    const ChessPlayerData* player = _chessCtrl ? _chessCtrl->_board.GetChessPlayerData(side) : nullptr;
    if (!player) return;
    GameObject& root = GetGameObject();
    for (const auto& chessData : player->_chessDatas) {
        if (!chessData) continue;
        GameObject* body = SpawnTemplate(kChessTemplate, root);
        if (!body) continue;
        body->SetName("Chess_" + std::to_string(chessData->_id));
        SpawnPieceModel(*chessData, *body);
        auto& chessBody = body->AddComponent<ChessBody>();
        chessBody.Init(*chessData);
        // Registered before the update, because UpdateChessBody finds the body through this
        // dictionary.
        _chessDic[chessData->_id] = &chessBody;
        UpdateChessBody(chessData->_id);
    }
}

// Starts from an empty dictionary and a zero count, so the call can be repeated for a new position
// and the count covers both sides of this one.
void BoardBodyCtrl::CreateChessBodys() {
    ClearChessBodys();
    _substitutedCount = 0;
    CreatePlayerChessBodys(ThaiChessPlaySide::Player1);
    CreatePlayerChessBodys(ThaiChessPlaySide::Player2);
}

// The dictionary holds plain pointers into the destroyed objects, so it is emptied in the same
// step.
void BoardBodyCtrl::ClearChessBodys() {
    for (auto& [id, body] : _chessDic) body->GetGameObject().Destroy();
    _chessDic.clear();
}

ChessBody* BoardBodyCtrl::GetChessBody(uint32_t chessId) const {
    const auto it = _chessDic.find(chessId);
    return it == _chessDic.end() ? nullptr : it->second;
}

ChessMoveTargetBody* BoardBodyCtrl::GetMoveTarget(int32_t x, int32_t y) const {
    // The bounds check comes before the array access, so squares off the board give nullptr.
    return IsOnBoard(x, y) ? _moveTargets[x][y]._body : nullptr;
}

// Snaps a body to what the rules' data says now, without animation. An unknown id is ignored.
void BoardBodyCtrl::UpdateChessBody(uint32_t chessId) {
    ChessBody* body = GetChessBody(chessId);
    if (!body || !body->GetChessData()) return;
    const ChessData& chessData = *body->GetChessData();
    // Running tweens are completed first, so that none goes on writing over the pose set below.
    body->CompleteAllTween();
    Transform& tf = body->GetTransform();
    // A square off the board (a record the loader let through would be
    // refused there) keeps the body hidden instead of reaching past the grid.
    const bool isOnBoard = IsOnBoard(chessData._x, chessData._y);
    if (isOnBoard) tf.SetPosition(SquarePosition(chessData._x, chessData._y));
    // Player2's pieces are turned half round to face the other side.
    tf.SetEulerAngles({0.0f, chessData._playSide == ThaiChessPlaySide::Player2 ? 180.0f : 0.0f, 0.0f});
    // A promoted pawn is shown upside down. The flip goes on the child model, which leaves the
    // body's own rotation for the facing.
    const bool isUpsideDown = chessData._type == ThaiChessType::Pawn && chessData._isPromote;
    if (GameObject* model = body->GetModel())
        model->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, isUpsideDown ? 180.0f : 0.0f});
    body->GetGameObject().SetActive(!chessData._isDead && isOnBoard);
}

void BoardBodyCtrl::DisplayMoveable(const std::vector<const ChessMoveData*>& moves) {
    // Hides the markers of the previous choice first, so just the squares in moves stay visible.
    // Two moves to the same square simply show its marker twice.
    EnableMoveTargets(false);
    for (const ChessMoveData* move : moves) {
        if (!move) continue;
        if (ChessMoveTargetBody* target = GetMoveTarget(move->_toX, move->_toY)) {
            target->Deselect();
            target->GetGameObject().SetActive(true);
        }
    }
}

void BoardBodyCtrl::EnableMoveTargets(bool isEnable) {
    for (auto& column : _moveTargets) {
        for (ChessMoveTarget& target : column) {
            if (!target._body) continue;
            // Deselects when showing as well as when hiding, so no highlight carries over to the
            // next turn.
            target._body->Deselect();
            target._body->GetGameObject().SetActive(isEnable);
        }
    }
}

void BoardBodyCtrl::EnableChessCollider(bool isEnable) {
    for (auto& [id, body] : _chessDic) body->SetTappable(isEnable);
}

void BoardBodyCtrl::EnableChessColliderByPlayer(ThaiChessPlaySide side, bool isEnable) {
    for (auto& [id, body] : _chessDic) {
        // Pieces of the other side keep the state they had.
        if (body->GetChessData() && body->GetChessData()->_playSide == side) body->SetTappable(isEnable);
    }
}

// Plays a move on the bodies: the piece travels, a captured one dies and the last-move signs are
// placed. The slide, the capture and the signs are all started in this call; landed is handed to
// the movement.
void BoardBodyCtrl::AnimateMove(const ChessMoveData& moveData, std::function<void()> landed) {
    ChessBody* body = moveData._chessData ? GetChessBody(moveData._chessData->_id) : nullptr;
    if (body && IsOnBoard(moveData._toX, moveData._toY)) {
        // A body hidden by UpdateChessBody would otherwise move unseen.
        body->GetGameObject().SetActive(true);
        body->MoveToPosition(SquarePosition(moveData._toX, moveData._toY), std::move(landed));
        // Uses the same 180 degrees as UpdateChessBody, so animated and snapped pawns match.
        if (moveData._chessData->_type == ThaiChessType::Pawn && moveData._chessData->_isPromote)
            body->RotateChild({0.0f, 0.0f, 180.0f});
    } else {
        TeskLog::Log(LogLevel::Error, "Board: the moved piece has no body");
        // With nothing to animate the callback runs at once, so a caller waiting for the landing
        // can go on. It then runs before the capture and the signs below are handled.
        if (landed) landed();
    }
    if (moveData._killChessData) {
        if (ChessBody* killed = GetChessBody(moveData._killChessData->_id)) killed->Die();
    }
    UpdateLastMove(moveData);
}

void BoardBodyCtrl::ShowLastMove(bool isShow) {
    if (_prevMoveSign) _prevMoveSign->SetActive(isShow);
    if (_curMoveSign) _curMoveSign->SetActive(isShow);
}

void BoardBodyCtrl::UpdateLastMove(const ChessMoveData& moveData) {
    // Both squares must be on the board, or neither sign moves and the pair keeps marking one
    // earlier move.
    if (!IsOnBoard(moveData._toX, moveData._toY) || !IsOnBoard(moveData._fromX, moveData._fromY)) return;
    // Sets positions and leaves visibility to ShowLastMove. A move from (3, 1) to (3, 3) puts the
    // signs at x -0.5, with z -2.5 for the start and -0.5 for the end, before kLower is added.
    if (_curMoveSign)
        _curMoveSign->GetTransform().SetPosition(SquarePosition(moveData._toX, moveData._toY) + kLower);
    if (_prevMoveSign)
        _prevMoveSign->GetTransform().SetPosition(SquarePosition(moveData._fromX, moveData._fromY) + kLower);
}
