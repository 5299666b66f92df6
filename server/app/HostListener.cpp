#include "server/app/HostListener.h"

#include <stdexcept>

#include "server/host/net/HostServer.h"
#include "server/host/room/RoomsFile.h"

namespace {

class Router final : public HostReportSink {
public:
    Router(const HostListenerConfig& config) : _store(config.store) {
        if (!config.reportFile.empty()) _file = std::make_unique<ReportFileSink>(config.reportFile);
    }
    void RoomEnd(const RoomEndReport& report) override {
        if (_file) _file->RoomEnd(report);
    }
    void RoomDestroy(int64_t roomId, RoomDestroyReason reason) override {
        if (_file) _file->RoomDestroy(roomId, reason);
    }
    void ChaExit(int64_t roomId, uint32_t id, RoomChaType type) override {
        if (_file) _file->ChaExit(roomId, id, type);
    }
    void ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) override {
        if (_file) _file->ChaKick(roomId, viewerId, kickerId);
    }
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
    std::unique_ptr<ReportFileSink> _file;
};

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
        if (!config.roomsFile.empty()) rooms = LoadRoomsFile(config.roomsFile);
        _reports = std::make_unique<Router>(config);
        HostServerConfig host;
        host.bind = config.bind;
        host.port = config.port;
        host.room.refusedWords = LoadRefusedWords(config.refusedWordsFile);
        host.room.computerLevel = config.computerLevel;
        _host = std::make_unique<HostServer>(host, *_reports);
        _port = _host->Start();
        for (RoomSetup& room : rooms) {
            const int64_t id = room.roomId;
            if (_host->CreateRoom(std::move(room)) != TeskSid::None) {
                throw std::runtime_error("rooms file " + config.roomsFile.string() + ": room " +
                                         std::to_string(id) + " cannot be created");
            }
        }
    }
    ~Listener() override { Stop(); }
    int Port() const override { return _port; }
    void Stop() override { _host->Stop(); }

private:
    std::unique_ptr<Router> _reports;
    std::unique_ptr<HostServer> _host;
    int _port = 0;
};

}  // namespace

std::unique_ptr<HostListener> HostListener::Open(const HostListenerConfig& config) {
    return std::make_unique<Listener>(config);
}
