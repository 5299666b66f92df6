/*
 * Runs a terminal game as a loop that reads a line, acts on the match and prints what happened.
 * Run loads the position and then either lets PlayComputer move or passes a typed line to
 * HandleInput. Both change the game through _session, while _ctrl is a read-only view of the same
 * game used for printing and for looking up legal moves. After a move or a take-back StartTurn
 * must run, since it prepares the next turn and shows the board or the result. A false or Fail
 * result travels back to Run, which then returns 1.
 */
#include "tools/cli/PlaySession.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessUtil.h"
#include "tools/cli/BoardText.h"

namespace {

constexpr int32_t kMsPerMinute = 60 * 1000;

// Formats a time as minutes and seconds, cutting off the fraction: 65900 ms gives 65 s and prints
// 1:05. Zero and negative times print 0:00, and there is no hour part, so 600 minutes print as
// 600:00.
std::string ClockText(int32_t ms) {
    const int32_t seconds = ms > 0 ? ms / 1000 : 0;
    std::ostringstream text;
    text << seconds / 60 << ":" << (seconds % 60 < 10 ? "0" : "") << seconds % 60;
    return text.str();
}

// Splits "draw now" into the returned "draw" and a rest of "now". When nothing follows the word,
// getline fails before it clears rest, so the caller must pass in an empty string. A blank line
// returns an empty word.
std::string FirstWord(const std::string& line, std::string& rest) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::getline(words >> std::ws, rest);
    return word;
}

}  // namespace

// The initialisers depend on the order in which the members are declared: _options is filled
// before PolicyOf reads it, and _session exists before _ctrl refers to its controller. PolicyOf
// must get the member, because the parameter has already been moved from.
PlaySession::PlaySession(std::istream& in, std::ostream& out, Options options,
                         ThaiChessAI::RandomRange randomRange, const ChessMatchClock& clock)
    : _in(in),
      _out(out),
      _options(std::move(options)),
      _session(PolicyOf(_options), clock),
      _ctrl(_session.GetCtrl()),
      _ai(std::move(randomRange)) {
    _ai.Init(_session.GetCtrl());
}

// Static, so the constructor can call it while the object is still being built.
ChessMatchPolicy PlaySession::PolicyOf(const Options& options) {
    return options.isLocal ? ChessMatchPolicy::OneDevice()
                           : ChessMatchPolicy::AgainstComputer(options.humanSide);
}

int PlaySession::Run() {
    std::string error;
    const std::string fen = _options.fen.empty() ? std::string(ThaiChessFen::START_FEN) : _options.fen;
    const bool isTimed = _options.timeMinutes > 0;
    if (!_session.LoadFen(fen, error, isTimed)) {
        _out << "error: " << error << "\n";
        return 1;
    }
    // Ten minutes become 600000 ms. The play command allows at most 600 minutes, or 36000000 ms,
    // which fits an int32_t.
    if (isTimed) _session.GetCtrl().SetThinkTimeMs(_options.timeMinutes * kMsPerMinute);

    if (_options.isLocal) {
        _out << "Thai chess, two players: Player1 (upper case) against Player2 (lower case).\n";
    } else {
        _out << "Thai chess against the computer: you are " << ThaiChessPlaySideName(_options.humanSide)
             << (_options.humanSide == ThaiChessPlaySide::Player1 ? " (upper case)" : " (lower case)")
             << ".\n";
    }
    _out << "Type moves such as a3a4, or 'help' for the commands.\n";
    if (!StartTurn()) return 1;

    std::string line;
    while (true) {
        // The end is tested first, so a finished game goes to the prompt, where undo is still
        // possible, even if the computer would be next.
        if (!IsOver() && IsComputerTurn()) {
            if (!PlayComputer()) return 1;
            continue;
        }
        _out << Prompt() << std::flush;
        // The end of the input is a normal way to leave, not an error. The line break finishes the
        // open prompt line.
        if (!std::getline(_in, line)) {
            _out << "\n";
            return 0;
        }
        const InputResult result = HandleInput(line);
        if (result == InputResult::Quit) return 0;
        if (result == InputResult::Fail) return 1;
    }
}

// False means that the rules engine failed; a finished game still returns true. IsOver is asked
// after the session has started the turn, so an end that shows only then is printed as well.
bool PlaySession::StartTurn() {
    if (!_session.StartTurn()) {
        _out << "error: the legal moves cannot be computed\n";
        return false;
    }
    // Against the computer the board is shown once per exchange, before the person moves.
    if (IsOver() || !IsComputerTurn()) ShowPosition();
    if (IsOver()) ShowEnd();
    return true;
}

