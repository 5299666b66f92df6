// Load generator for the host server: N rooms, each with two computer
// players on raw loopback sockets that speak the transport and the host's
// messages and play whole games (and rematches) against each other. The
// host runs in a child process forked before any thread exists, so that its
// CPU time and memory are its own. Reported: moves relayed per second, relay
// latency from a move sent to the opponent receiving it, the host's clock
// error at time-up (a few extra rooms whose mover never moves), host CPU and
// resident memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include "bench/support/LoadSupport.h"
#include "bench/support/RawTcpFrames.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessCtrl.h"
#include "server/host/net/HostServer.h"
#include "server/host/protocol/ClientMessages.h"
#include "server/host/protocol/HostReply.h"

using namespace TeskVorn::Networking;
using BenchSupport::Percentile;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kConnectStr = "thaichess-1";
// All bots share one io_context run by these threads; a strand per bot keeps its own handlers from
// overlapping.
constexpr int kLoadThreads = 4;
// Each bot pauses before its move, as a person would, which keeps every
// connection far below the host's 50 messages a second.
constexpr auto kThinkPause = std::chrono::milliseconds(150);
constexpr int kTimeUpRooms = 20;
constexpr int32_t kTimeUpThinkMs = 2000;
// Added to the thinking time when the time-up error is worked out: a loss on time is expected 2000
// + 300 = 2300 ms after the turn start.
constexpr int32_t kGraceMs = 300;

ByteArray ConnectPayload() {
    return BenchSupport::ConnectPayload(kConnectStr);
}

// Both processes build the token with this function: ServeRooms stores it with the room's member
// and the bot sends it when it joins. Room 3, seat 1 gives "bench-3-1".
std::string Token(int64_t room, int seat) {
    return "bench-" + std::to_string(room) + "-" + std::to_string(seat);
}

// --- The host process ---------------------------------------------------------

using HostProcess = BenchSupport::ChildServer<uint16_t>;

// Body of the child process. The rooms are created before the port is reported through Ready, so
// no bot can ask for a room that does not exist yet. It then blocks until the parent asks it to
// stop.
void ServeRooms(int rooms, HostProcess::Child& child) {
    MemoryReportSink reports;
    HostServerConfig config;
    config.port = 0;
    config.networkThreads = 2;
    config.handlerThreads = 2;
    HostServer host(config, reports);
    const uint16_t port = static_cast<uint16_t>(host.Start());
    for (int i = 1; i <= rooms + kTimeUpRooms; ++i) {
        RoomSetup room;
        room.roomId = i;
        room.name = "bench";
        // The time-up rooms are numbered after the playing ones: with 100 rooms, 1 to 100 get ten
        // minutes and 101 to 120 get two seconds. BM_HostRooms makes idle bots by the same test.
        room.thinkTimeMs = i > rooms ? kTimeUpThinkMs : 600000;
        room.isNoRate = true;
        for (int seat = 0; seat < 2; ++seat) {
            RoomMember member;
            // Unique over all rooms, and computed the same way by the bot: room 3 has the ids 6
            // and 7.
            member.id = static_cast<uint32_t>(i * 2 + seat);
            member.name = "bot" + std::to_string(member.id);
            member.gameToken = Token(i, seat);
            // Only seat 0 asks for a side, so the bots do not assume theirs but read it from the
            // loaded match.
            member.wantedSide = seat == 0 ? ThaiChessPlaySide::Player1 : ThaiChessPlaySide::None;
            room.seats.push_back(member);
        }
        host.CreateRoom(room);
    }
    child.Ready(port);
    child.WaitForStop();
    host.Stop();
}

// --- The bots -----------------------------------------------------------------

struct Samples {
    std::mutex lock;
    std::vector<double> relayMicros;
    std::vector<double> timeUpErrorMs;
    std::atomic<bool> measuring{false};
    std::atomic<uint64_t> moves{0};
    std::atomic<size_t> accepted{0};
};

