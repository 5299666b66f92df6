#pragma once
// The real game client (ClientManager on the headless backend) logged in on
// the real reference servers, started in this process on OS-assigned
// loopback ports, next to other players who speak the master protocol
// directly (the client manager is one per process).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "data/player/ClientChaRelation.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "home/friends/FriendMessages.h"
#include "home/friends/FriendsModel.h"
#include "net/client/TeskNetPacket.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/secure/KeyFileKeySource.h"
#include "platform/ui/UiToolkit.h"
#include "server/app/ServerRuntime.h"
#include "support/MasterTestClient.h"
#include "support/RawMasterPlayer.h"
#include "support/TestTempDir.h"
#include "ui/bootstrap/PresentationSetup.h"

namespace friends_test {

// The servers, the real client and its friends model.
class FriendsSession : public ::testing::Test {
protected:
    void SetUp() override {
        TeskPref::Clear();
        const ServerConfig serverConfig = LoopbackServerConfig(dir.Path(), maxFriends);
        server = StartServers(serverConfig);
        web = std::make_unique<WebAccess>(server->Ports(), serverConfig.dataDir);
    }
    void TearDown() override {
        model.reset();
        _app.reset();
        if (server) server->Stop();
    }

    // Starts the client, logs it in as a guest named `name` and builds the
    // friends model. The home scene's load is stood in for: the player data
    // counts as loaded, the name is the one set, the relations are read.
    ClientManager& LogInClient(const std::string& name) {
        const auto persist = dir.Path() / "client";
        std::filesystem::create_directories(persist);
        JsonNode config = JsonNode::object();
        config["wserver"] = "http://127.0.0.1:" + std::to_string(server->Ports().web);
        config["mserverIp"] = "127.0.0.1";
        config["mserverIpv6"] = "";
        TestTempDir::WriteText(persist / "AppConfig.json", TeskJson::ToText(config));
        platform::HeadlessOptions headless;
        headless.resourcesPath = THAICHESS_RESOURCES_DIR;
        headless.persistentDataPath = persist.string();
        _app = std::make_unique<platform::HeadlessEngine>(headless);
        platform::Engine& engine = _app->GetEngine();
        engine.SetErrorHandler([this](std::string_view message) { engineErrors.emplace_back(message); });
        // The UI toolkit and the presentation services, so that panels can
        // be built over the scene's canvas.
        platform::UiToolkit::Install(engine);
        PresentationSetup::Install(engine);
        for (const char* scene : {"Login", "Home", "Play"})
            engine.GetSceneLoader().RegisterScene(scene, std::string("Scene/") + scene);
        engine.GetSceneLoader().LoadScene("Login");
        _app->Step();
        ClientManager::Options options;
        std::vector<std::unique_ptr<platform::ISecretKeySource>> sources;
        sources.push_back(
            std::make_unique<platform::KeyFileKeySource>(persist / "_secure" / "credential.key"));
        options.protectedStorage = std::make_shared<platform::ProtectedStorage>(std::move(sources));
        options.deviceId = "friends-client";
        ClientManager& m = ClientManager::EnsureCreated(engine, options);
        m._onPopup.Add([this](std::string title, std::string text) { popups.push_back(title + ":" + text); });
        m._onMasterMsgReceived.Add([this](const TeskNetPacket& packet) {
            auto& data = packet._frame->_streamData;
            data.ResetPointer();
            received.push_back(static_cast<TCMMsgId>(data.ReadByte()));
        });
        m._onConnected.Add([this] { connected = true; });
        m._onLoginRes.Add([this](TeskResult r, std::string) { loginResult = static_cast<int>(r); });
        EXPECT_TRUE(PumpUntil([&] { return connected; }));
        m.RequestAccessGuestLogin();
        EXPECT_TRUE(PumpUntil([&] { return !m._loginData._gkey.empty(); }));
        PumpFor(100);  // the captcha request of the key
        m.RequestGuestLogin(web->CaptchaOf(m._loginData._gkey));
        EXPECT_TRUE(PumpUntil([&] { return loginResult >= 0; }, 20000));
        EXPECT_EQ(loginResult, static_cast<int>(TeskResult::Ok));
        m._loadData._isPlayerDataLoad = true;
        m.SendMasterData(ClientMasterMessages::SetName(name));
        EXPECT_TRUE(PumpUntil([&] { return Received(TCMMsgId::MSG_RES) > 0; }));
        m._playerData._name = name;
        model = std::make_unique<FriendsModel>(m);
        Reload();
        return m;
    }
    // Asks for the whole list again and waits for it.
    void Reload() {
        bool reloaded = false;
        const auto id = model->onRelationsReloaded.Add([&] { reloaded = true; });
        model->RequestRelations();
        EXPECT_TRUE(PumpUntil([&] { return reloaded; }));
        model->onRelationsReloaded.Remove(id);
    }
    Relation ClientRelationTo(uint32_t other) const {
        const ClientChaRelation* rela = model->Find(other);
        return rela ? rela->_relation : Relation::None;
    }
    size_t Received(TCMMsgId id) const { return std::count(received.begin(), received.end(), id); }

    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            _app->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    platform::HeadlessEngine& App() { return *_app; }
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    std::unique_ptr<RawPlayer> NewPlayer(const std::string& device, const std::string& name) {
        auto player = std::make_unique<RawPlayer>(server->Ports(), *web);
        EXPECT_TRUE(player->LogIn(device, name)) << name;
        return player;
    }

    // The master's limit of friends and requests (and of blocks).
    int maxFriends = 50;
    TestTempDir dir;
    std::unique_ptr<ServerHandle> server;
    std::unique_ptr<WebAccess> web;
    std::unique_ptr<FriendsModel> model;
    std::vector<std::string> popups;
    std::vector<TCMMsgId> received;
    bool connected = false;
    int loginResult = -1;
    std::vector<std::string> engineErrors;

private:
    std::unique_ptr<platform::HeadlessEngine> _app;
};

}  // namespace friends_test
