#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeMaster.h"
#include "FakeWebService.h"
#include "client/ClientManager.h"
#include "client/web/SecretMask.h"
#include "framework/app/TeskMainThread.h"
#include "framework/encoding/TeskByte.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/secure/KeyFileKeySource.h"
#include "support/TestTempDir.h"
#include "ui/popup/PopupManager.h"

// A headless client with a fake web service and a fake master on loopback.
// The configuration points the client at both; tests change it (and the
// fakes' answers) before StartClient.
class ClientFixture : public ::testing::Test {
protected:
    explicit ClientFixture(RuntimePlatform platform = RuntimePlatform::LinuxPlayer) : _platform(platform) {
        web.SetMasterPort(master.Port());
        config = JsonNode::object();
        config["wserver"] = web.Url();
        config["mserverIp"] = "127.0.0.1";
        config["mserverIpv6"] = "";
        config["isAutoLogin"] = 1;
        config["isAdEnable"] = 1;
        // The preference store is process-wide and keeps its values when a
        // new engine points it at a data folder without a file: each test
        // starts from an empty one, as a first start of the game does.
        TeskPref::Clear();
    }

    void TearDown() override { StopClient(); }

    std::filesystem::path PersistDir() const { return dir.Path() / "data"; }
    std::filesystem::path PrefPath() const { return PersistDir() / "_persist" / "pref.json"; }
    std::filesystem::path KeyPath() const { return PersistDir() / "_secure" / "credential.key"; }

    std::shared_ptr<platform::ProtectedStorage> MakeStorage() const {
        std::vector<std::unique_ptr<platform::ISecretKeySource>> sources;
        sources.push_back(std::make_unique<platform::KeyFileKeySource>(KeyPath()));
        return std::make_shared<platform::ProtectedStorage>(std::move(sources));
    }

    // Writes the configuration (unless isWriteConfig is off) and starts the
    // engine and the manager.
    ClientManager& StartClient(bool isWriteConfig = true) {
        std::filesystem::create_directories(PersistDir());
        if (isWriteConfig) TestTempDir::WriteText(PersistDir() / "AppConfig.json", TeskJson::ToText(config));
        platform::HeadlessOptions headlessOptions;
        headlessOptions.resourcesPath = THAICHESS_RESOURCES_DIR;
        headlessOptions.persistentDataPath = PersistDir().string();
        headlessOptions.platform = _platform;
        _app = std::make_unique<platform::HeadlessEngine>(headlessOptions);
        platform::Engine& engine = _app->GetEngine();
        engine.SetErrorHandler([this](std::string_view message) { engineErrors.emplace_back(message); });
        for (const char* name : {"Login", "Home", "Play"})
            engine.GetSceneLoader().RegisterScene(name, std::string("Scene/") + name);
        // The engine opens the login scene first; its controller makes the manager.
        engine.GetSceneLoader().LoadScene("Login");
        _app->Step();
        if (!options.protectedStorage) options.protectedStorage = MakeStorage();
        if (options.deviceId.empty()) options.deviceId = "device-under-test";
        ClientManager& manager = ClientManager::EnsureCreated(engine, options);
        Subscribe(manager);
        return manager;
    }

    void StopClient() { _app.reset(); }

    ClientManager& Manager() { return *ClientManager::Instance(); }
    platform::HeadlessEngine& App() { return *_app; }

    // Runs frames until `done` holds or `timeoutMs` of real time pass.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            _app->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    bool HasEvent(const std::string& line) const {
        return std::find(events.begin(), events.end(), line) != events.end();
    }
    bool WaitEvent(const std::string& line, int timeoutMs = 10000) {
        return PumpUntil([&] { return HasEvent(line); }, timeoutMs);
    }
    // Runs frames until the web service has answered `count` requests to `path`.
    bool WaitWeb(const std::string& path, size_t count = 1, int timeoutMs = 10000) {
        return PumpUntil([&] { return web.RequestsTo(path).size() >= count; }, timeoutMs);
    }
    bool WaitMaster(uint8_t id, size_t count = 1, int timeoutMs = 10000) {
        return PumpUntil([&] { return master.ReceivedWithId(id).size() >= count; }, timeoutMs);
    }
    // Starts the client and waits for the application connect.
    ClientManager& StartConnected() {
        ClientManager& manager = StartClient();
        EXPECT_TRUE(WaitEvent("connected"));
        return manager;
    }

    // The manager's events as lines: "connected", "login:1:", "popup:SID_FAIL:...",
    // "master-lost", "cha:4", "server:2", "bg:1", "captcha:5:8", "exit", ...
    // (master messages go to `messages`)
    void Subscribe(ClientManager& m) {
        m._onConnected.Add([this] { events.push_back("connected"); });
        m._onMasterDisconnected.Add([this] { events.push_back("master-lost"); });
        m._onLoginRes.Add([this](TeskResult r, std::string d) {
            events.push_back("login:" + std::to_string(static_cast<int>(r)) + ":" + d);
        });
        m._onPopup.Add([this](std::string t, std::string d) { events.push_back("popup:" + t + ":" + d); });
        m._onChaDataUpdate.Add([this](ChaUpdateFlag f, const std::any&) {
            events.push_back("cha:" + std::to_string(static_cast<int>(f)));
        });
        m._onServerUpdate.Add([this](ServerUpdateType t) {
            events.push_back("server:" + std::to_string(static_cast<int>(t)));
        });
        m._onBgMode.Add([this](bool b) { events.push_back(std::string("bg:") + (b ? "1" : "0")); });
        m._onCaptchaImg.Add([this](TCAccessType t, const std::optional<std::string>& img) {
            events.push_back("captcha:" + std::to_string(static_cast<int>(t)) + ":" +
                             (img ? std::to_string(img->size()) : "none"));
        });
        m._onResetPassCodeRes.Add([this](bool ok, std::string d) {
            events.push_back("resetcode:" + std::to_string(ok) + ":" + d);
        });
        m._onResetPassSubmitRes.Add([this](bool ok, std::string d) {
            events.push_back("resetsubmit:" + std::to_string(ok) + ":" + d);
        });
        m._onMasterMsgReceived.Add([this](const TeskNetPacket& p) {
            auto& data = p._frame->_streamData;
            data.ResetPointer();
            messages.push_back(data.ReadByte());
        });
        m._onExit.Add([this] { events.push_back("exit"); });
    }

    TestTempDir dir;
    FakeMaster master;
    FakeWebService web;
    JsonNode config;
    ClientManager::Options options;
    std::vector<std::string> events;
    // Ids of the master messages the scenes were given, in order.
    std::vector<int> messages;
    std::vector<std::string> engineErrors;

private:
    RuntimePlatform _platform;
    std::unique_ptr<platform::HeadlessEngine> _app;
};

// Waits (without running frames) for something other threads make true.
inline bool NetTestWait(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}
