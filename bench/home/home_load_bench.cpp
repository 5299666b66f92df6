// From pressing the login button to the home scene's load finished, against
// the reference servers started in this process, with warm catalogue caches
// (the player signed in once before). The headless engine's clock follows
// the wall clock here, so the scene's black fade takes its real second.
//
//   LoginToHome   manual time: the press to the end of the load (the block
//                 screen goes away); counter with_fade_ms: to the end of the
//                 fade as well; catalogue_requests: catalogue requests the
//                 master saw during the timed logins (0 with warm caches).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/ClientManager.h"
#include "framework/json/TeskJson.h"
#include "framework/lang/TeskPref.h"
#include "home/scene/HomeScene.h"
#include "login/LoginScene.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/headless/HeadlessEngine.h"
#include "platform/secure/KeyFileKeySource.h"
#include "platform/testing/UiDriver.h"
#include "server/app/ServerRuntime.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

// Holds the reference servers, the headless engine and the UI driver of one benchmark run. The
// client advances by calls to Step, so a wait has to go through Until; a plain sleep would leave
// the scenes standing still.
class Session {
public:
    explicit Session(const std::filesystem::path& dir) : _dir(dir) {
        // Wipes the accounts, caches and key file an earlier run left behind, so that FirstSignIn
        // meets the name dialog of a new account.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "server");
        std::filesystem::create_directories(dir / "data");
        ServerConfig config;
        config.dataDir = dir / "server";
        // Port 0 lets the system pick free ports. The real numbers are known once StartServers
        // returns, which is why AppConfig.json is written after it.
        config.webPort = config.adminPort = config.idpPort = config.masterPort = config.hostPort = 0;
        config.testHooks = true;
        _server = StartServers(config);
        JsonNode app = JsonNode::object();
        app["wserver"] = "http://127.0.0.1:" + std::to_string(_server->Ports().web);
        app["mserverIp"] = "127.0.0.1";
        app["mserverIpv6"] = "";
        app["idpServer"] = "http://127.0.0.1:" + std::to_string(_server->Ports().idp);
        TeskJson::SaveToFile(dir / "data" / "AppConfig.json", TeskJson::ToText(app));
        // Has to come before policyVer is set further down, or that value would be cleared as
        // well.
        TeskPref::Clear();
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        options.persistentDataPath = (dir / "data").string();
        _app = std::make_unique<HeadlessEngine>(options);
        Engine& engine = _app->GetEngine();
        // Engine errors are dropped here, so a scene that breaks shows up as a wait that runs out
        // of time.
        engine.SetErrorHandler([](std::string_view) {});
        engine.GetSceneLoader().RegisterScene("Login", "Scene/Login",
                                              [](GameObject& c) { c.AddComponent<LoginScene>(); });
        HomeScene::RegisterScene(engine, "Home", "Scene/Home");
        engine.GetSceneLoader().RegisterScene("Play", "Scene/Play");
        ClientManager::Options managerOptions;
        std::vector<std::unique_ptr<ISecretKeySource>> sources;
        sources.push_back(std::make_unique<KeyFileKeySource>(dir / "data" / "_secure" / "credential.key"));
        managerOptions.protectedStorage = std::make_shared<ProtectedStorage>(std::move(sources));
        managerOptions.deviceId = "bench-device";
        ClientManager::EnsureCreated(engine, std::move(managerOptions));
        TeskPref::SetInt("policyVer", 1000);
        // Comes after the scene registrations, the ClientManager and the preferences, so that the
        // login scene finds them all in place.
        engine.GetSceneLoader().LoadScene("Login");
        _ui = std::make_unique<UiDriver>(*_app);
    }
    // The driver was built on the engine and goes before it. Without the two resets the servers
    // would stop while the client still existed, since members are destroyed after this body.
    ~Session() {
        _ui.reset();
        _app.reset();
        if (_server) _server->Stop();
    }