// What both bots of a room share: when the last move left its mover.
struct RoomShared {
    // Atomic because the two bots run on different strands, perhaps at the same moment on two
    // threads. Holds steady-clock nanoseconds, comparable since both bots live in one process.
    std::atomic<int64_t> moveSentNs{0};
};

using Strand = asio::strand<asio::io_context::executor_type>;

// One seat of a room, driven by the host's messages. After the connection is accepted it joins its
// room, enters the match, loads and acknowledges the game, and then answers its own turns after a
// pause. It mirrors the game in its own controller, which changes only on messages from the host,
// so both bots follow the same order of events. Pending handlers hold a shared pointer to the bot
// and so keep it alive.
class Bot : public std::enable_shared_from_this<Bot> {
public:
    Bot(asio::io_context& io, Samples& samples, std::shared_ptr<RoomShared> shared, int64_t room, int seat,
        bool isIdle)
        : _strand(asio::make_strand(io)),
          _socket(_strand),
          _timer(_strand),
          _samples(samples),
          _shared(std::move(shared)),
          _room(room),
          _seat(seat),
          _isIdle(isIdle),
          _random(static_cast<uint64_t>(room * 2 + seat)),
          _ai([this](int32_t low, int32_t high) {
              // The rules ask for a half-open range but the distribution includes both ends, hence
              // high - 1: 0 and 5 give 0 to 4. An empty range returns low, since the distribution
              // must not be built with its upper bound below its lower one.
              return high <= low ? low : std::uniform_int_distribution<int32_t>(low, high - 1)(_random);
          }) {
        _ctrl.Init();
        _ai.Init(_ctrl);
    }

