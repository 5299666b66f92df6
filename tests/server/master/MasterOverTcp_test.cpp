// The master on loopback, driven through the project's own TeskNetClient
// (and, where a client must stay silent, a bare socket).
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "MasterHarness.h"
#include "framework/encoding/TeskEndian.h"
#include "framework/util/TeskHash.h"
#include "server/master/net/MasterServer.h"
#include "support/WaitUntil.h"

namespace master_test {
namespace {

// A master client on a bare socket that sends only what the test tells it
// to: it never pings and never answers a ping.
class SilentClient {
public:
    // The first byte of a frame holds one of these ids. ReadFrame hands it back as it came, so
    // tests can compare it with them.
    static constexpr uint8_t kConnectReq = 1, kConnectRes = 2, kDisconnect = 5, kByteData = 8;

    // Sends the connect request, whose payload is the Base64 of the SHA-1 of the connect string,
    // and succeeds only if the very next frame is the accept. A refusal that just closes the
    // stream leaves ReadFrame empty and so gives false.
    bool Connect(int port) {
        asio::error_code ec;
        _socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)}, ec);
        if (ec) return false;
        TeskByteList token;
        token.Write(TeskHash::ToBase64(TeskHash::SHA1ComputeHashFromStr("thaichess-1")));
        WriteFrame(kConnectReq, token.GetBytes());
        auto accepted = ReadFrame();
        return accepted && accepted->first == kConnectRes;
    }
    void Send(const ByteArray& payload) { WriteFrame(kByteData, payload); }
    // The next frame (transport id and payload), or none at the end of the
    // stream or after `wait`.
    std::optional<std::pair<uint8_t, ByteArray>> ReadFrame(std::chrono::milliseconds wait = kWait) {
        // The header is 13 bytes: the transport id at 0, an eight-byte unique id at 1 and the
        // int32 payload length at 9. The unique id of an incoming frame is not looked at.
        std::array<uint8_t, 13> header{};
        if (!ReadExact(asio::buffer(header), wait)) return std::nullopt;
        const int32_t length = TeskEndian::Load<int32_t>(header.data() + 9);
        // Checked before the buffer is made, since a negative length would turn into a huge
        // size_t. Anything above 1 MiB is refused too, and its payload then stays unread in the
        // stream.
        if (length < 0 || length > (1 << 20)) return std::nullopt;
        ByteArray payload(static_cast<size_t>(length));
        // The wait applies to the header and the payload separately, so one call can last up to
        // twice as long. An empty payload needs no second read.
        if (length > 0 && !ReadExact(asio::buffer(payload), wait)) return std::nullopt;
        return std::make_pair(header[0], std::move(payload));
    }
    // The next master message, skipping the transport's own frames.
    std::optional<Sent> Next(TCMMsgId id) {
        // Drops every frame that is not the wanted message, master messages with another id
        // included, so a test must ask for answers in the order they arrive. Each frame gets a new
        // 10 s wait.
        while (auto frame = ReadFrame()) {
            if (frame->first == kByteData && !frame->second.empty() &&
                frame->second[0] == static_cast<uint8_t>(id))
                return Sent{id, frame->second};
        }
        return std::nullopt;
    }

private:
    static constexpr std::chrono::milliseconds kWait{10000};

    void WriteFrame(uint8_t id, const ByteArray& payload) {
        ByteArray frame(13 + payload.size());
        frame[0] = id;
        // The id starts at 1 and grows by one per frame, across all frame types, so the connect
        // request takes 1 and the first payload 2.
        TeskEndian::Store(frame.data() + 1, _nextUniqueId++);
        TeskEndian::Store(frame.data() + 9, static_cast<int32_t>(payload.size()));
        std::copy(payload.begin(), payload.end(), frame.begin() + 13);
        // A failed write is not reported here; a closed connection shows up as a missing frame at
        // the next read.
        asio::error_code ignored;
        asio::write(_socket, asio::buffer(frame), ignored);
    }
    // Makes a blocking read with a time limit out of an asynchronous one by running the private
    // io_context here. The result is true only if the whole buffer was filled without an error.
    bool ReadExact(asio::mutable_buffer buffer, std::chrono::milliseconds wait) {
        bool done = false;
        asio::async_read(_socket, buffer, [&](const asio::error_code& ec, size_t) { done = !ec; });
        // A context that ran out of work in an earlier call stays stopped, and run_for would then
        // return at once without reading.
        _io.restart();
        _io.run_for(wait);
        // Still running means that the time ran out with the read pending. Its handler refers to
        // the local `done`, so the read is cancelled and the handler run before this method
        // returns; otherwise a later run would write to a dead variable.
        if (!_io.stopped()) {
            asio::error_code ignored;
            _socket.cancel(ignored);
            _io.restart();
            _io.run();
        }
        return done;
    }

    // Declared before the socket, which is built on it and must be destroyed first.
    asio::io_context _io;
    asio::ip::tcp::socket _socket{_io};
    uint64_t _nextUniqueId = 1;
};

