// The TCP receive path on any byte stream: the stream is fed through the
// frame cutter in three chunkings (whole receives, one byte at a time, and
// receive sizes chosen by the input), and every chunking must deliver the
// same frames and end the same way. Delivered frames go on to the
// networker's own handling (ping, pong, data), as on a real connection, and
// their wire form is a prefix of the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/core/NetIoContext.h"
#include "net/tcp/BaseTCP.h"
#include "support/FuzzCheck.h"

using namespace TeskVorn::Networking;

namespace {

// Small enough that the input can announce lengths on both sides of it.
constexpr int32_t kMaxFrameSize = 2048;

NetWorkerSettings CutterSettings() {
    NetWorkerSettings settings;
    settings.maxFrameSize = kMaxFrameSize;
    return settings;
}

class FrameCutter : public BaseTCP {
public:
    FrameCutter() : BaseTCP(CutterSettings()) {}

    struct Outcome {
        std::vector<ByteArray> frames;  // each frame's wire form
        bool dropped = false;
        std::string error;
        bool operator==(const Outcome&) const = default;
    };

    void Start() {
        _peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, shared_from_this());
        _tcpCon = std::make_shared<TcpConnectData>(asio::ip::tcp::socket(NetIoContext::Default()->Io()));
        _peer->SetTcpCon(_tcpCon);
    }

    // Feeds the stream in receives of the given sizes (cycled), at most one
    // receive buffer each, as the socket would deliver it; stops at a drop
    // or at an error, which the real read callback answers with a drop.
    Outcome Feed(std::span<const uint8_t> stream, const std::vector<size_t>& sizes) {
        size_t next = 0;
        try {
            while (!stream.empty() && !_outcome.dropped) {
                const size_t wanted = sizes[next++ % sizes.size()];
                const size_t n =
                    std::min({stream.size(), wanted, static_cast<size_t>(TcpConnectData::BUFFER_SIZE)});
                std::memcpy(_tcpCon->_buff.data(), stream.data(), n);
                OnBytesReceived(_peer, *_tcpCon, static_cast<int32_t>(n));
                stream = stream.subspan(n);
            }
        } catch (const std::exception& e) {
            _outcome.error = e.what();
        }
        return _outcome;
    }

    void Disconnect() override {}
    void FireRead(const FramePtr& frame, const PlayerPtr& player) override {
        FrameStream wire(frame->_msgId, frame->_uniqueId, frame->_streamData.GetValidBytes(), true);
        _outcome.frames.push_back(wire.GetFrameBytes());
        OnMessageReceived(player, frame);
    }
    void SendPing() override {}
    void SendPong(const PlayerPtr&, TeskUtcTime) override {}

protected:
    void DropPeer(const PlayerPtr&) override {
        _outcome.dropped = true;
        _tcpCon->Close();
    }
    const char* LogName() const override { return "FrameCutter"; }

private:
    PlayerPtr _peer;
    std::shared_ptr<TcpConnectData> _tcpCon;
    Outcome _outcome;
};

FrameCutter::Outcome Cut(std::span<const uint8_t> stream, const std::vector<size_t>& sizes) {
    auto cutter = std::make_shared<FrameCutter>();
    cutter->Start();
    return cutter->Feed(stream, sizes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the receive sizes of the third chunking.
    std::vector<size_t> chosen;
    uint32_t state = static_cast<uint32_t>(data[0]) << 8 | data[1];
    for (int i = 0; i < 16; ++i) {
        state = state * 1103515245u + 12345u;
        chosen.push_back(1 + (state >> 8) % (i % 4 == 0 ? TcpConnectData::BUFFER_SIZE : 32));
    }
    const std::span<const uint8_t> stream(data + 2, size - 2);

    const FrameCutter::Outcome whole = Cut(stream, {TcpConnectData::BUFFER_SIZE});
    const FrameCutter::Outcome bytewise = Cut(stream, {1});
    const FrameCutter::Outcome mixed = Cut(stream, chosen);
    FUZZ_CHECK(bytewise == whole, "one byte at a time delivers what whole receives deliver");
    FUZZ_CHECK(mixed == whole, "any receive sizes deliver what whole receives deliver");

    size_t offset = 0;
    for (const ByteArray& frame : whole.frames) {
        FUZZ_CHECK(
            offset + frame.size() <= stream.size() &&
                std::equal(frame.begin(), frame.end(), stream.begin() + static_cast<std::ptrdiff_t>(offset)),
            "a delivered frame is the next piece of the stream");
        offset += frame.size();
    }
    return 0;
}
