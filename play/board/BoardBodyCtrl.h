#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/items/ItemBase.h"
#include "data/player/ClientPlayPlayerData.h"
#include "framework/json/TeskJson.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/Component.h"
#include "rules/ThaiChessEnums.h"

class ChessBody;
class ChessData;
class ChessMoveData;
class ChessMoveTargetBody;
class ThaiChessCtrl;

struct ChessMoveTarget {
    platform::Vector3 _pos;
    ChessMoveTargetBody* _body = nullptr;
};

// The board of the match in 3D: the board model, 64 tappable squares with
// hidden target markers, one body per piece and the last-move marks, each
// dressed from the players' chosen model items. It only shows the game: the
// match session plays the moves, the board animates them afterwards.
class BoardBodyCtrl : public platform::Component {
public:
    static constexpr const char* kChessTemplate = "Momat/ChessBody";
    static constexpr const char* kMoveTargetTemplate = "Momat/MoveTargetBody";
    static constexpr const char* kTrackMoveSignTemplate = "Momat/TrackMoveSign";
    static constexpr platform::Vector3 kLower{0.0f, -0.009f, 0.0f};
    static constexpr platform::Color kSelectedTargetColor{1.0f, 0.78f, 0.2f, 1.0f};

    // The world position of square (x, y); the board is centred at the origin.
    static platform::Vector3 SquarePosition(int32_t x, int32_t y);
    static bool IsOnBoard(int32_t x, int32_t y) { return x >= 0 && x < 8 && y >= 0 && y < 8; }
    // "Pawn", "Rook", ... ("" for no piece).
    static const char* PieceKindName(ThaiChessType type);
    // The model a side shows for a piece kind when nothing else can be
    // loaded: the packaged ivory (Player1) and ebony (Player2) sets.
    static std::string BuiltInPieceModel(ThaiChessPlaySide side, ThaiChessType type);
    // Applies a material description ("id" 1: main texture "v1"; 2: also
    // detail texture "v2", glossiness "v3", metallic "v4") to every model
    // renderer of the object; missing textures leave the material as it is.
    static void SetMatParam(platform::GameObject& gobj, const JsonNode& matNode);

    void Init(const ThaiChessCtrl& chessCtrl);
    // Fills both sides' presentation from the configuration's "p1" and "p2"
    // (resolving the same-set case); `isPyerChessChanged` tells whether the
    // local player's pieces had to change. `defMatchConfig` also gives each
    // side's default models for pieces whose chosen model cannot be loaded.
    bool LoadMatchConfig(const JsonNode& matchConfig, const JsonNode& defMatchConfig, const ItemDic& itemDic,
                         ThaiChessPlaySide playSide, bool& isPyerChessChanged);
    const ClientPlayPlayerData* GetClientPlayPlayerData(ThaiChessPlaySide side) const;

    // False for a side that is not a player.
    bool LoadBoard(ThaiChessPlaySide playSide);
    bool LoadMoveTargets(ThaiChessPlaySide playSide);
    void CreateChessBodys();
    void ClearChessBodys();

    ChessBody* GetChessBody(uint32_t chessId) const;
    const std::map<uint32_t, ChessBody*>& GetChessBodies() const { return _chessDic; }
    ChessMoveTargetBody* GetMoveTarget(int32_t x, int32_t y) const;
    void UpdateChessBody(uint32_t chessId);
    void DisplayMoveable(const std::vector<const ChessMoveData*>& moves);
    void EnableMoveTargets(bool isEnable);
    void EnableChessCollider(bool isEnable);
    void EnableChessColliderByPlayer(ThaiChessPlaySide side, bool isEnable);
    // Animates a move the match has played: the jump (then `landed`), the
    // promotion turn, the capture; then the last-move marks follow.
    void AnimateMove(const ChessMoveData& moveData, std::function<void()> landed);
    void ShowLastMove(bool isShow);
    void UpdateLastMove(const ChessMoveData& moveData);
    // How many pieces needed a substitute model (logged).
    int32_t GetSubstitutedModelCount() const { return _substitutedCount; }

private:
    platform::GameObject* SpawnTemplate(const std::string& path, platform::GameObject& parent);
    // The model of `item` under `parent` with its material; null when the
    // asset is missing.
    platform::GameObject* SpawnModel(const ModelItem& item, platform::GameObject& parent);
    // The piece's model: its side's choice, else the side's default item,
    // else the built-in set.
    platform::GameObject* SpawnPieceModel(const ChessData& chessData, platform::GameObject& parent);
    void CreatePlayerChessBodys(ThaiChessPlaySide side);

    const ThaiChessCtrl* _chessCtrl = nullptr;
    std::map<uint32_t, ChessBody*> _chessDic;
    std::array<std::array<ChessMoveTarget, 8>, 8> _moveTargets{};
    ClientPlayPlayerData _p1Data;
    ClientPlayPlayerData _p2Data;
    // Each side's default model items (from the default match configuration).
    ClientPlayPlayerData _p1Def;
    ClientPlayPlayerData _p2Def;
    platform::GameObject* _boardModel = nullptr;
    platform::GameObject* _prevMoveSign = nullptr;
    platform::GameObject* _curMoveSign = nullptr;
    int32_t _substitutedCount = 0;
};
