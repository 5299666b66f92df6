/*
 * Plays the master for the client tests over a real TCP server on loopback. Incoming frames go to
 * OnData, which stores each payload and answers two ids itself: 1 with the application connect
 * result and 20 with a login answer. Tests choose those answers, wait for messages or clients,
 * push messages and drop connections. _lock guards the stored payloads, the answers and the accept
 * count, since the server's handlers and the test can touch them at the same time; _changed wakes
 * the waiting calls.
 */
#include "FakeMaster.h"

#include <chrono>

#include "client/session/ClientBuildSettings.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"

using namespace TeskVorn::Networking;

FakeMaster::FakeMaster() {
    _server = std::make_shared<TCPServer>();
    // Uses the client's own constant, so that both ends agree on the connect string.
    _server->SetConnectStr(ClientBuildSettings::kConnectStr);
    _server->playerAccepted.Add([this](const PlayerPtr&, const NetWorkerPtr&) {
        {
            std::lock_guard guard(_lock);
            ++_accepted;
        }
        _changed.notify_all();
    });
    _server->_byteDataReceived.Add([this](const PlayerPtr& player, const FramePtr& frame) {
        auto bytes = frame->_streamData.GetValidBytes();
        OnData(player, ByteArray(bytes.begin(), bytes.end()));
    });
    // Comes last, so that the handlers are in place before a client can connect; port 0 lets the
    // system choose a free one.
    _server->Connect("127.0.0.1", 0);
}

FakeMaster::~FakeMaster() {
    // The handlers capture this, so the server is disconnected before the members they use are
    // destroyed.
    Stop();
}

void FakeMaster::Stop() {
    if (_server) _server->Disconnect();
}

void FakeMaster::SetAppConnectRes(std::string json) {
    std::lock_guard guard(_lock);
    _appConnectRes = std::move(json);
}

void FakeMaster::SetLoginAnswer(LoginAnswer answer) {
    std::lock_guard guard(_lock);
    _loginAnswer = std::move(answer);
}

void FakeMaster::OnData(const PlayerPtr& player, const ByteArray& payload) {
    std::string appConnectRes;
    LoginAnswer loginAnswer;
    {
        // Copies the answers out and releases the lock before replying, so a login callback may
        // itself call Received or set a new answer without a deadlock.
        std::lock_guard guard(_lock);
        _received.push_back(payload);
        appConnectRes = _appConnectRes;
        loginAnswer = _loginAnswer;
    }
    _changed.notify_all();
    // An empty payload is stored but gets no answer; past this line payload[0] exists.
    if (payload.empty()) return;
    if (payload[0] == 1 && !appConnectRes.empty()) {
        _server->SendByteData(player,
                              MasterBytes::Message(2, [&](TeskByteList& l) { l.Write(appConnectRes); }));
    } else if (payload[0] == 20) {
        // A login request holds the id byte, a user id and a key string. Without a callback every
        // login succeeds as "Somchai".
        TeskByte reader{ByteArray(payload)};
        reader.ResetPointer();
        reader.ReadByte();
        const uint32_t userId = reader.ReadUInt();
        const std::string gkey = reader.ReadUTF8String();
        ByteArray answer = loginAnswer ? loginAnswer(userId, gkey) : MasterBytes::LoginOk("Somchai");
        _server->SendByteData(player, answer);
    }
}

std::vector<ByteArray> FakeMaster::Received() const {
    std::lock_guard guard(_lock);
    return _received;
}

std::vector<ByteArray> FakeMaster::ReceivedWithId(uint8_t id) const {
    std::vector<ByteArray> out;
    for (const ByteArray& message : Received())
        if (!message.empty() && message[0] == id) out.push_back(message);
    return out;
}

bool FakeMaster::WaitForMessage(uint8_t id, size_t count, int timeoutMs) const {
    std::unique_lock guard(_lock);
    // Counts everything received since the start, so a message that came before the call counts
    // too. Returns false when the time runs out.
    return _changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        size_t seen = 0;
        for (const ByteArray& message : _received) seen += !message.empty() && message[0] == id ? 1 : 0;
        return seen >= count;
    });
}

bool FakeMaster::WaitForClients(size_t count, int timeoutMs) const {
    std::unique_lock guard(_lock);
    // _accepted only grows, so a client that reconnects counts twice here, while ClientCount gives
    // the players the server holds now.
    return _changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return _accepted >= count; });
}

size_t FakeMaster::ClientCount() const {
    return _server->GetPlayers().size();
}

void FakeMaster::Push(const ByteArray& payload) {
    // Goes to the clients connected at this moment; nothing is kept for later ones.
    for (const PlayerPtr& player : _server->GetPlayers()) _server->SendByteData(player, payload);
}

void FakeMaster::DropClients() {
    for (const PlayerPtr& player : _server->GetPlayers()) _server->Disconnect(player);
}

namespace MasterBytes {

ByteArray Message(uint8_t id, const std::function<void(TeskByteList&)>& fields) {
    TeskByteList list;
    list.Write(id);
    // Without a callback the message is just its id byte.
    if (fields) fields(list);
    return list.GetBytes();
}

ByteArray LoginOk(const std::string& name, int64_t downTick) {
    return Message(146, [&](TeskByteList& l) {
        // The casts choose the one-byte Write; a plain 20 would be an int. It equals the id of the
        // login request, and the next byte is 1 for success or 2 in LoginFail.
        l.Write(static_cast<uint8_t>(20));
        l.Write(static_cast<uint8_t>(1));
        l.Write(name);
        l.Write(downTick);
        l.Write(std::string(R"({"en":"Hello"})"));
        l.Write(std::string(R"({"version":{"item":"a","shopItem":"b","skill":"c","quest":"d"}})"));
    });
}

ByteArray LoginFail(int32_t sid, std::optional<int64_t> banEndTick) {
    return Message(146, [&](TeskByteList& l) {
        l.Write(static_cast<uint8_t>(20));
        l.Write(static_cast<uint8_t>(2));
        l.Write(sid);
        // The tick is written only when given; otherwise the message ends after sid.
        if (banEndTick) l.Write(*banEndTick);
    });
}

}  // namespace MasterBytes
