#pragma once

#include <cstdint>

enum class ItemType : int32_t { None = 0, Command = 1, Model = 2 };

enum class CommandItemType : int32_t { None = 0, General = 1 };

// What a model item dresses: one kind of piece, the board or the move markers.
enum class ModelItemType : int32_t {
    None = 0,
    Pawn = 1,
    Rook = 2,
    Knight = 3,
    Bishop = 4,
    Queen = 5,
    King = 6,
    Board = 7,
    MoveTarget = 8,
};

// The "id" of a model item's material description.
enum class MatId : int32_t { None = 0, Std = 1, TwoTex = 2 };

// The store tab or piece slot of an offer. From Pawn to MoveTarget the value
// minus 2 is the ModelItemType of the slot (see ShopTypeToModelItemType).
enum class ShopType : int32_t {
    None = 0,
    General = 1,
    ChessSet = 2,
    Pawn = 3,
    Rook = 4,
    Knight = 5,
    Bishop = 6,
    Queen = 7,
    King = 8,
    Board = 9,
    MoveTarget = 10,
};

enum class PriceType : int32_t { None = 0, Coin = 2, Gem = 3 };

// The model type of a piece-slot tab; None for the other tabs.
constexpr ModelItemType ShopTypeToModelItemType(ShopType type) {
    const int32_t value = static_cast<int32_t>(type);
    if (value < static_cast<int32_t>(ShopType::Pawn) || value > static_cast<int32_t>(ShopType::MoveTarget))
        return ModelItemType::None;
    return static_cast<ModelItemType>(value - 2);
}