// Adds who plays the side only in a game against the computer. The value None, used when nobody
// has won, gets no addition.
std::string PlaySession::SideLabel(ThaiChessPlaySide side) const {
    std::string label(ThaiChessPlaySideName(side));
    if (!_options.isLocal && side != ThaiChessPlaySide::None) {
        label += side == _options.humanSide ? " (you)" : " (computer)";
    }
    return label;
}

std::string PlaySession::CountText() const {
    const ChessGameData& data = _ctrl._data;
    std::ostringstream text;
    text << CountingTypeName(data._countingType) << " counting by " << SideLabel(data._countingPlaySide)
         << ": count " << data._countingNum << " of " << data._countingCount;
    return text.str();
}

std::string PlaySession::Prompt() const {
    if (IsOver()) return "game over (undo, quit)> ";
    return std::string(ThaiChessPlaySideName(TurnSide())) + "> ";
}

void PlaySession::ShowPosition() {
    // Two people share the screen, so the board turns to the side to move; against the computer
    // the person's side stays at the bottom.
    const ThaiChessPlaySide bottom = _options.isLocal ? TurnSide() : _options.humanSide;
    _out << "\n" << BoardText::Draw(_ctrl._board, bottom);
    if (const ChessMoveData* last = _ctrl._board.GetLastMoveData()) {
        _out << "Last move: " << ThaiChessNotation::MoveDataText(*last) << "\n";
    }
    if (_options.timeMinutes > 0) {
        _out << "Clock: Player1 " << ClockText(_session.GetRemainingMs(ThaiChessPlaySide::Player1))
             << ", Player2 " << ClockText(_session.GetRemainingMs(ThaiChessPlaySide::Player2)) << "\n";
    }
    if (_ctrl._data.IsCounting()) _out << CountText() << ".\n";
    // A finished game has nobody to move, so the turn line and the offers below are left out.
    if (IsOver()) return;

    const ThaiChessPlaySide side = TurnSide();
    const ChessPlayerData* playerData = _ctrl._board.GetChessPlayerData(side);
    _out << SideLabel(side) << " to move" << (playerData && playerData->_isKingCheck ? ". Check!" : ".")
         << "\n";
    // The hints that follow are for a person who can type the commands.
    if (IsComputerTurn()) return;
    int32_t limit = 0;
    int32_t number = 0;
    // The call fills limit and number, which are only meaningful when the result is not None.
    const CountingType canCount = _ctrl.CanStartDrawCount(side, limit, number);
    if (canCount != CountingType::None) {
        _out << "You may start " << CountingTypeName(canCount) << " counting (count " << number << " of "
             << limit << "): type 'count'.\n";
    }
    if (_ctrl._data.IsCounting() && _ctrl._data._countingPlaySide != side) {
        _out << "You may declare a draw instead of playing on: type 'advdraw'.\n";
    }
}

// The reason and the result are read separately: _end picks the text, while _winPlaySide alone
// decides between a win and a draw. A reason without its own case is printed by its name.
void PlaySession::ShowEnd() {
    const ChessGameData& data = _ctrl._data;
    _out << "Game over: ";
    switch (data._end) {
        case ThaiChessEnd::Checkmate:
            _out << "checkmate";
            break;
        case ThaiChessEnd::Stalemate:
            _out << "stalemate (no move without check, or too little material)";
            break;
        case ThaiChessEnd::HonorDrawReach:
            _out << "the count passed its limit";
            break;
        case ThaiChessEnd::Timeup:
            _out << "time is up";
            break;
        case ThaiChessEnd::DrawAgree:
            _out << "draw agreed";
            break;
        case ThaiChessEnd::Concede:
            _out << "conceded";
            break;
        case ThaiChessEnd::AdvPlayerDraw:
            _out << "draw declared by the side not counting";
            break;
        case ThaiChessEnd::RepeatExceed:
            _out << "the same position occurred three times";
            break;
        default:
            _out << ThaiChessEndName(data._end);
            break;
    }
    if (data._winPlaySide == ThaiChessPlaySide::None) {
        _out << ". The game is drawn.\n";
    } else {
        _out << ". " << SideLabel(data._winPlaySide) << " wins.\n";
    }
}

