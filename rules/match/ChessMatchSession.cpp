/*
 * Carries out match requests on a ThaiChessCtrl and tells listeners what changed. A request
 * usually takes the same path: Settle brings the clock and any open draw offer up to date, the
 * policy names the side asking, the state is checked, the controller is changed and an event is
 * raised last. Move and StartCount work only between a StartTurn and the move that closes that
 * turn, which `_isTurnStarted` marks. RecordEnd announces an end, whether it came from the engine,
 * the clock or a player, and TakeBack can open an ended game again.
 */
#include "rules/match/ChessMatchSession.h"

#include <algorithm>

#include "rules/ChessCountingData.h"
#include "rules/ChessMoveData.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessUtil.h"

// The clock is kept by reference, so it must outlive the session.
ChessMatchSession::ChessMatchSession(ChessMatchPolicy policy, const ChessMatchClock& clock)
    : _policy(policy), _clock(clock) {
    _ctrl.Init();
}

// The first id is 1, and an id is not given out again after its listener is removed.
ChessMatchSession::ListenerId ChessMatchSession::AddListener(Listener listener) {
    _listeners.emplace_back(++_lastListenerId, std::move(listener));
    return _lastListenerId;
}

void ChessMatchSession::RemoveListener(ListenerId id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

// Because of the snapshot, a listener removed during the call still gets this event, and one added
// during it starts with the next event.
void ChessMatchSession::Raise(const ChessMatchEvent& event) {
    // A listener may add or remove listeners; it works on a snapshot.
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener(event);
}

// Setting up.

void ChessMatchSession::ResetSession(bool isTimed) {
    // Callers load the game first, because IsOver below reads the end held by the controller.
    // Listeners stay registered and no event is raised.
    _isTimed = isTimed;
    _isTurnStarted = false;
    _isPlayStarted = false;
    // A game that arrives ended has had its end recorded where it ended.
    _isEndRecorded = IsOver();
    _turnStartMs = 0;
    _drawOfferSide = ThaiChessPlaySide::None;
    _drawOfferExpiryMs = 0;
    _nextDrawOfferMs[0] = _nextDrawOfferMs[1] = 0;
}

void ChessMatchSession::NewGame(int32_t thinkTimeMs, bool isTimed) {
    _ctrl.LoadDefault();
    // A think time of 0 or less keeps the one that LoadDefault left.
    if (thinkTimeMs > 0) _ctrl.SetThinkTimeMs(thinkTimeMs);
    ResetSession(isTimed);
}

bool ChessMatchSession::LoadGame(const JsonNode& gameNode, std::string& reason, bool isTimed) {
    if (!_ctrl.LoadGame(gameNode, reason)) return false;
    ResetSession(isTimed);
    return true;
}

// Unlike LoadGame, this resets the session even when loading fails, so after a false result the
// former turn, offer and cooldowns are gone.
bool ChessMatchSession::LoadFen(std::string_view fen, std::string& error, bool isTimed) {
    const bool loaded = ThaiChessFen::Load(_ctrl, fen, error);
    ResetSession(isTimed);
    return loaded;
}

// The turn and the clock.

bool ChessMatchSession::StartTurn() {
    if (IsOver()) return false;
    // Starting a running turn again would give its side back the time it used.
    if (_isTurnStarted) return true;
    if (!_ctrl.StartTurn()) {
        RecordEnd(ThaiChessEnd::Error, ThaiChessPlaySide::None);
        return false;
    }
    // Stays set between turns until a game is set up again. OfferDraw and Concede test this rather
    // than `_isTurnStarted`, so they also work while the next turn is being prepared.
    _isPlayStarted = true;
    if (IsOver()) {
        // The end test of the turn start decided the game.
        RecordEnd(_ctrl._data._end, _ctrl._data._winPlaySide);
        // True only says that the engine did its work; no turn is running here. IsOver tells this
        // case from a started turn.
        return true;
    }
    _isTurnStarted = true;
    // The flag and the start time are set before the event, so a listener that asks for the
    // remaining time gets the new turn's value.
    _turnStartMs = _clock.NowMs();
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::TurnStarted;
    event._side = GetTurnPlaySide();
    event._timeMs = _turnStartMs;
    Raise(event);
    return true;
}

// Has a meaning only while a turn runs, since `_turnStartMs` keeps its old value after the turn
// closes.
int64_t ChessMatchSession::ElapsedMs() const {
    // A clock that went back charges nothing.
    return std::max<int64_t>(0, _clock.NowMs() - _turnStartMs);
}

// The stored `_thinkTime` is not reduced while a turn runs; the elapsed time is subtracted on each
// call. With 60000 stored and 2500 ms used, this gives 57500 and the field still holds 60000.
// During the grace period the result stays at 0.
int32_t ChessMatchSession::GetRemainingMs(ThaiChessPlaySide side) const {
    const ChessPlayerData* playerData = _ctrl._board.GetChessPlayerData(side);
    if (!playerData) return 0;
    int64_t remaining = playerData->_thinkTime;
    if (_isTimed && _isTurnStarted && side == GetTurnPlaySide()) remaining -= ElapsedMs();
    return static_cast<int32_t>(std::max<int64_t>(remaining, 0));
}

// Lets a time-up or an expired draw offer take effect when no request comes in to settle it.
void ChessMatchSession::Tick() {
    Settle();
}

void ChessMatchSession::PauseTurn() {
    if (IsOver()) return;
    // Only the flag drops: `_thinkTime` stays as it was, an open draw offer keeps its expiry time,
    // and no event is raised.
    _isTurnStarted = false;
}

ChessMatchRefusal ChessMatchSession::Settle() {
    if (IsOver()) return ChessMatchRefusal::GameOver;
    const int64_t now = _clock.NowMs();
    // Done before the test for a running turn, so an offer also runs out between turns, in a
    // paused turn and in an untimed match.
    if (_drawOfferSide != ThaiChessPlaySide::None && now >= _drawOfferExpiryMs) AnnounceDrawOfferClosed(now);
    if (!_isTimed || !_isTurnStarted) return ChessMatchRefusal::None;
    const ThaiChessPlaySide side = GetTurnPlaySide();
    ChessPlayerData* playerData = _ctrl._board.GetChessPlayerData(side);
    if (!playerData) return ChessMatchRefusal::None;
    const int64_t remaining = static_cast<int64_t>(playerData->_thinkTime) - ElapsedMs();
    // The turn ends once the overrun reaches the grace. With 10000 ms left and a grace of 300, the
    // side still has its turn at 10299 ms (-299 > -300) and loses on time at 10300. With no grace
    // it loses exactly at zero.
    if (remaining > -static_cast<int64_t>(_policy.GetTimeUpGraceMs())) return ChessMatchRefusal::None;
    // Once the turn is marked as closed, GetRemainingMs returns the stored time alone; without
    // this line it would show what the side had when the turn began.
    playerData->_thinkTime = 0;
    _isTurnStarted = false;
    _ctrl.PlayerTimeup(side);
    RecordEnd(_ctrl._data._end, _ctrl._data._winPlaySide);
    return ChessMatchRefusal::TimeUp;
}

bool ChessMatchSession::RecordEnd(ThaiChessEnd end, ThaiChessPlaySide winPlaySide) {
    // IsOver cannot serve as this guard: the engine may already have set `_end`, as at a turn
    // start or a time-up, before the end was announced.
    if (_isEndRecorded) return false;
    _isEndRecorded = true;
    _isTurnStarted = false;
    _ctrl._data._end = end;
    _ctrl._data._winPlaySide = winPlaySide;
    // The end is already stored when listeners hear of the closed offer, so IsOver is true for
    // them. DrawOfferClosed comes before GameEnded.
    if (_drawOfferSide != ThaiChessPlaySide::None) AnnounceDrawOfferClosed(_clock.NowMs());
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::GameEnded;
    event._end = end;
    event._side = winPlaySide;
    event._timeMs = _clock.NowMs();
    Raise(event);
    return true;
}

// Raises no event and leaves the cooldown times alone, so closing an offer does not let its side
// offer again sooner.
void ChessMatchSession::CloseDrawOffer() {
    _drawOfferSide = ThaiChessPlaySide::None;
    _drawOfferExpiryMs = 0;
}

void ChessMatchSession::AnnounceDrawOfferClosed(int64_t timeMs) {
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::DrawOfferClosed;
    event._side = _drawOfferSide;
    event._timeMs = timeMs;
    // The event has taken the side by now, which this call clears. Closing before raising means a
    // listener that makes a request finds no open offer, and Settle does not close it a second
    // time.
    CloseDrawOffer();
    Raise(event);
}

// `side` is filled in even when the request is refused. On one device it is the side to move
// whatever `from` says, so NotYourTurn cannot occur there.
ChessMatchRefusal ChessMatchSession::CheckTurnRequest(ThaiChessPlaySide from, ThaiChessPlaySide& side) {
    side = _policy.Requester(from, GetTurnPlaySide());
    if (side == ThaiChessPlaySide::None) return ChessMatchRefusal::NotAPlayer;
    if (side != GetTurnPlaySide()) return ChessMatchRefusal::NotYourTurn;
    if (!_isTurnStarted) return ChessMatchRefusal::TurnNotStarted;
    return ChessMatchRefusal::None;
}

// Requests.

ChessMatchRefusal ChessMatchSession::Move(ThaiChessPlaySide from, uint32_t chessId, int32_t toX, int32_t toY,
                                          std::optional<int32_t> moverTimeMs) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    if (const ChessMatchRefusal refusal = CheckTurnRequest(from, side); refusal != ChessMatchRefusal::None)
        return refusal;
    const ChessMoveData* found = _ctrl.GetMoveData(chessId, toX, toY);
    if (!found) return ChessMatchRefusal::IllegalMove;
    // The move list is rebuilt at the next turn start; keep the move itself.
    const ChessMoveData moveData = *found;

    // The clock is settled at the moment of the move, and the mover's time
    // is recorded with it in the history.
    ChessPlayerData* playerData = _ctrl._board.GetChessPlayerData(side);
    // Kept so that a move the engine refuses leaves the mover's time as it was.
    const int32_t thinkTimeBefore = playerData->_thinkTime;
    // A relayed time wins over the local clock, even in an untimed match, and a negative one
    // becomes 0.
    if (moverTimeMs) {
        playerData->_thinkTime = std::max(0, *moverTimeMs);
    } else if (_isTimed) {
        playerData->_thinkTime = GetRemainingMs(side);
    }
    // A new move makes the actions taken back obsolete. The list is copied first, so it can be put
    // back if the engine refuses.
    auto& redo = _ctrl._data._board._redoActionDatas;
    auto redoBefore = redo;
    redo.clear();
    if (!_ctrl.MoveChess(moveData)) {
        playerData->_thinkTime = thinkTimeBefore;
        redo = std::move(redoBefore);
        return ChessMatchRefusal::EngineFailure;
    }
    _ctrl.EndTurn();
    // From here nobody's time is charged until the next StartTurn. An open draw offer survives the
    // move.
    _isTurnStarted = false;
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::MovePlayed;
    // Taken from `side`, because the side to move has changed by now.
    event._side = side;
    event._move = &moveData;
    event._timeMs = _clock.NowMs();
    Raise(event);
    return ChessMatchRefusal::None;
}

