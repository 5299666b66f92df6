// thaichess-cli online: one member of a room on a host, driven by commands
// on standard input or, with --bot computer, by the computer player.
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "framework/json/TeskJson.h"
#include "net/client/TeskNetClient.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessNotation.h"
#include "rules/ThaiChessUtil.h"
#include "server/host/protocol/ClientMessages.h"
#include "server/host/protocol/HostReply.h"
#include "tools/cli/Commands.h"

namespace {

using Clock = std::chrono::steady_clock;
using TeskVorn::Networking::NetWorkerPtr;

constexpr int kUsageError = 2;
// Nothing from the host or the terminal for this long ends the command.
constexpr auto kIdleLimit = std::chrono::minutes(30);
// The computer's pause before it moves: it keeps a fast game well inside
// the host's 50 messages a second.
constexpr auto kBotPause = std::chrono::milliseconds(100);

// RunOnline refuses the command when one of the optional members is absent, which is why
// OnlineMember may dereference the address and the token without a test. Numbers stay text until
// RunOnline parses them.
struct OnlineOptions {
    std::optional<std::string> hostAddr;
    std::optional<std::string> hostPort;
    std::string connectStr = "thaichess-1";
    std::optional<std::string> room;
    std::optional<std::string> playerId;
    std::optional<std::string> token;
    std::string bot;
    std::string seed = "0";
};

// What the command's loop handles, in arrival order: the connection's
// events (from the client's run thread) and the typed commands.
struct OnlineEvent {
    enum class Kind { Connected, Message, Disconnected, Command, InputEnd } kind;
    // Filled for Message only, and empty even there when the bytes could not be read as a reply.
    std::optional<HostReply> reply;
    // The typed line of a Command; empty for the other kinds.
    std::string text;
    // Which connection raised it; a replaced connection's events are dropped.
    int generation = 0;
};

// Joins two producers, the client's run thread and the input reader, to the one consumer in
// OnlineMember::Run(). It is held by shared pointer, because the detached reader may still push
// after the member is gone.
class OnlineQueue {
public:
    void Push(OnlineEvent event) {
        {
            std::lock_guard lock(_lock);
            _events.push_back(std::move(event));
        }
        _changed.notify_one();
    }
    std::optional<OnlineEvent> Pop(Clock::time_point deadline) {
        std::unique_lock lock(_lock);
        // Queued events win over the deadline, since the predicate is tested first. A computer
        // move that is due therefore waits until the queue is empty.
        if (!_changed.wait_until(lock, deadline, [this] { return !_events.empty(); })) return std::nullopt;
        OnlineEvent event = std::move(_events.front());
        _events.pop_front();
        return event;
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<OnlineEvent> _events;
};

// Accepts only text that is a T from end to end. For uint32_t, "7" passes, while "", "7 ", "-1"
// and "4294967296" give none.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The member: its connection, its copy of the game, what it answers by itself.
class OnlineMember {
public:
    // A seed of 0 is replaced by one from random_device; any other value makes the sequence of
    // random numbers repeatable.
    OnlineMember(const OnlineOptions& options, int port, int64_t roomId, uint32_t playerId, uint64_t seed,
                 CliContext& context)
        : _options(options),
          _port(port),
          _roomId(roomId),
          _playerId(playerId),
          _context(context),
          _random(seed ? seed : std::random_device{}()),
          _ai([this](int32_t low, int32_t high) {
              // The range is half open: (0, 3) gives 0, 1 or 2. An empty or reversed range gives
              // `low`, because the distribution requires a lower bound that does not exceed the
              // upper one.
              if (high <= low) return low;
              return std::uniform_int_distribution<int32_t>(low, high - 1)(_random);
          }) {
        _ctrl.Init();
        // Done in the body because `_ctrl` is declared after `_ai` and is not yet constructed when
        // `_ai` is.
        _ai.Init(_ctrl);
    }

