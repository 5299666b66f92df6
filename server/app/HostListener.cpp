/*
 * Runs the game host and connects it to a master, in this process or another. Calls from the
 * master come in through LobbyLink, which turns them into work on the host's rooms and sends back
 * a result code. What happens in the rooms goes out through Router, which passes it to the report
 * file, the config's callbacks and the uplink, as far as each is present. Listener owns these
 * parts and builds them in the order in which they need each other.
 */
#include "server/app/HostListener.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "server/host/net/HostServer.h"
#include "server/host/net/MasterUplink.h"
#include "server/host/room/RoomsFile.h"

namespace {

// Each room event goes to the report file first, then to the callback in this process, then to the
// uplink. The callbacks get less than the other two: the reason of a destroyed room, the type of
// an exit and the kicker's id are left out.
class Router final : public HostReportSink {
public:
    Router(const HostListenerConfig& config) : _store(config.store), _config(config) {
        if (!config.reportFile.empty()) _file = std::make_unique<ReportFileSink>(config.reportFile);
    }
    void RoomEnd(const RoomEndReport& report) override {
        if (_file) _file->RoomEnd(report);
        if (_config.roomEnded) _config.roomEnded(report);
        if (MasterUplink* uplink = _uplink.load()) uplink->RoomEnd(report);
    }
    void RoomDestroy(int64_t roomId, RoomDestroyReason reason) override {
        if (_file) _file->RoomDestroy(roomId, reason);
        if (_config.roomDestroyed) _config.roomDestroyed(roomId);
        if (MasterUplink* uplink = _uplink.load()) uplink->RoomDestroy(roomId, reason);
    }
    void ChaExit(int64_t roomId, uint32_t id, RoomChaType type) override {
        if (_file) _file->ChaExit(roomId, id, type);
        if (_config.memberExit) _config.memberExit(roomId, id);
        if (MasterUplink* uplink = _uplink.load()) uplink->ChaExit(roomId, id, type);
    }
    void ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) override {
        if (_file) _file->ChaKick(roomId, viewerId, kickerId);
        if (_config.viewerKicked) _config.viewerKicked(roomId, viewerId);
        if (MasterUplink* uplink = _uplink.load()) uplink->ChaKick(roomId, viewerId, kickerId);
    }
    // Reports also go to a master in another process.
    void SetUplink(MasterUplink* uplink) { _uplink = uplink; }
    // Unlike the room events, this is not passed to the uplink. Kind "PLAY_ERROR" is stored as
    // "HostPLAY_ERROR", with a place such as "room 12 match 3 account 7".
    void Store(const StoredReport& report) override {
        if (_store) {
            _store("Host" + report.kind,
                   "room " + std::to_string(report.roomId) + " match " + std::to_string(report.matchNumber) +
                       " account " + std::to_string(report.accountId),
                   TeskJson::ToText(report.detail));
        }
        if (_file) _file->Store(report);
    }

private:
    std::function<void(const std::string&, const std::string&, const std::string&)> _store;
    const HostListenerConfig _config;
    std::unique_ptr<ReportFileSink> _file;
    // Atomic because the uplink is set after the host has started, when its threads may already be
    // reporting. Each report loads it once, so the test and the call use the same pointer.
    std::atomic<MasterUplink*> _uplink{nullptr};
};

// Success is sent as 0 whatever number the enum gives to None.
int32_t AnswerCode(TeskSid sid) {
    return sid == TeskSid::None ? 0 : static_cast<int32_t>(sid);
}

// The master's calls onto the host's rooms; every answer is handed to the
// master's strand.
class LobbyLink final : public LobbyHost {
public:
    LobbyLink(HostServer& host, const HostListenerConfig& config, int port)
        : _host(host), _toMaster(config.toMaster), _address{config.publicIpv4, config.publicIpv6, port} {
        if (_address.ipv4.empty()) _address.ipv4 = config.bind;
    }

    void CreateRoom(const LobbyRoomCreate& room, Answer answer) override {
        RoomSetup setup;
        setup.roomId = room.roomId;
        setup.channel = room.channel;
        setup.channelRoomId = room.channelRoomId;
        setup.name = room.name;
        setup.isPrivate = room.isPrivate;
        setup.isNoRate = room.isNoRate;
        // At least one minute: 0 gives 60000 ms, 5 gives 300000 ms.
        setup.thinkTimeMs = std::max(1, room.thinkMinutes) * 60000;
        setup.seats = room.seats;
        TeskSid sid = _host.CreateRoom(std::move(setup));
        // No room for it: the master's "no capacity".
        if (sid == TeskSid::RoomFull) sid = TeskSid::MatchingFail;
        Reply(std::move(answer), AnswerCode(sid));
    }

    void JoinMember(int64_t roomId, RoomChaType type, const RoomMember& member, Answer answer) override {
        // The answer is needed both in the posted work and in the refusal below, so the two share
        // it. Only one of them may use it, as each moves it out.
        auto shared = std::make_shared<Answer>(std::move(answer));
        // Copied because the work may run after the caller's `member` is gone.
        const RoomMember setup = member;
        const bool posted = _host.PostToRoom(roomId, [this, shared, type, setup](HostRoom& room) {
            Reply(std::move(*shared), AnswerCode(room.AdmitMember(type, setup)));
        });
        if (!posted) Reply(std::move(*shared), static_cast<int32_t>(TeskSid::MatchEnd));
    }

