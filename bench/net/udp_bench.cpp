// Reliable throughput of the UDP transport on loopback, client to server,
// through a relay that loses 0 % or 10 % of the datagrams in each direction.
// Each iteration sends a batch of 2 KiB frames and ends when the server has
// delivered the last one, so a short batch also pays for the resend of its
// last lost packets.
// The sender's pace is set by its send budget (5080 bytes per budget period
// of a little more than 100 ms); the counters show how close the wire
// traffic comes to it:
//   wire_per_100ms  datagram bytes the client sent per 100 ms
//   budget_use      wire_per_100ms / 5080
//   goodput         payload bytes delivered in order per second
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "net/core/NetConstants.h"
#include "net/udp/UDPClient.h"
#include "net/udp/UDPServer.h"
#include "tests/net/udp/LossyUdpRelay.h"

using namespace TeskVorn::Networking;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kConnectStr = "bench";
constexpr size_t kPayloadSize = 2048;

// Counts the data frames the server delivers.
struct Delivered {
    std::mutex lock;
    std::condition_variable changed;
    size_t frames = 0;
    bool accepted = false;
};

class UdpPair {
public:
    explicit UdpPair(double loss) {
        NetWorkerSettings settings;
        settings.pingIntervalMs = 600000;
        auto delivered = _delivered;
        _server = std::make_shared<UDPServer>(4, settings);
        _server->SetConnectStr(kConnectStr);
        _server->_byteDataReceived.Add([delivered](const PlayerPtr&, const FramePtr&) {
            std::lock_guard lock(delivered->lock);
            ++delivered->frames;
            delivered->changed.notify_all();
        });
        _server->Connect("127.0.0.1", 0);
        UdpTest::RelayProfile profile;
        profile.drop = loss;
        profile.seed = 7;
        _relay = std::make_unique<UdpTest::LossyUdpRelay>(_server->GetPort(), profile);
        _relay->SetLossy(false);
        _client = std::make_shared<UDPClient>(settings);
        _client->SetConnectStr(kConnectStr);
        _client->serverAccepted.Add([delivered](const NetWorkerPtr&) {
            std::lock_guard lock(delivered->lock);
            delivered->accepted = true;
            delivered->changed.notify_all();
        });
        _client->Connect("127.0.0.1", _relay->Port(), 0);
        std::unique_lock lock(_delivered->lock);
        _delivered->changed.wait_for(lock, std::chrono::seconds(10), [&] { return _delivered->accepted; });
        _relay->SetLossy(true);
    }
    ~UdpPair() {
        _client->Disconnect();
        _server->Disconnect();
    }

    bool Connected() const { return _delivered->accepted; }

    // Sends the frames and waits until the server has delivered them all.
    bool SendBatch(size_t frameCount) {
        size_t target;
        {
            std::lock_guard lock(_delivered->lock);
            target = _delivered->frames + frameCount;
        }
        std::vector<uint8_t> payload(kPayloadSize, 0x5A);
        for (size_t i = 0; i < frameCount; ++i)
            _client->Send(std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, _client->GetNewUniqueMsgId(),
                                                        payload, false),
                          true);
        std::unique_lock lock(_delivered->lock);
        return _delivered->changed.wait_for(lock, std::chrono::seconds(60),
                                            [&] { return _delivered->frames >= target; });
    }

    uint64_t WireBytesOut() const { return _client->_bandwidthOut.load(); }

private:
    std::shared_ptr<Delivered> _delivered = std::make_shared<Delivered>();
    std::shared_ptr<UDPServer> _server;
    std::unique_ptr<UdpTest::LossyUdpRelay> _relay;
    std::shared_ptr<UDPClient> _client;
};

void BM_UdpReliableThroughput(benchmark::State& state) {
    const double loss = static_cast<double>(state.range(0)) / 100.0;
    const auto frameCount = static_cast<size_t>(state.range(1));
    UdpPair pair(loss);
    if (!pair.Connected()) {
        state.SkipWithError("not connected");
        return;
    }
    uint64_t wireBytes = 0;
    double seconds = 0;
    size_t frames = 0;
    for (auto _ : state) {
        const uint64_t wireBefore = pair.WireBytesOut();
        const auto start = Clock::now();
        if (!pair.SendBatch(frameCount)) {
            state.SkipWithError("frames were not delivered");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        wireBytes += pair.WireBytesOut() - wireBefore;
        frames += frameCount;
    }
    const double wirePer100ms = static_cast<double>(wireBytes) / seconds / 10.0;
    state.counters["wire_per_100ms"] = wirePer100ms;
    state.counters["budget_use"] = wirePer100ms / SEND_BYTE_LIMIT;
    state.counters["goodput"] = benchmark::Counter(static_cast<double>(frames * kPayloadSize) / seconds);
}

BENCHMARK(BM_UdpReliableThroughput)
    ->ArgNames({"loss_percent", "frames"})
    ->Args({0, 20})
    ->Args({10, 20})
    ->Args({10, 100})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
