/*
 * Checks how received packets are joined into frames, with no socket or thread: packets are built
 * in memory and time passes only through Advance. Admit tells what would become of a packet (Hold,
 * Known or Refuse) without storing it. AddPacket stores it and returns true when this completes
 * the frame, which it hands over in its second argument. Both keep to the same limits on open
 * frames, remembered frames and held bytes. The tests at the end cover the default limits and the
 * parsing of single datagrams.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/udp/UDPPacketManager.h"
#include "net/udp/UdpTestSupport.h"

using namespace TeskVorn::Networking;
using namespace UdpTest;
using Admission = UDPPacketManager::Admission;

namespace {

// A packet as the receiver parses it.
UDPPacket Received(uint64_t uniqueId, int32_t orderId, bool last, bool reliable = true, size_t bytes = 10) {
    UDPPacket packet;
    packet.reliable = reliable;
    packet.endPacket = last;
    packet.orderId = orderId;
    packet.msgId = VornMsgId::BYTE_DATA;
    packet.uniqueId = uniqueId;
    // Packet n is filled with the byte n + 1, so the joined data shows the order: packets 0, 1 and
    // 2 give ten 1s, ten 2s and ten 3s.
    packet.rawBytes.assign(bytes, static_cast<uint8_t>(orderId + 1));
    return packet;
}

struct ManagerFixture : testing::Test {
    std::shared_ptr<TeskManualClock> clock = std::make_shared<TeskManualClock>();

    // The manager shares the fixture's clock, so Advance also ages what it already holds.
    UDPPacketManager Make(UdpReceiveLimits limits = {}) {
        return UDPPacketManager(TimeManager(clock), limits);
    }
    void Advance(int64_t ms) { clock->Advance(TeskTicks(ms * 10'000)); }
};

using UDPPacketManagerTest = ManagerFixture;

// In the order 2, 0, 1 the last packet comes first and sets End to 3, one past its order id. The
// frame is complete only when 0 and 1 are there too.
TEST_F(UDPPacketManagerTest, FrameCompletesWithItsLastMissingPacketInAnyOrder) {
    for (std::vector<int32_t> order : {std::vector<int32_t>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
        UDPPacketManager manager = Make();
        UDPPacketSequence done;
        for (size_t i = 0; i < order.size(); ++i) {
            const bool completed = manager.AddPacket(Received(5, order[i], order[i] == 2), done);
            EXPECT_EQ(completed, i + 1 == order.size()) << "packet " << order[i];
        }
        EXPECT_TRUE(done.Done);
        EXPECT_TRUE(done._isReliable);
        EXPECT_EQ(done.End, 3);
        ByteArray expected;
        for (uint8_t fill : {1, 2, 3}) expected.insert(expected.end(), 10, fill);
        EXPECT_EQ(done.GetData(), expected);
        // A finished frame leaves the manager's account; its bytes now live in done.
        EXPECT_EQ(manager.HeldBytes(), 0);
        EXPECT_EQ(manager.OpenSequenceCount(), 0u);
    }
}

TEST_F(UDPPacketManagerTest, CopiesAreKnownUntilTheCacheTimeHasPassed) {
    UDPPacketManager manager = Make();
    UDPPacketSequence done;
    ASSERT_FALSE(manager.AddPacket(Received(5, 1, true), done));
    EXPECT_EQ(manager.Admit(Received(5, 1, true)), Admission::Known);  // a copy of a held packet
    EXPECT_FALSE(manager.AddPacket(Received(5, 1, true), done));
    ASSERT_TRUE(manager.AddPacket(Received(5, 0, false), done));

    Advance(5000);
    // The packets are gone, but the unique id is still remembered, so a late copy does not open
    // the frame anew.
    EXPECT_EQ(manager.Admit(Received(5, 0, false)), Admission::Known);
    EXPECT_FALSE(manager.AddPacket(Received(5, 0, false), done));
    EXPECT_EQ(manager.OpenSequenceCount(), 0u);

    Advance(UDPPacketManager::CACHE_TIME);
    // Admit itself drops what is too old, so it has to run before DoneSequenceCount is read. The
    // same packet now counts as the start of a new frame.
    EXPECT_EQ(manager.Admit(Received(5, 0, false)), Admission::Hold);
    EXPECT_EQ(manager.DoneSequenceCount(), 0u);
}

struct RefusedCase {
    const char* name;
    // Added first, to bring the manager into the state that makes packet wrong.
    std::vector<UDPPacket> before;
    UDPPacket packet;
};

// A last packet fixes the end of its frame. With packet 1 as last, order id 2 lies outside; with 2
// as last, packet 1 cannot be last as well. With packet 4 stored, an end at 2 would leave it
// outside the frame.
TEST_F(UDPPacketManagerTest, InconsistentOrOutOfRangePacketsAreRefused) {
    const int32_t maxOrderId = UdpReceiveLimits().MaxOrderId();
    const std::vector<RefusedCase> cases = {
        {"negative order id", {}, Received(1, -1, false)},
        {"order id beyond the largest frame", {}, Received(1, maxOrderId + 1, false)},
        {"order id past the known end", {Received(1, 1, true)}, Received(1, 2, false)},
        {"second last packet", {Received(1, 2, true)}, Received(1, 1, true)},
        {"last packet before a stored one", {Received(1, 4, false)}, Received(1, 2, true)},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        UDPPacketManager manager = Make();
        UDPPacketSequence done;
        for (const UDPPacket& packet : c.before) manager.AddPacket(packet, done);
        // A refused packet must not be charged, or the budget would shrink with each one.
        const int64_t held = manager.HeldBytes();
        EXPECT_EQ(manager.Admit(c.packet), Admission::Refuse);
        EXPECT_FALSE(manager.AddPacket(c.packet, done));
        EXPECT_EQ(manager.HeldBytes(), held);
    }
    // The largest order id itself is fine.
    EXPECT_EQ(Make().Admit(Received(1, maxOrderId, true)), Admission::Hold);
}

TEST_F(UDPPacketManagerTest, UnfinishedFramesAreLimitedInNumberAndBytes) {
    UdpReceiveLimits limits;
    limits.maxOpenSequences = 8;
    // Room for exactly twenty packets of 100 bytes, since each is charged its bytes plus a fixed
    // ENTRY_CHARGE.
    limits.maxHeldBytes = 20 * (100 + UdpReceiveLimits::ENTRY_CHARGE);
    UDPPacketManager manager = Make(limits);
    UDPPacketSequence done;
    for (uint64_t id = 0; id < 8; ++id)
        ASSERT_FALSE(manager.AddPacket(Received(id, 0, false, true, 100), done));
    // Only the number of frames stands in the way here, as 8 of the 20 byte shares are used.
    EXPECT_EQ(manager.Admit(Received(100, 0, false)), Admission::Refuse) << "a ninth frame";
    EXPECT_EQ(manager.Admit(Received(3, 1, false)), Admission::Hold) << "more of an open frame";

    // Bytes: 8 packets held; 12 more fit, then the budget is spent.
    int32_t stored = 0;
    // Of 39 attempts, 12 take the 20 - 8 free shares and the other 27 are refused.
    for (int32_t orderId = 1; orderId < 40; ++orderId) {
        if (manager.Admit(Received(0, orderId, false, true, 100)) != Admission::Hold) continue;
        manager.AddPacket(Received(0, orderId, false, true, 100), done);
        ++stored;
    }
    EXPECT_EQ(stored, 12);
    EXPECT_EQ(manager.HeldBytes(), limits.maxHeldBytes);
    // Packet 0 of frame 1 is held, so this packet would finish it. The budget applies even then,
    // and the frame stays open.
    EXPECT_FALSE(manager.AddPacket(Received(1, 1, true, true, 100), done)) << "refused, so not completed";
    manager.Clear();
    EXPECT_EQ(manager.HeldBytes(), 0);
}

TEST_F(UDPPacketManagerTest, UnreliableUnfinishedFramesAreGivenUpAfterTheCacheTime) {
    UDPPacketManager manager = Make();
    UDPPacketSequence done;
    manager.AddPacket(Received(1, 0, false, /*reliable=*/false), done);
    manager.AddPacket(Received(2, 0, false, /*reliable=*/true), done);
    EXPECT_EQ(manager.OpenSequenceCount(), 2u);
    Advance(UDPPacketManager::CACHE_TIME - 1);
    // Called for its clean-up. The packet of frame 9 is not stored, so it does not change the
    // count.
    manager.Admit(Received(9, 0, true));
    EXPECT_EQ(manager.OpenSequenceCount(), 2u);
    // The age is now exactly CACHE_TIME, which is already enough.
    Advance(1);
    manager.Admit(Received(9, 0, true));
    // Only the reliable one remains: its confirmed packets are never sent again.
    EXPECT_EQ(manager.OpenSequenceCount(), 1u);
    EXPECT_EQ(manager.HeldBytes(), UDPPacketManager::Charge(Received(2, 0, false)));
}