// A count does not close the turn: the same side still has to move, and its clock runs on.
ChessMatchRefusal ChessMatchSession::StartCount(ThaiChessPlaySide from) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    if (const ChessMatchRefusal refusal = CheckTurnRequest(from, side); refusal != ChessMatchRefusal::None)
        return refusal;
    const CountingType started = _ctrl.StartRecordedDrawCount(side);
    if (started == CountingType::None) return ChessMatchRefusal::NoCountAllowed;
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::CountStarted;
    event._side = side;
    event._countingType = started;
    event._timeMs = _clock.NowMs();
    Raise(event);
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::DeclareAdvantagedDraw(ThaiChessPlaySide from) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    if (const ChessMatchRefusal refusal = CheckTurnRequest(from, side); refusal != ChessMatchRefusal::None)
        return refusal;
    if (!_policy.MayPropose(side)) return ChessMatchRefusal::NotAPlayer;
    const ChessGameData& data = _ctrl._data;
    // The side that started the count cannot use this. If Player1 is counting, only Player2 can
    // end the game here, and only in its own turn.
    if (!data.IsCounting() || data._countingPlaySide == side) return ChessMatchRefusal::NotAdvantaged;
    RecordEnd(ThaiChessEnd::AdvPlayerDraw, ThaiChessPlaySide::None);
    return ChessMatchRefusal::None;
}