class MasterOverTcp : public ::testing::Test {
protected:
    MasterOverTcp() : _store(_dir.Path() / "thaichess.db") { StartServer(nullptr); }

    void StartServer(std::shared_ptr<const TeskClock> clock) {
        // The old server is stopped before the new one is built, because both work on the same
        // store, key table and directory. Accounts therefore outlive a restart, but the port must
        // be read again from the new server.
        if (_server) _server->Stop();
        MasterServer::Options options;
        options.tick = std::chrono::milliseconds(50);
        options.clock = std::move(clock);
        _server = std::make_unique<MasterServer>(Seed(), _store, _keys, _directory, options);
        _server->Start();
    }
    // Stops the server while the store, keys and directory it was given still exist.
    ~MasterOverTcp() override { _server->Stop(); }

    // Writes the account straight into the store, without a request to the server, and returns the
    // id the store gave it.
    uint32_t NewAccount(const std::string& name) {
        AccountRecord account = AccountRecord::CreateNew(*Seed(), UserType::Guest, 0);
        account.name = name;
        return _store.CreateAccount(account);
    }

    // Connect, APP_CONNECT, the web login's key, LOGIN_REQ.
    template <class Client>
    bool LogIn(Client& client, uint32_t account) {
        // A template, so that MasterTestClient and SilentClient go through the same login. The
        // steps depend on each other: the client id comes from the APP_CONNECT answer, and the key
        // is made from it.
        if (!client.Connect(_server->Port())) return false;
        client.Send(Msg(TCMMsgId::APP_CONNECT_REQ,
                        [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":2})")); }));
        auto app = client.Next(TCMMsgId::APP_CONNECT_RES);
        if (!app) return false;
        const std::string clientId = app->Json()["clientId"];
        EXPECT_TRUE(_directory.IsAwaitingLogin(clientId));
        // The key has to be in the table before the request that carries it is sent. Building it
        // from the client id gives each connection its own.
        _keys.Authorise("k" + clientId, account, clientId);
        client.Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
            l.Write(account);
            l.Write("k" + clientId);
        }));
        auto res = client.Next(TCMMsgId::MSG_RES);
        if (!res) return false;
        auto reader = res->Reader();
        // The answer names the request it belongs to and then gives the result, where 1 means
        // accepted. An MSG_RES for another request counts as a failed login.
        return reader.ReadByte() == static_cast<uint8_t>(TCMMsgId::LOGIN_REQ) && reader.ReadByte() == 1;
    }

    TestTempDir _dir;
    FileMasterStore _store;
    KeyTable _keys;
    SessionDirectory _directory;
    std::unique_ptr<MasterServer> _server;
};

TEST_F(MasterOverTcp, TheClientsLoadOrderAndAPurchase) {
    const uint32_t account = NewAccount("Somchai");
    MasterTestClient client;
    ASSERT_TRUE(LogIn(client, account));
    const std::pair<TCMMsgId, TCMMsgId> requests[] = {
        {TCMMsgId::ITEM_META_REQ, TCMMsgId::ITEM_META_CONT},
        {TCMMsgId::SHOP_ITEM_META_REQ, TCMMsgId::SHOP_ITEM_META_CONT},
        {TCMMsgId::SKILL_META_REQ, TCMMsgId::SKILL_META_CONT},
        {TCMMsgId::QUEST_META_REQ, TCMMsgId::QUEST_META_CONT},
        {TCMMsgId::CHA_DATA_REQ, TCMMsgId::CHA_DATA_CONT},
        {TCMMsgId::CHA_EFF_REQ, TCMMsgId::CHA_EFF_CONT},
        {TCMMsgId::CHA_ITEM_REQ, TCMMsgId::CHA_ITEM_CONT},
        {TCMMsgId::CHA_SKILL_REQ, TCMMsgId::CHA_SKILL_CONT},
        {TCMMsgId::CHA_QUEST_REQ, TCMMsgId::CHA_QUEST_CONT},
        {TCMMsgId::CHA_RELA_REQ, TCMMsgId::CHA_RELA_CONT},
    };
    // All ten requests go out before any answer is read, so the answers have to keep the order by
    // themselves.
    for (const auto& [request, answer] : requests) client.Send(Msg(request));
    for (const auto& [request, answer] : requests)
        ASSERT_TRUE(client.Next(answer)) << static_cast<int>(answer);
    EXPECT_TRUE(client.Skipped().empty()) << "answers come in request order";

    client.Send(IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, 23));  // bamboo board, 30 gems with 10
    auto refused = client.Next(TCMMsgId::BUY_SHOP_ITEM_RES);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reader().ReadByte(), 2);
    client.Send(IdMsg(TCMMsgId::BUY_SHOP_ITEM_REQ, 4));  // 1000 coins for 10 gems
    // Collects whatever arrives within 300 ms, so that an extra message would break the count of
    // two. The new balance comes before the result.
    const auto sent = client.Drain(std::chrono::milliseconds(300));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, TCMMsgId::CHA_CCY_UPDATE);
    EXPECT_EQ(sent[1].id, TCMMsgId::BUY_SHOP_ITEM_RES);
    // A new account holds 1000 coins and 10 gems; the purchase adds 1000 coins and takes all 10
    // gems.
    EXPECT_EQ(_store.LoadAccount(account, *Seed())->ccy, Currency(2000, 0));
}