    // Handles connection events, typed commands and the computer's moves one at a time on the
    // calling thread, so the game copy and the flags need no lock. It returns the exit status once
    // `_done` is set or the idle limit has passed.
    int Run() {
        Connect();
        // The reader holds only the queue and the stream, so that it may
        // outlive this member while it waits for a line.
        std::thread input([queue = _queue, &in = _context.in] {
            std::string line;
            while (std::getline(in, line)) queue->Push({OnlineEvent::Kind::Command, std::nullopt, line});
            queue->Push({OnlineEvent::Kind::InputEnd, std::nullopt, ""});
        });
        // Detached because a thread blocked in getline cannot be stopped: joining it would hold up
        // the exit until another line or the end of input. The stream must therefore outlive this
        // call.
        input.detach();
        Clock::time_point idleUntil = Clock::now() + kIdleLimit;
        while (!_done) {
            // The wait ends at the nearer of the two times. With a computer move due in 100 ms,
            // Pop comes back empty after about that long instead of after 30 minutes.
            const Clock::time_point deadline = _botMoveAt ? std::min(*_botMoveAt, idleUntil) : idleUntil;
            auto event = _queue->Pop(deadline);
            if (event) {
                idleUntil = Clock::now() + kIdleLimit;
                Handle(*event);
                continue;
            }
            // An empty Pop may only mean that the computer's pause is over. The time is cleared
            // before the move, so each scheduling leads to one PlayBot() call. The idle limit is
            // not extended here; only events do that.
            if (_botMoveAt && Clock::now() >= *_botMoveAt) {
                _botMoveAt.reset();
                PlayBot();
                continue;
            }
            Print("timeout");
            _exitCode = 1;
            break;
        }
        _client->Destroy();
        return _exitCode;
    }

private:
    void Print(const std::string& line) { _context.out << line << "\n" << std::flush; }
    void Send(const ByteArray& bytes) {
        if (_client) _client->SendData(bytes);
    }

    // Serves both the first connection and `reconnect`. The old client is destroyed and the
    // generation raised before the new client exists, so events the old one has queued can be
    // recognised. The callbacks run on the client's thread and capture the queue and the number by
    // value, not the member, whose state belongs to Run().
    void Connect() {
        if (_client) _client->Destroy();
        auto queue = _queue;
        const int generation = ++_generation;
        _client = std::make_shared<TeskNetClient>();
        _client->onConnected.Add([queue, generation](const NetWorkerPtr&) {
            queue->Push({OnlineEvent::Kind::Connected, {}, "", generation});
        });
        _client->onMsgReceived.Add([queue, generation](const TeskNetPacket& packet) {
            // Decoded on the client's thread, so that the queue carries a reply, or none for
            // unreadable bytes, rather than the packet.
            queue->Push({OnlineEvent::Kind::Message,
                         ReadHostReply(packet._frame->_streamData.GetValidBytes()), "", generation});
        });
        _client->onDisconnected.Add([queue, generation](const NetWorkerPtr&) {
            queue->Push({OnlineEvent::Kind::Disconnected, {}, "", generation});
        });
        // TCP, no IPv6 address and no fixed local port.
        _client->Connect(false, *_options.hostAddr, "", _port, _options.connectStr, false, 0);
    }

    void Handle(const OnlineEvent& event) {
        const bool isConnectionEvent = event.kind == OnlineEvent::Kind::Connected ||
                                       event.kind == OnlineEvent::Kind::Message ||
                                       event.kind == OnlineEvent::Kind::Disconnected;
        // After one `reconnect` the generation is 2, so a late Disconnected from connection 1 is
        // dropped here instead of ending the command. Typed commands and the end of input carry 0
        // and are not compared.
        if (isConnectionEvent && event.generation != _generation) return;
        switch (event.kind) {
            case OnlineEvent::Kind::Connected:
                Print("connected");
                // Sent on every new connection, so a reconnecting member enters the room by the
                // same message and token as the first time.
                Send(ClientMessages::ConnectRoom(_roomId, _playerId, *_options.token));
                break;
            case OnlineEvent::Kind::Disconnected:
                Print("disconnected");
                _done = true;
                // Losing the connection is a failure only while a game may still be going on.
                // After a result, a cancellation, a kick or `leave`, the status is left as it was.
                if (!_ended) _exitCode = 1;
                break;
            case OnlineEvent::Kind::Message:
                if (!event.reply) {
                    Print("malformed message");
                    break;
                }
                Print(DescribeHostReply(*event.reply));
                OnMessage(*event.reply);
                break;
            case OnlineEvent::Kind::Command:
                OnCommand(event.text);
                break;
            case OnlineEvent::Kind::InputEnd:
                // The end of input does not stop the command: the member goes on following the
                // game, and the flag takes effect when a result or a cancellation arrives. The
                // computer needs no input and stops at those points anyway.
                if (!IsBot()) _inputEnded = true;
                break;
        }
    }

    bool IsBot() const { return _options.bot == "computer"; }

