#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "net/tcp/TCPServer.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiToolkit.h"
#include "play/board/BoardBodyCtrl.h"
#include "play/scene/PlayScene.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/match/ChessMatchClock.h"
#include "server/host/net/HostServer.h"
#include "server/host/protocol/HostReplies.h"
#include "support/TestTempDir.h"
#include "ui/bootstrap/PresentationSetup.h"

using namespace platform;

namespace OnlineTest {

// One message a client sent to a host.
struct Sent {
    TCHMsgId id = TCHMsgId::NONE;
    ByteArray bytes;
};

// A scripted host over the real transport: it admits every CONNECT_ROOM
// (unless told not to answer anything, as a scripted master) and records what
// the client sends; the test sends what the host would.
class FakeHost {
public:
    explicit FakeHost(bool isAdmitting = true) {
        _server = std::make_shared<TeskVorn::Networking::TCPServer>();
        _server->SetConnectStr("thaichess-1");
        _server->_byteDataReceived.Add([this, isAdmitting](const TeskVorn::Networking::PlayerPtr& player,
                                                           const TeskVorn::Networking::FramePtr& frame) {
            const auto bytes = frame->_streamData.GetValidBytes();
            if (bytes.empty()) return;
            std::lock_guard lock(_lock);
            _player = player;
            _sent.push_back({static_cast<TCHMsgId>(bytes[0]), ByteArray(bytes.begin(), bytes.end())});
            if (isAdmitting && bytes[0] == static_cast<uint8_t>(TCHMsgId::CONNECT_ROOM))
                _server->SendByteData(player, HostReplies::ResultOk(TCHMsgId::CONNECT_ROOM));
            _changed.notify_all();
        });
        _server->Connect("127.0.0.1", 0);
    }
    ~FakeHost() { _server->Disconnect(); }

    int Port() const { return _server->GetPort(); }
    // The client has sent something, so what is sent reaches it.
    bool HasClient() const {
        std::lock_guard lock(_lock);
        return _player != nullptr;
    }
    void Send(const ByteArray& bytes) {
        std::lock_guard lock(_lock);
        if (_player) _server->SendByteData(_player, bytes);
    }
    void Drop() {
        TeskVorn::Networking::PlayerPtr player;
        {
            std::lock_guard lock(_lock);
            player = _player;
            _player.reset();
        }
        if (player) _server->Disconnect(player);
    }
    std::vector<Sent> SentOf(TCHMsgId id) const {
        std::lock_guard lock(_lock);
        std::vector<Sent> found;
        for (const Sent& sent : _sent) {
            if (sent.id == id) found.push_back(sent);
        }
        return found;
    }
    size_t Count(TCHMsgId id) const { return SentOf(id).size(); }

private:
    std::shared_ptr<TeskVorn::Networking::TCPServer> _server;
    mutable std::mutex _lock;
    std::condition_variable _changed;
    TeskVorn::Networking::PlayerPtr _player;
    std::vector<Sent> _sent;
};

// The play scene on the headless backend, opened through the online
// developer entry. The scene's clock is a manual one set to the real server
// time; a real host in the test shares it.
class OnlineFixture : public ::testing::Test {
protected:
    void TearDown() override {
        _app.reset();
        TeskPref::Clear();
    }

    void Open(PlaySceneOnlineEntry entry) {
        std::filesystem::create_directories(dir.Path() / "data");
        HeadlessOptions headlessOptions;
        headlessOptions.resourcesPath = THAICHESS_RESOURCES_DIR;
        headlessOptions.persistentDataPath = (dir.Path() / "data").string();
        _app = std::make_unique<HeadlessEngine>(headlessOptions);
        engine = &_app->GetEngine();
        // A reloaded scene may be allocated where the old one stood, so
        // reloads are counted rather than told apart by address.
        engine->GetSceneLoader().OnSceneLoaded().Add([this](platform::Scene&) { ++sceneLoads; });
        driver = std::make_unique<UiDriver>(*_app, PointerDevice::Mouse);
        UiToolkit::Install(*engine);
        PresentationSetup::Install(*engine);
        PlaySceneOptions options;
        options.online = entry;
        options.clock = &clock;
        HttpClient::Options http;
        http.post = [](std::function<void()>) {};
        options.managerOptions.http = std::make_shared<HttpClient>(http);
        options.managerOptions.deviceId = "online-test";
        SceneLoader& loader = engine->GetSceneLoader();
        loader.RegisterScene("Play", "Scene/Play", [options](GameObject& controller) {
            controller.AddComponent<PlayScene>(options);
        });
        loader.RegisterScene("Login", "Scene/Login");
        loader.RegisterScene("Home", "Scene/Login");
        loader.LoadScene("Play");
        Step();
    }

    static PlaySceneOnlineEntry Entry(int port, int64_t roomId, uint32_t id, const std::string& name) {
        PlaySceneOnlineEntry entry;
        entry.hostPort = port;
        entry.roomId = roomId;
        entry.playerId = id;
        entry.name = name;
        entry.token = "token-" + std::to_string(id);
        entry.roomName = "room";
        return entry;
    }

    PlayScene* Scene() { return PlayScene::Instance(); }
    ChessMatchSession& Match() { return *Scene()->GetMatch(); }
    ClientManager& Manager() { return *ClientManager::Instance(); }

    void Step() { _app->Step(HeadlessEngine::kFrameSeconds); }
    // Steps frames (with a short real pause for the network) until `done`;
    // false after `seconds` of real time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Loaded() { return Scene() && Scene()->GetMatch() && Scene()->IsLoadFin(); }
    std::string PanelTime(ThaiChessPlaySide side) {
        const char* path = side == ThaiChessPlaySide::Player1 ? "Canvas/PlayUI/P1Panel/Body/Notify/TimeTxt"
                                                              : "Canvas/PlayUI/P2Panel/Body/Notify/TimeTxt";
        return driver->GetText(path).value_or("<none>");
    }
    bool PopupSays(const std::string& sid) { return driver->IsTextShown(TeskLang::Translate(sid)); }

    TestTempDir dir;
    ChessManualClock clock{HostSystemClock::Instance().NowMs()};
    std::unique_ptr<HeadlessEngine> _app;
    Engine* engine = nullptr;
    int sceneLoads = 0;
    std::unique_ptr<UiDriver> driver;
};

// The load node a host sends: two players (Alice id 11 as Player1, Bob id 12)
// and `game`.
inline std::string LoadNode(const JsonNode& game, const std::string& p1Name = "Alice",
                            const std::string& p2Name = "Bob", int32_t minutes = 1) {
    JsonNode config = JsonNode::object();
    config["thinkTimeMinute"] = minutes;
    JsonNode p1 = JsonNode::object();
    p1["id"] = 11;
    p1["name"] = p1Name;
    JsonNode p2 = JsonNode::object();
    p2["id"] = 12;
    p2["name"] = p2Name;
    config["p1"] = p1;
    config["p2"] = p2;
    JsonNode node = JsonNode::object();
    node["matchConfig"] = config;
    node["game"] = game;
    return TeskJson::ToText(node);
}

inline JsonNode FreshGame(int32_t thinkTimeMs = 60000) {
    ThaiChessCtrl ctrl;
    ctrl.Init();
    ctrl.LoadDefault();
    ctrl.SetThinkTimeMs(thinkTimeMs);
    return ctrl.Save();
}

}  // namespace OnlineTest
