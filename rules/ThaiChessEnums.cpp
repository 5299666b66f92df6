/*
 * Turns end reasons, sides and counting types into fixed text for messages. The switches have no
 * default branch; a number outside the enumerators, which JSON can supply, falls through to the
 * return after the switch. The returned views point at string literals, so they stay valid for the
 * whole run.
 */
#include "rules/ThaiChessEnums.h"

std::string_view ThaiChessEndName(ThaiChessEnd end) {
    switch (end) {
        case ThaiChessEnd::None:
            return "None";
        case ThaiChessEnd::Checkmate:
            return "Checkmate";
        case ThaiChessEnd::Stalemate:
            return "Stalemate";
        case ThaiChessEnd::HonorDrawReach:
            return "HonorDrawReach";
        case ThaiChessEnd::Timeup:
            return "Timeup";
        case ThaiChessEnd::DrawAgree:
            return "DrawAgree";
        case ThaiChessEnd::Concede:
            return "Concede";
        case ThaiChessEnd::Leave:
            return "Leave";
        case ThaiChessEnd::AdvPlayerDraw:
            return "AdvPlayerDraw";
        case ThaiChessEnd::RepeatExceed:
            return "RepeatExceed";
        case ThaiChessEnd::Error:
            return "Error";
    }
    // Keeping this outside the switch, instead of in a default branch, lets a compiler warn when a
    // new enumerator has no case.
    return "Unknown";
}

std::string_view ThaiChessPlaySideName(ThaiChessPlaySide side) {
    switch (side) {
        case ThaiChessPlaySide::None:
            return "None";
        case ThaiChessPlaySide::Player1:
            return "Player1";
        case ThaiChessPlaySide::Player2:
            return "Player2";
    }
    return "Unknown";
}

std::string_view CountingTypeName(CountingType type) {
    switch (type) {
        case CountingType::None:
            return "None";
        case CountingType::Board:
            return "Board";
        case CountingType::Piece:
            return "Piece";
    }
    return "Unknown";
}
