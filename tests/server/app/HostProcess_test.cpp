// Master and host in separate processes: the master here (without a host of
// its own), the host as a thaichess-server child linked to it over loopback
// with the host key. A quick match goes to the child's host, the match ends
// there, and the result comes back to the master and its players.
#include <gtest/gtest.h>

#include <thread>

#include "ServerTestSupport.h"
#include "data/common/TCHMsgId.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "server/store/SqliteStorage.h"

namespace {

using master_test::MasterTestClient;
using master_test::Sent;
using namespace std::chrono_literals;

ByteArray Msg(uint8_t id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(id);
    if (fields) fields(list);
    return list.GetBytes();
}
ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    return Msg(static_cast<uint8_t>(id), fields);
}
TCMMsgId Host(TCHMsgId id) {
    return static_cast<TCMMsgId>(id);
}

class HostProcessTest : public ::testing::Test {
protected:
    HostProcessTest() {
        servers.config.noHost = true;
        servers.Restart();
    }

    // The host child linked to this test's master with `keyFile`.
    std::unique_ptr<ServerProcess> StartHost(const std::filesystem::path& keyFile) {
        return std::make_unique<ServerProcess>(std::vector<std::string>{
            "--host-only", "--data-dir", (_dir.Path() / "host").string(), "--host-port", "0", "--ports-file",
            HostPortsFile().string(), "--link-master", "127.0.0.1:" + std::to_string(servers.Ports().master),
            "--host-key-file", keyFile.string()});
    }
    std::filesystem::path HostPortsFile() const { return _dir.Path() / "host-ports.json"; }
    std::filesystem::path MasterKeyFile() const { return servers.config.dataDir / "host.key"; }
    int HostPort() {
        for (int i = 0; i < 1000; ++i) {
            if (auto ports = TeskJson::ParseFromFile(HostPortsFile())) return ports->value("host", 0);
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

    // A named guest logged in to the master with its records loaded; its
    // id and game token.
    std::pair<uint32_t, std::string> Player(AccountClient& client, const std::string& device,
                                            const std::string& name) {
        const JsonNode answer = client.Guest(device);
        EXPECT_EQ(answer["err"], 0) << answer.dump();
        const uint32_t id = answer.value("id", 0u);
        auto& master = Master(client);
        master.Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(id);
            l.Write(client.gkey);
        }));
        EXPECT_TRUE(master.Next(TCMMsgId::MSG_RES));
        master.Send(Msg(TCMMsgId::SET_NAME, [&](TeskByteList& l) { l.Write(name); }));
        EXPECT_TRUE(master.Next(TCMMsgId::MSG_RES));
        master.Send(Msg(TCMMsgId::CHA_DATA_REQ));
        auto data = master.Next(TCMMsgId::CHA_DATA_CONT);
        EXPECT_TRUE(data);
        return {id, data ? data->Reader().ReadUTF8String() : std::string()};
    }
    MasterTestClient& Master(AccountClient& client) { return *servers.MasterConnection(client.clientId); }

    TestTempDir _dir;
    TestServers servers;
};