    void LeaveMember(int64_t roomId, uint32_t id, uint8_t /*reason*/) override {
        // Nobody waits for an answer here, so the result is dropped: without the room there is no
        // member to remove.
        _host.PostToRoom(roomId, [id](HostRoom& room) { room.RemoveMember(id); });
    }

    LobbyHostAddress Address() const override { return _address; }

private:
    // In process the answer is handed to the master's strand; over the
    // uplink it is sent from here.
    void Reply(Answer answer, int32_t sid) {
        if (_toMaster) {
            // The answer moves into the closure because Reply may return before the master's
            // strand runs it.
            _toMaster([answer = std::move(answer), sid] { answer(sid); });
        } else {
            answer(sid);
        }
    }

    HostServer& _host;
    std::function<void(std::function<void()>)> _toMaster;
    LobbyHostAddress _address;
};

// The list is optional: no path, a file that yields nothing or JSON that is not an array gives no
// words, and entries that are not strings are skipped, so ["a", 5, "b"] gives a and b.
std::vector<std::string> LoadRefusedWords(const std::filesystem::path& path) {
    std::vector<std::string> words;
    if (path.empty()) return words;
    auto node = TeskJson::ParseFromFile(path);
    if (node && node->is_array()) {
        for (const auto& word : *node) {
            if (word.is_string()) words.push_back(word.get<std::string>());
        }
    }
    return words;
}

class Listener final : public HostListener {
public:
    explicit Listener(const HostListenerConfig& config) {
        std::vector<RoomSetup> rooms;
        // Read before the host starts, so a malformed file stops the opening before a port is
        // bound.
        if (!config.roomsFile.empty()) rooms = LoadRoomsFile(config.roomsFile);
        _reports = std::make_unique<Router>(config);
        HostServerConfig host;
        host.bind = config.bind;
        host.port = config.port;
        host.room.refusedWords = LoadRefusedWords(config.refusedWordsFile);
        host.room.computerLevel = config.computerLevel;
        _host = std::make_unique<HostServer>(host, *_reports);
        // The port that Start returns is the one handed on to the lobby and the uplink, not the
        // configured one.
        _port = _host->Start();
        _lobby = std::make_unique<LobbyLink>(*_host, config, _port);
        if (config.masterPort > 0) OpenUplink(config);
        for (RoomSetup& room : rooms) {
            // Kept for the error text, since the setup is moved away in the next call.
            const int64_t id = room.roomId;
            if (_host->CreateRoom(std::move(room)) != TeskSid::None) {
                throw std::runtime_error("rooms file " + config.roomsFile.string() + ": room " +
                                         std::to_string(id) + " cannot be created");
            }
        }
    }
    ~Listener() override { Stop(); }
    int Port() const override { return _port; }
    // The host first: the rooms it closes are still reported to the master.
    void Stop() override {
        // The destructor comes here again after an explicit Stop, so both Stop calls have to bear
        // repeating.
        _host->Stop();
        if (_uplink) _uplink->Stop();
    }
    LobbyHost& Lobby() override { return *_lobby; }
    bool IsLinkedToMaster() const override { return _uplink && _uplink->IsLinked(); }

private:
    void OpenUplink(const HostListenerConfig& config) {
        MasterUplinkConfig link;
        link.masterAddress = config.masterAddress;
        link.masterPort = config.masterPort;
        link.hostKey = config.hostKey;
        // Taken from the lobby, not the config, so that the bind address stands in for an empty
        // IPv4 and the port is the bound one.
        const LobbyHostAddress address = _lobby->Address();
        link.publicIpv4 = address.ipv4;
        link.publicIpv6 = address.ipv6;
        link.port = address.port;
        // The constructor leaves the host's own capacity at this default too. If it ever sets
        // another, this line must follow, or the master is told a wrong number.
        link.capacity = HostServerConfig{}.roomCapacity;
        LobbyLink* lobby = _lobby.get();
        MasterUplink::Handlers handlers;
        handlers.createRoom = [lobby](const LobbyRoomCreate& room, MasterUplink::Answer answer) {
            lobby->CreateRoom(room, std::move(answer));
        };
        handlers.joinMember = [lobby](const HostLinkMessages::ChaJoin& join, MasterUplink::Answer answer) {
            lobby->JoinMember(join.roomId, join.type, join.member, std::move(answer));
        };
        handlers.leaveMember = [lobby](const HostLinkMessages::ChaLeave& leave) {
            lobby->LeaveMember(leave.roomId, leave.id, leave.reason);
        };
        handlers.log = config.log;
        _uplink = std::make_unique<MasterUplink>(link, std::move(handlers));
        // Set before Start, so the router already knows the uplink when the link comes up.
        _reports->SetUplink(_uplink.get());
        _uplink->Start();
    }

    // Members are destroyed from the last to the first: the host goes before the router it reports
    // to, and the router before the uplink it points to. Keep this order.
    std::unique_ptr<MasterUplink> _uplink;
    std::unique_ptr<LobbyLink> _lobby;
    std::unique_ptr<Router> _reports;
    std::unique_ptr<HostServer> _host;
    int _port = 0;
};

}  // namespace

std::unique_ptr<HostListener> HostListener::Open(const HostListenerConfig& config) {
    return std::make_unique<Listener>(config);
}
