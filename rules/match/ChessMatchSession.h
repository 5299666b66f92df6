#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/match/ChessMatchClock.h"
#include "rules/match/ChessMatchEvent.h"
#include "rules/match/ChessMatchPolicy.h"
#include "rules/match/ChessMatchRefusal.h"

// One match around a ThaiChessCtrl, without a screen: whose turn it is, the
// clock of each side, counting, draw offers and the advantaged draw,
// concession, take-back and the end, with an event for every change. Every
// front end (the terminal game, self-play, the developer scenes, the play
// scene, the host's room) drives its match through one of these; they differ
// only in their policy (who may ask for what) and their clock.
//
// The turn cycle: StartTurn gives the side to move its turn and starts its
// clock; a move (or the end) closes the turn; the owner starts the next one
// when it is ready (after an animation, when the players are ready). A request
// the policy refuses returns its reason and changes nothing. Every request
// first settles the clock, so a move made after the time ran out ends the
// game on time instead.
class ChessMatchSession {
public:
    using Listener = std::function<void(const ChessMatchEvent&)>;
    using ListenerId = uint64_t;

    ChessMatchSession(ChessMatchPolicy policy, const ChessMatchClock& clock);
    ChessMatchSession(const ChessMatchSession&) = delete;
    ChessMatchSession& operator=(const ChessMatchSession&) = delete;

    ThaiChessCtrl& GetCtrl() { return _ctrl; }
    const ThaiChessCtrl& GetCtrl() const { return _ctrl; }
    const ChessMatchPolicy& GetPolicy() const { return _policy; }
    ChessMatchPolicy& GetPolicy() { return _policy; }

    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

    // Setting up; each starts a fresh session state (no turn started, no offer).
    // A timed match counts the side to move's time down from its `_thinkTime`.
    void NewGame(int32_t thinkTimeMs, bool isTimed = true);
    // A refused game leaves the current one as it was.
    bool LoadGame(const JsonNode& gameNode, std::string& reason, bool isTimed = true);
    bool LoadFen(std::string_view fen, std::string& error, bool isTimed = true);

    // The turn: legal moves, check flag and end test for the side to move
    // (an end found there is recorded), then its clock starts. False when the
    // engine failed (recorded as the end Error) or the game is over. A turn
    // already running is left as it is.
    bool StartTurn();
    // Charges the running clock up to now; a side out of time loses on time.
    void Tick();
    // Stops the running turn without charging the time it used (the host
    // holds a turn while the mover's opponent is away); the next StartTurn
    // gives the side its turn again from then, with the time it had.
    void PauseTurn();

    // Requests. `from` is the side asking (ignored on one device, where it is
    // always the side to move).
    // `moverTimeMs`, when given, is the mover's remaining time as the host
    // relayed it with the move; it replaces what the local clock measured.
    ChessMatchRefusal Move(ThaiChessPlaySide from, uint32_t chessId, int32_t toX, int32_t toY,
                           std::optional<int32_t> moverTimeMs = std::nullopt);
    ChessMatchRefusal StartCount(ThaiChessPlaySide from);
    ChessMatchRefusal DeclareAdvantagedDraw(ThaiChessPlaySide from);
    ChessMatchRefusal OfferDraw(ThaiChessPlaySide from);
    ChessMatchRefusal AnswerDraw(ThaiChessPlaySide from, bool isAccepted);
    ChessMatchRefusal CancelDrawOffer(ThaiChessPlaySide from);
    ChessMatchRefusal Concede(ThaiChessPlaySide from);
    // One device: the last move (with the counts started in its turn and in
    // the current one). Against the computer: back to the person's last turn.
    // The clocks keep the time already used; the game reopens if it had ended.
    ChessMatchRefusal TakeBack(ThaiChessPlaySide from);
    // Wherever a take-back is allowed: the newest action taken back is done
    // again, a count started again for the side to move (the same kind), a
    // move played again by the side to move. The older ones stay for the
    // next redo; any other move or a new game forgets them. The turn must
    // have started.
    ChessMatchRefusal Redo(ThaiChessPlaySide from);
    // The computer's turn: starts the count it may
    // start, then plays its move. Refused when the side to move is not the
    // computer's.
    ChessMatchRefusal PlayComputerTurn(const ThaiChessAI& ai);
    // An end decided outside the rules (the host: a player left, an error).
    ChessMatchRefusal DeclareEnd(ThaiChessEnd end, ThaiChessPlaySide winPlaySide);

    // State.
    ThaiChessPlaySide GetTurnPlaySide() const { return _ctrl._data._turnPlaySide; }
    bool IsOver() const { return _ctrl._data._end != ThaiChessEnd::None; }
    bool IsTurnStarted() const { return _isTurnStarted; }
    // When the running turn started (the session's clock).
    int64_t GetTurnStartMs() const { return _turnStartMs; }
    bool IsTimed() const { return _isTimed; }
    bool IsComputerTurn() const;
    // The side's remaining time now (the running clock included), at least 0.
    int32_t GetRemainingMs(ThaiChessPlaySide side) const;
    // The side whose draw offer is open, None when there is none.
    ThaiChessPlaySide GetDrawOfferSide() const { return _drawOfferSide; }
    int64_t GetDrawOfferExpiryMs() const { return _drawOfferExpiryMs; }
    // When `side` may offer a draw again (the session's clock).
    int64_t GetNextDrawOfferMs(ThaiChessPlaySide side) const;
    // The count the side to move may start now (None outside its turn).
    CountingType GetAllowedCount(int32_t& limit, int32_t& startNumber) const;
    // Whether a take-back would be accepted from `from` now.
    bool CanTakeBack(ThaiChessPlaySide from) const;
    // Actions taken back that a redo can do again, the newest last.
    size_t GetRedoCount() const { return _ctrl._data._board._redoActionDatas.size(); }

private:
    void ResetSession(bool isTimed);
    void Raise(const ChessMatchEvent& event);
    // Records the end once; false when the game had already ended.
    bool RecordEnd(ThaiChessEnd end, ThaiChessPlaySide winPlaySide);
    // Settles the clock and closes an expired offer; the refusal that the
    // game's state gives any request (GameOver, TimeUp), None when it runs.
    ChessMatchRefusal Settle();
    ChessMatchRefusal CheckTurnRequest(ThaiChessPlaySide from, ThaiChessPlaySide& side);
    int64_t ElapsedMs() const;
    void CloseDrawOffer();
    // Closes the open offer and tells the listeners whose offer it was.
    void AnnounceDrawOfferClosed(int64_t timeMs);
    // Takes back the newest move and the counts around it; false when the
    // engine refused.
    bool TakeBackOneTurn();
    size_t MoveActionsOf(ThaiChessPlaySide side) const;
    static size_t SideIndex(ThaiChessPlaySide side) { return side == ThaiChessPlaySide::Player2 ? 1 : 0; }

    ChessMatchPolicy _policy;
    const ChessMatchClock& _clock;
    ThaiChessCtrl _ctrl;
    bool _isTimed = true;
    bool _isTurnStarted = false;
    bool _isPlayStarted = false;
    bool _isEndRecorded = false;
    int64_t _turnStartMs = 0;
    ThaiChessPlaySide _drawOfferSide = ThaiChessPlaySide::None;
    int64_t _drawOfferExpiryMs = 0;
    int64_t _nextDrawOfferMs[2] = {0, 0};
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _lastListenerId = 0;
};