// There is no turn check, so where the sender decides the side, a player may also offer during the
// opponent's turn.
ChessMatchRefusal ChessMatchSession::OfferDraw(ThaiChessPlaySide from) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    const ThaiChessPlaySide side = _policy.Requester(from, GetTurnPlaySide());
    if (!_policy.MayPropose(side)) return ChessMatchRefusal::NotAPlayer;
    if (!_isPlayStarted) return ChessMatchRefusal::TurnNotStarted;
    if (!_policy.DrawOfferNeedsAnswer()) {
        RecordEnd(ThaiChessEnd::DrawAgree, ThaiChessPlaySide::None);
        return ChessMatchRefusal::None;
    }
    // One offer can be open at a time, whichever side made it.
    if (_drawOfferSide != ThaiChessPlaySide::None) return ChessMatchRefusal::DrawOfferPending;
    const int64_t now = _clock.NowMs();
    if (now < _nextDrawOfferMs[SideIndex(side)]) return ChessMatchRefusal::DrawOfferCooldown;
    _drawOfferSide = side;
    _drawOfferExpiryMs = now + ChessMatchPolicy::DRAW_OFFER_MS;
    // The cooldown runs from the offer, not from its closing. An offer made at 100000 expires at
    // 115000 and blocks that side until 160000, even if it is refused at 103000.
    _nextDrawOfferMs[SideIndex(side)] = now + ChessMatchPolicy::DRAW_OFFER_COOLDOWN_MS;
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::DrawOffered;
    event._side = side;
    event._timeMs = _drawOfferExpiryMs;
    Raise(event);
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::AnswerDraw(ThaiChessPlaySide from, bool isAccepted) {
    // Settling first closes an offer that has run out, so a late answer gets NoDrawOffer.
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    if (_drawOfferSide == ThaiChessPlaySide::None) return ChessMatchRefusal::NoDrawOffer;
    const ThaiChessPlaySide side = _policy.Requester(from, GetTurnPlaySide());
    // Only the player offered the draw answers it.
    if (side != ThaiChessUtil::GetFoePlaySide(_drawOfferSide)) return ChessMatchRefusal::NotAPlayer;
    if (isAccepted) {
        // RecordEnd also closes the offer, so it need not be closed here.
        RecordEnd(ThaiChessEnd::DrawAgree, ThaiChessPlaySide::None);
        return ChessMatchRefusal::None;
    }
    AnnounceDrawOfferClosed(_clock.NowMs());
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::CancelDrawOffer(ThaiChessPlaySide from) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    if (_drawOfferSide == ThaiChessPlaySide::None) return ChessMatchRefusal::NoDrawOffer;
    if (_policy.Requester(from, GetTurnPlaySide()) != _drawOfferSide) return ChessMatchRefusal::NotAPlayer;
    AnnounceDrawOfferClosed(_clock.NowMs());
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::Concede(ThaiChessPlaySide from) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    // On one device with Player2 to move, both steps give Player2, so Player1 wins. Like a draw
    // offer, conceding does not require it to be the sender's turn.
    const ThaiChessPlaySide loser = _policy.ConcedingSide(_policy.Requester(from, GetTurnPlaySide()));
    if (loser == ThaiChessPlaySide::None) return ChessMatchRefusal::NotAPlayer;
    if (!_isPlayStarted) return ChessMatchRefusal::TurnNotStarted;
    RecordEnd(ThaiChessEnd::Concede, ThaiChessUtil::GetFoePlaySide(loser));
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::DeclareEnd(ThaiChessEnd end, ThaiChessPlaySide winPlaySide) {
    if (end == ThaiChessEnd::None) return ChessMatchRefusal::NotAllowedHere;
    if (IsOver()) return ChessMatchRefusal::GameOver;
    // A loss on time comes before the declared end. The game was still running at the test above,
    // so if it is over now, this call settled it and the declared end is dropped.
    Settle();
    if (IsOver()) return ChessMatchRefusal::TimeUp;
    RecordEnd(end, winPlaySide);
    return ChessMatchRefusal::None;
}

// Take-back.

size_t ChessMatchSession::MoveActionsOf(ThaiChessPlaySide side) const {
    // None counts the moves of both sides. The history also holds started counts, which are
    // skipped.
    size_t count = 0;
    for (const auto& action : _ctrl._data._board._histActionDatas) {
        const auto* moveData = dynamic_cast<const ChessMoveData*>(action->_data.get());
        if (action->_type == ChessActionType::Move && moveData && moveData->_chessData &&
            (side == ThaiChessPlaySide::None || moveData->_chessData->_playSide == side)) {
            ++count;
        }
    }
    return count;
}

// Does not ask whether the game is over, because a take-back may reopen an ended one.
bool ChessMatchSession::CanTakeBack(ThaiChessPlaySide from) const {
    if (!_policy.AllowsTakeBack()) return false;
    const ThaiChessPlaySide side = _policy.Requester(from, GetTurnPlaySide());
    if (!_policy.MayPropose(side)) return false;
    // Against the computer a take-back returns to the person's own turn, so
    // it needs a move of theirs.
    const bool isAgainstComputer = _policy.GetKind() == ChessMatchPolicy::Kind::AgainstComputer;
    return MoveActionsOf(isAgainstComputer ? _policy.GetHumanSide() : ThaiChessPlaySide::None) > 0;
}

bool ChessMatchSession::TakeBackOneTurn() {
    auto& hist = _ctrl._data._board._histActionDatas;
    std::shared_ptr<ChessActionData> action;
    // Reads the live history through a reference, so after each rollback it tests the entry that
    // is newest then. From move A, count, move B, count, the steps below remove the last count,
    // move B and the count before it, and leave move A.
    auto isCounting = [&hist]() { return !hist.empty() && hist.back()->_type == ChessActionType::Counting; };
    // Counts started in the current turn, the move, then the counts that
    // opened the move's turn (a count is started before the move).
    while (isCounting()) {
        if (!_ctrl.RollbackAction(action)) return false;
    }
    if (hist.empty() || !_ctrl.RollbackAction(action)) return false;
    while (isCounting()) {
        if (!_ctrl.RollbackAction(action)) return false;
    }
    return true;
}

ChessMatchRefusal ChessMatchSession::TakeBack(ThaiChessPlaySide from) {
    if (!_policy.AllowsTakeBack()) return ChessMatchRefusal::NotAllowedHere;
    if (!_policy.MayPropose(_policy.Requester(from, GetTurnPlaySide()))) return ChessMatchRefusal::NotAPlayer;
    // An ended game skips Settle, whose GameOver would otherwise block the take-back that reopens
    // it.
    if (!IsOver() && Settle() == ChessMatchRefusal::TimeUp) return ChessMatchRefusal::TimeUp;
    if (!CanTakeBack(from)) return ChessMatchRefusal::NothingToTakeBack;

    // The time used in the running turn stays used.
    if (_isTimed && _isTurnStarted) {
        ChessPlayerData* playerData = _ctrl._board.GetChessPlayerData(GetTurnPlaySide());
        if (playerData) playerData->_thinkTime = GetRemainingMs(GetTurnPlaySide());
    }
    const bool isAgainstComputer = _policy.GetKind() == ChessMatchPolicy::Kind::AgainstComputer;
    const ThaiChessPlaySide humanSide = _policy.GetHumanSide();
    const size_t movesBefore = MoveActionsOf(ThaiChessPlaySide::None);
    bool isTakenBack = true;
    // On one device this runs once. Against the computer it goes on until the person is to move,
    // for two moves at most. If the computer has replied, its reply and the person's move both go;
    // if it has not, the person's move alone goes.
    do {
        isTakenBack = TakeBackOneTurn();
    } while (isTakenBack && isAgainstComputer && movesBefore - MoveActionsOf(ThaiChessPlaySide::None) < 2 &&
             GetTurnPlaySide() != humanSide && MoveActionsOf(ThaiChessPlaySide::None) > 0);

    _ctrl.ClearEnd();
    // Cleared even after a failed rollback, because RecordEnd would otherwise return early and the
    // Error end below would not be recorded.
    _isEndRecorded = false;
    _isTurnStarted = false;
    // Where take-back is allowed, a draw offer ends the game at once, so there is no open offer to
    // announce as closed.
    CloseDrawOffer();
    if (!isTakenBack) {
        RecordEnd(ThaiChessEnd::Error, ThaiChessPlaySide::None);
        return ChessMatchRefusal::EngineFailure;
    }
    ChessMatchEvent event;
    event._type = ChessMatchEvent::Type::TakenBack;
    event._side = GetTurnPlaySide();
    event._count = static_cast<int32_t>(movesBefore - MoveActionsOf(ThaiChessPlaySide::None));
    event._timeMs = _clock.NowMs();
    Raise(event);
    return ChessMatchRefusal::None;
}

ChessMatchRefusal ChessMatchSession::Redo(ThaiChessPlaySide from) {
    if (!_policy.AllowsTakeBack()) return ChessMatchRefusal::NotAllowedHere;
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    if (const ChessMatchRefusal refusal = CheckTurnRequest(from, side); refusal != ChessMatchRefusal::None)
        return refusal;
    auto& redo = _ctrl._data._board._redoActionDatas;
    if (redo.empty() || !redo.back()) return ChessMatchRefusal::NothingToRedo;
    // Shares ownership of the action, so `counting` and `move` below stay valid after it leaves
    // the list.
    const std::shared_ptr<ChessActionData> action = redo.back();
    if (action->_type == ChessActionType::Counting) {
        const auto* counting = dynamic_cast<const ChessCountingData*>(action->_data.get());
        int32_t limit = 0;
        int32_t startNumber = 0;
        // The position may no longer allow this count, or may allow another kind; then it is not
        // redone and the entry stays in the list.
        if (!counting || GetAllowedCount(limit, startNumber) != counting->_type)
            return ChessMatchRefusal::NothingToRedo;
        // Removed before StartCount raises its event, so listeners already see the shorter list. A
        // refusal puts it back.
        redo.pop_back();
        const ChessMatchRefusal refusal = StartCount(side);
        if (refusal != ChessMatchRefusal::None) redo.push_back(action);
        return refusal;
    }
    const auto* move = dynamic_cast<const ChessMoveData*>(action->_data.get());
    if (action->_type != ChessActionType::Move || !move || !move->_chessData)
        return ChessMatchRefusal::NothingToRedo;
    // Move forgets the redo list as any new move does; what is older than
    // this entry is kept for the next redo.
    std::vector<std::shared_ptr<ChessActionData>> older(redo.begin(), redo.end() - 1);
    const ChessMatchRefusal refusal = Move(side, move->_chessData->_id, move->_toX, move->_toY);
    // The recorded move no longer fits the position. Move refuses it before touching the redo
    // list, so the entry is still there.
    if (refusal == ChessMatchRefusal::IllegalMove) return ChessMatchRefusal::NothingToRedo;
    // Of three entries the first two come back. This happens after Move has returned, so
    // MovePlayed listeners run before the list is restored.
    if (refusal == ChessMatchRefusal::None) redo = std::move(older);
    return refusal;
}

// The computer and queries.

bool ChessMatchSession::IsComputerTurn() const {
    // Also true before the turn has started, so PlayComputerTurn tests that separately.
    return !IsOver() && _policy.IsComputerSide(GetTurnPlaySide());
}

ChessMatchRefusal ChessMatchSession::PlayComputerTurn(const ThaiChessAI& ai) {
    if (const ChessMatchRefusal refusal = Settle(); refusal != ChessMatchRefusal::None) return refusal;
    if (!IsComputerTurn()) return ChessMatchRefusal::NotYourTurn;
    if (!_isTurnStarted) return ChessMatchRefusal::TurnNotStarted;
    // The AI must work on this session's controller, or its move would belong to another board.
    if (ai._chessCtrl != &_ctrl) return ChessMatchRefusal::EngineFailure;
    const ThaiChessPlaySide side = GetTurnPlaySide();
    // The computer starts every count it may start before it moves.
    StartCount(side);
    const ChessMoveData* moveData = ai.GetAIMoveData();
    if (!moveData) return ChessMatchRefusal::EngineFailure;
    // Move settles the clock again, so the time spent choosing is charged to the computer and can
    // end the game with TimeUp.
    return Move(side, moveData->_chessData->_id, moveData->_toX, moveData->_toY);
}

int64_t ChessMatchSession::GetNextDrawOfferMs(ThaiChessPlaySide side) const {
    // 0 until the side makes its first offer in this game. Afterwards the time may already have
    // passed.
    return _nextDrawOfferMs[SideIndex(side)];
}

CountingType ChessMatchSession::GetAllowedCount(int32_t& limit, int32_t& startNumber) const {
    // Cleared first, so a caller reads zeros when there is no running turn.
    limit = 0;
    startNumber = 0;
    if (!_isTurnStarted || IsOver()) return CountingType::None;
    return _ctrl.CanStartDrawCount(GetTurnPlaySide(), limit, startNumber);
}