    void OnMessage(const HostReply& reply) {
        switch (reply.id) {
            case TCHMsgId::MSG_RES:
                // A result of 2 or more for the request to join the room ends the command with
                // status 1. Other results have already been printed and change nothing.
                if (reply.request == static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM) && reply.result >= 2) {
                    _done = true;
                    _exitCode = 1;
                }
                break;
            case TCHMsgId::MATCH_READY:
            case TCHMsgId::SV_REMATCH:
                // Another game is coming, so a disconnect counts as a failure again.
                _ended = false;
                Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
                break;
            case TCHMsgId::LOAD_MATCH:
                OnLoad(reply);
                break;
            case TCHMsgId::START_PLAY:
                Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
                break;
            case TCHMsgId::START_TURN:
                _ctrl.StartTurn();
                // The move is only scheduled here; Run() calls PlayBot() when the pause is over,
                // and messages that arrive meanwhile are handled first.
                if (IsBot() && _ctrl._data._turnPlaySide == _side && _ctrl._data._end == ThaiChessEnd::None) {
                    _botMoveAt = Clock::now() + kBotPause;
                }
                break;
            case TCHMsgId::SV_MOVE_CHESS: {
                _ctrl.StartTurn();
                // The relayed move is looked up in this member's own copy of the game instead of
                // being applied as sent. If the copy does not know it, the error is printed and
                // the move is neither played nor acknowledged.
                const ChessMoveData* found = _ctrl.GetMoveData(reply.chaId, reply.x, reply.y);
                if (!found) {
                    Print("error: the relayed move is not legal here");
                    break;
                }
                // Copied so that the move does not depend on a pointer from the controller while
                // the controller changes.
                ChessMoveData move = *found;
                // Stored before the turn ends, while `_turnPlaySide` still names the side that is
                // moving.
                _ctrl._board.GetChessPlayerData(_ctrl._data._turnPlaySide)->_thinkTime = reply.remainingMs;
                _ctrl.MoveChess(move);
                _ctrl.EndTurn();
                // A member who plays neither side follows the moves but acknowledges none.
                if (_side != ThaiChessPlaySide::None)
                    Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
                break;
            }
            case TCHMsgId::SV_PIECE_COUNT:
            case TCHMsgId::SV_BOARD_COUNT:
                _ctrl.StartRecordedDrawCount(_ctrl._data._turnPlaySide);
                break;
            case TCHMsgId::DRAW_REQ:
                // Remembers which answer `accept` or `decline` has to send. A newer question
                // replaces an older one.
                _pendingQuestion = TCHMsgId::DRAW_RESP;
                // The computer turns down every draw offer; 2 is also what `decline` sends.
                if (IsBot()) Send(ClientMessages::Answer(TCHMsgId::DRAW_RESP, 2));
                break;
            case TCHMsgId::REMATCH_REQ:
                _pendingQuestion = TCHMsgId::REMATCH_RESP;
                break;
            case TCHMsgId::SV_END_GAME: {
                // The host's result is copied in before the FEN is written, because an end such as
                // a concession does not follow from a move played on this copy.
                _ctrl._data._end = reply.end._end;
                _ctrl._data._winPlaySide = reply.end._winPlaySide;
                _ended = true;
                std::string fen, error;
                ThaiChessFen::Write(_ctrl._data, fen, error);
                Print("final end=" + std::string(ThaiChessEndName(reply.end._end)) +
                      " winSide=" + std::to_string(static_cast<int>(reply.end._winPlaySide)) + " fen=" + fen);
                // With the computer playing or the input closed, nobody can ask for a rematch, so
                // the command ends. Otherwise it stays for further commands.
                if (IsBot() || _inputEnded) _done = true;
                break;
            }
            case TCHMsgId::MATCH_CANCEL:
                _ended = true;
                if (IsBot() || _inputEnded) _done = true;
                break;
            case TCHMsgId::ROOM_CHA_KICK:
                // Only this member's own removal matters here: it makes the disconnect that may
                // follow an ordinary end.
                if (reply.chaId == _playerId) _ended = true;
                break;
            default:
                break;
        }
    }