bool PlaySession::ChargeClock() {
    if (_options.timeMinutes <= 0 || IsOver()) return false;
    // Read before Tick, so the message names the side whose time was running when the game ended.
    const ThaiChessPlaySide side = TurnSide();
    _session.Tick();
    if (!IsOver()) return false;
    _out << SideLabel(side) << " ran out of time.\n";
    ShowEnd();
    // The result has been printed here, so a caller that gets true must drop the action it was
    // about to take.
    return true;
}

// Returns false only when the computer cannot go on. Running out of time returns true, and Run
// then finds the game over and shows the prompt.
bool PlaySession::PlayComputer() {
    const ThaiChessPlaySide side = TurnSide();
    if (ChargeClock()) return true;
    int32_t limit = 0;
    int32_t number = 0;
    // The computer starts a count whenever one is allowed, and does so before choosing its move.
    // StartCount is tried only if a count is on offer, and a refusal just means that it plays on
    // without one.
    if (_session.GetAllowedCount(limit, number) != CountingType::None &&
        _session.StartCount(side) == ChessMatchRefusal::None) {
        ShowCountStarted(side);
    }
    const ChessMoveData* moveData = _ai.GetAIMoveData();
    if (!moveData) {
        _out << "error: the computer found no move\n";
        return false;
    }
    // The text is made before the move is played, because moveData points to data held elsewhere
    // and Move changes the game.
    const std::string text = ThaiChessNotation::MoveDataText(*moveData);
    if (_session.Move(side, moveData->_chessData->_id, moveData->_toX, moveData->_toY) !=
        ChessMatchRefusal::None) {
        _out << "error: the computer's move " << text << " was refused\n";
        return false;
    }
    _out << SideLabel(side) << " plays " << text << "\n";
    return StartTurn();
}

// The order of the tests matters. Leaving, help and the board work at any time and do not charge
// the clock; then a finished game is split off; only after that is the clock charged and the
// command carried out.
PlaySession::InputResult PlaySession::HandleInput(const std::string& line) {
    std::string rest;
    const std::string command = FirstWord(line, rest);
    if (command.empty()) return InputResult::Continue;
    // Extra words are refused before any command is looked up, so "quit now" does not quit.
    if (!rest.empty()) {
        _out << "One move or command a line, please ('help' lists them).\n";
        return InputResult::Continue;
    }
    if (command == "quit" || command == "exit") return InputResult::Quit;
    if (command == "help") {
        ShowHelp();
        return InputResult::Continue;
    }
    if (command == "board") {
        ShowPosition();
        if (IsOver()) ShowEnd();
        return InputResult::Continue;
    }
    if (IsOver()) return HandleGameOverInput(command);
    // If the time has run out, the typed command is dropped, even if it was a legal move.
    if (ChargeClock()) return InputResult::Continue;

    if (command == "undo") return Undo();
    if (command == "moves") {
        _out << ThaiChessNotation::MoveListText(_ctrl._movableDatas) << "\n";
    } else if (command == "count") {
        StartCount();
    } else if (command == "draw") {
        // An agreed draw is not followed by StartTurn, so the result has to be printed here.
        if (_session.OfferDraw(Requester()) == ChessMatchRefusal::None) ShowEnd();
    } else if (command == "advdraw") {
        DeclareAdvantagedDraw();
    } else if (command == "concede") {
        Concede();
    } else {
        // Any other word is taken as a move, so a mistyped command is answered as a move.
        return PlayHumanMove(command);
    }
    return InputResult::Continue;
}

// Sees only what HandleInput left over: quit, exit, help and board have been dealt with before
// this point.
PlaySession::InputResult PlaySession::HandleGameOverInput(const std::string& command) {
    if (command == "undo") return Undo();
    _out << "The game is over: type 'undo' to take back, or 'quit'.\n";
    return InputResult::Continue;
}

