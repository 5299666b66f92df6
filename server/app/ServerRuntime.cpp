/*
 * Builds one running server process from a ServerConfig and keeps it behind a ServerHandle.
 * Runtime's constructor settles the clock and data directory, then Open either brings up a host
 * listener alone or builds storage, keys, master, web, admin and host in dependency order, passing
 * earlier objects to later ones. The web logins and the master share one session table and one
 * storage. Callbacks from the admin and host listeners enter the master through its Call or Post.
 * Standard exceptions inside Open come out as ServerStartError, and Stop winds the listeners down
 * before the members are destroyed.
 */
#include "server/app/ServerRuntime.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "framework/json/TeskJson.h"
#include "framework/util/TeskClock.h"
#include "server/admin/AdminService.h"
#include "server/app/HostListener.h"
#include "server/app/MasterAdminRoutes.h"
#include "server/common/ClientSessionTable.h"
#include "server/common/Crypto.h"
#include "server/common/HttpListener.h"
#include "server/common/PasswordHasher.h"
#include "server/common/SecretFile.h"
#include "server/common/ServerLog.h"
#include "server/common/ServerSettings.h"
#include "server/common/ServerState.h"
#include "server/idp/IdpKeys.h"
#include "server/idp/IdpSimulator.h"
#include "server/master/catalogue/MasterCatalogue.h"
#include "server/master/lobby/LobbyService.h"
#include "server/master/net/MasterServer.h"
#include "server/master/session/SessionDirectory.h"
#include "server/master/session/StorageLoginKeys.h"
#include "server/master/storage/StorageMasterStore.h"
#include "server/store/SqliteStorage.h"
#include "server/web/CaptchaPainter.h"
#include "server/web/Outbox.h"
#include "server/web/ProviderVerifier.h"
#include "server/web/WebService.h"

#ifndef THAICHESS_RESOURCES_DIR
#define THAICHESS_RESOURCES_DIR ""
#endif

