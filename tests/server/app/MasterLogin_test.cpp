// The web login and the master together: the key a web login authorises is
// consumed by LOGIN_REQ on the connection whose client id it names, and the
// operator's commands reach the connected players.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/PlayerEnums.h"
#include "data/player/RequestRoomInfo.h"
#include "data/units/Currency.h"
#include "framework/util/TeskDateTime.h"

namespace {

using master_test::MasterTestClient;
using master_test::Sent;

// Builds a message as one id byte followed by whatever `fields` writes; without `fields` the id is
// the whole message. `fields` runs before the return, so lambdas may capture locals by reference.
ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

ByteArray LoginReq(uint32_t id, const std::string& key) {
    return Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
        l.Write(id);
        l.Write(key);
    });
}

// Result byte and (on failure) the sid of a MSG_RES.
std::pair<uint8_t, int32_t> Result(const std::optional<Sent>& sent) {
    // A missing answer gives {0, 0}, which equals neither an accepted nor a refused result, so the
    // caller's check fails without a crash.
    if (!sent) return {0, 0};
    auto reader = sent->Reader();
    reader.ReadByte();
    const uint8_t result = reader.ReadByte();
    // The sid is read only when the result is not 1. A refusal with sid 131 gives {2, 131}, and a
    // success gives {1, 0}.
    return {result, result == 1 ? 0 : reader.ReadInt()};
}

class MasterLoginTest : public ::testing::Test {
protected:
    // A guest logged in through the web and the master.
    uint32_t LogInGuest(AccountClient& client, const std::string& device) {
        const JsonNode answer = client.Guest(device);
        EXPECT_EQ(answer["err"], 0) << answer.dump();
        const uint32_t id = answer.value("id", 0u);
        // The key has to go out on the connection whose client id was used for the web login; on
        // another one the master refuses it.
        Master(client).Send(LoginReq(id, client.gkey));
        EXPECT_EQ(Result(Master(client).Next(TCMMsgId::MSG_RES)).first, 1);
        return id;
    }
    // Looks the connection up by the client's current clientId and dereferences the result, so the
    // id must name an existing connection at that moment.
    MasterTestClient& Master(AccountClient& client) { return *servers.MasterConnection(client.clientId); }

    TestServers servers;
};

TEST_F(MasterLoginTest, AKeyAuthorisedForOneConnectionIsRefusedOnAnother) {
    AccountClient owner(servers);
    AccountClient other(servers);
    const JsonNode answer = owner.Guest("device-owner");
    ASSERT_EQ(answer["err"], 0);
    const uint32_t id = answer["id"];
    // The refusal on the wrong connection does not use the key up: the owner logs in with the same
    // key just below.
    Master(other).Send(LoginReq(id, owner.gkey));
    EXPECT_EQ(Result(Master(other).Next(TCMMsgId::MSG_RES)), std::make_pair(uint8_t{2}, int32_t{131}));
    Master(owner).Send(LoginReq(id, owner.gkey));
    auto ok = Master(owner).Next(TCMMsgId::MSG_RES);
    ASSERT_EQ(Result(ok).first, 1);
    // Used up: the same key never logs in twice.
    Master(owner).Send(Msg(TCMMsgId::LOGOUT_REQ));
    ASSERT_TRUE(Master(owner).Next(TCMMsgId::LOGOUT_RES));
    Master(owner).Send(LoginReq(id, owner.gkey));
    EXPECT_EQ(Result(Master(owner).Next(TCMMsgId::MSG_RES)).second, 131);
}

TEST_F(MasterLoginTest, TheWebRefusesClientIdsThatAreNotWaitingForALogin) {
    AccountClient client(servers);
    const std::string live = client.clientId;
    // An id that none of the master's connections has.
    client.clientId = std::string(32, 'f');
    EXPECT_EQ(client.Guest("device-a")["err"], 1) << "no such master connection";
    // The real id must be back before LogInGuest, which finds the master connection through it.
    client.clientId = live;
    LogInGuest(client, "device-a");
    // The same device and connection that worked a moment ago now fail, because a web login needs
    // a connection that is still waiting for one.
    EXPECT_EQ(client.Guest("device-a")["err"], 1) << "that connection is logged in already";
}

TEST_F(MasterLoginTest, AWebMadeAccountGetsTheNewAccountDefaults) {
    AccountClient client(servers);
    LogInGuest(client, "device-b");
    auto& master = Master(client);
    master.Send(Msg(TCMMsgId::CHA_DATA_REQ));
    master.Send(Msg(TCMMsgId::CHA_SKILL_REQ));
    master.Send(Msg(TCMMsgId::CHA_QUEST_REQ));
    auto data = master.Next(TCMMsgId::CHA_DATA_CONT);
    ASSERT_TRUE(data);
    auto reader = data->Reader();
    // Skips the game token and the number after it to reach the user type, the name and the
    // currency, which must be read in this order.
    reader.ReadUTF8String();
    reader.ReadUInt();
    EXPECT_EQ(reader.ReadByte(), static_cast<uint8_t>(UserType::Guest));
    // The name is empty because no SET_NAME has been sent yet.
    EXPECT_EQ(reader.ReadUTF8String(), "");
    // 1000 coins and 10 gems; the grant in the next test adds to these amounts.
    EXPECT_EQ(Currency::CreateFromByteData(reader), Currency(1000, 10));
    auto skills = master.Next(TCMMsgId::CHA_SKILL_CONT);
    ASSERT_TRUE(skills);
    EXPECT_EQ(skills->Json(),
              TeskJson::Parse(R"([{"id":1001,"lv":1,"unit":{"type":3,"val":5},"endCdTick":0}])"));
    auto quests = master.Next(TCMMsgId::CHA_QUEST_CONT);
    ASSERT_TRUE(quests);
    EXPECT_EQ(quests->Json().size(), 5u);
}

