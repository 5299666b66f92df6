// thaichess-cli session: the real client manager in the headless backend,
// one line per event, driven by a list of commands.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientManager.h"
#include "client/master/TCMMsgIdText.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "home/load/HomeLoader.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"
#include "platform/headless/HeadlessEngine.h"
#include "tools/cli/Commands.h"
#include "tools/embedded/ReferenceServers.h"

using namespace platform;

namespace {

using Steady = std::chrono::steady_clock;

// Status 1 means that the connection or a step failed; status 2 means that the options, the
// commands or the configuration file could not be used.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

const char* FlagName(ChaUpdateFlag flag) {
    switch (flag) {
        case ChaUpdateFlag::Name:
            return "Name";
        case ChaUpdateFlag::Stats:
            return "Stats";
        case ChaUpdateFlag::Ccy:
            return "Ccy";
        case ChaUpdateFlag::Effect:
            return "Effect";
        case ChaUpdateFlag::Item:
            return "Item";
        case ChaUpdateFlag::Skill:
            return "Skill";
        case ChaUpdateFlag::Relation:
            return "Relation";
        case ChaUpdateFlag::Quest:
            return "Quest";
        default:
            // Flags without a case of their own still give a line, under this common name.
            return "Other";
    }
}

// One parsed command with its arguments.
struct SessionStep {
    std::string name;
    std::vector<std::string> args;
};

// How many arguments each command takes (minimum, maximum).
struct CommandShape {
    const char* name;
    size_t minArgs, maxArgs;
};
// A new command needs an entry here and a branch in Session::Run. With an entry alone it would
// fall through to the wait for a login answer and time out. Where the two numbers differ, the last
// argument is optional.
constexpr CommandShape kShapes[] = {
    {"login-email", 2, 2}, {"sign-up", 2, 3}, {"guest", 0, 1}, {"gg-login", 0, 0}, {"fb-login", 0, 0},
    {"auto-login", 0, 0},  {"logout", 0, 0},  {"wait", 1, 1},  {"home", 0, 0},
};

// Splits the flat word list into steps, using the shapes to decide where one ends. On a mistake it
// sets error and returns nullopt, so no step of a faulty list is run. An empty list is valid and
// gives no steps.
std::optional<std::vector<SessionStep>> ParseSteps(const std::vector<std::string>& tokens,
                                                   std::string& error) {
    std::vector<SessionStep> steps;
    for (size_t i = 0; i < tokens.size();) {
        const CommandShape* shape = nullptr;
        for (const auto& s : kShapes)
            if (tokens[i] == s.name) shape = &s;
        if (!shape) {
            error = "unknown command '" + tokens[i] + "'";
            return std::nullopt;
        }
        SessionStep step{tokens[i], {}};
        ++i;
        // Takes words up to the maximum, but a command name ends the step once the minimum is met.
        // In "guest wait 2" the guest step needs nothing, so "wait" starts a new step and takes
        // "2". In "login-email home x" two arguments are required, so "home" is taken as the first
        // of them.
        while (i < tokens.size() && step.args.size() < shape->maxArgs) {
            bool isCommand = false;
            for (const auto& s : kShapes) isCommand |= tokens[i] == s.name;
            if (isCommand && step.args.size() >= shape->minArgs) break;
            step.args.push_back(tokens[i++]);
        }
        // Reached with too few arguments only when the words have run out, as in "login-email a".
        if (step.args.size() < shape->minArgs) {
            error = "'" + step.name + "' needs " + std::to_string(shape->minArgs) + " argument(s)";
            return std::nullopt;
        }
        if (step.name == "wait") {
            try {
                // A negative number is thrown into the same handler as text that is not a number,
                // so both get one message. Checking here also means that the conversion in Run
                // gets text that has already been parsed once.
                if (std::stod(step.args[0]) < 0) throw std::invalid_argument("negative");
            } catch (const std::exception&) {
                error = "'wait' needs a number of seconds";
                return std::nullopt;
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The session: the engine, the manager and the printed lines.
class Session {
public:
    Session(std::ostream& out, const std::string& dataDir, const std::string& resources,
            double timeoutSeconds, bool isEmbedded)
        : _out(out), _timeout(timeoutSeconds) {
        // Every line leaves at once: a script reading a pipe sees each event
        // when it happens, not at the exit.
        _out.setf(std::ios::unitbuf);
        HeadlessOptions options;
        options.persistentDataPath = dataDir;
        options.resourcesPath = resources;
        _app = std::make_unique<HeadlessEngine>(options);
        Engine& engine = _app->GetEngine();
        // The handler is empty, so errors the engine reports through it do not appear among the
        // event lines.
        engine.SetErrorHandler([](std::string_view) {});
        for (const char* name : {"Login", "Home", "Play"})
            engine.GetSceneLoader().RegisterScene(name, std::string("Scene/") + name);
        engine.GetSceneLoader().LoadScene("Login");
        // Runs one frame after the scene is asked for and before the manager is created.
        _app->Step();
        ClientManager::Options managerOptions;
        // Without the flag embeddedServers keeps its default.
        if (isEmbedded) managerOptions.embeddedServers = std::make_shared<ReferenceServers>();
        ClientManager& m = ClientManager::EnsureCreated(engine, managerOptions);
        // No frame is run between creating the manager and subscribing, so what happens in later
        // frames reaches the handlers.
        Subscribe(m);
    }
    // Takes the engine down first, while the other members still exist. The handlers hold this
    // object and use _out, the flags and _homeLoader; by the normal order of destruction those
    // declared after _app would already be gone.
    ~Session() { _app.reset(); }

    // Runs until connected; false when the client reported a failure first.
    bool WaitConnected() {
        // Both flags are tested again after the wait, so a failure that arrives in the same frame
        // as the connection still counts as a failure.
        return Pump([&] { return _isConnected || _isFatal; }) && _isConnected && !_isFatal;
    }

    // Carries out one step and returns whether the next may follow. Wait, home and logout return
    // from their own branches; the login commands send their request and then share the wait for
    // the answer at the end.
    bool Run(const SessionStep& step) {
        ClientManager& m = *ClientManager::Instance();
        // Cleared first, so the answer to an earlier login cannot be taken for the answer to this
        // one.
        _loginResult.reset();
        if (step.name == "wait") {
            const auto end = Steady::now() + std::chrono::duration<double>(std::stod(step.args[0]));
            // Frames keep running during the wait, so events are still printed. The huge limit
            // replaces the session's time-out, which would otherwise cut a long wait short; the
            // real end is the time tested in the condition.
            Pump([&] { return _isFatal || Steady::now() >= end; }, 1e9);
            return !_isFatal;
        }
        if (step.name == "home") return LoadHome();
        if (step.name == "logout") {
            m.SendGameLogout();
            // Waits at most 3 seconds for the server's reply. The result is ignored on purpose of
            // the flow: without a reply the client still logs out locally and the step succeeds
            // unless a failure was reported.
            Pump([&] { return _isLoggedOut || _isFatal; }, 3.0);
            m.Logout();
            // Saved after Logout, so that any preferences it changes are included.
            TeskPref::Save();
            _out << "logout\n";
            return !_isFatal;
        }
        if (step.name == "login-email") {
            m.RequestLogin(step.args[0], step.args[1]);
        } else if (step.name == "auto-login") {
            if (!m.AutoLogin(false)) {
                _out << "auto-login: no stored login\n";
                return false;
            }
        } else if (step.name == "guest" || step.name == "sign-up") {
            const bool isGuest = step.name == "guest";
            // Both are cleared before the request, so an earlier image cannot answer it. Two
            // variables are needed because the reply may come without an image: _isCaptchaDone
            // says that it came, _captcha whether it held one.
            _captcha.reset();
            _isCaptchaDone = false;
            if (isGuest)
                m.RequestAccessGuestLogin();
            else
                m.RequestAccessSignUp();
            if (!Pump([&] { return _isCaptchaDone || _isFatal; }) || _isFatal) return false;
            if (!_captcha) {
                _out << "captcha: none\n";
                return false;
            }
            _out << "captcha bytes=" << _captcha->size() << "\n";
            // The optional code is the first argument of guest but the third of sign-up, after the
            // address and the password. If it is left out, an empty text is sent.
            const std::string code = isGuest ? (step.args.empty() ? "" : step.args[0])
                                             : (step.args.size() > 2 ? step.args[2] : "");
            if (isGuest)
                m.RequestGuestLogin(code);
            else
                m.RequestWebSignUp(step.args[0], step.args[1], code);
        } else if (step.name == "gg-login" || step.name == "fb-login") {
            // These logins have two stages: first the sign-in with the provider, whose end sets
            // these two variables, and then the login request to the game server. If the first
            // times out, isOk stays false and the second is not sent.
            bool isDone = false, isOk = false;
            if (step.name == "gg-login") {
                auto id = m.GetGgLoginMgr()->_onLoginFin.Add([&](TeskResult r, GgLoginStatus) {
                    isDone = true;
                    isOk = r == TeskResult::Ok;
                });
                m.GetGgLoginMgr()->Login(static_cast<float>(_app->GetEngine().GetTime().GetTime()));
                Pump([&] { return isDone || _isFatal; });
                // The handler refers to local variables, so it has to be removed before this block
                // ends, whether or not the sign-in finished.
                m.GetGgLoginMgr()->_onLoginFin.Remove(id);
            } else {
                auto id = m.GetFbLoginMgr()->_onLoginFin.Add([&](TeskResult r, bool, std::string) {
                    isDone = true;
                    isOk = r == TeskResult::Ok;
                });
                m.GetFbLoginMgr()->Login();
                Pump([&] { return isDone || _isFatal; });
                m.GetFbLoginMgr()->_onLoginFin.Remove(id);
            }
            _out << step.name << (isOk ? " signed-in" : " sign-in failed") << "\n";
            if (!isOk) return false;
            if (step.name == "gg-login")
                m.RequestGgLogin();
            else
                m.RequestFbLogin();
        }
        // A login request only starts the exchange; its answer arrives through the _onLoginRes
        // handler while frames run. A reported failure has already printed its popup line, so "no
        // answer" is printed only for a time-out.
        if (!Pump([&] { return _loginResult.has_value() || _isFatal; }) || !_loginResult) {
            if (!_isFatal) _out << "login: no answer\n";
            return false;
        }
        if (*_loginResult != TeskResult::Ok) return false;
        // What the login scene does after a successful login.
        m.SaveLoginData();
        TeskPref::Save();
        return true;
    }

    // The home scene's load sequence without its UI: the catalogues (cache
    // files or the master), then the player's records, printed with counts.
    bool LoadHome() {
        ClientManager& m = *ClientManager::Instance();
        // Run has just cleared _loginResult, so for this step the stored user id decides whether
        // somebody is logged in.
        if (_loginResult != TeskResult::Ok && m._loginData._userId == 0) {
            _out << "home: not logged in\n";
            return false;
        }
        bool isDone = false;
        std::map<CatalogueKind, bool> fromCache;
        // Every catalogue is first assumed to come from the cache. The loop over the requests
        // below corrects this: if only the item request was sent, items are marked (server) and
        // the others stay (cache).
        for (const CatalogueInfo& info : kCatalogues) fromCache[info.kind] = true;
        HomeLoader::Hooks hooks;
        hooks.onFinish = [&] { isDone = true; };
        _homeLoader = std::make_unique<HomeLoader>(
            m, CatalogueCache(_app->GetEngine().GetApplication().GetPersistentDataPath()), std::move(hooks));
        // Started only once _homeLoader is set, because the message handler passes replies to the
        // loader through that member.
        _homeLoader->ProgressState();
        const bool isLoaded = Pump([&] { return isDone || _isFatal; });
        // Printed even after a time-out, so the output shows which requests had been sent.
        for (TCMMsgId request : _homeLoader->GetRequests()) {
            _out << "home request " << TCMMsgIdText(static_cast<uint8_t>(request)) << "\n";
            for (const CatalogueInfo& info : kCatalogues)
                if (info.request == request) fromCache[info.kind] = false;
        }
        if (!isLoaded) {
            _out << "home: no answer\n";
            return false;
        }
        auto source = [&](CatalogueKind kind) { return fromCache[kind] ? " (cache)" : " (server)"; };
        size_t skills = 0;
        // Counts the skills that have at least one level: three ids of which one has an empty list
        // give 2.
        for (const auto& [id, levels] : m._skillProvider.skillsDic) skills += levels.empty() ? 0 : 1;
        _out << "catalogue items=" << m._itemDic.size() << source(CatalogueKind::Item)
             << " shopItems=" << m._shopItemDic.size() << source(CatalogueKind::ShopItem)
             << " skills=" << skills << source(CatalogueKind::Skill) << " quests=" << m._questDic.size()
             << source(CatalogueKind::Quest) << " freeItems=" << m._freeItemDic.size() << "\n";
        const ClientPlayerData& p = m._playerData;
        _out << "records id=" << p._id << " name=" << p._name << " coin=" << p._ccy._coin
             << " gem=" << p._ccy._gem << " matches=" << p.GetTotalPlay()
             << " effects=" << p._chaEffDic.size() << " items=" << p._chaItemDic.size()
             << " skills=" << p._chaSkillDic.size() << " quests=" << p._chaQuestDic.size()
             << " relations=" << p._chaRelaDic.size() << "\n";
        // Comes after the load because it is given the shop catalogue that the load fills.
        m._playerSel.ReadFromPrefs(m._shopItemDic);
        m.SetActiveStatus(ActiveStatus::Online);
        // The wait above also ends on a reported failure, so the step can print its counts and
        // still fail here.
        return !_isFatal;
    }

private:
    // Runs frames until `done` or the time-out; false on time-out.
    bool Pump(const std::function<bool()>& done, double timeoutSeconds = -1) {
        // A negative argument, the default, selects the session's time-out. The condition is
        // tested before the time, so one that already holds returns at once without running a
        // frame, and one that comes true in the last frame still counts.
        const double limit = timeoutSeconds < 0 ? _timeout : timeoutSeconds;
        const auto end = Steady::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (Steady::now() >= end) return false;
            _app->Step();
            // The pause keeps the loop from using a whole processor core and limits it to about
            // 200 frames a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Connects the manager's events to printed lines and to the flags that the waits test. The
    // handlers hold this object and are not removed, so the session must outlive whatever can
    // still raise an event.
    void Subscribe(ClientManager& m) {
        m._onServerInfo.Add([this](const JsonNode& node) {
            _out << "server-info status=" << TeskJson::GetInt(node, "status")
                 << " isBeta=" << TeskJson::GetInt(node, "isBeta")
                 << " isOld=" << TeskJson::GetInt(node, "isOld") << " port=" << TeskJson::GetInt(node, "port")
                 << " policyVer=" << TeskJson::GetInt(node, "policyVer") << "\n";
        });
        m._onConnected.Add([this] {
            ClientManager& mm = *ClientManager::Instance();
            _isConnected = true;
            if (mm._isOfflineMode)
                _out << "connected offline\n";
            else
                _out << "connected clientId=" << mm._clientId << " serverDays=" << mm._serverDays << "\n";
        });
        m._onLoginRes.Add([this](TeskResult result, std::string desc) {
            // Stored as well as printed, because this is the value that ends the wait in Run.
            _loginResult = result;
            ClientManager& mm = *ClientManager::Instance();
            if (result == TeskResult::Ok)
                _out << "login ok id=" << mm._loginData._userId << " name=" << mm._playerData._name << "\n";
            else
                _out << "login failed: " << desc << "\n";
        });
        m._onPopup.Add([this](std::string title, std::string text) {
            _out << "popup " << title << ": " << text << "\n";
            // Any popup except the success one counts as a failure. The flag is never cleared, so
            // it ends the current wait and the steps after it do not run.
            if (title != "SID_SUCCESS") _isFatal = true;
        });
        m._onMasterDisconnected.Add([this] { _out << "disconnected\n"; });
        m._onMasterMsgReceived.Add([this](const TeskNetPacket& packet) {
            TeskByte& data = packet._frame->_streamData;
            // Rewinds the stream so that the id is read from its first byte; the loader then gets
            // the data positioned just behind the id.
            data.ResetPointer();
            const uint8_t id = data.ReadByte();
            if (_homeLoader) {
                try {
                    // A message the loader accepts belongs to the home load and is not printed as
                    // a push.
                    if (_homeLoader->HandleMessage(static_cast<TCMMsgId>(id), data)) return;
                } catch (const std::exception& e) {
                    // The error is printed but does not count as fatal, so the load still ends by
                    // finishing, by a reported failure or by the time-out.
                    _out << "home: " << e.what() << "\n";
                    return;
                }
            }
            if (id == static_cast<uint8_t>(TCMMsgId::LOGOUT_RES)) _isLoggedOut = true;
            // Only ids from 128 up are printed, and MSG_RES is left out: 127 gives no line, 128
            // does unless it is MSG_RES.
            if (id >= 128 && id != static_cast<uint8_t>(TCMMsgId::MSG_RES))
                _out << "push " << TCMMsgIdText(id) << "\n";
        });
        m._onChaDataUpdate.Add(
            [this](ChaUpdateFlag flag, const std::any&) { _out << "update " << FlagName(flag) << "\n"; });
        m._onServerUpdate.Add([this](ServerUpdateType type) {
            _out << "server-update " << (type == ServerUpdateType::DownTime ? "DownTime" : "SrvMsg") << "\n";
        });
        m._onCaptchaImg.Add([this](TCAccessType, const std::optional<std::string>& image) {
            // Set even when there is no image, so the wait ends and Run can report "captcha:
            // none".
            _isCaptchaDone = true;
            _captcha = image;
        });
        m._onExit.Add([this] { _out << "exit\n"; });
    }

    std::ostream& _out;
    double _timeout;
    std::unique_ptr<HeadlessEngine> _app;
    // Null until the first home step. It is kept after the load, so later messages are still
    // offered to it first.
    std::unique_ptr<HomeLoader> _homeLoader;
    bool _isConnected = false;
    bool _isFatal = false;
    bool _isLoggedOut = false;
    bool _isCaptchaDone = false;
    std::optional<std::string> _captcha;
    // Empty while no answer has come, which keeps "not yet" apart from a failed login.
    std::optional<TeskResult> _loginResult;
};

// The build can fix the folder through the macro; otherwise the path is relative and depends on
// the directory the program is started from.
std::string DefaultResources() {
#ifdef THAICHESS_RESOURCES_DIR
    return THAICHESS_RESOURCES_DIR;
#else
    return "resources";
#endif
}

}  // namespace

CliCommand SessionCommand(CliContext& context) {
    struct Options {
        std::string dataDir;
        std::string config;
        std::string resources = DefaultResources();
        // Kept as text so that a bad number is caught by the run function and ends with status 2
        // like the other usage errors.
        std::string timeout = "20";
        bool isEmbedded = false;
    };
    // Shared, because the option pointers and the run function use it after SessionCommand has
    // returned.
    auto options = std::make_shared<Options>();
    CliCommand command{"session",
                       "Run the client session headless and print one line per event. Commands: "
                       "login-email EMAIL PW | sign-up EMAIL PW [CAPTCHA] | guest [CAPTCHA] | gg-login | "
                       "fb-login | auto-login | home (the home scene's load: catalogues and records) | "
                       "logout | wait SECONDS"};
    // The commands are the words after the options; every usage error is
    // checked here so that it ends with status 2.
    command.allowExtras = true;
    command.Add("--data-dir", &options->dataDir, "the client's data folder (required)");
    command.Add("--config", &options->config,
                "a configuration file (copied to the data folder as AppConfig.json)");
    command.Add("--resources", &options->resources, "folder of the packaged resources");
    command.Add("--timeout", &options->timeout, "seconds to wait for each answer");
    command.Add("--embedded", &options->isEmbedded,
                "start the reference servers in-process when nothing answers at the loopback addresses");
    command.run = [options, &context](const std::vector<std::string>& extras) {
        std::string error;
        double timeout = 0;
        try {
            timeout = std::stod(options->timeout);
        } catch (const std::exception&) {
            // Text that is not a number becomes -1, so the test for a positive time-out below
            // covers both mistakes.
            timeout = -1;
        }
        if (options->dataDir.empty() || timeout <= 0) {
            context.err << "session: "
                        << (options->dataDir.empty() ? "--data-dir is required" : "bad --timeout") << "\n";
            context.exitCode = kUsageError;
            return;
        }
        // Parsed before any folder is created or the engine started, so a mistyped command has no
        // side effects.
        auto steps = ParseSteps(extras, error);
        if (!steps) {
            context.err << "session: " << error << "\n";
            context.exitCode = kUsageError;
            return;
        }
        // The calls below report trouble through this object instead of throwing.
        std::error_code fsError;
        std::filesystem::create_directories(options->dataDir, fsError);
        if (!options->config.empty()) {
            // Done before the session is built, so the file is in place when the client starts. A
            // file left from an earlier run is replaced.
            std::filesystem::copy_file(options->config,
                                       std::filesystem::path(options->dataDir) / "AppConfig.json",
                                       std::filesystem::copy_options::overwrite_existing, fsError);
            if (fsError) {
                context.err << "session: cannot use " << options->config << ": " << fsError.message() << "\n";
                context.exitCode = kUsageError;
                return;
            }
        }
        int status = 0;
        {
            // Lives in its own block so that it is destroyed before the end line is written;
            // anything printed while it shuts down therefore comes before that line.
            Session session(context.out, options->dataDir, options->resources, timeout, options->isEmbedded);
            if (!session.WaitConnected()) {
                status = kFailure;
            } else {
                // Stops at the first step that fails, since later ones may depend on it. With no
                // steps the run only connects and ends with status 0.
                for (const SessionStep& step : *steps) {
                    if (!session.Run(step)) {
                        status = kFailure;
                        break;
                    }
                }
            }
        }
        context.out << "end status=" << status << "\n";
        context.exitCode = status;
    };
    return command;
}