// Parses the text, looks the move up in the current legal moves and then plays it. Mistakes in
// typing return Continue so the person can try again. A listed move that the session still refuses
// returns Fail, which ends the program with status 1.
PlaySession::InputResult PlaySession::PlayHumanMove(const std::string& text) {
    const auto move = ThaiChessNotation::ParseMove(text);
    if (!move) {
        _out << "Cannot read '" << text << "': type a move such as a3a4, or 'help'.\n";
        return InputResult::Continue;
    }
    const ChessMoveData* moveData = ThaiChessNotation::FindMove(_ctrl._movableDatas, *move);
    if (!moveData) {
        const ChessData* piece = _ctrl._board.GetChessDataOnBoard(move->_from._x, move->_from._y);
        const std::string from = ThaiChessNotation::SquareText(move->_from._x, move->_from._y);
        _out << "Illegal move " << text << ": ";
        // No piece at all and a piece of the other side get the same answer.
        if (!piece || piece->_playSide != TurnSide()) {
            _out << "no piece of " << ThaiChessPlaySideName(TurnSide()) << " on " << from << ".\n";
        } else {
            ChessMoveDatas pieceMoves;
            for (const ChessMoveData& candidate : _ctrl._movableDatas) {
                // Compares pointers, not kinds of piece, so two equal pieces do not mix their
                // moves.
                if (candidate._chessData == piece) pieceMoves.push_back(candidate);
            }
            if (pieceMoves.empty()) {
                _out << "the piece on " << from << " has no legal move.\n";
            } else {
                _out << "the piece on " << from << " can play " << ThaiChessNotation::MoveListText(pieceMoves)
                     << ".\n";
            }
        }
        return InputResult::Continue;
    }
    // Kept from before the move, since the turn may have passed on by the time the line is
    // printed.
    const ThaiChessPlaySide side = TurnSide();
    if (_session.Move(Requester(), moveData->_chessData->_id, moveData->_toX, moveData->_toY) !=
        ChessMatchRefusal::None) {
        _out << "error: the move " << text << " was refused\n";
        return InputResult::Fail;
    }
    _out << SideLabel(side) << " plays " << text << "\n";
    return StartTurn() ? InputResult::Continue : InputResult::Fail;
}

void PlaySession::StartCount() {
    const ThaiChessPlaySide side = TurnSide();
    if (_session.StartCount(Requester()) != ChessMatchRefusal::None) {
        _out << "No count can be started now.\n";
        return;
    }
    // Uses the side read before the call, so the message names the side that asked for the count.
    ShowCountStarted(side);
}

void PlaySession::ShowCountStarted(ThaiChessPlaySide side) {
    const ChessGameData& data = _ctrl._data;
    _out << SideLabel(side) << " starts " << CountingTypeName(data._countingType) << " counting: count "
         << data._countingNum << " of " << data._countingCount << ".\n";
}

void PlaySession::DeclareAdvantagedDraw() {
    if (_session.DeclareAdvantagedDraw(Requester()) != ChessMatchRefusal::None) {
        _out << "Only the side not counting may declare this draw, while a count runs.\n";
        return;
    }
    ShowEnd();
}

void PlaySession::Concede() {
    if (_session.Concede(Requester()) != ChessMatchRefusal::None) return;
    // The side that gave up is worked out from the result, as the opponent of the winner.
    _out << SideLabel(ThaiChessUtil::GetFoePlaySide(_ctrl._data._winPlaySide)) << " concedes.\n";
    ShowEnd();
}

// TakeBack returns only a refusal code, so a listener that lives just for this call picks up the
// number of moves taken back from the TakenBack event.
PlaySession::InputResult PlaySession::Undo() {
    int32_t undone = 0;
    const ChessMatchSession::ListenerId listener =
        _session.AddListener([&undone](const ChessMatchEvent& event) {
            if (event._type == ChessMatchEvent::Type::TakenBack) undone = event._count;
        });
    const ChessMatchRefusal refusal = _session.TakeBack(Requester());
    // Must come before any return, because the listener holds a reference to the local variable
    // undone.
    _session.RemoveListener(listener);
    if (refusal == ChessMatchRefusal::NothingToTakeBack) {
        _out << "Nothing to take back.\n";
        return InputResult::Continue;
    }
    if (refusal != ChessMatchRefusal::None) {
        _out << "error: the last action cannot be taken back\n";
        return InputResult::Fail;
    }
    _out << "Took back " << undone << (undone == 1 ? " move.\n" : " moves.\n");
    // The game now stands at an earlier position, so its turn has to be started again before the
    // next command.
    return StartTurn() ? InputResult::Continue : InputResult::Fail;
}

void PlaySession::ShowHelp() {
    _out << "Moves: source square then target square, such as a3a4 (a promotion needs nothing more).\n"
            "Commands:\n"
            "  moves    list the legal moves\n"
            "  board    show the board again\n"
            "  count    start the count this side may start now (piece counting before board counting)\n"
            "  draw     offer a draw (accepted at once)\n"
            "  advdraw  declare a draw as the side not counting, while a count runs\n"
            "  concede  give up the game\n"
            "  undo     take back "
         << (_options.isLocal ? "the last move" : "your last move and the computer's reply")
         << "\n"
            "  help     this text\n"
            "  quit     leave\n";
}
