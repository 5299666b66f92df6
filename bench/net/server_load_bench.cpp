// Loopback load on one server process: a TCPServer and a UDPServer whose
// echo handlers run on a HandlerExecutor through PeerStrands, as the game's
// servers do, serving many peers that each send one 32-byte echo a second.
// The server runs in a child process of its own (forked before any thread
// exists), so that its threads and memory are measured alone; the peers are
// plain sockets on two threads of this process.
//
// Arguments: TCP peers, UDP peers, seconds measured. Counters:
//   threads_idle / threads_loaded  the server process's threads before the
//                                  peers connect and while they are served
//   rss_idle_MB / rss_loaded_MB    its resident memory at the same moments
//   tcp_p50_us / tcp_p99_us        echo round trips over TCP
//   udp_p50_us / udp_p99_us        reliable echo round trips over UDP
//   echoes / lost                  answered echoes and echoes not answered
//                                  by the end of the run
//   connect_s                      time to connect every peer
#include <benchmark/benchmark.h>

#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include "bench/support/LoadSupport.h"
#include "bench/support/RawTcpFrames.h"
#include "framework/encoding/TeskEndian.h"
#include "net/frame/FrameStream.h"
#include "net/server/HandlerExecutor.h"
#include "net/server/PeerStrands.h"
#include "net/tcp/TCPServer.h"
#include "net/udp/UDPServer.h"

using namespace TeskVorn::Networking;
using BenchSupport::FrameBytes;
using BenchSupport::Percentile;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kConnectStr = "server-load-bench";
constexpr size_t kPayloadSize = 32;
constexpr auto kEchoInterval = std::chrono::seconds(1);
constexpr int kServerNetworkThreads = 2;
constexpr int kServerHandlerThreads = 2;
constexpr int kLoadThreads = 2;

ByteArray ConnectPayload() {
    return BenchSupport::ConnectPayload(kConnectStr);
}

// A payload carrying the moment it was sent.
ByteArray EchoPayload() {
    ByteArray payload(kPayloadSize, 0x42);
    TeskEndian::Store(payload.data(), static_cast<int64_t>(Clock::now().time_since_epoch().count()));
    return payload;
}

double SentMicrosAgo(const uint8_t* payload) {
    const auto sent = Clock::time_point(Clock::duration(TeskEndian::Load<int64_t>(payload)));
    return std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
}

// --- The server process ------------------------------------------------------

template <class Server>
class EchoHandler : public PeerHandler {
public:
    explicit EchoHandler(const std::shared_ptr<Server>& server) : _server(server) {}
    void OnPeerData(const PlayerPtr& peer, const FramePtr& frame) override {
        if (auto server = _server.lock()) server->SendByteData(peer, frame->_streamData.GetValidBytes());
    }

private:
    std::weak_ptr<Server> _server;
};

struct Ports {
    uint16_t tcp = 0;
    uint16_t udp = 0;
};
using ServerProcess = BenchSupport::ChildServer<Ports>;

void Serve(ServerProcess::Child& child) {
    HandlerExecutor executor(kServerHandlerThreads);
    TcpServerSettings limits;
    limits.maxConnections = 20000;
    limits.threadCount = kServerNetworkThreads;
    auto tcp = std::make_shared<TCPServer>(limits, NetWorkerSettings{});
    auto udp = std::make_shared<UDPServer>(20000, NetWorkerSettings{});
    tcp->SetConnectStr(kConnectStr);
    udp->SetConnectStr(kConnectStr);
    auto tcpStrands = PeerStrands::Attach(tcp, executor, std::make_shared<EchoHandler<TCPServer>>(tcp));
    auto udpStrands = PeerStrands::Attach(udp, executor, std::make_shared<EchoHandler<UDPServer>>(udp));
    tcp->Connect("127.0.0.1", 0);
    udp->Connect("127.0.0.1", 0);
    child.Ready(Ports{tcp->GetPort(), udp->GetPort()});
    child.WaitForStop();
    tcp->Disconnect();
    udp->Disconnect();
    tcpStrands->Detach();
    udpStrands->Detach();
    executor.Join();
}

// --- The peers -----------------------------------------------------------------

struct Samples {
    std::mutex lock;
    std::vector<double> tcp, udp;
    std::atomic<bool> measuring{false};
    std::atomic<uint64_t> sent{0}, answered{0};

    void Add(bool isTcp, double micros) {
        answered.fetch_add(1);
        if (!measuring) return;
        std::lock_guard guard(lock);
        (isTcp ? tcp : udp).push_back(micros);
    }
};

using Strand = asio::strand<asio::io_context::executor_type>;

Clock::duration RandomStart() {
    thread_local std::mt19937 random{std::random_device{}()};
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 999'999)(random));
}