TEST_F(MasterLoginTest, OperatorCommandsReachThePlayers) {
    AccountClient client(servers);
    const uint32_t id = LogInGuest(client, "device-c");
    auto& master = Master(client);
    master.Send(Msg(TCMMsgId::SET_NAME, [](TeskByteList& l) { l.Write(std::string("Somchai")); }));
    ASSERT_EQ(Result(master.Next(TCMMsgId::MSG_RES)).first, 1);
    const std::string user = std::to_string(id);

    ASSERT_EQ(servers.Admin("/admin/srvmsg", R"({"en":"Hello","th":"สวัสดี"})").status, 200);
    auto message = master.Next(TCMMsgId::SRV_MSG);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Json()["th"], "สวัสดี");

    ASSERT_EQ(servers.Admin("/admin/grant", R"({"userId":)" + user + R"(,"coin":500,"gem":5})").status, 200);
    // The player did not ask for this message; the grant itself sends it to the connection.
    auto ccy = master.Next(TCMMsgId::CHA_CCY_UPDATE);
    ASSERT_TRUE(ccy);
    auto reader = ccy->Reader();
    // The new account's 1000 coins and 10 gems plus the granted 500 and 5.
    EXPECT_EQ(Currency::CreateFromByteData(reader), Currency(1500, 15));
    // A negative amount is turned down as a bad request.
    EXPECT_EQ(servers.Admin("/admin/grant", R"({"userId":)" + user + R"(,"coin":-5})").status, 400);

    ASSERT_EQ(servers.Admin("/admin/downtime", R"({"inSeconds":3600})").status, 200);
    auto down = master.Next(TCMMsgId::DOWN_TIME);
    ASSERT_TRUE(down);
    // The message carries a point in time in ticks and not the number of seconds left, so an hour
    // ahead must lie after the present tick.
    EXPECT_GT(down->Reader().ReadLong(), TeskDateTime::UtcNowTick());
    ASSERT_EQ(servers.Admin("/admin/downtime", R"({"clear":1})").status, 200);
    // Clearing the downtime is announced with the same message id, so a second DOWN_TIME has to
    // arrive.
    ASSERT_TRUE(master.Next(TCMMsgId::DOWN_TIME));

    ASSERT_EQ(servers.Admin("/admin/rollover").status, 200);
    EXPECT_TRUE(master.Next(TCMMsgId::DATE_UPDATE));

    master.Send(Msg(TCMMsgId::REPORT, [](TeskByteList& l) {
        l.Write(uint8_t{1});
        l.Write(std::string("the board froze"));
        l.Write(std::string(R"({"lastGame":{},"reportType":1,"detail":"the board froze"})"));
    }));
    // The test waits for no answer to REPORT. This later request on the same connection serves as
    // a marker: once it is answered, the report before it has been handled and can be looked up.
    master.Send(Msg(TCMMsgId::ITEM_META_REQ));
    ASSERT_TRUE(master.Next(TCMMsgId::ITEM_META_CONT));
    const JsonNode reports = servers.AdminGet("/admin/reports?kind=report").Json();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0]["text"].get<std::string>().find("the board froze"), std::string::npos);
    const JsonNode stats = servers.AdminGet("/admin/stats?userId=" + user).Json();
    // The statistics count a player's requests by message name, and one REPORT was sent.
    EXPECT_EQ(stats["requests"]["REPORT"], 1);

    ASSERT_EQ(servers.Admin("/admin/kick", R"({"userId":)" + user + R"(,"sid":"SID_DISCONNECTED"})").status,
              200);
    auto kick = master.Next(TCMMsgId::KICK_PLAYER);
    ASSERT_TRUE(kick);
    // The sid given by the operator reaches the player as the text of the kick.
    EXPECT_EQ(kick->Text(), "SID_DISCONNECTED");
    EXPECT_EQ(servers.Admin("/admin/kick", R"({"userId":)" + user + "}").status, 400)
        << "no longer logged in";
}