namespace {

// Tries the directory by really creating a file in it, which also covers read-only mounts that
// permission bits would not show. The result of create_directories is not tested: a directory that
// could not be made shows up as a failed probe.
void CheckWritable(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The process id keeps two processes that start on the same directory from removing each
    // other's probe.
    std::filesystem::path probe = dir / (".write-test-" + std::to_string(::getpid()));
    std::ofstream out(probe);
    // If the file could not be opened, the stream is already in a failed state and this is false.
    bool ok = static_cast<bool>(out << "x");
    out.close();
    std::filesystem::remove(probe, error);
    if (!ok) throw ServerStartError("data directory " + dir.string() + " cannot be written");
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The first regular file in the candidate list wins: beside the executable, in the installed share
// directory, in the build's resources, then the system font. A configured path is returned without
// a look at the disk, so a wrong setting is not quietly replaced by one of the candidates.
std::string FindFont(const std::string& configured) {
    if (!configured.empty()) return configured;
    std::vector<std::filesystem::path> candidates;
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure it returns -1 and the two paths relative to the executable are left out.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::filesystem::path dir = std::filesystem::path(std::string(exe, size_t(n))).parent_path();
        candidates.push_back(dir / "resources/Font/Garuda.ttf");
        candidates.push_back(dir / "../share/thaichess/resources/Font/Garuda.ttf");
    }
    // Tests the literal's first character. Without this an empty macro would give a path relative
    // to the working directory.
    if (*THAICHESS_RESOURCES_DIR)
        candidates.push_back(std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Font/Garuda.ttf");
    candidates.push_back("/usr/share/fonts/truetype/tlwg/Garuda.ttf");
    for (const auto& path : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path.string();
    }
    throw ServerStartError("no captcha font found (setting captcha.font)");
}

// Returns the bytes exactly as stored, trailing newline included; a caller that needs a bare key
// strips it.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ServerStartError("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The key is stored with a newline and handed out without trailing whitespace, so a file saved
// again by an editor still gives the same key. The cast matters because isspace is undefined for
// negative char values.
std::string ReadHostKey(const std::filesystem::path& dataDir) {
    std::string key =
        SecretFile::ReadOrCreate(dataDir / "host.key", [] { return ServerCrypto::RandomToken(32) + "\n"; });
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    return key;
}

namespace {

// Owns the server objects of the process. The order of the members is a lifetime rule: they are
// destroyed in reverse, so whatever holds a reference or a raw pointer must be declared after the
// object it points to. The same order does the clean-up when the constructor throws half way,
// because the destructor body, and with it Stop, does not run then.
class Runtime final : public ServerHandle {
public:
    explicit Runtime(const ServerConfig& config) : _config(config) {
        // The clock is kept as a plain pointer, so a clock given in the config must outlive this
        // object.
        _clock = config.clock ? config.clock : &TeskSystemClock::Instance();
        if (_config.dataDir.empty()) _config.dataDir = DefaultServerDataDir();
        CheckWritable(_config.dataDir);
        try {
            Open();
        } catch (const ServerStartError&) {
            // ServerStartError is a std::exception too, so it needs its own handler first; it
            // passes on unchanged.
            throw;
        } catch (const std::exception& e) {
            throw ServerStartError(e.what());
        }
    }

    ~Runtime() override { Stop(); }

    BoundPorts Ports() const override { return _ports; }
    int ReportedMasterPort() const override { return _state.MasterPort(); }
    const std::filesystem::path& DataDir() const override { return _config.dataDir; }

    // The host stops first and the HTTP listeners next, because both call into the master; the
    // master stops last, when neither can reach it any more. The flag lets the destructor follow
    // an explicit Stop without a second round, and the null tests cover set-ups that opened only
    // some of the listeners.
    void Stop() override {
        if (_stopped) return;
        _stopped = true;
        if (_host) _host->Stop();
        for (auto* listener : {_web.get(), _admin.get(), _idp.get()}) {
            if (listener) listener->Stop();
        }
        if (_master) _master->Stop();
        if (_log) _log->Info("stopped");
    }

private:
    // A fixed captcha makes every captcha-guarded request scriptable, so it
    // is taken only on loopback and always said in the log (once the
    // listeners are up).
    void CheckTestCaptcha() const {
        const std::string& code = _config.testCaptcha;
        const std::string_view alphabet = CaptchaPainter::Alphabet;
        // Only the upper length is tested here, because Open calls this for a non-empty code
        // alone. One character outside the painter's alphabet refuses the whole code.
        const bool isWellFormed = code.size() <= 16 && std::all_of(code.begin(), code.end(), [&](char c) {
                                      return alphabet.find(c) != std::string_view::npos;
                                  });
        if (!isWellFormed) {
            throw ServerStartError("the test captcha must be 1 to 16 characters of " + std::string(alphabet));
        }
        if (!IsLoopback(_config.bind)) throw ServerStartError("the test captcha is served only on loopback");
    }

    // Runs once, from the constructor. Cheap refusals come before the database is opened and keys
    // are created, and a throw at any point leaves the members built so far to their destructors.
    void Open() {
        const auto& dir = _config.dataDir;
        // The default file may be absent, while a file named in the config is loaded with the flag
        // set to true.
        _settings = _config.settingsFile.empty() ? ServerSettings::FromFile(dir / "settings.json", false)
                                                 : ServerSettings::FromFile(_config.settingsFile, true);
        _log = std::make_unique<ServerLog>(dir / "log", _config.echoLog);
        // The host-only set-up returns from this branch, so no master, web, admin or simulator
        // object exists and the members for them stay null. Without a link there is no storage
        // either, and OpenHost then installs no report callback.
        if (_config.hostOnly) {
            // A host linked to a master process keeps the reports its
            // clients send in its own storage.
            if (_config.linkMasterPort > 0) _storage = std::make_unique<SqliteStorage>(dir / "thaichess.db");
            OpenHost();
            if (!_config.portsFile.empty()) WritePortsFile();
            return;
        }
        if (!IsLoopback(_config.bind) && (_settings.tls.cert.empty() || _settings.tls.key.empty()) &&
            !_config.allowPlainHttp) {
            throw ServerStartError(
                "plain HTTP is served only on loopback: set tls.cert and tls.key, or pass "
                "--allow-plain-http");
        }
        if (!_config.testCaptcha.empty()) CheckTestCaptcha();
        _storage = std::make_unique<SqliteStorage>(dir / "thaichess.db");

        const char* envToken = std::getenv("THAICHESS_ADMIN_TOKEN");
        // A non-empty environment variable wins, and the token file is then neither read nor
        // created.
        _adminToken =
            envToken && *envToken ? std::string(envToken) : SecretFile::ReadOrCreate(dir / "admin.token", [] {
                return ServerCrypto::RandomToken(32) + "\n";
            });
        // Must be read before OpenMaster, which puts it into the master's options.
        _hostKey = ReadHostKey(dir);

        _hasher = std::make_unique<PasswordHasher>(
            PasswordHasher::Params{_settings.scrypt.n, _settings.scrypt.r, _settings.scrypt.p});
        _painter = std::make_unique<CaptchaPainter>(FindFont(_settings.captcha.font), _settings.captcha.width,
                                                    _settings.captcha.height);
        _outbox = std::make_unique<Outbox>(size_t(_settings.outboxLimit), _settings.mailCommand);

        // Either flag starts the simulator, but only testHooks is passed on to the admin routes.
        bool simulate = _config.testHooks || _config.idpSim;
        // A local copy, because the simulator and the verifier below must hold the same secret.
        // One from the settings wins; otherwise the generated one is used, and only when
        // simulating.
        std::string facebookSecret = _settings.facebook.appSecret;
        if (simulate) {
            Es256Key signing = IdpKeys::LoadOrCreateSigningKey(dir);
            if (facebookSecret.empty()) facebookSecret = IdpKeys::LoadOrCreateFacebookSecret(dir);
            _idpSim = std::make_unique<IdpSimulator>(
                signing,
                IdpSimulator::Config{_settings.google.issuer, _settings.google.clientId,
                                     _settings.facebook.appId, facebookSecret},
                *_clock);
            _idp = std::make_unique<HttpListener>("idp", 4);
            _idpSim->Register(_idp->Server());
            // Bound now but started later. The verifier's URL below needs the real port, which
            // with idpPort 0 is known only after Bind.
            _ports.idp = _idp->Bind("127.0.0.1", _config.idpPort);
        }

        ProviderVerifier::Google google{_settings.google.clientId, _settings.google.issuer, std::nullopt,
                                        _settings.google.keyId};
        std::filesystem::path publicKey = _settings.google.publicKeyFile.empty()
                                              ? IdpKeys::PublicKeyFile(dir)
                                              : std::filesystem::path(_settings.google.publicKeyFile);
        std::error_code error;
        // No file leaves the public key unset and the start goes on; a file that exists but cannot
        // be read fails the start.
        if (std::filesystem::exists(publicKey, error)) {
            google.publicKey = Es256Key::FromPem(ReadText(publicKey));
            // A key id from the settings takes precedence over the one derived from the key.
            if (google.keyId.empty()) google.keyId = google.publicKey->KeyId();
        }
        std::string debugUrl = _settings.facebook.debugTokenUrl;
        // A configured URL wins, then the simulator's bound port. With neither, the URL is passed
        // on empty.
        if (debugUrl.empty() && _ports.idp) {
            debugUrl = "http://127.0.0.1:" + std::to_string(_ports.idp) + "/facebook/debug_token";
        }
        _providers = std::make_unique<ProviderVerifier>(
            google, ProviderVerifier::Facebook{_settings.facebook.appId, facebookSecret, debugUrl}, *_clock);

        // Has to come before the admin part below, which takes the master's address for its
        // callbacks.
        OpenMaster();

        _web = std::make_unique<HttpListener>("web", _settings.webThreads, _settings.tls.cert,
                                              _settings.tls.key);
        // The service gets references to members of this object, so those must be built by now.
        // The web listener is created before it because the service is told whether that listener
        // uses TLS.
        _webService = std::make_unique<WebService>(
            WebService::Deps{*_storage, _sessions, *_hasher, *_providers, *_painter, *_outbox, _state, *_log,
                             _settings, *_clock, _web->IsTls(), _config.testCaptcha});
        _webService->Register(_web->Server());
        SetAccessLog(*_web);
        _ports.web = _web->Bind(_config.bind, _config.webPort);

        // Without a token there is no admin listener at all, and its port is reported as 0.
        if (!_adminToken.empty()) {
            _admin = std::make_unique<HttpListener>("admin", 4);
            // The callbacks hold a plain pointer. That works because Stop ends the admin listener
            // before the master, and the master is destroyed after the admin service.
            MasterServer* master = _master.get();
            _adminService = std::make_unique<AdminService>(AdminService::Deps{
                *_storage, _state, *_log, *_clock, _adminToken, _config.testHooks, _webService.get(),
                _outbox.get(),
                [master](int64_t tick) { master->Call([tick](MasterService& s) { s.SetShutdown(tick); }); },
                [master](uint32_t id, int64_t until) {
                    master->Call([id, until](MasterService& s) { s.Ban(id, until); });
                }});
            // All routes are in place before the listener starts, so none is added while requests
            // are being served.
            AddMasterAdminRoutes(*_adminService, *_master, _config.testHooks);
            _adminService->Register(_admin->Server());
            SetAccessLog(*_admin);
            _ports.admin = _admin->Bind("127.0.0.1", _config.adminPort);
        }

        // The HTTP listeners start only after all of them are bound, so a port already in use
        // fails the start before a single web request is answered. Until this point they accept no
        // work, although the master is already running.
        for (auto* listener : {_web.get(), _admin.get(), _idp.get()}) {
            if (!listener) continue;
            listener->Start();
            std::string host = listener == _web.get() ? _config.bind : "127.0.0.1";
            std::string scheme = listener->IsTls() ? "https" : "http";
            _log->Info(listener->Name() + " listening on " + scheme + "://" + host + ":" +
                       std::to_string(listener->Port()));
        }
        if (!_config.testCaptcha.empty()) {
            _log->Warning("Test captcha on: every captcha shows \"" + _config.testCaptcha +
                          "\" (development and scripted tests only; never on a server players use)");
        }
        // Comes after OpenMaster, since an embedded host is attached to the running master.
        if (!_config.noHost) OpenHost();
        // Written last, so a script that waits for the file finds every listed port open.
        if (!_config.portsFile.empty()) WritePortsFile();
    }

    // The master on its listener, sharing the storage; its session table is
    // the one the web logins check client ids against.
    void OpenMaster() {
        std::shared_ptr<const MasterCatalogue> catalogue;
        try {
            catalogue = MasterCatalogue::LoadFromDir(_config.contentDir.empty()
                                                         ? std::filesystem::path(THAICHESS_CONTENT_DIR)
                                                         : _config.contentDir);
        } catch (const ContentError& e) {
            throw ServerStartError(std::string("master content: ") + e.what());
        }
        _masterStore = std::make_unique<StorageMasterStore>(*_storage, *catalogue, *_clock);
        _masterKeys = std::make_unique<StorageLoginKeys>(*_storage, *_clock);
        MasterServer::Options options;
        options.bind = _config.bind;
        options.port = _config.masterPort;
        options.settings = MasterSettings::FromJson(_settings.master);
        // The flag can only switch the computer opponents on; when it is off, the value from the
        // settings stands.
        if (_config.computerOpponents) options.settings.computerOpponents = 1;
        options.settings.hostKey = _hostKey;
        // The options want a shared_ptr, but the clock belongs to the caller or is the system
        // instance, so the deleter does nothing.
        options.clock = std::shared_ptr<const TeskClock>(_clock, [](const TeskClock*) {});
        _master = std::make_unique<MasterServer>(catalogue, *_masterStore, *_masterKeys, _sessions, options);
        ServerLog* log = _log.get();
        // The sink holds a plain pointer to the log, which is declared before the master and so
        // outlives it. A level that matches none of the three tests is written as Debug.
        _master->SetLogSink([log](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) {
                log->Error(text);
            } else if (level == LogLevel::Warning) {
                log->Warning(text);
            } else if (level == LogLevel::Info) {
                log->Info(text);
            } else {
                log->Debug(text);
            }
        });
        try {
            _master->Start();
        } catch (const std::exception& e) {
            throw ServerStartError("master port " + std::to_string(_config.masterPort) + ": " + e.what());
        }
        // Asked of the server and not of the config, because port 0 lets the system choose. The
        // state gets the number before the web listener starts, so the first request already sees
        // it.
        _ports.master = _master->Port();
        _state.SetMasterPort(_ports.master);
        _log->Info("master listening on " + _config.bind + ":" + std::to_string(_ports.master));
    }

    // The host listener, with the rooms of the rooms file.
    void OpenHost() {
        // Three set-ups share this function. Beside a master the host gets callbacks that post to
        // it; linked to another process it gets an address and a key; alone it gets neither.
        HostListenerConfig host;
        host.bind = _config.bind;
        host.port = _config.hostPort;
        host.roomsFile = _config.roomsFile;
        host.reportFile = _config.reportFile;
        host.computerLevel = _settings.hostComputerLevel;
        if (*THAICHESS_RESOURCES_DIR) {
            host.refusedWordsFile = std::filesystem::path(THAICHESS_RESOURCES_DIR) / "Text/RudeWord.json";
        }
        if (_storage) {
            Storage* storage = _storage.get();
            const TeskClock* clock = _clock;
            // Reports are stamped with the server's clock on arrival. The captured storage is
            // declared before the host, so it is still there when the host is destroyed.
            host.store = [storage, clock](const std::string& kind, const std::string& where,
                                          const std::string& text) {
                storage->AddReport(ReportRow{0, kind, clock->UtcNowTick(), where, text});
            };
        }
        if (_master) {
            MasterServer* master = _master.get();
            // Host events are posted to the master and not called directly, so its service is
            // touched only from the master's side. The callbacks below copy the report and the ids
            // into the posted work, because that work may run after the callback's arguments are
            // gone.
            host.toMaster = [master](std::function<void()> work) {
                master->Post([work = std::move(work)](MasterService&) { work(); });
            };
            host.roomEnded = [master](const RoomEndReport& report) {
                master->Post([report](MasterService& s) { s.ApplyRoomEnd(report); });
            };
            host.roomDestroyed = [master](int64_t roomId) {
                master->Post([roomId](MasterService& s) { s.Lobby().OnRoomDestroyed(roomId); });
            };
            host.memberExit = [master](int64_t roomId, uint32_t id) {
                master->Post([roomId, id](MasterService& s) { s.Lobby().OnMemberExit(roomId, id); });
            };
            host.viewerKicked = [master](int64_t roomId, uint32_t id) {
                master->Post([roomId, id](MasterService& s) { s.Lobby().OnViewerKicked(roomId, id); });
            };
            // An embedded host has no settings of its own for its public addresses; it takes those
            // in the master's section.
            const MasterSettings settings = MasterSettings::FromJson(_settings.master);
            host.publicIpv4 = settings.hostIpv4;
            host.publicIpv6 = settings.hostIpv6;
        }
        if (_config.hostOnly && _config.linkMasterPort > 0) {
            host.masterAddress = _config.masterAddress;
            host.masterPort = _config.linkMasterPort;
            // The default key file is created when absent, but a key file named in the config must
            // exist and hold more than whitespace. A key invented here could not match the
            // master's.
            if (_config.hostKeyFile.empty()) {
                host.hostKey = ReadHostKey(_config.dataDir);
            } else {
                host.hostKey = ReadText(_config.hostKeyFile);
                while (!host.hostKey.empty() && std::isspace(static_cast<unsigned char>(host.hostKey.back())))
                    host.hostKey.pop_back();
                if (host.hostKey.empty())
                    throw ServerStartError("host key file " + _config.hostKeyFile.string() + " is empty");
            }
            ServerLog* log = _log.get();
            host.log = [log](const std::string& text) { log->Info(text); };
        }
        try {
            _host = HostListener::Open(host);
        } catch (const std::exception& e) {
            throw ServerStartError(e.what());
        }
        if (_master) {
            LobbyHost* lobby = &_host->Lobby();
            // The lobby pointer is set through Call, so the change is made where the master's own
            // work runs. It stays valid until the end: Stop only stops the host, and the object
            // itself is destroyed after the master has stopped.
            _master->Call([lobby](MasterService& s) {
                s.Lobby().SetHost(lobby);
                return 0;
            });
        }
        _ports.host = _host->Port();
        _log->Info("host listening " + _config.bind + " " + std::to_string(_ports.host));
    }

    void SetAccessLog(HttpListener& listener) {
        ServerLog* log = _log.get();
        // Copied into the logger, which goes on running after this function has returned.
        std::string name = listener.Name();
        // The path only: queries may carry an access key (admin hooks).
        listener.Server().set_logger([log, name](const httplib::Request& req, const httplib::Response& res) {
            // Successful requests and redirects are not logged; a 404 on the web listener gives a
            // line such as "web GET /x 404 from" and the client's address.
            if (res.status >= 400) {
                log->Info(name + " " + req.method + " " + req.path + " " + std::to_string(res.status) +
                          " from " + req.remote_addr);
            }
        });
    }

    // A port of 0 means the listener is not open, so its key is left out: a host-only process
    // writes just "host". A file that cannot be written fails the whole start.
    void WritePortsFile() {
        JsonNode ports = JsonNode::object();
        if (_ports.web) ports["web"] = _ports.web;
        if (_ports.master) ports["master"] = _ports.master;
        if (_ports.host) ports["host"] = _ports.host;
        if (_ports.admin) ports["admin"] = _ports.admin;
        if (_ports.idp) ports["idp"] = _ports.idp;
        try {
            TeskJson::SaveToFile(_config.portsFile, TeskJson::ToText(ports));
        } catch (const std::exception& e) {
            throw ServerStartError("cannot write ports file " + _config.portsFile.string() + ": " + e.what());
        }
    }

    ServerConfig _config;
    // Not owned; set in the constructor before anything uses it.
    const TeskClock* _clock = nullptr;
    ServerSettings _settings;
    ServerState _state;
    // One table for the web service and the master, declared before both so that it outlives them.
    SessionDirectory _sessions;
    std::unique_ptr<ServerLog> _log;
    // Null in a host-only process without a link.
    std::unique_ptr<SqliteStorage> _storage;
    std::unique_ptr<StorageMasterStore> _masterStore;
    std::unique_ptr<StorageLoginKeys> _masterKeys;
    std::unique_ptr<MasterServer> _master;
    std::string _adminToken;
    // What a host process presents to this master; never logged.
    std::string _hostKey;
    std::unique_ptr<PasswordHasher> _hasher;
    std::unique_ptr<CaptchaPainter> _painter;
    std::unique_ptr<Outbox> _outbox;
    std::unique_ptr<IdpSimulator> _idpSim;
    std::unique_ptr<ProviderVerifier> _providers;
    std::unique_ptr<WebService> _webService;
    std::unique_ptr<AdminService> _adminService;
    std::unique_ptr<HostListener> _host;
    // Listeners last: they stop (in Stop or their destructors) before the
    // services they call go.
    std::unique_ptr<HttpListener> _idp;
    std::unique_ptr<HttpListener> _web;
    std::unique_ptr<HttpListener> _admin;
    BoundPorts _ports;
    // Set at the beginning of Stop, so a repeated call returns at once.
    bool _stopped = false;
};

}  // namespace

// Returns once everything is open; on failure the exception leaves no half-started servers behind.
std::unique_ptr<ServerHandle> StartServers(const ServerConfig& config) {
    return std::make_unique<Runtime>(config);
}

// An empty variable counts as unset. With neither variable the path starts at ".", so the data
// then depends on the working directory.
std::filesystem::path DefaultServerDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "thaichess-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/thaichess-server";
}