// What every peer does, whatever its transport: a socket and a timer on one
// strand, counting itself accepted and then echoing once a second from a
// random start; Quiet ends the echoes, Stop closes the socket. `Derived`
// sends one echo with SendEcho().
template <class Derived, class Socket>
class EchoingPeer : public std::enable_shared_from_this<Derived> {
public:
    EchoingPeer(asio::io_context& io, Samples& samples, std::atomic<size_t>& accepted)
        : _strand(asio::make_strand(io)),
          _socket(_strand),
          _timer(_strand),
          _samples(samples),
          _accepted(accepted) {}

    // Sends no more echoes.
    void Quiet() {
        asio::post(_strand, [self = this->shared_from_this()] {
            self->_quiet = true;
            self->_timer.cancel();
        });
    }
    void Stop() {
        asio::post(_strand, [self = this->shared_from_this()] {
            asio::error_code ignored;
            self->_timer.cancel();
            self->_socket.close(ignored);
        });
    }

protected:
    // The server accepted the peer: echoes start within a second.
    void OnAccepted() {
        _accepted.fetch_add(1);
        _timer.cancel();
        _timer.expires_after(RandomStart());
        _timer.async_wait([self = this->shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->Echo();
        });
    }

    Strand _strand;
    Socket _socket;
    asio::steady_timer _timer;
    Samples& _samples;

private:
    void Echo() {
        if (_quiet) return;
        _samples.sent.fetch_add(1);
        static_cast<Derived&>(*this).SendEcho();
        _timer.expires_at(_timer.expiry() + kEchoInterval);
        _timer.async_wait([self = this->shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->Echo();
        });
    }

    std::atomic<size_t>& _accepted;
    bool _quiet = false;
};

class TcpPeer : public EchoingPeer<TcpPeer, asio::ip::tcp::socket> {
public:
    using EchoingPeer::EchoingPeer;

    void Start(uint16_t port) {
        _frames.Start(shared_from_this(), port, ConnectPayload(), &TcpPeer::OnFrame);
    }
    void SendEcho() { _frames.Send(VornMsgId::BYTE_DATA, EchoPayload()); }

private:
    void OnFrame(VornMsgId id, const ByteArray& payload) {
        if (id == VornMsgId::CONNECT_RES) {
            OnAccepted();
        } else if (id == VornMsgId::BYTE_DATA && payload.size() >= 8) {
            _samples.Add(true, SentMicrosAgo(payload.data()));
        }
    }
    BenchSupport::RawTcpFrames _frames{_socket};
};

// Speaks the reliable UDP packet layout for frames that fit one packet:
// flags, order id 0, then the frame bytes (and a sequence id when reliable).
class UdpPeer : public EchoingPeer<UdpPeer, asio::ip::udp::socket> {
public:
    using EchoingPeer::EchoingPeer;

    void Start(uint16_t port) {
        asio::post(_strand, [self = shared_from_this(), port] {
            asio::error_code ec;
            self->_socket.open(asio::ip::udp::v4(), ec);
            if (!ec) self->_socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
            if (ec) return;
            self->Receive();
            self->RequestConnect();
        });
    }
    void SendEcho() { Send(3, FrameBytes(VornMsgId::BYTE_DATA, ++_uniqueId, EchoPayload()), _nextSqnId++); }

private:
    void Send(uint8_t flags, const ByteArray& frame, std::optional<uint64_t> sqnId = std::nullopt) {
        ByteArray datagram(5, 0);
        datagram[0] = flags;
        datagram.insert(datagram.end(), frame.begin(), frame.end());
        if (sqnId) {
            uint8_t sqn[8];
            TeskEndian::Store(sqn, *sqnId);
            datagram.insert(datagram.end(), sqn, sqn + 8);
        }
        asio::error_code ignored;
        _socket.send(asio::buffer(datagram), 0, ignored);
    }
    void RequestConnect() {
        if (_isAccepted) return;
        Send(2, FrameBytes(VornMsgId::CONNECT_REQ, 0, ConnectPayload()));
        _timer.expires_after(std::chrono::seconds(1));
        _timer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->RequestConnect();
        });
    }
    void Receive() {
        _socket.async_receive(asio::buffer(_buffer),
                              [self = shared_from_this()](const asio::error_code& ec, size_t n) {
                                  if (ec == asio::error::operation_aborted || !self->_socket.is_open())
                                      return;
                                  if (!ec) self->OnDatagram(n);
                                  self->Receive();
                              });
    }
    void OnDatagram(size_t size) {
        if (size < 14) return;
        const uint8_t flags = _buffer[0];
        if (flags & 4) return;  // a confirmation of one of ours
        if (flags & 1) {
            // Confirm: the packet's flags with bit 2, its order id, message id
            // and unique id.
            std::array<uint8_t, 14> confirmation{};
            std::memcpy(confirmation.data(), _buffer.data(), 14);
            confirmation[0] = static_cast<uint8_t>(flags | 4);
            asio::error_code ignored;
            _socket.send(asio::buffer(confirmation), 0, ignored);
        }
        if (size < 5 + FrameStream::HEADER_SIZE) return;
        const auto id = static_cast<VornMsgId>(_buffer[5]);
        const uint8_t* payload = _buffer.data() + 5 + FrameStream::HEADER_SIZE;
        const int32_t length = TeskEndian::Load<int32_t>(_buffer.data() + 14);
        if (id == VornMsgId::CONNECT_RES && !_isAccepted) {
            _isAccepted = true;
            OnAccepted();
        } else if (id == VornMsgId::BYTE_DATA && length >= 8) {
            _samples.Add(false, SentMicrosAgo(payload));
        }
    }
    std::array<uint8_t, 2048> _buffer{};
    bool _isAccepted = false;
    uint64_t _uniqueId = 1;
    uint64_t _nextSqnId = 0;
};