    // One frame with the time that really passed since the last one.
    void Step() {
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - _last).count();
        _last = now;
        // A zero step or one above 0.1 s counts as a single nominal frame. A two-second gap
        // between waits thus moves the scene by kFrameSeconds, not by two seconds.
        if (dt <= 0.0f || dt > 0.1f) dt = HeadlessEngine::kFrameSeconds;
        _app->Step(dt);
    }
    // Runs a frame before each check, so even a condition that already holds costs one Step. The 1
    // ms sleep and the frame's own length limit how finely the end of a wait is timed.
    bool Until(const std::function<bool()>& done, double seconds = 30.0) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool WaitLoginPanel() {
        return Until([&] {
            // Instance() is tested first because the other checks go through it, and it may be
            // null while scenes change.
            return LoginScene::Instance() && LoginScene::Instance()->IsSettled() &&
                   _ui->IsShown("Canvas/LoginPanel/GgLoginBt");
        });
    }
    // Loaded marks the end of the timed part and Settled the end of the fade. Both accept a
    // missing scene as "not yet", so Until can poll them straight after the press.
    static bool Loaded() { return HomeScene::Instance() && HomeScene::Instance()->IsLoadFinished(); }
    static bool Settled() { return HomeScene::Instance() && HomeScene::Instance()->IsSettled(); }

    // The first sign-in: the account, its name and the cache files.
    bool FirstSignIn() {
        if (!WaitLoginPanel()) return Fail("no login panel");
        if (!_ui->Click("Canvas/LoginPanel/GgLoginBt")) return Fail(_ui->GetLastError());
        if (!Until([&] { return _ui->IsShown("Canvas/EnterNameDlg/Dialog/NameInput"); }))
            return Fail("no name dialog; popup: " +
                        _ui->GetText("Canvas/PopupOk/Dialog/ContentPanel/DescTxt").value_or("none"));
        _ui->Type("Canvas/EnterNameDlg/Dialog/NameInput", "Bench");
        _ui->Click("Canvas/EnterNameDlg/Dialog/Buttons/OkBt");
        if (!Until(Settled)) return Fail("no home scene");
        // Fail returns false, so this records the reason and still returns the failure of LogOut.
        return LogOut() || Fail("no login panel after the logout");
    }
    // Call it only while the home scene exists, for instance after Until(Settled) succeeded: the
    // instance is used without a check.
    bool LogOut() {
        HomeScene::Instance()->OnLogout();
        return WaitLoginPanel();
    }
    bool Fail(const std::string& why) {
        _error = why;
        return false;
    }
    const std::string& GetError() const { return _error; }
    bool PressLogin() { return _ui->Click("Canvas/LoginPanel/GgLoginBt"); }
    UiDriver& Ui() { return *_ui; }

private:
    std::filesystem::path _dir;
    std::unique_ptr<ServerHandle> _server;
    std::unique_ptr<HeadlessEngine> _app;
    std::unique_ptr<UiDriver> _ui;
    // Set before the constructor's body runs, so the first Step sees the whole set-up time, which
    // the limit in Step cuts to one frame if it exceeds 0.1 s.
    Clock::time_point _last = Clock::now();
    std::string _error;
};

void LoginToHome(benchmark::State& state) {
    // The directory stays on disk after the run; the next Session removes it.
    Session session(std::filesystem::temp_directory_path() / "thaichess-home-load-bench");
    if (!session.FirstSignIn()) {
        state.SkipWithError(("the first sign-in failed: " + session.GetError()).c_str());
        return;
    }
    double withFade = 0.0;
    int64_t catalogueRequests = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!session.PressLogin() || !session.Until(Session::Loaded)) {
            state.SkipWithError("the home scene did not load");
            return;
        }
        const auto loaded = Clock::now();
        if (!session.Until(Session::Settled)) {
            state.SkipWithError("the fade did not end");
            return;
        }
        const auto settled = Clock::now();
        // Manual time covers the press to Loaded; the fade goes into withFade and the logout into
        // neither.
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
        withFade += std::chrono::duration<double>(settled - start).count();
        // Read before LogOut, while this home scene still exists. The sum is not averaged: one
        // catalogue request in each of ten logins would give 10.
        for (TCMMsgId id : HomeScene::Instance()->GetLoadRequests())
            if (id == TCMMsgId::ITEM_META_REQ || id == TCMMsgId::SHOP_ITEM_META_REQ ||
                id == TCMMsgId::SKILL_META_REQ || id == TCMMsgId::QUEST_META_REQ)
                ++catalogueRequests;
        // Keeps the logout out of the CPU time; the manual time is not affected by the pause.
        state.PauseTiming();
        if (!session.LogOut()) {
            state.SkipWithError("the logout did not reach the login scene");
            return;
        }
        state.ResumeTiming();
    }
    // Seconds summed over all logins become a mean in milliseconds: 20 s over 10 iterations gives
    // 2000.
    state.counters["with_fade_ms"] = withFade / static_cast<double>(state.iterations()) * 1000.0;
    state.counters["catalogue_requests"] = static_cast<double>(catalogueRequests);
}

}  // namespace

// A fixed count keeps the library from calling the function repeatedly to find one, so the servers
// and the first sign-in are set up once.
BENCHMARK(LoginToHome)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