TEST_F(MasterOverTcp, AWrongConnectStringIsClosedWithoutAnAnswer) {
    MasterTestClient client;
    EXPECT_FALSE(client.Connect(_server->Port(), "another-game", std::chrono::milliseconds(2000)));
    EXPECT_EQ(_server->Call([](MasterService& s) { return s.ConnectionCount(); }), 0u);
}

TEST_F(MasterOverTcp, MalformedPayloadsLeaveTheServerServingAFreshClient) {
    const uint32_t account = NewAccount("Somchai");
    // Steps of 5 from 0 to 255 try 52 message ids, each on its own logged-in connection and with
    // three tails.
    for (int id = 0; id < 256; id += 5) {
        MasterTestClient client;
        ASSERT_TRUE(LogIn(client, account)) << id;
        // The four-byte tail, read as a little-endian int32, is 2147483647, a length far past the
        // end of the payload. The others leave the fields out or cut them short.
        for (const ByteArray& tail : {ByteArray{}, ByteArray{0xff, 0xff, 0xff, 0x7f}, ByteArray{7}}) {
            ByteArray payload{static_cast<uint8_t>(id)};
            payload.insert(payload.end(), tail.begin(), tail.end());
            client.Send(payload);
        }
    }
    MasterTestClient fresh;
    ASSERT_TRUE(LogIn(fresh, NewAccount("Malee")));
    fresh.Send(Msg(TCMMsgId::QUEST_META_REQ));
    EXPECT_TRUE(fresh.Next(TCMMsgId::QUEST_META_CONT));
}

TEST_F(MasterOverTcp, AFloodingClientIsDisconnected) {
    MasterTestClient client;
    ASSERT_TRUE(LogIn(client, NewAccount("Somchai")));
    // Sent in one burst without waiting for answers. The second login below shows that the server
    // still takes other clients.
    for (int i = 0; i < 80; ++i)
        client.Send(Msg(TCMMsgId::PYER_ACTION, [](TeskByteList& l) { l.Write(int32_t{0}); }));
    EXPECT_TRUE(client.WaitDisconnected());
    MasterTestClient next;
    EXPECT_TRUE(LogIn(next, NewAccount("Malee")));
}

TEST_F(MasterOverTcp, ASilentConnectionIsClosedByTheTransportOnTheMastersClock) {
    auto clock = std::make_shared<TeskManualClock>(TeskDateTime::FromParts(2026, 3, 1, 10));
    // Replaces the server from the constructor with one whose time moves only when the test
    // advances this clock.
    StartServer(clock);
    const uint32_t quietAccount = NewAccount("Somchai");
    SilentClient quiet;
    ASSERT_TRUE(LogIn(quiet, quietAccount));
    MasterTestClient talking;
    ASSERT_TRUE(LogIn(talking, NewAccount("Malee")));
    ASSERT_TRUE(_server->Call([&](MasterService& s) { return s.IsOnline(quietAccount); }));

    const int64_t second = TeskDateTime::TicksPerSecond;
    clock->Advance(TeskTicks(20 * second));
    talking.Send(Msg(TCMMsgId::QUEST_META_REQ));
    // Waiting for the answer makes sure that the server handled this request at the 20 s mark.
    // After the next 11 s the quiet client has been silent for 31 s, but this one for only 11 s.
    ASSERT_TRUE(talking.Next(TCMMsgId::QUEST_META_CONT));
    // Logged in, so no deadline of the master's own applies: only the
    // transport's 30 s of silence closes it, with a DISCONNECT.
    clock->Advance(TeskTicks(11 * second));
    // Well before 30 s of real time: the time-out follows the given clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    std::optional<uint8_t> last;
    // The remaining time is worked out anew for each frame, so pings arriving meanwhile cannot
    // keep the loop going past `until`. Only the last id is kept, as the DISCONNECT must be the
    // final frame.
    while (auto frame = quiet.ReadFrame(std::chrono::duration_cast<std::chrono::milliseconds>(
               until - std::chrono::steady_clock::now())))
        last = frame->first;
    EXPECT_EQ(last, SilentClient::kDisconnect);
    // ReadFrame returns nothing both at the end of the stream and on a time-out; the time left
    // tells them apart.
    EXPECT_LT(std::chrono::steady_clock::now(), until) << "closed (end of stream) in time";
    // The socket can close before the service has dropped the player, so this is polled.
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return !_server->Call([&](MasterService& s) { return s.IsOnline(quietAccount); }); }));

    talking.Send(Msg(TCMMsgId::QUEST_META_REQ));
    EXPECT_TRUE(talking.Next(TCMMsgId::QUEST_META_CONT)) << "11 s since its last request: kept";
}

}  // namespace
}  // namespace master_test