    // Replaces the local game with the one the host sends, works out which side this member plays,
    // acknowledges the load and then picks up at the stage the host reports.
    void OnLoad(const HostReply& reply) {
        std::optional<JsonNode> node = TeskJson::TryParse(reply.text);
        std::string reason;
        // The order of the tests matters: "game" is looked up only in an object that has it.
        // `reason` stays empty unless LoadGame itself refuses the record.
        if (!node || !node->is_object() || !node->contains("game") ||
            !_ctrl.LoadGame((*node)["game"], reason)) {
            Print("error: the match could not be loaded " + reason);
            return;
        }
        // Cleared first, so that a member listed neither as p1 nor as p2 ends up without a side,
        // whatever an earlier match had set.
        _side = ThaiChessPlaySide::None;
        const JsonNode& config = (*node)["matchConfig"];
        for (const auto& [key, side] :
             {std::pair{"p1", ThaiChessPlaySide::Player1}, {"p2", ThaiChessPlaySide::Player2}}) {
            if (config.contains(key) && (*config.find(key)).value("id", int64_t(0)) == int64_t(_playerId))
                _side = side;
        }
        Send(ClientMessages::Bare(TCHMsgId::SYNC_TIME));
        Send(ClientMessages::LoadAck());
        // Nothing is left to answer when the loaded game is over or the reply's flag is not set.
        if (_ctrl._data._end != ThaiChessEnd::None || !reply.flag) return;
        const auto ready = static_cast<ThaiChessReady>(reply.value);
        // A stage that waits for the players is confirmed by sending the same value back, which
        // only a member with a side does. With None the turn is already open, so it is started
        // here just as START_TURN would, including the computer's pause.
        if ((ready == ThaiChessReady::StartPlay || ready == ThaiChessReady::MoveChess) &&
            _side != ThaiChessPlaySide::None) {
            Send(ClientMessages::PlayerReady(ready));
        } else if (ready == ThaiChessReady::None) {
            _ctrl.StartTurn();
            if (IsBot() && _ctrl._data._turnPlaySide == _side) _botMoveAt = Clock::now() + kBotPause;
        }
    }

    void PlayBot() {
        // Tested again because messages handled during the pause may have ended the game or passed
        // the turn.
        if (_ctrl._data._end != ThaiChessEnd::None || _ctrl._data._turnPlaySide != _side) return;
        int32_t limit = 0, start = 0;
        const CountingType count = _ctrl.CanStartDrawCount(_side, limit, start);
        // The computer claims a count whenever one may start, and sends the claim ahead of its
        // move.
        if (count != CountingType::None) {
            Send(ClientMessages::Count(
                count == CountingType::Piece ? TCHMsgId::CL_PIECE_COUNT : TCHMsgId::CL_BOARD_COUNT, limit,
                start));
        }
        // The move is only sent. The local game changes when a move comes back as SV_MOVE_CHESS,
        // so the host decides what is played.
        const ChessMoveData* move = _ai.GetAIMoveData();
        if (move)
            Send(ClientMessages::Move(move->_chessData->_id, move->_toX, move->_toY, move->_fromX,
                                      move->_fromY));
    }

    // Splits a typed line into its first word and the rest: "move b1d2" gives "move" and "b1d2". A
    // blank line is ignored, and a command that cannot be carried out prints an error and leaves
    // the connection open.
    void OnCommand(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::string rest;
        std::getline(words, rest);
        // getline leaves the separating blank in `rest`. Only one is removed, so "chat" followed
        // by two blanks and "hi" sends " hi", with the second blank kept.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (command.empty()) return;
        if (command == "move") {
            auto parsed = ThaiChessNotation::ParseMove(rest);
            _ctrl.StartTurn();
            // The text is matched against the legal moves of the local copy, so a mistyped move is
            // refused here and never reaches the host.
            const ChessMoveData* move =
                parsed ? ThaiChessNotation::FindMove(_ctrl._movableDatas, *parsed) : nullptr;
            if (!move) return Print("error: no such legal move \"" + rest + "\"");
            Send(ClientMessages::Move(move->_chessData->_id, move->_toX, move->_toY, move->_fromX,
                                      move->_fromY));
        } else if (command == "count") {
            int32_t limit = 0, start = 0;
            const CountingType count = _ctrl.CanStartDrawCount(_side, limit, start);
            if (count == CountingType::None) return Print("error: no count may start now");
            Send(ClientMessages::Count(
                count == CountingType::Piece ? TCHMsgId::CL_PIECE_COUNT : TCHMsgId::CL_BOARD_COUNT, limit,
                start));
        } else if (command == "advdraw") {
            Send(ClientMessages::Bare(TCHMsgId::ADV_PYER_DRAW_REQ));
        } else if (command == "draw") {
            Send(ClientMessages::Bare(TCHMsgId::DRAW_REQ));
        } else if (command == "accept" || command == "decline") {
            if (_pendingQuestion == TCHMsgId::NONE) return Print("error: nothing to answer");
            Send(ClientMessages::Answer(_pendingQuestion, command == "accept" ? 1 : 2));
            // Cleared so that one question gets one answer; a second `accept` is refused until
            // another request arrives.
            _pendingQuestion = TCHMsgId::NONE;
        } else if (command == "concede") {
            Send(ClientMessages::Bare(TCHMsgId::CONCEDE));
        } else if (command == "cancel") {
            Send(ClientMessages::Bare(TCHMsgId::MATCH_CANCEL));
        } else if (command == "rematch") {
            Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
        } else if (command == "chat") {
            Send(ClientMessages::Chat(rest));
        } else if (command == "kick") {
            auto id = ParseNumber<uint32_t>(rest);
            if (!id) return Print("error: kick needs a member id");
            Send(ClientMessages::Kick(*id));
        } else if (command == "leave") {
            Send(ClientMessages::Bare(TCHMsgId::CL_CHA_LEAVE));
            // Leaving is deliberate, so the disconnect that follows does not count as a failure.
            _ended = true;
        } else if (command == "reconnect") {
            // The host starts the wait at once; this member then returns on a
            // new connection with the same game token.
            Send(ClientMessages::Bare(TCHMsgId::CL_RECONNECT));
            Connect();
        } else {
            Print("error: unknown command \"" + command + "\"");
        }
    }

