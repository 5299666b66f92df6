/*
 * Plays a second client without a window, using HTTP for the guest account and the game transport
 * for everything else. Handlers on the network client put arriving messages in a queue and set the
 * connected flag, both under one lock, and signal a condition variable on which LogIn and Next
 * wait. LogIn is a fixed chain in which each answer supplies the next request: the client id goes
 * into the guest login, and the access key into the captcha lookup, the guest login and the master
 * login.
 */
#include "tools/lobbyshots/LobbyPeer.h"

#include <httplib.h>

#include <chrono>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "net/client/TeskNetClient.h"

namespace {

// A message is one id byte followed by its fields; without a field writer it is the id alone. Next
// matches on that same first byte.
ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

}  // namespace

LobbyPeer::LobbyPeer(int webPort, int masterPort, int adminPort, std::string adminToken)
    : _webPort(webPort),
      _masterPort(masterPort),
      _adminPort(adminPort),
      _adminToken(std::move(adminToken)),
      _client(std::make_shared<TeskNetClient>()) {
    _client->onConnected.Add([this](const TeskNetClient::NetWorkerPtr&) {
        std::lock_guard lock(_lock);
        _connected = true;
        _changed.notify_all();
    });
    // The payload is copied into the queue, so Next can hand it out after the packet is gone.
    _client->onMsgReceived.Add([this](const TeskNetPacket& packet) {
        packet._frame->_streamData.ResetPointer();
        auto bytes = packet._frame->_streamData.GetValidBytes();
        std::lock_guard lock(_lock);
        _received.emplace_back(bytes.begin(), bytes.end());
        _changed.notify_all();
    });
}

// The handlers hold a bare this, so the client is shut down here, before the queue, lock and
// condition variable are destroyed.
LobbyPeer::~LobbyPeer() {
    _client->Destroy();
}

// Returns false in every case, so a step of LogIn can record its error and leave in one statement.
bool LobbyPeer::Fail(std::string error) {
    _error = std::move(error);
    return false;
}

void LobbyPeer::Send(const ByteArray& data) {
    _client->SendData(data);
}

// Messages ahead of the wanted one are dropped for good: with A, B, C queued, asking for B returns
// B, leaves C and loses A. Callers must therefore ask in the order of arrival. The queue is
// checked before the first wait, so a message already there is returned at once, its id byte
// included.
std::optional<ByteArray> LobbyPeer::Next(TCMMsgId id, int waitMs) {
    std::unique_lock lock(_lock);
    std::optional<ByteArray> found;
    _changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
        while (!_received.empty()) {
            ByteArray next = std::move(_received.front());
            _received.pop_front();
            if (!next.empty() && next[0] == static_cast<uint8_t>(id)) {
                found = std::move(next);
                return true;
            }
        }
        return false;
    });
    return found;
}

// Blocks the calling thread, with up to ten seconds for the connection and for each awaited
// message.
bool LobbyPeer::LogIn(const std::string& name) {
    _client->Connect(false, "127.0.0.1", "", _masterPort, "thaichess-1", false, 0);
    {
        std::unique_lock lock(_lock);
        if (!_changed.wait_for(lock, std::chrono::seconds(10), [&] { return _connected; }))
            return Fail("the master did not accept the connection");
    }
    Send(Msg(TCMMsgId::APP_CONNECT_REQ,
             [](TeskByteList& l) { l.Write(std::string(R"({"version":"1.1.10","type":2})")); }));
    auto connect = Next(TCMMsgId::APP_CONNECT_RES);
    if (!connect) return Fail("no APP_CONNECT_RES");
    TeskByte connectReader(*connect);
    // Steps over the id byte that Next leaves in front of the JSON text.
    connectReader.ReadByte();
    const std::string clientId =
        TeskJson::GetString(TeskJson::Parse(connectReader.ReadUTF8String()), "clientId");

    httplib::Client web("127.0.0.1", _webPort);
    auto access = web.Get("/Access.php");
    if (!access || access->status != 200) return Fail("no access key");
    const std::string gkey = access->body;
    httplib::Headers session;
    if (access->has_header("Set-Cookie")) {
        std::string cookie = access->get_header_value("Set-Cookie");
        // Keeps just the name and value, so "sid=abc; Path=/" is sent back as "sid=abc".
        session.emplace("Cookie", cookie.substr(0, cookie.find(';')));
    }
    web.Get("/Captcha.php", session);
    httplib::Client admin("127.0.0.1", _adminPort);
    auto captcha =
        admin.Get(("/admin/captcha?gkey=" + gkey).c_str(), {{"Authorization", "Bearer " + _adminToken}});
    if (!captcha || captcha->status != 200) return Fail("the captcha hook did not answer");
    const std::string code = TeskJson::GetString(TeskJson::Parse(captcha->body), "code");
    JsonNode body = {
        {"gkey", gkey}, {"captchaCode", code}, {"deviceId", "lobby-peer-" + name}, {"clientId", clientId}};
    auto guest = web.Post("/GuestLogin.php", session, TeskJson::ToText(body), "application/json");
    if (!guest || guest->status != 200) return Fail("the guest login failed");
    const JsonNode answer = TeskJson::Parse(guest->body);
    // A missing id reads as 0, which counts as a failed login.
    _id = answer.value("id", 0u);
    if (_id == 0) return Fail("the guest login gave no id: " + guest->body);

    Send(Msg(TCMMsgId::LOGIN_REQ, [&](TeskByteList& l) {
        l.Write(_id);
        l.Write(gkey);
    }));
    // The login and the name change are both answered with MSG_RES, so this one is taken off the
    // queue before the next request goes out; otherwise the two could not be told apart.
    if (!Next(TCMMsgId::MSG_RES)) return Fail("no answer to LOGIN_REQ");
    Send(Msg(TCMMsgId::SET_NAME, [&](TeskByteList& l) { l.Write(name); }));
    if (!Next(TCMMsgId::MSG_RES)) return Fail("no answer to SET_NAME");
    Send(Msg(TCMMsgId::CHA_DATA_REQ));
    if (!Next(TCMMsgId::CHA_DATA_CONT)) return Fail("no CHA_DATA_CONT");
    return true;
}
