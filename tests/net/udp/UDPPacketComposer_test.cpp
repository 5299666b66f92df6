#include <gtest/gtest.h>

#include <memory>

#include "framework/util/TeskClock.h"
#include "net/core/NetConstants.h"
#include "net/core/NetworkingPlayer.h"
#include "net/frame/FrameStream.h"
#include "net/udp/UDPClient.h"
#include "net/udp/UDPPacketComposer.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace UdpTest;

namespace {

// A reliable frame of 1000 frame bytes: with its sequence id the packets are
// 508, 508 and 25 bytes long.
constexpr int32_t kFramePackets[] = {508, 508, 25};
constexpr int32_t kFrameWireBytes = 508 + 508 + 25;
constexpr int64_t kStart = 1'000'000;

// A composer whose sends go nowhere (the worker has no socket and the peer is
// not connected, so no send thread takes it over): only its pacing is seen.
struct ComposerFixture : testing::Test {
    std::shared_ptr<TeskManualClock> clock = std::make_shared<TeskManualClock>();
    std::shared_ptr<UDPClient> worker;
    PlayerPtr peer;
    std::shared_ptr<UDPPacketComposer> composer;

    void SetUp() override {
        NetWorkerSettings settings;
        settings.clock = clock;
        worker = std::make_shared<UDPClient>(settings);
        peer = std::make_shared<NetworkingPlayer>(0, true, IPEndPoint(asio::ip::make_address("127.0.0.1"), 9),
                                                  worker);
        auto frame = std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, 5, NumberedPayload(1, 987), false);
        composer = UDPPacketComposer::Create(worker, peer, frame, true);
        ASSERT_EQ(composer->PendingPacketCount(), 3u);
    }

    // Bytes SendPackets spent from a fresh budget at timestep, and its result.
    std::pair<int32_t, bool> Spend(int64_t timestep, int32_t budget = SEND_BYTE_LIMIT) {
        int32_t left = budget;
        const bool withinBudget = composer->SendPackets(timestep, left);
        return {budget - left, withinBudget};
    }
};

using UDPPacketComposerTest = ComposerFixture;

TEST_F(UDPPacketComposerTest, PacketsAreSentAgainOnlyAfterTheResendInterval) {
    struct Case {
        int32_t roundTrip;
        int32_t interval;
    };
    // The interval is the peer's round trip, at least 500 and at most 10000 ms.
    for (const Case& c : {Case{0, RESEND_INTERVAL}, Case{800, 800}, Case{20000, 10000}}) {
        SetUp();
        peer->RoundTripLatency = c.roundTrip;
        EXPECT_EQ(Spend(kStart), std::make_pair(kFrameWireBytes, true)) << c.roundTrip;
        EXPECT_EQ(Spend(kStart + c.interval - 1), std::make_pair(0, true)) << c.roundTrip;
        EXPECT_EQ(Spend(kStart + c.interval), std::make_pair(kFrameWireBytes, true)) << c.roundTrip;
    }
}

TEST_F(UDPPacketComposerTest, ABudgetSpentStopsBeforeTheNextDuePacket) {
    struct Case {
        int32_t budget;
        int32_t spent;
        bool withinBudget;
    };
    // A packet goes out whole even when it takes the budget below 0.
    for (const Case& c :
         {Case{1, kFramePackets[0], false}, Case{600, kFramePackets[0] + kFramePackets[1], false},
          Case{1016, kFramePackets[0] + kFramePackets[1], false}, Case{1017, kFrameWireBytes, true},
          Case{0, 0, false}}) {
        SetUp();
        EXPECT_EQ(Spend(kStart, c.budget), std::make_pair(c.spent, c.withinBudget)) << c.budget;
        // What was not sent is due at once, what was sent only after the interval.
        EXPECT_EQ(Spend(kStart + 1).first, kFrameWireBytes - c.spent) << c.budget;
    }
}

TEST_F(UDPPacketComposerTest, ConfirmationForgetsThePacketAndMeasuresTheRoundTrip) {
    const int64_t sentAt = worker->Time.GetAppTimeMs();
    Spend(sentAt);
    clock->Advance(TeskTicks(120 * 10'000));

    UDPPacket confirmation;
    confirmation.reliable = true;
    confirmation.isConfirmation = true;
    confirmation.orderId = 1;
    confirmation.msgId = VornMsgId::BYTE_DATA;
    confirmation.uniqueId = 5;
    // From another peer, or for another frame: ignored.
    composer->MessageConfirmed(std::make_shared<NetworkingPlayer>(1, false, std::nullopt, worker),
                               confirmation);
    UDPPacket otherFrame = confirmation;
    otherFrame.uniqueId = 6;
    composer->MessageConfirmed(peer, otherFrame);
    EXPECT_EQ(composer->PendingPacketCount(), 3u);

    composer->MessageConfirmed(peer, confirmation);
    EXPECT_EQ(composer->PendingPacketCount(), 2u);
    EXPECT_EQ(peer->RoundTripLatency.load(), 120);
    EXPECT_EQ(Spend(sentAt + RESEND_INTERVAL).first, kFramePackets[0] + kFramePackets[2]);
}

}  // namespace