TEST_F(UDPPacketManagerTest, FinishedFramesRememberedAreLimited) {
    UdpReceiveLimits limits;
    limits.maxDoneSequences = 4;
    UDPPacketManager manager = Make(limits);
    UDPPacketSequence done;
    // Frames of one packet finish at once. After ten of them ids 6 to 9 are remembered and the
    // older ones have given way.
    for (uint64_t id = 0; id < 10; ++id) ASSERT_TRUE(manager.AddPacket(Received(id, 0, true), done));
    EXPECT_EQ(manager.DoneSequenceCount(), 4u);
    EXPECT_EQ(manager.Admit(Received(9, 0, true)), Admission::Known);
    // Frame 0 is forgotten, so a very late copy of it passes for a new frame.
    EXPECT_EQ(manager.Admit(Received(0, 0, true)), Admission::Hold);
}

TEST_F(UDPPacketManagerTest, FramesWaitingForTheirTurnCountAgainstTheBudget) {
    UdpReceiveLimits limits;
    limits.maxHeldBytes = 1000;
    UDPPacketManager manager = Make(limits);
    // 800 + 100 bytes alone would stay below 1000; the entry charge on top causes the refusal.
    // ReleasePending has to give back the same amount that was held.
    manager.HoldPending(800);
    EXPECT_EQ(manager.Admit(Received(1, 0, true, true, 100)), Admission::Refuse);
    manager.ReleasePending(800);
    EXPECT_EQ(manager.Admit(Received(1, 0, true, true, 100)), Admission::Hold);
}