    // Needs a bot already owned by a shared pointer, which is why this is not done in the
    // constructor.
    void Start(uint16_t port) { _frames.Start(shared_from_this(), port, ConnectPayload(), &Bot::OnFrame); }
    void Stop() {
        // Called from the benchmark's thread, so the work is posted to the strand: the timer and
        // the socket must not be touched while one of the bot's handlers uses them.
        asio::post(_strand, [self = shared_from_this()] {
            asio::error_code ignored;
            // Cancelling cannot recall a timer handler that is already queued without an error;
            // Move then sees this flag and returns.
            self->_stopped = true;
            self->_timer.cancel();
            self->_socket.close(ignored);
        });
    }

private:
    void Send(const ByteArray& payload) { _frames.Send(VornMsgId::BYTE_DATA, payload); }
    void OnFrame(VornMsgId id, const ByteArray& payload) {
        switch (id) {
            case VornMsgId::CONNECT_RES:
                // Counts accepted connections, not joined rooms; the start in batches watches this
                // number.
                _samples.accepted.fetch_add(1);
                Send(ClientMessages::ConnectRoom(_room, static_cast<uint32_t>(_room * 2 + _seat),
                                                 Token(_room, _seat)));
                break;
            case VornMsgId::BYTE_DATA:
                if (auto reply = ReadHostReply(payload)) OnMessage(*reply);
                break;
            default:
                break;
        }
    }
    void OnMessage(const HostReply& reply) {
        switch (reply.id) {
            case TCHMsgId::MATCH_READY:
            // A rematch is entered just like the first match, so the host sends the game anew and
            // the bot's controller is loaded again.
            case TCHMsgId::SV_REMATCH:
                Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
                break;
            case TCHMsgId::LOAD_MATCH: {
                auto node = TeskJson::TryParse(reply.text);
                // Without a readable game no acknowledgement is sent and the bot keeps its old
                // side.
                if (!node || !_ctrl.LoadGame((*node)["game"])) break;
                // The ids tell the side: in room 3, seat 1 has id 7 and plays Player1 only if p1
                // carries 7.
                _side = (*node)["matchConfig"]["p1"]["id"] == _room * 2 + _seat ? ThaiChessPlaySide::Player1
                                                                                : ThaiChessPlaySide::Player2;
                Send(ClientMessages::LoadAck());
                break;
            }
            case TCHMsgId::START_PLAY:
                Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
                break;
            case TCHMsgId::START_TURN:
                _turnSeen = Clock::now();
                // Run by both bots, not just the mover, because the opponent also needs the legal
                // moves to look up the move that the host will relay.
                _ctrl.StartTurn();
                if (_ctrl._data._turnPlaySide == _side && !_isIdle) {
                    _timer.expires_after(kThinkPause);
                    // A cancelled wait arrives with an error and makes no move.
                    _timer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
                        if (!ec) self->Move();
                    });
                }
                break;
            case TCHMsgId::SV_MOVE_CHESS: {
                // Only the opponent takes the sample, so a move is counted once even if its mover
                // gets the message too. This must come before EndTurn below, which passes the turn
                // on.
                if (_ctrl._data._turnPlaySide != _side && _samples.measuring) {
                    const int64_t sent = _shared->moveSentNs.load();
                    const double micros =
                        std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch() -
                                                                  std::chrono::nanoseconds(sent))
                            .count();
                    _samples.moves.fetch_add(1);
                    std::lock_guard lock(_samples.lock);
                    _samples.relayMicros.push_back(micros);
                }
                const ChessMoveData* found = _ctrl.GetMoveData(reply.chaId, reply.x, reply.y);
                if (found) {
                    // Copied first, because found points into data of the controller that playing
                    // the move may change.
                    ChessMoveData move = *found;
                    _ctrl.MoveChess(move);
                    _ctrl.EndTurn();
                }
                // Sent whether or not the move was found, so the host is not left waiting for this
                // bot.
                Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
                break;
            }
            case TCHMsgId::SV_PIECE_COUNT:
            case TCHMsgId::SV_BOARD_COUNT:
                // The count starts here, on the host's message, and not when Move asks for it, so
                // that both boards start it at the same point.
                _ctrl.StartRecordedDrawCount(_ctrl._data._turnPlaySide);
                break;
            case TCHMsgId::SV_END_GAME:
                // One seat per time-up room reports, which gives one sample per room.
                if (_isIdle && _seat == 0) {
                    const double waited =
                        std::chrono::duration<double, std::milli>(Clock::now() - _turnSeen).count();
                    std::lock_guard lock(_samples.lock);
                    // The error is what exceeds the expected 2300 ms: a wait of 2312 ms is stored
                    // as 12, an early end as a negative number.
                    _samples.timeUpErrorMs.push_back(waited - (kTimeUpThinkMs + kGraceMs));
                }
                // Playing rooms go on with a new game and keep the load steady; time-up rooms end
                // after their one game.
                if (!_isIdle && !_stopped) Send(ClientMessages::Bare(TCHMsgId::REMATCH_REQ));
                break;
            default:
                break;
        }
    }
    // Runs when the pause is over, so it checks again that the bot is still active and on turn. It
    // sends the move without playing it on its own board; that happens when the host relays it
    // back.
    void Move() {
        if (_stopped || _ctrl._data._turnPlaySide != _side) return;
        int32_t limit = 0, start = 0;
        // A count is requested before the move, while it is still this side's turn.
        const CountingType count = _ctrl.CanStartDrawCount(_side, limit, start);
        if (count != CountingType::None) {
            Send(ClientMessages::Count(
                count == CountingType::Piece ? TCHMsgId::CL_PIECE_COUNT : TCHMsgId::CL_BOARD_COUNT, limit,
                start));
        }
        const ChessMoveData* move = _ai.GetAIMoveData();
        if (!move) return;
        // Stored before sending, otherwise a fast opponent could read the time of the previous
        // move.
        _shared->moveSentNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        Send(ClientMessages::Move(move->_chessData->_id, move->_toX, move->_toY));
    }

    // Members are built in this order: the socket and the timer need the strand, and the frames at
    // the end need the socket.
    Strand _strand;
    asio::ip::tcp::socket _socket;
    asio::steady_timer _timer;
    Samples& _samples;
    std::shared_ptr<RoomShared> _shared;
    const int64_t _room;
    const int _seat;
    const bool _isIdle;
    std::mt19937_64 _random;
    ThaiChessAI _ai;
    ThaiChessCtrl _ctrl;
    ThaiChessPlaySide _side = ThaiChessPlaySide::None;
    Clock::time_point _turnSeen;
    BenchSupport::RawTcpFrames _frames{_socket};
    bool _stopped = false;
};