TEST_F(HostProcessTest, AMatchOnAHostProcessEndsWithTheResultsAtTheMaster) {
    auto host = StartHost(MasterKeyFile());
    ASSERT_TRUE(host->WaitForStderr("linked to the master")) << host->ErrText();
    const int hostPort = HostPort();
    ASSERT_GT(hostPort, 0);

    AccountClient first(servers), second(servers);
    auto one = Player(first, "device-p1", "Anong");
    auto two = Player(second, "device-p2", "Somchai");
    RequestRoomInfo request;
    request._findInfo._thinkTimeMinute = 5;
    request._findInfo._playSide = ThaiChessPlaySide::Player1;
    request._findInfo._ratingType = RatingType::Rate;
    Master(first).Send(
        Msg(TCMMsgId::CREATE_MATCH_REQ, [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));
    request._findInfo._playSide = ThaiChessPlaySide::None;
    Master(second).Send(
        Msg(TCMMsgId::CREATE_MATCH_REQ, [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));

    int64_t roomId = 0;
    for (AccountClient* client : {&first, &second}) {
        auto ready = Master(*client).Next(TCMMsgId::ROOM_READY_JOIN);
        ASSERT_TRUE(ready);
        auto reader = ready->Reader();
        EXPECT_EQ(reader.ReadUTF8String(), "127.0.0.1");
        reader.ReadUTF8String();
        EXPECT_EQ(reader.ReadInt(), hostPort) << "the players go to the host process";
        auto room = ClientRoomInfo::CreateFromByteData(reader);
        ASSERT_TRUE(room);
        roomId = room->_roomId;
    }

    // Both seats into the room on the child's host and through the loading.
    std::vector<std::unique_ptr<MasterTestClient>> seats;
    for (const auto& [id, token] : {one, two}) {
        auto seat = std::make_unique<MasterTestClient>();
        ASSERT_TRUE(seat->Connect(hostPort));
        seat->Send(
            Msg(static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM), [&, id = id, token = token](TeskByteList& l) {
                l.Write(roomId);
                l.Write(id);
                l.Write(token);
            }));
        auto answer = seat->Next(Host(TCHMsgId::MSG_RES));
        ASSERT_TRUE(answer);
        auto reader = answer->Reader();
        reader.ReadByte();
        ASSERT_EQ(reader.ReadByte(), 1) << "the host process knows the seat and its token";
        seats.push_back(std::move(seat));
    }
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->Next(Host(TCHMsgId::MATCH_READY)));
        seat->Send(Msg(static_cast<uint8_t>(TCHMsgId::CONNECT_MATCH)));
        ASSERT_TRUE(seat->Next(Host(TCHMsgId::LOAD_MATCH)));
        seat->Send(
            Msg(static_cast<uint8_t>(TCHMsgId::MSG_RES), [](TeskByteList& l) { l.Write(uint8_t{5}); }));
    }
    for (auto& seat : seats) ASSERT_TRUE(seat->Next(Host(TCHMsgId::START_PLAY)));
    // A player's report is kept by the host process itself.
    seats[0]->Send(Msg(static_cast<uint8_t>(TCHMsgId::REPORT), [](TeskByteList& l) {
        l.Write(uint8_t{1});
        l.Write(std::string("the opponent is slow"));
        l.Write(std::string(R"({"currentGame":"","reportType":1,"detail":""})"));
    }));
    seats[1]->Send(Msg(static_cast<uint8_t>(TCHMsgId::CONCEDE)));
    for (auto& seat : seats) ASSERT_TRUE(seat->Next(Host(TCHMsgId::SV_END_GAME)));

    // The host process reports the end; the master stores it and pushes the
    // new statistics to both players.
    std::optional<ChaStats> winner, loser;
    for (auto* client : {&first, &second}) {
        auto push = Master(*client).Next(TCMMsgId::CHA_STATS_UPDATE);
        ASSERT_TRUE(push) << "no statistics after the match";
        auto reader = push->Reader();
        (client == &first ? winner : loser) = ChaStats::CreateFromByteData(reader);
    }
    ASSERT_TRUE(winner && loser);
    EXPECT_EQ(winner->_win, 1);
    EXPECT_EQ(loser->_lose, 1);
    EXPECT_GT(winner->_point, 1000.0);
    EXPECT_LT(loser->_point, 1000.0);
    // The match is in both players' histories.
    for (uint32_t id : {one.first, two.first}) {
        const JsonNode history = servers.AdminGet("/admin/matches?userId=" + std::to_string(id)).Json();
        ASSERT_EQ(history["matches"].size(), 1u) << history.dump();
        EXPECT_EQ(history["matches"][0]["roomId"].get<int64_t>(), roomId);
        EXPECT_EQ(history["matches"][0]["end"], static_cast<int>(ThaiChessEnd::Concede));
    }

    SqliteStorage hostStorage(_dir.Path() / "host" / "thaichess.db");
    const auto reports = hostStorage.ListReports("HostREPORT", 0, 10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("the opponent is slow"), std::string::npos) << reports[0].text;
}

TEST_F(HostProcessTest, AHostWithAWrongKeyIsRefusedAndTheKeyIsNotLogged) {
    const std::filesystem::path wrong = servers.config.dataDir / "wrong.key";
    const std::string wrongKey = "not-the-host-key-4d2c";
    TestTempDir::WriteText(wrong, wrongKey + "\n");
    auto host = StartHost(wrong);
    ASSERT_TRUE(host->WaitForStderr("refused the host key")) << host->ErrText();

    // The master does not send players to it.
    AccountClient first(servers), second(servers);
    Player(first, "device-w1", "Anong");
    Player(second, "device-w2", "Somchai");
    RequestRoomInfo request;
    request._findInfo._thinkTimeMinute = 5;
    for (auto* client : {&first, &second})
        Master(*client).Send(Msg(TCMMsgId::CREATE_MATCH_REQ,
                                 [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));
    // The pairing finds no host: both requests fail.
    for (auto* client : {&first, &second}) {
        uint8_t last = 0;
        for (int i = 0; i < 2 && last != 2; ++i) {
            auto res = Master(*client).Next(TCMMsgId::MSG_RES);
            ASSERT_TRUE(res);
            auto reader = res->Reader();
            if (reader.ReadByte() == static_cast<uint8_t>(TCMMsgId::CREATE_MATCH_REQ))
                last = reader.ReadByte();
        }
        EXPECT_EQ(last, 2);
    }
    const std::string key = TestTempDir::ReadText(MasterKeyFile());
    host->Signal(SIGTERM);
    EXPECT_EQ(host->Wait(), 0);
    servers.config.noHost = true;
    servers.Restart();  // flushes the master's log
    for (const auto& entry : std::filesystem::recursive_directory_iterator(servers.config.dataDir / "log")) {
        if (!entry.is_regular_file()) continue;
        const std::string text = TestTempDir::ReadText(entry.path());
        EXPECT_EQ(text.find(wrongKey), std::string::npos) << entry.path();
        EXPECT_EQ(text.find(key.substr(0, 20)), std::string::npos) << entry.path();
    }
    EXPECT_EQ(host->ErrText().find(wrongKey), std::string::npos);
}

}  // namespace
