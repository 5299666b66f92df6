#pragma once
// The play scene against the real host in process (room 7: Alice id 11 as
// Player1, Bob id 12), with Bob on the transport and one clock shared by the
// host and the scene.
#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "server/host/HostHarness.h"
#include "server/host/room/HostReports.h"

namespace OnlineTest {

class PlayOnlineHost : public OnlineFixture {
protected:
    void SetUp() override {
        HostServerConfig config;
        config.port = 0;
        config.clock = &clock;
        config.messagesPerSecond = 1000000;
        _host = std::make_unique<HostServer>(config, _reports);
        _port = _host->Start();
        RoomSetup room;
        room.roomId = 7;
        room.name = "room";
        room.thinkTimeMs = 60000;
        room.fen = _fen;
        room.seats = {HostTest::Seat(11, "Alice", ThaiChessPlaySide::Player1), HostTest::Seat(12, "Bob")};
        ASSERT_EQ(_host->CreateRoom(room), TeskSid::None);
    }
    void TearDown() override {
        OnlineFixture::TearDown();
        _bob.reset();
        _host->Stop();
    }
    void Advance(int64_t ms) {
        clock.Advance(ms);
        _host->RunDueTimers();
    }
    bool BobGot(TCHMsgId id, int count = 1) {
        return StepUntil([&] { return _bob->Count(id) >= count; });
    }

    // Bob joins, Alice opens the scene; both load and the first turn starts.
    void StartMatch() {
        _bob = std::make_unique<HostTest::Client>(_port);
        _bob->Send(ClientMessages::ConnectRoom(7, 12, "token-12"));
        Open(Entry(_port, 7, 11, "Alice"));
        ASSERT_TRUE(BobGot(TCHMsgId::MATCH_READY));
        _bob->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
        ASSERT_TRUE(BobGot(TCHMsgId::LOAD_MATCH));
        _bob->Send(ClientMessages::LoadAck());
        ASSERT_TRUE(BobGot(TCHMsgId::START_PLAY));
        _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
        ASSERT_TRUE(StepUntil([&] { return Loaded() && Match().IsTurnStarted(); }));
    }
    // Alice plays `from` to `to` by tapping; the host relays it to both.
    void AliceMoves(const std::string& from, const std::string& to) {
        const size_t before = Scene()->GetMoveCount();
        ASSERT_TRUE(Scene()->TapSquare(from));
        Step();
        ASSERT_TRUE(Scene()->TapSquare(to));
        ASSERT_TRUE(StepUntil([&] { return Scene()->GetMoveCount() == before + 1; }));
        ASSERT_TRUE(BobGot(TCHMsgId::SV_MOVE_CHESS, static_cast<int>(before) + 1));
        _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::MoveChess));
    }
    // After SV_REMATCH: Bob loads the new game and both start it; Alice's
    // scene has been loaded again since `loadsBefore` and its turn started.
    void BothStartTheRematch(int loadsBefore) {
        ASSERT_TRUE(BobGot(TCHMsgId::SV_REMATCH));
        _bob->Send(ClientMessages::Bare(TCHMsgId::CONNECT_MATCH));
        ASSERT_TRUE(BobGot(TCHMsgId::LOAD_MATCH, 2));
        _bob->Send(ClientMessages::LoadAck());
        ASSERT_TRUE(BobGot(TCHMsgId::START_PLAY, 2));
        _bob->Send(ClientMessages::PlayerReady(ThaiChessReady::StartPlay));
        ASSERT_TRUE(
            StepUntil([&] { return sceneLoads > loadsBefore && Loaded() && Match().IsTurnStarted(); }));
    }
    // Alice concedes from the proposal dialog; the host ends the game.
    void AliceConcedes() {
        ASSERT_TRUE(driver->Click("Canvas/ProposeBt")) << driver->GetLastError();
        Step();
        ASSERT_TRUE(driver->Click("Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"))
            << driver->GetLastError();
        ASSERT_TRUE(StepUntil([&] { return Match().IsOver(); }));
    }
    std::vector<JsonNode> Reports(const std::string& name) const {
        std::vector<JsonNode> found;
        for (const JsonNode& line : _reports.Lines()) {
            if (line["report"] == name) found.push_back(line);
        }
        return found;
    }

    // The room's start position; none: the usual one.
    std::optional<std::string> _fen;
    MemoryReportSink _reports;
    std::unique_ptr<HostServer> _host;
    int _port = 0;
    std::unique_ptr<HostTest::Client> _bob;
};

}  // namespace OnlineTest