void BM_HostRooms(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const auto measure = std::chrono::seconds(state.range(1));
    BenchSupport::RaiseFileLimit();
    for (auto _ : state) {
        HostProcess host;
        if (!host.Start([rooms](HostProcess::Child& child) { ServeRooms(rooms, child); })) {
            state.SkipWithError("the host process did not start");
            return;
        }
        asio::io_context io;
        // Keeps the threads inside run() while no bot has anything pending, as before the first
        // one starts.
        auto work = asio::make_work_guard(io);
        std::vector<std::thread> threads;
        for (int i = 0; i < kLoadThreads; ++i) threads.emplace_back([&io] { io.run(); });
        Samples samples;
        std::vector<std::shared_ptr<Bot>> bots;
        for (int room = 1; room <= rooms + kTimeUpRooms; ++room) {
            auto shared = std::make_shared<RoomShared>();
            for (int seat = 0; seat < 2; ++seat) {
                bots.push_back(std::make_shared<Bot>(io, samples, shared, room, seat, room > rooms));
            }
        }
        // Ready gives the port that the child reported. The bots start in batches, paced by the
        // number already accepted.
        const bool connected = BenchSupport::StartInBatches(
            bots.size(), [&](size_t i) { bots[i]->Start(host.Ready()); },
            [&] { return samples.accepted.load(); });
        if (connected) {
            std::this_thread::sleep_for(std::chrono::seconds(1));  // every room has started
            const double cpuBefore = host.Cpu();
            samples.measuring = true;
            std::this_thread::sleep_for(measure);
            samples.measuring = false;
            const double cpu = host.Cpu() - cpuBefore;
            // Still needed after measuring is off: the bots go on running, and a time-up or a move
            // that passed the flag check just before may still add a sample.
            std::lock_guard lock(samples.lock);
            const double seconds = std::chrono::duration<double>(measure).count();
            state.counters["rooms"] = rooms;
            state.counters["moves_per_s"] = static_cast<double>(samples.moves.load()) / seconds;
            state.counters["relay_p50_us"] = Percentile(samples.relayMicros, 0.50);
            state.counters["relay_p99_us"] = Percentile(samples.relayMicros, 0.99);
            state.counters["timeup_err_p50_ms"] = Percentile(samples.timeUpErrorMs, 0.50);
            state.counters["timeup_err_max_ms"] = Percentile(samples.timeUpErrorMs, 1.0);
            state.counters["timeups"] = static_cast<double>(samples.timeUpErrorMs.size());
            // Share of one core: 1.5 CPU seconds in a window of 5 s give 30, and a host busy on
            // several threads can exceed 100.
            state.counters["host_cpu_pct"] = 100.0 * cpu / seconds;
            state.counters["host_rss_mb"] = host.RssMB();
            state.counters["host_threads"] = static_cast<double>(host.Threads());
        } else {
            state.SkipWithError("not every bot was accepted");
        }
        for (auto& bot : bots) bot->Stop();
        // Bots first, then the guard, then the join: run() returns once the last handlers are
        // done, so none can touch the samples after they are destroyed.
        work.reset();
        for (auto& thread : threads) thread.join();
        host.Stop();
    }
}

// rooms, measured seconds (the time-up rooms end 2.3 s after their first turn).
BENCHMARK(BM_HostRooms)
    ->Args({100, 5})
    ->Args({500, 5})
    ->Args({2000, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
