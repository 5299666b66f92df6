// The host's readers of client messages on any bytes, and a room fed with
// them: ReadHostRequest fails only as Malformed or Ignored and bounds every
// field, and a room that hears the messages from a seated player and a
// viewer never crashes and keeps answering the other player.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "server/host/protocol/ClientMessages.h"
#include "server/host/protocol/HostRequest.h"
#include "server/host/room/HostRoom.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class CountingOutput final : public RoomOutput {
public:
    void Send(uint64_t connection, const ByteArray&) override { sent[connection]++; }
    void Drop(uint64_t) override {}
    void RoomClosed(int64_t) override {}
    size_t sent[4] = {0, 0, 0, 0};
};

RoomMember Member(uint32_t id, const char* name) {
    RoomMember member;
    member.id = id;
    member.name = name;
    member.gameToken = "t" + std::to_string(id);
    return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    HostRequest request;
    const HostReadResult result = ReadHostRequest(input, request);
    if (result == HostReadResult::Ok) {
        Check(request.text.size() <= HostRequestLimits::REPORT_JSON_BYTES);
        Check(request.json.size() <= HostRequestLimits::REPORT_JSON_BYTES);
        if (request.id == TCHMsgId::CONNECT_ROOM)
            Check(request.text.size() <= HostRequestLimits::TOKEN_BYTES);
        if (request.id == TCHMsgId::CL_CHAT_MSG) Check(request.text.size() <= HostRequestLimits::CHAT_BYTES);
    }

    // The input as a stream of messages, each led by its length byte.
    static const HostRoomSettings settings = [] {
        HostRoomSettings s;
        s.seed = 1;
        s.refusedWords = {"bad"};
        s.defaultModels = HostRoomSettings::BuiltInDefaultModels();
        return s;
    }();
    ChessManualClock clock(63900000000000);
    CountingOutput output;
    MemoryReportSink reports;
    RoomSetup setup;
    setup.roomId = 1;
    setup.name = "fuzz";
    setup.thinkTimeMs = 60000;
    setup.seats = {Member(11, "A"), Member(12, "B")};
    setup.viewers = {Member(21, "V")};
    HostRoom room(setup, settings, clock, output, reports);
    Check(room.Connect(1, 11, "t11"));
    Check(room.Connect(2, 12, "t12"));
    Check(room.Connect(3, 21, "t21"));
    for (uint64_t c : {1, 2}) {
        HostRequest step;
        step.id = TCHMsgId::CONNECT_MATCH;
        room.Receive(c, step);
        step.id = TCHMsgId::MSG_RES;
        step.value = 5;
        room.Receive(c, step);
    }
    size_t at = 0;
    int turn = 0;
    while (at < size && !room.IsClosed()) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        std::span<const uint8_t> message = input.subspan(at + 1, length);
        at += 1 + length;
        HostRequest next;
        if (ReadHostRequest(message, next) == HostReadResult::Ok) {
            room.Receive((turn++ % 2) ? 1 : 3, next);
        }
        clock.Advance(length * 97);
        room.RunDue();
    }
    if (!room.IsClosed()) {
        const size_t before = output.sent[2];
        HostRequest sync;
        sync.id = TCHMsgId::SYNC_TIME;
        room.Receive(2, sync);
        Check(output.sent[2] == before + 1);
    }
    return 0;
}