    // Held by reference: the options must outlive the member. RunOnline's caller keeps them for
    // the whole run.
    const OnlineOptions& _options;
    const int _port;
    const int64_t _roomId;
    const uint32_t _playerId;
    CliContext& _context;
    std::mt19937_64 _random;
    ThaiChessAI _ai;
    ThaiChessCtrl _ctrl;
    const std::shared_ptr<OnlineQueue> _queue = std::make_shared<OnlineQueue>();
    int _generation = 0;
    // Set while a move by the computer is pending.
    std::optional<Clock::time_point> _botMoveAt;
    std::shared_ptr<TeskNetClient> _client;
    // None until a loaded match lists this member as p1 or p2.
    ThaiChessPlaySide _side = ThaiChessPlaySide::None;
    TCHMsgId _pendingQuestion = TCHMsgId::NONE;
    // Ends the loop in Run(), whereas `_ended` only records that the game is over or this member
    // is out.
    bool _done = false;
    bool _ended = false;
    bool _inputEnded = false;
    int _exitCode = 0;
};

void Usage(CliContext& context, const std::string& reason) {
    context.err
        << "error: " << reason << "\n"
        << "usage: thaichess-cli online --host-addr A --host-port P --connect-str S --room R --player-id I "
           "--token T [--bot computer] [--seed N]\n";
    context.exitCode = kUsageError;
}

// Checks every option before a connection is made, first for presence and then for form, so a
// usage error gives status 2 with no message sent. After that it blocks until the member has
// finished and takes over its exit status.
void RunOnline(const OnlineOptions& options, CliContext& context) {
    if (!options.hostAddr) return Usage(context, "--host-addr is required");
    if (!options.hostPort) return Usage(context, "--host-port is required");
    if (!options.room) return Usage(context, "--room is required");
    if (!options.playerId) return Usage(context, "--player-id is required");
    if (!options.token) return Usage(context, "--token is required");
    auto port = ParseNumber<int>(*options.hostPort);
    if (!port || *port < 1 || *port > 65535)
        return Usage(context, "--host-port must be a number from 1 to 65535");
    auto room = ParseNumber<int64_t>(*options.room);
    if (!room) return Usage(context, "--room must be a room id");
    auto playerId = ParseNumber<uint32_t>(*options.playerId);
    if (!playerId) return Usage(context, "--player-id must be a number");
    auto seed = ParseNumber<uint64_t>(options.seed);
    if (!seed) return Usage(context, "--seed must be a number");
    if (!options.bot.empty() && options.bot != "computer")
        return Usage(context, "--bot takes only \"computer\"");
    OnlineMember member(options, *port, *room, *playerId, *seed, context);
    context.exitCode = member.Run();
}

}  // namespace

CliCommand OnlineCommand(CliContext& context) {
    // `run` shares ownership, which keeps the argument targets below valid after this function
    // returns, and also the reference that OnlineMember holds.
    auto options = std::make_shared<OnlineOptions>();
    CliCommand command{
        "online",
        "Join a room on a host server, print every message received, and play by commands (move "
        "b1d2, count, advdraw, draw, accept, decline, concede, cancel, rematch, chat TEXT, kick ID, "
        "leave, reconnect) or by itself with --bot computer."};
    command.Add("--host-addr", &options->hostAddr, "the host's IPv4 address");
    command.Add("--host-port", &options->hostPort, "the host's port");
    command.Add("--connect-str", &options->connectStr, "the transport's connect string").ShowDefault();
    command.Add("--room", &options->room, "the room id");
    command.Add("--player-id", &options->playerId, "this member's id");
    command.Add("--token", &options->token, "this member's game token");
    command.Add("--bot", &options->bot, "\"computer\": play by itself");
    command.Add("--seed", &options->seed, "seed of the computer's choices (0 = random)");
    command.run = [options, &context](const std::vector<std::string>&) { RunOnline(*options, context); };
    return command;
}