TEST(UdpReceiveLimitsTest, DefaultsHoldTwoOfTheLargestFrames) {
    const UdpReceiveLimits limits = UdpReceiveLimits::ForSettings(NetWorkerSettings{});
    // The extra 21 bytes are the 13-byte frame header and the 8-byte sequence id.
    EXPECT_EQ(limits.maxFrameBytes, 1024 * 1024 + 21);
    EXPECT_EQ(limits.MaxOrderId(), 2122);  // 503 + 2122 * 494 >= 1 MiB + 21
    EXPECT_GE(503 + int64_t{2122} * 494, limits.maxFrameBytes);
    // Together with the check before, this shows that 2122 is the smallest sufficient order id:
    // one packet fewer holds 1048277 of 1048597 bytes.
    EXPECT_LT(503 + int64_t{2121} * 494, limits.maxFrameBytes);
    // Order ids 0 to 2122 are 2123 packets.
    EXPECT_EQ(limits.maxHeldBytes, 2 * 2123 * 631);
    // A smaller frame limit of the transport settings applies as well.
    NetWorkerSettings small;
    small.maxFrameSize = 1000;
    EXPECT_EQ(UdpReceiveLimits::ForSettings(small).maxFrameBytes, 1021);
}

TEST(UDPPacketTest, ParseTakesTheCarriedBytesAfterTheHeader) {
    // One byte short of the header.
    EXPECT_FALSE(UDPPacket::Parse(ByteArray(13, 0)));
    // Order id 0: the frame starts at offset 5.
    const ByteArray first = SinglePacket(3, NetTest::WireFrame(VornMsgId::PING, 77, "0102"));
    auto parsed = UDPPacket::Parse(first);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->reliable);
    EXPECT_TRUE(parsed->endPacket);
    EXPECT_FALSE(parsed->isConfirmation);
    EXPECT_EQ(parsed->msgId, VornMsgId::PING);
    EXPECT_EQ(parsed->uniqueId, 77u);
    // The message id and unique id are parsed and also stay in rawBytes, because in packet 0 they
    // are the frame's first bytes.
    EXPECT_EQ(parsed->rawBytes, ByteArray(first.begin() + 5, first.end()));
    // Other order ids: after the 14-byte header.
    auto next = UDPPacket::Parse(Packet(4, 3, VornMsgId::BYTE_DATA, 8, NetTest::FromHex("AB")));
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isConfirmation);
    EXPECT_EQ(next->orderId, 3);
    EXPECT_EQ(next->rawBytes, NetTest::FromHex("AB"));
    // A confirmation is the 14-byte header alone, so the carried AB is not sent back.
    EXPECT_EQ(next->CreateConfirmation(), Packet(4, 3, VornMsgId::BYTE_DATA, 8));
}

}  // namespace