template <class Peer>
bool ConnectAll(std::vector<std::shared_ptr<Peer>>& peers, std::atomic<size_t>& accepted, uint16_t port) {
    return BenchSupport::StartInBatches(
        peers.size(), [&](size_t i) { peers[i]->Start(port); }, [&] { return accepted.load(); });
}

void BM_ServerLoad(benchmark::State& state) {
    const auto tcpCount = static_cast<size_t>(state.range(0));
    const auto udpCount = static_cast<size_t>(state.range(1));
    const auto seconds = std::chrono::seconds(state.range(2));
    BenchSupport::RaiseFileLimit();
    for (auto _ : state) {
        ServerProcess server;
        if (!server.Start(Serve)) {
            state.SkipWithError("the server process did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long threadsIdle = server.Threads();
        const double rssIdle = server.RssMB();

        asio::io_context io;
        auto work = asio::make_work_guard(io);
        std::vector<std::thread> threads;
        for (int i = 0; i < kLoadThreads; ++i) threads.emplace_back([&io] { io.run(); });
        Samples samples;
        std::atomic<size_t> tcpAccepted{0}, udpAccepted{0};
        std::vector<std::shared_ptr<TcpPeer>> tcpPeers;
        std::vector<std::shared_ptr<UdpPeer>> udpPeers;
        for (size_t i = 0; i < tcpCount; ++i)
            tcpPeers.push_back(std::make_shared<TcpPeer>(io, samples, tcpAccepted));
        for (size_t i = 0; i < udpCount; ++i)
            udpPeers.push_back(std::make_shared<UdpPeer>(io, samples, udpAccepted));

        const auto connectStart = Clock::now();
        const bool connected = ConnectAll(tcpPeers, tcpAccepted, server.Ready().tcp) &&
                               ConnectAll(udpPeers, udpAccepted, server.Ready().udp);
        const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectStart).count();

        if (connected) {
            std::this_thread::sleep_for(std::chrono::seconds(1));  // every peer has started echoing
            samples.measuring = true;
            std::this_thread::sleep_for(seconds);
            samples.measuring = false;
        }
        const long threadsLoaded = server.Threads();
        const double rssLoaded = server.RssMB();
        for (auto& peer : tcpPeers) peer->Quiet();
        for (auto& peer : udpPeers) peer->Quiet();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // answers still on their way

        for (auto& peer : tcpPeers) peer->Stop();
        for (auto& peer : udpPeers) peer->Stop();
        work.reset();
        for (std::thread& thread : threads) thread.join();
        const auto stopStart = Clock::now();
        server.Stop();
        const double stopSeconds = std::chrono::duration<double>(Clock::now() - stopStart).count();

        if (!connected) {
            state.SkipWithError(("connected " + std::to_string(tcpAccepted) + " TCP and " +
                                 std::to_string(udpAccepted) + " UDP peers")
                                    .c_str());
            return;
        }
        state.counters["threads_idle"] = static_cast<double>(threadsIdle);
        state.counters["threads_loaded"] = static_cast<double>(threadsLoaded);
        state.counters["rss_idle_MB"] = rssIdle;
        state.counters["rss_loaded_MB"] = rssLoaded;
        state.counters["tcp_p50_us"] = Percentile(samples.tcp, 0.50);
        state.counters["tcp_p99_us"] = Percentile(samples.tcp, 0.99);
        state.counters["udp_p50_us"] = Percentile(samples.udp, 0.50);
        state.counters["udp_p99_us"] = Percentile(samples.udp, 0.99);
        state.counters["echoes"] = static_cast<double>(samples.answered.load());
        state.counters["lost"] =
            static_cast<double>(samples.sent.load()) - static_cast<double>(samples.answered.load());
        state.counters["connect_s"] = connectSeconds;
        state.counters["stop_s"] = stopSeconds;
    }
}

// {TCP peers, UDP peers, seconds measured}
BENCHMARK(BM_ServerLoad)
    ->Args({10, 5, 5})
    ->Args({1000, 500, 10})
    ->Args({10000, 0, 10})
    ->ArgNames({"tcp", "udp", "s"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A peer closed by the server must not end the load process.
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
