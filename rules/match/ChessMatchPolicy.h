#pragma once

#include <cstdint>

#include "rules/ThaiChessAIPlayer.h"
#include "rules/ThaiChessEnums.h"

// Who may ask a match for what. The flow of a match is the same everywhere;
// only this differs between two people on one device, a person against the
// computer, and the host of an online room.
class ChessMatchPolicy {
public:
    enum class Kind { OneDevice, AgainstComputer, Host };

    // Both players share the screen: every request is the side to move's.
    static ChessMatchPolicy OneDevice();
    // The person plays `humanSide`; the computer plays the other side (and
    // both when `humanSide` is None, as in self-play).
    static ChessMatchPolicy AgainstComputer(ThaiChessPlaySide humanSide);
    // An online room: each request comes from the seated player who sent it;
    // draw offers wait for the opponent's answer; there is no take-back; a
    // time-up comes `timeUpGraceMs` after the clock reaches zero.
    static ChessMatchPolicy Host(int32_t timeUpGraceMs = 300);

    Kind GetKind() const { return _kind; }
    ThaiChessPlaySide GetHumanSide() const { return _humanSide; }
    // Against the computer: the sides it plays even when they are the
    // person's (the play scene's developer switch).
    void SetAIPlayer(ThaiChessAIPlayer aiPlayer) { _aiPlayer = aiPlayer; }

    // The side a request counts as made by: on one device the side to move,
    // elsewhere the side that sent it.
    ThaiChessPlaySide Requester(ThaiChessPlaySide from, ThaiChessPlaySide turnPlaySide) const;
    bool IsComputerSide(ThaiChessPlaySide side) const;
    // Who concedes when `requester` concedes: against the computer the
    // person's side whoever is to move, elsewhere the requester. None when
    // the requester may not concede (the computer never does).
    ThaiChessPlaySide ConcedingSide(ThaiChessPlaySide requester) const;
    // Whether `requester` may ask for a draw offer, an advantaged draw or a
    // take-back at all (the computer asks for none of them).
    bool MayPropose(ThaiChessPlaySide requester) const;
    bool AllowsTakeBack() const { return _kind != Kind::Host; }
    // Offline a draw offer ends the game at once; on the host the opponent answers.
    bool DrawOfferNeedsAnswer() const { return _kind == Kind::Host; }
    int32_t GetTimeUpGraceMs() const { return _timeUpGraceMs; }

    // A draw offer's lifetime, and the wait before the same player may offer again.
    static constexpr int32_t DRAW_OFFER_MS = 15000;
    static constexpr int32_t DRAW_OFFER_COOLDOWN_MS = 60000;

private:
    ChessMatchPolicy(Kind kind, ThaiChessPlaySide humanSide, int32_t grace)
        : _kind(kind), _humanSide(humanSide), _timeUpGraceMs(grace) {}

    Kind _kind;
    ThaiChessPlaySide _humanSide;
    ThaiChessAIPlayer _aiPlayer = ThaiChessAIPlayer::None;
    int32_t _timeUpGraceMs;
};