TEST_F(MasterLoginTest, ABanKicksAndRefusesTheLoginWithItsEnd) {
    AccountClient client(servers);
    const uint32_t id = LogInGuest(client, "device-d");
    ASSERT_EQ(servers.Admin("/admin/ban", R"({"userId":)" + std::to_string(id) + R"(,"days":2})").status,
              200);
    auto kick = Master(client).Next(TCMMsgId::KICK_PLAYER);
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->Text(), "SID_LOGIN_BANNED");
    // The web login still succeeds (tokens are kept); the master refuses.
    ASSERT_EQ(client.Guest("device-d")["err"], 0);
    Master(client).Send(LoginReq(id, client.gkey));
    auto refused = Master(client).Next(TCMMsgId::MSG_RES);
    ASSERT_TRUE(refused);
    // Read by hand because Result stops at the sid, and this refusal has one more field, the tick
    // at which the ban ends.
    auto reader = refused->Reader();
    reader.ReadByte();
    EXPECT_EQ(reader.ReadByte(), 2);
    EXPECT_EQ(reader.ReadInt(), 134);
    // The ban lasts two days, so its end must be more than one day away. The spare day keeps the
    // check independent of how long the test takes.
    EXPECT_GT(reader.ReadLong(), TeskDateTime::UtcNowTick() + TeskDateTime::TicksPerDay);
}

}  // namespace

namespace {

// The whole server: two web guests with names meet in a quick match;
// ROOM_READY_JOIN names the server's own host, which has the room, and the
// operator sees it.
TEST_F(MasterLoginTest, QuickMatchHandsBothPlayersToTheHost) {
    AccountClient first(servers), second(servers);
    std::vector<std::pair<uint32_t, std::string>> game;  // id, game token
    for (auto* client : {&first, &second}) {
        // The count of players so far makes the device names differ, device-q0 and device-q1, so
        // that each client gets its own account.
        const uint32_t id = LogInGuest(*client, "device-q" + std::to_string(game.size()));
        auto& master = Master(*client);
        const std::string name = game.empty() ? "Anong" : "Somchai";
        master.Send(Msg(TCMMsgId::SET_NAME, [&](TeskByteList& l) { l.Write(name); }));
        ASSERT_EQ(Result(master.Next(TCMMsgId::MSG_RES)).first, 1);
        master.Send(Msg(TCMMsgId::CHA_DATA_REQ));
        auto data = master.Next(TCMMsgId::CHA_DATA_CONT);
        ASSERT_TRUE(data);
        // The game token is the first string of the character data; the host asks for it together
        // with the player's id.
        game.push_back({id, data->Reader().ReadUTF8String()});
    }
    RequestRoomInfo request;
    // Both players send this same request, so nothing in it keeps them from being matched.
    request._findInfo._thinkTimeMinute = 5;
    for (auto* client : {&first, &second})
        Master(*client).Send(Msg(TCMMsgId::CREATE_MATCH_REQ,
                                 [&](TeskByteList& l) { l.WriteByteArray(request.ToByteData()); }));

    int64_t roomId = 0;
    for (size_t i = 0; i < 2; ++i) {
        auto& master = Master(i == 0 ? first : second);
        auto ready = master.Next(TCMMsgId::ROOM_READY_JOIN);
        ASSERT_TRUE(ready);
        auto reader = ready->Reader();
        EXPECT_EQ(reader.ReadUTF8String(), "127.0.0.1");
        // Skips the second string, which lies between the address and the port.
        reader.ReadUTF8String();
        EXPECT_EQ(reader.ReadInt(), servers.Ports().host);
        auto room = ClientRoomInfo::CreateFromByteData(reader);
        ASSERT_TRUE(room);
        // Each pass overwrites the id. That both players share a room is shown by the operator's
        // list below, which must hold exactly one room with this id.
        roomId = room->_roomId;
    }
    const JsonNode rooms = servers.AdminGet("/admin/rooms").Json();
    ASSERT_EQ(rooms["rooms"].size(), 1u) << rooms.dump();
    EXPECT_EQ(rooms["rooms"][0]["roomId"].get<int64_t>(), roomId);
    EXPECT_EQ(rooms["rooms"][0]["isReady"].get<int>(), 1);

    std::vector<std::unique_ptr<MasterTestClient>> seats;
    for (const auto& [id, token] : game) {
        auto client = std::make_unique<MasterTestClient>();
        ASSERT_TRUE(client->Connect(servers.Ports().host));
        TeskByteList list;
        list.Write(uint8_t{1});  // CONNECT_ROOM
        list.Write(roomId);
        list.Write(id);
        list.Write(token);
        client->Send(list.GetBytes());
        // The number is a host message id, cast because the client waits by TCMMsgId.
        auto answer = client->Next(static_cast<TCMMsgId>(129));
        ASSERT_TRUE(answer);
        auto reader = answer->Reader();
        EXPECT_EQ(reader.ReadByte(), 1);
        EXPECT_EQ(reader.ReadByte(), 1) << "the host knows the seat and its token";
        // Keeping the client keeps its connection open; if it were destroyed at the end of the
        // pass, the first seat would be empty when the second player connects.
        seats.push_back(std::move(client));
    }
    // Waits only after both players are connected, since the match starts when both seats are
    // taken. Waiting inside the loop above would hold the first player up for a message that needs
    // the second.
    for (auto& seat : seats) EXPECT_TRUE(seat->Next(static_cast<TCMMsgId>(3)));  // MATCH_READY
}

}  // namespace
