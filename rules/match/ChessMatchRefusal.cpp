/*
 * Gives each refusal reason a fixed text, spelled like its enumerator, and "Unknown" for a value
 * outside the enum.
 */
#include "rules/match/ChessMatchRefusal.h"

// The view points at a string literal, so it stays valid for the whole run and needs no copy.
std::string_view ChessMatchRefusalName(ChessMatchRefusal refusal) {
    switch (refusal) {
        case ChessMatchRefusal::None:
            return "None";
        case ChessMatchRefusal::GameOver:
            return "GameOver";
        case ChessMatchRefusal::TimeUp:
            return "TimeUp";
        case ChessMatchRefusal::TurnNotStarted:
            return "TurnNotStarted";
        case ChessMatchRefusal::NotAPlayer:
            return "NotAPlayer";
        case ChessMatchRefusal::NotYourTurn:
            return "NotYourTurn";
        case ChessMatchRefusal::IllegalMove:
            return "IllegalMove";
        case ChessMatchRefusal::NoCountAllowed:
            return "NoCountAllowed";
        case ChessMatchRefusal::NotAdvantaged:
            return "NotAdvantaged";
        case ChessMatchRefusal::NothingToTakeBack:
            return "NothingToTakeBack";
        case ChessMatchRefusal::NothingToRedo:
            return "NothingToRedo";
        case ChessMatchRefusal::NotAllowedHere:
            return "NotAllowedHere";
        case ChessMatchRefusal::DrawOfferPending:
            return "DrawOfferPending";
        case ChessMatchRefusal::DrawOfferCooldown:
            return "DrawOfferCooldown";
        case ChessMatchRefusal::NoDrawOffer:
            return "NoDrawOffer";
        case ChessMatchRefusal::EngineFailure:
            return "EngineFailure";
    }
    // Reached only by a value that is no enumerator, such as one cast from a number. The switch
    // has no default label, so a compiler that checks switches can warn about a new reason without
    // a case.
    return "Unknown";
}
