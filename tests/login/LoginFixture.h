/*
 * Runs the real servers and a headless game client in one test process and gives the tests short
 * steps for playing the login scene. SetUp starts the servers and fills config with their
 * addresses; a test may then change config, clientOptions, the controllers or the flags, and
 * StartClient reads them all. The engine moves only when app->Step() is called, so whatever takes
 * time is waited for through PumpUntil and the Wait functions built on it. StopClient followed by
 * StartClient acts as a restart on the same data folder, while the servers and their accounts live
 * on. The admin calls reach what the player can't see, such as the captcha's code.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "login/LoginScene.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/secure/KeyFileKeySource.h"
#include "platform/testing/UiDriver.h"
#include "server/app/ServerRuntime.h"
#include "support/TestTempDir.h"

// The game client's login scene in a headless engine against the real
// reference servers started in this process, played through the UI driver.
class LoginFixture : public ::testing::Test {
protected:
    static constexpr const char* kPopupDesc = "Canvas/PopupOk/Dialog/ContentPanel/DescTxt";
    static constexpr const char* kPopupTitle = "Canvas/PopupOk/Dialog/TitlePanel/Title/Text";
    static constexpr const char* kPopupOk = "Canvas/PopupOk/Dialog/ContentPanel/OkBt";

    void SetUp() override { StartServer(); }

    // Starts the servers, with a settings file when settings are given.
    void StartServer(const JsonNode& settings = JsonNode()) {
        // A test may call StartServer again after SetUp to get servers with other settings, so the
        // running ones are stopped first. The data folder stays the same.
        if (server) server->Stop();
        server.reset();
        std::filesystem::create_directories(dir.Path() / "server");
        if (settings.is_object())
            TestTempDir::WriteText(dir.Path() / "server" / "settings.json", TeskJson::ToText(settings));
        ServerConfig serverConfig;
        serverConfig.dataDir = dir.Path() / "server";
        // Port 0 lets the system choose a free port, so runs side by side don't collide. The ports
        // actually chosen are read back from server->Ports() below.
        serverConfig.webPort = 0;
        serverConfig.adminPort = 0;
        serverConfig.idpPort = 0;
        serverConfig.masterPort = 0;
        serverConfig.hostPort = 0;
        serverConfig.testHooks = true;
        server = StartServers(serverConfig);
        // config starts over here, so changes a test made before a second StartServer are lost. A
        // client that is to reach the new servers must be started after this.
        config = JsonNode::object();
        config["wserver"] = "http://127.0.0.1:" + std::to_string(server->Ports().web);
        config["mserverIp"] = "127.0.0.1";
        config["mserverIpv6"] = "";
        config["idpServer"] = "http://127.0.0.1:" + std::to_string(server->Ports().idp);
        config["isAutoLogin"] = 1;
    }

    void TearDown() override {
        // The client goes first, while its servers still answer.
        StopClient();
        if (server) server->Stop();
    }

    std::filesystem::path PersistDir() const { return dir.Path() / "data"; }
    std::filesystem::path PrefPath() const { return PersistDir() / "_persist" / "pref.json"; }

    // Starts the engine with the manager first (as the game client does),
    // then the login scene. Scenes "Home" and "Play" have their layouts only
    // unless a controller is given.
    void StartClient(RuntimePlatform platform = RuntimePlatform::LinuxPlayer) {
        std::filesystem::create_directories(PersistDir());
        // Each start reads the preferences from disk, as a new process would.
        TeskPref::Clear();
        // Written at each start, so a change to config between two starts reaches the next client.
        TestTempDir::WriteText(PersistDir() / "AppConfig.json", TeskJson::ToText(config));
        platform::HeadlessOptions headlessOptions;
        headlessOptions.resourcesPath = THAICHESS_RESOURCES_DIR;
        headlessOptions.persistentDataPath = PersistDir().string();
        headlessOptions.platform = platform;
        app = std::make_unique<platform::HeadlessEngine>(headlessOptions);
        platform::Engine& engine = app->GetEngine();
        // Errors are collected instead of failing at once, and they add up over several starts in
        // one test. A test that cares checks at its end that engineErrors is empty.
        engine.SetErrorHandler([this](std::string_view message) { engineErrors.emplace_back(message); });
        // Every template the scene builds is checked key by key.
        engine.SetStrictTemplates(true);
        engine.GetSceneLoader().RegisterScene("Login", "Scene/Login",
                                              [](platform::GameObject& c) { c.AddComponent<LoginScene>(); });
        if (homeController)
            engine.GetSceneLoader().RegisterScene("Home", "Scene/Home", homeController);
        else
            engine.GetSceneLoader().RegisterScene("Home", "Scene/Home");
        if (playController)
            engine.GetSceneLoader().RegisterScene("Play", "Scene/Play", playController);
        else
            engine.GetSceneLoader().RegisterScene("Play", "Scene/Play");
        // A copy, because the options are moved into the manager below, while a later StartClient
        // in the same test needs clientOptions again.
        ClientManager::Options options = clientOptions;
        std::vector<std::unique_ptr<platform::ISecretKeySource>> sources;
        // The key lies inside PersistDir. A restart finds it and can read the stored login, while
        // a test that removes the folder loses the key and the login together, as on a fresh
        // machine.
        sources.push_back(
            std::make_unique<platform::KeyFileKeySource>(PersistDir() / "_secure" / "credential.key"));
        options.protectedStorage = std::make_shared<platform::ProtectedStorage>(std::move(sources));
        if (options.deviceId.empty()) options.deviceId = "login-device";
        ClientManager& m = ClientManager::EnsureCreated(engine, std::move(options));
        m._onExit.Add([this] { exited = true; });
        // A player who accepted the terms before.
        if (isTermsAccepted) TeskPref::SetInt("policyVer", 1000);
        // The manager and the accepted terms have to be in place before this line, since the login
        // scene works with both.
        engine.GetSceneLoader().LoadScene("Login");
        driver = std::make_unique<platform::UiDriver>(*app);
    }

    void StopClient() {
        // The driver was built on *app, so it must go before the engine.
        driver.reset();
        app.reset();
    }

    // M, Scene and Ui dereference without a check and are for use while the client runs. Where an
    // instance may be missing, as during a scene change, test Instance() first, as WaitLoginPanel
    // does.
    ClientManager& M() { return *ClientManager::Instance(); }
    LoginScene& Scene() { return *LoginScene::Instance(); }
    platform::UiDriver& Ui() { return *driver; }

    // Steps the engine until done() holds or the time is up. The limit is real time, because the
    // servers answer on their own clock, and the short sleep leaves them room to work between
    // steps.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            app->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look after the time is up, so a condition that came true during the final sleep
        // still counts.
        return done();
    }
    bool WaitShown(const std::string& path, int timeoutMs = 15000) {
        return PumpUntil([&] { return Ui().IsShown(path); }, timeoutMs);
    }
    // The login panel is up and nothing covers it.
    bool WaitLoginPanel() {
        return PumpUntil([&] {
            return LoginScene::Instance() && Scene().IsSettled() && Ui().IsShown("Canvas/LoginPanel");
        });
    }
    bool WaitScene(TCScene scene) {
        return PumpUntil([&] { return ClientManager::Instance() && M()._curScene == scene; });
    }
    // The shown OK popup's text (empty when none is up), then closes it.
    std::string TakePopup() {
        // On a timeout the result is empty, just like a popup without text. A test comparing it
        // with a translation should know that the translation isn't empty.
        if (!WaitShown(kPopupDesc, 20000)) return "";
        std::string text = Ui().GetText(kPopupDesc).value_or("");
        Ui().Click(kPopupOk);
        app->Step();
        return text;
    }
    std::string Tr(const char* sid) { return TeskLang::Translate(sid); }

    std::string AdminGet(const std::string& path) {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        // Read from the servers' data folder at each call. The line end is cut off below, since it
        // can't be part of a header value.
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Get(path.c_str(), {{"Authorization", "Bearer " + token}});
        // No answer and any status but 200 both give an empty string.
        return res && res->status == 200 ? res->body : std::string();
    }
    std::string AdminPost(const std::string& path, const std::string& body) {
        httplib::Client admin("127.0.0.1", server->Ports().admin);
        std::string token = TestTempDir::ReadText(dir.Path() / "server" / "admin.token");
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
        auto res = admin.Post(path.c_str(), {{"Authorization", "Bearer " + token}}, body, "application/json");
        return res && res->status == 200 ? res->body : std::string();
    }
    // The code shown in the captcha of the current access key.
    std::string Captcha() {
        // The code belongs to the access key held at this moment, so call this once the dialog
        // with the captcha is shown, and again for each new picture.
        auto node = TeskJson::TryParse(AdminGet("/admin/captcha?gkey=" + M()._loginData._gkey));
        return node ? TeskJson::GetString(*node, "code") : std::string();
    }

    // Fills and sends the sign-up dialog (which must be shown).
    void SignUp(const std::string& email, const std::string& pw, const std::string& captcha) {
        // A failed ASSERT leaves only this function, not the test that called it. Callers that
        // must stop too wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/EmailInput", email)) << Ui().GetLastError();
        ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/PwInput", pw));
        ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/ConfirmPwInput", pw));
        ASSERT_TRUE(Ui().Type("Canvas/SignUpDlg/Dialog/CaptchaPanel/Input", captcha));
        ASSERT_TRUE(Ui().Click("Canvas/SignUpDlg/Dialog/Buttons/OkBt"));
    }
    void OpenSignUp() {
        ASSERT_TRUE(Ui().Click("Canvas/LoginPanel/AccountRow/SignUpBt")) << Ui().GetLastError();
        ASSERT_TRUE(WaitShown("Canvas/SignUpDlg/Dialog"));
    }
    // Signs up a new account up to the name dialog.
    void SignUpToNameDialog(const std::string& email) {
        ASSERT_TRUE(WaitLoginPanel());
        OpenSignUp();
        SignUp(email, "secret12", Captcha());
        ASSERT_TRUE(WaitShown("Canvas/EnterNameDlg/Dialog", 30000));
    }
    // The field isn't cleared first. After a refused name the tests empty _nameInput before they
    // enter another.
    void EnterName(const std::string& name) {
        ASSERT_TRUE(Ui().Type("Canvas/EnterNameDlg/Dialog/NameInput", name));
        ASSERT_TRUE(Ui().Click("Canvas/EnterNameDlg/Dialog/Buttons/OkBt"));
    }

    // Declared first and therefore destroyed last, after the servers and the client that keep
    // files in it.
    TestTempDir dir;
    std::unique_ptr<ServerHandle> server;
    JsonNode config;
    ClientManager::Options clientOptions;
    // The home scene's controller (none: its layout only).
    std::function<void(platform::GameObject&)> homeController;
    // The play scene's controller (none: its layout only).
    std::function<void(platform::GameObject&)> playController;
    std::unique_ptr<platform::HeadlessEngine> app;
    std::unique_ptr<platform::UiDriver> driver;
    std::vector<std::string> engineErrors;
    // Set by the manager's _onExit callback and not reset by StartClient, so a test that starts a
    // second client clears it itself.
    bool exited = false;
    bool isTermsAccepted = true;
};
