// Reassembly of reliable UDP datagrams. With an even first byte the rest of
// the input is a run of datagrams (each behind a 2-byte length) from one peer,
// handled as the receive loop handles them: failures are exceptions that the
// loop answers by closing the connection, never a crash. With an odd first
// byte the rest is one frame's payload, cut into packets as the sender cuts
// it and delivered out of order and with copies: exactly that frame must
// come out, once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "framework/encoding/TeskByte.h"
#include "net/core/NetworkingPlayer.h"
#include "net/udp/BaseUDP.h"
#include "net/udp/UDPPacketManager.h"
#include "support/FuzzCheck.h"
#include "support/UdpPackets.h"

using namespace TeskVorn::Networking;

namespace {

class Receiver : public BaseUDP {
public:
    std::vector<ByteArray> frames;  // delivered frames' wire form

    void Start() { _peer = std::make_shared<NetworkingPlayer>(0, true, std::nullopt, shared_from_this()); }

    // False once a datagram raised an error (the connection would close).
    bool Receive(std::span<const uint8_t> datagram) {
        if (datagram.size() < static_cast<size_t>(UDPPacket::HEADER_SIZE)) return true;  // dropped unread
        try {
            ProcessDatagram(_peer, TeskByte(ByteArray(datagram.begin(), datagram.end())));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    void Disconnect() override {}
    void FireRead(const FramePtr& frame, const PlayerPtr& player) override {
        frames.push_back(
            FrameStream(frame->_msgId, frame->_uniqueId, frame->_streamData.GetValidBytes(), false)
                .GetFrameBytes());
        OnMessageReceived(player, frame);
    }
    void SendPing() override {}
    void SendPong(const PlayerPtr&, TeskUtcTime) override {}

private:
    PlayerPtr _peer;
};

std::shared_ptr<Receiver> NewReceiver() {
    auto receiver = std::make_shared<Receiver>();
    receiver->Start();
    return receiver;
}

void RawDatagrams(std::span<const uint8_t> input) {
    auto receiver = NewReceiver();
    while (input.size() >= 2) {
        const size_t length = std::min<size_t>(input[0] | input[1] << 8, input.size() - 2);
        if (!receiver->Receive(input.subspan(2, length))) return;
        input = input.subspan(2 + length);
    }
}

void ShuffledFrame(std::span<const uint8_t> input) {
    if (input.size() < 3) return;
    const bool reliable = input[0] & 1;
    uint32_t state = input[1] | input[2] << 8;
    const std::span<const uint8_t> payload = input.subspan(3);
    const FrameStream frame(VornMsgId::BYTE_DATA, 77, payload, false);
    const std::vector<ByteArray> packets = fuzzsupport::CutIntoPackets(frame, reliable);

    // Every packet once, in an order chosen by the input, with a few copies.
    std::vector<size_t> order;
    for (size_t i = 0; i < packets.size(); ++i) order.push_back(i);
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next() % i]);
    for (int copies = next() % 4; copies > 0; --copies)
        order.insert(order.begin() + next() % (order.size() + 1), order[next() % order.size()]);

    auto receiver = NewReceiver();
    for (size_t i : order) FUZZ_CHECK(receiver->Receive(packets[i]), "a packet the sender cut is received");
    FUZZ_CHECK(receiver->frames.size() == 1, "the frame is delivered exactly once");
    FUZZ_CHECK(receiver->frames[0] == frame.GetFrameBytes(), "the frame arrives as it was sent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1)
        ShuffledFrame(rest);
    else
        RawDatagrams(rest);
    return 0;
}
