#pragma once

#include <string_view>

// Why a match session refused a request. A refused request changes nothing.
enum class ChessMatchRefusal {
    None = 0,
    // The game has ended (or ends on this request's clock settlement: TimeUp).
    GameOver,
    TimeUp,
    // The side to move has not been given its turn yet (StartTurn), or has
    // already moved in it.
    TurnNotStarted,
    // The requester is not a player of this match, or plays no part in this
    // request (the computer's side asking to concede, a viewer).
    NotAPlayer,
    NotYourTurn,
    IllegalMove,
    NoCountAllowed,
    // An advantaged draw needs a running count started by the other side.
    NotAdvantaged,
    NothingToTakeBack,
    // Nothing was taken back since the last move, or what was no longer fits.
    NothingToRedo,
    NotAllowedHere,
    DrawOfferPending,
    DrawOfferCooldown,
    NoDrawOffer,
    // The engine refused what the rules had allowed.
    EngineFailure,
};

// The enumerator's name ("NotYourTurn", ...).
std::string_view ChessMatchRefusalName(ChessMatchRefusal refusal);
