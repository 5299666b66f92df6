// Loopback figures of the TCP transport: the round trip of one 100-byte data
// message through TeskNetClient to a TCPServer echo and back (from SendData
// to onMsgReceived on the client's run thread), against the same frame bytes
// over a plain pair of blocking Asio sockets (write to read returning), and
// one-way throughput.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "net/client/TeskNetClient.h"
#include "net/tcp/TCPServer.h"

using namespace TeskVorn::Networking;

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

constexpr size_t kPayloadSize = 100;
// The plain socket pairs move the payload plus the frame header, so they carry as many bytes as
// one framed data message.
constexpr size_t kFrameSize = kPayloadSize + FrameStream::HEADER_SIZE;
const std::string kConnectStr = "bench";

// Reorders the samples in place. With an even count it takes the upper of the two middle values:
// {4, 1, 3, 2} gives index 2, which is 3. No samples give 0.
double MedianMicros(std::vector<double>& samples) {
    if (samples.empty()) return 0;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

// A connected pair of blocking loopback sockets with an echo thread on one end.
class RawEchoPair {
public:
    RawEchoPair() : _acceptor(_io, {asio::ip::make_address("127.0.0.1"), 0}), _client(_io), _served(_io) {
        // One thread can connect and then accept, because the system completes the connection from
        // the listening socket's backlog.
        _client.connect(_acceptor.local_endpoint());
        _acceptor.accept(_served);
        // Without no_delay, Nagle's algorithm could hold back small writes and add waiting time to
        // the round trip.
        _client.set_option(asio::ip::tcp::no_delay(true));
        _served.set_option(asio::ip::tcp::no_delay(true));
        _echo = std::thread([this] {
            std::vector<uint8_t> buffer(kFrameSize);
            asio::error_code ec;
            while (!ec) {
                // Returns once the whole frame has arrived or the connection fails, so a partial
                // frame is not echoed.
                asio::read(_served, asio::buffer(buffer), ec);
                if (!ec) asio::write(_served, asio::buffer(buffer), ec);
            }
        });
    }
    ~RawEchoPair() {
        // Closing this end makes the echo thread's blocking read fail, which ends its loop.
        // Joining first would wait forever.
        _client.close();
        _echo.join();
    }
    // The frame must be kFrameSize bytes long: with a shorter one the echo thread would wait for
    // the rest while this thread waits for the answer. The reply overwrites the frame with the
    // same bytes.
    void RoundTrip(std::vector<uint8_t>& frame) {
        asio::write(_client, asio::buffer(frame));
        asio::read(_client, asio::buffer(frame));
    }

private:
    asio::io_context _io;
    asio::ip::tcp::acceptor _acceptor;
    asio::ip::tcp::socket _client;
    asio::ip::tcp::socket _served;
    std::thread _echo;
};

// The same echo with Asio's asynchronous operations on both ends, each end
// with a network thread of its own: the floor of any event-driven design.
class AsyncEchoPair {
public:
    AsyncEchoPair()
        : _acceptor(_serverIo, {asio::ip::make_address("127.0.0.1"), 0}),
          _served(_serverIo),
          _client(_clientIo) {
        _client.connect(_acceptor.local_endpoint());
        _acceptor.accept(_served);
        _client.set_option(asio::ip::tcp::no_delay(true));
        _served.set_option(asio::ip::tcp::no_delay(true));
        // Queues the first read before the thread starts, since run() returns at once when a
        // context has no work.
        Echo();
        _serverThread = std::thread([this] { _serverIo.run(); });
    }
    ~AsyncEchoPair() {
        // Closed on the server's network thread, which is the one using the socket. The pending
        // operation then ends with an error, Echo is not started again, and run() returns for lack
        // of work.
        asio::post(_serverIo, [this] { _served.close(); });
        _serverThread.join();
    }
    // Runs `count` round trips back to back on the client's network thread
    // and returns the time of each in microseconds.
    std::vector<double> RoundTrips(int count) {
        std::vector<double> samples;
        samples.reserve(static_cast<size_t>(count));
        // A run() that ran out of work leaves the context stopped. Without the restart, the next
        // batch would return at once with no samples.
        _clientIo.restart();
        Next(count, samples);
        // Runs on the calling thread, which serves as the client's network thread. It returns
        // after the last handler, so the references to samples held by the handlers stay valid.
        _clientIo.run();
        return samples;
    }

private:
    void Echo() {
        // Read and write take turns on one buffer: the next read starts after the write has
        // completed.
        asio::async_read(_served, asio::buffer(_serverBuffer), [this](const asio::error_code& ec, size_t) {
            if (ec) return;
            asio::async_write(_served, asio::buffer(_serverBuffer),
                              [this](const asio::error_code& ec, size_t) {
                                  if (!ec) Echo();
                              });
        });
    }
    // Each round trip starts the next from its completion handler, so the calls do not pile up on
    // the stack. A count of 2 runs Next(2), Next(1) and Next(0) and leaves two samples.
    void Next(int left, std::vector<double>& samples) {
        if (left == 0) return;
        auto start = Clock::now();
        asio::async_write(_client, asio::buffer(_clientBuffer),
                          [this, left, start, &samples](const asio::error_code&, size_t) {
                              asio::async_read(
                                  _client, asio::buffer(_clientBuffer),
                                  [this, left, start, &samples](const asio::error_code&, size_t) {
                                      samples.push_back(Micros(Clock::now() - start));
                                      Next(left - 1, samples);
                                  });
                          });
    }

    // Declared before the sockets and the acceptor so that the contexts are destroyed after them.
    asio::io_context _serverIo, _clientIo;
    asio::ip::tcp::acceptor _acceptor;
    asio::ip::tcp::socket _served, _client;
    std::vector<uint8_t> _serverBuffer = std::vector<uint8_t>(kFrameSize),
                         _clientBuffer = std::vector<uint8_t>(kFrameSize, 0x5A);
    std::thread _serverThread;
};

// A TCPServer that echoes every data message (or only counts them) and a
// connected TeskNetClient.
class TransportPair {
public:
    explicit TransportPair(bool echo) {
        _server->SetConnectStr(kConnectStr);
        // The handler is stored in the server itself; a shared pointer there would keep the server
        // alive through its own handler.
        std::weak_ptr<TCPServer> weak = _server;
        auto received = _received;
        _server->_byteDataReceived.Add(
            [weak, echo, received](const PlayerPtr& player, const FramePtr& frame) {
                received->fetch_add(1, std::memory_order_relaxed);
                if (!echo) return;
                if (auto server = weak.lock())
                    server->SendByteData(player, frame->_streamData.GetValidBytes());
            });
        _server->Connect("127.0.0.1", 0);
        // Both handlers are added before Connect, so that no early event is missed.
        _client->onConnected.Add([this](const NetWorkerPtr&) { Signal(); });
        _client->onMsgReceived.Add([this](const TeskNetPacket&) {
            _lastReceived = Clock::now();
            Signal();
        });
        _client->Connect(false, "127.0.0.1", "", _server->GetPort(), kConnectStr, false, 0);
        // Uses up the signal of onConnected. Otherwise the first Wait after a Send would return
        // for the connection instead of the echo.
        Wait();
    }
    ~TransportPair() {
        // The client's handlers use _lock and _changed, which are destroyed before _client, so the
        // client is shut down here and not left to member destruction.
        _client->Destroy();
        _server->Disconnect();
    }
    // When echoing, follow each Send with a Wait before the next one: _lastReceived holds a single
    // time, which a second answer would overwrite.
    void Send(const std::vector<uint8_t>& payload) { _client->SendData(payload); }
    // Waits for the next event; returns when onMsgReceived saw the last
    // message (so that the hand-over to this thread is not counted).
    Clock::time_point Wait() {
        std::unique_lock lock(_lock);
        // Counting signals lets an answer that arrives before the wait be noticed, and the
        // condition guards against spurious wake-ups.
        _changed.wait(lock, [this] { return _signals > 0; });
        --_signals;
        return _lastReceived;
    }
    uint64_t Received() const { return _received->load(std::memory_order_relaxed); }

private:
    void Signal() {
        {
            std::lock_guard lock(_lock);
            ++_signals;
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        _changed.notify_one();
    }

    std::shared_ptr<TCPServer> _server = std::make_shared<TCPServer>();
    std::shared_ptr<TeskNetClient> _client = std::make_shared<TeskNetClient>();
    std::shared_ptr<std::atomic<uint64_t>> _received = std::make_shared<std::atomic<uint64_t>>(0);
    std::mutex _lock;
    std::condition_variable _changed;
    int _signals = 0;
    Clock::time_point _lastReceived;  // written before the signal, read after it
};

void BM_RoundTrip_PlainSocketFloor(benchmark::State& state) {
    RawEchoPair pair;
    std::vector<uint8_t> frame(kFrameSize, 0x5A);
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = Clock::now();
        pair.RoundTrip(frame);
        // The clock is read before push_back, so the cost of storing samples shows in the
        // library's own time but not in the median.
        samples.push_back(Micros(Clock::now() - start));
    }
    state.counters["median_us"] = MedianMicros(samples);
}
BENCHMARK(BM_RoundTrip_PlainSocketFloor)->UseRealTime();

void BM_RoundTrip_AsyncSocketFloor(benchmark::State& state) {
    AsyncEchoPair pair;
    // One iteration is 1000 round trips, so the time shown is per batch while median_us is per
    // trip: trips of 20 us show as about 20 ms and 20.
    constexpr int kBatch = 1000;
    std::vector<double> samples;
    for (auto _ : state) {
        std::vector<double> batch = pair.RoundTrips(kBatch);
        samples.insert(samples.end(), batch.begin(), batch.end());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["median_us"] = MedianMicros(samples);
}
BENCHMARK(BM_RoundTrip_AsyncSocketFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RoundTrip_TeskNetClient(benchmark::State& state) {
    TransportPair pair(true);
    std::vector<uint8_t> payload(kPayloadSize, 0x5A);
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = Clock::now();
        pair.Send(payload);
        // Subtracts from the time stamped in onMsgReceived, not from the moment Wait returns.
        samples.push_back(Micros(pair.Wait() - start));
    }
    state.counters["median_us"] = MedianMicros(samples);
}
BENCHMARK(BM_RoundTrip_TeskNetClient)->UseRealTime();

// Both in one run, alternating, so that the ratio compares like with like.
void BM_RoundTrip_RatioToFloor(benchmark::State& state) {
    RawEchoPair raw;
    TransportPair transport(true);
    std::vector<uint8_t> frame(kFrameSize, 0x5A), payload(kPayloadSize, 0x5A);
    std::vector<double> floorSamples, clientSamples;
    for (auto _ : state) {
        auto start = Clock::now();
        raw.RoundTrip(frame);
        // One reading ends the plain round trip and starts the client's, so no time falls between
        // the two.
        auto middle = Clock::now();
        transport.Send(payload);
        auto end = transport.Wait();
        floorSamples.push_back(Micros(middle - start));
        clientSamples.push_back(Micros(end - middle));
    }
    double floorMedian = MedianMicros(floorSamples), clientMedian = MedianMicros(clientSamples);
    state.counters["floor_median_us"] = floorMedian;
    state.counters["client_median_us"] = clientMedian;
    // A floor of 20 us and a client median of 50 us give 2.5; a floor of 0, as with no samples,
    // gives 0 instead of a division by zero.
    state.counters["ratio"] = floorMedian > 0 ? clientMedian / floorMedian : 0;
}
BENCHMARK(BM_RoundTrip_RatioToFloor)->UseRealTime()->Iterations(20000);

// Messages sent back to back from one thread until the server has them all.
void BM_OneWayThroughput(benchmark::State& state) {
    // The server counts without answering, so Wait must not be called in this benchmark: no signal
    // would come.
    TransportPair pair(false);
    std::vector<uint8_t> payload(kPayloadSize, 0x5A);
    const int64_t batch = state.range(0);
    for (auto _ : state) {
        // The count runs on across iterations, so the target is relative: with a batch of 10000,
        // the third iteration starts at 20000 and waits for 30000.
        const uint64_t target = pair.Received() + static_cast<uint64_t>(batch);
        for (int64_t i = 0; i < batch; ++i) pair.Send(payload);
        while (pair.Received() < target) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    // Counts payload bytes without the frame headers: 10000 messages of 100 bytes are 1,000,000
    // bytes per iteration.
    state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(kPayloadSize));
}
BENCHMARK(BM_OneWayThroughput)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
