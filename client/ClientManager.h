#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/ads/AdsManager.h"
#include "client/ads/sim/AdSimConfig.h"
#include "client/embedded/EmbeddedServers.h"
#include "client/master/TCMMsgIdText.h"
#include "client/session/ClientJoinRoomInfo.h"
#include "client/session/ClientLoadData.h"
#include "client/session/ClientSessionEnums.h"
#include "client/session/PeriodicTimer.h"
#include "client/signin/FbLoginManager.h"
#include "client/signin/GgLoginManager.h"
#include "client/signin/SimAccount.h"
#include "client/web/LoginData.h"
#include "client/web/WebEnums.h"
#include "data/common/ClientEnums.h"
#include "data/items/ItemBase.h"
#include "data/items/ShopItem.h"
#include "data/player/ClientPlayerData.h"
#include "data/player/PlaySettingsData.h"
#include "data/player/PlayerSelection.h"
#include "data/player/RequestRoomInfo.h"
#include "data/player/SettingsData.h"
#include "data/quests/Quest.h"
#include "data/quests/SkillProvider.h"
#include "framework/encoding/ByteArray.h"
#include "framework/json/TeskJson.h"
#include "framework/util/TeskClock.h"
#include "framework/util/TeskVersion.h"
#include "net/client/TeskNetClient.h"
#include "net/core/NetEvent.h"
#include "net/core/NetWorkerSettings.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/http/HttpClient.h"
#include "platform/secure/ProtectedStorage.h"
#include "ui/popup/TeskSelect.h"

class TeskByte;
class TeskUuiPopup;
namespace platform {
class Scene;
}  // namespace platform
namespace TeskVorn::Networking {
class PortFinderClient;
}

// What the manager is given instead of reaching for the device itself;
// every member has a working default.
struct ClientManagerOptions {
    // Null: a new libcurl client.
    std::shared_ptr<platform::HttpClient> http;
    // Null: secret service first, then a user-only key file under the
    // persistent directory.
    std::shared_ptr<platform::ProtectedStorage> protectedStorage;
    // Null: the system clock. Must outlive the manager.
    const TeskClock* clock = nullptr;
    int32_t bgTimerIntervalMs = 5000;  // ClientManager::BG_TIMER_INTERVAL
    // Null: never start servers in-process.
    std::shared_ptr<IEmbeddedServers> embeddedServers;
    // How long the loopback web address may stay silent before the
    // embedded servers are started.
    int32_t embeddedProbeMs = 1000;
    // Settings of every transport the manager creates.
    std::optional<TeskVorn::Networking::NetWorkerSettings> transportSettings;
    // Credentials of the simulated sign-in providers (empty: a source
    // built on the identity-provider simulator when one is known).
    SignInTokenSource ggTokenSource;
    SignInTokenSource fbTokenSource;
    // Overrides the platform's device identifier.
    std::string deviceId;
};

// The client's one persistent central object: configuration, start-up,
// scenes, the master and host connections with the routing of master
// messages, the web account service, player data and catalogues, background
// mode, reconnection and exit. Every network, HTTP and timer event is handed
// to the main thread (TeskMainThread) before it touches any member, and
// every event below is raised on the main thread.
class ClientManager : public platform::PersistentSingleton<ClientManager> {
public:
    static constexpr int32_t BG_TIMEOUT = 300000;
    static constexpr int32_t BG_TIMER_INTERVAL = 5000;

    using Options = ClientManagerOptions;

    template <typename... Args>
    using Event = TeskVorn::Networking::NetEvent<Args...>;

    ClientManager() = default;
    explicit ClientManager(Options options) : _options(std::move(options)) {}

    // Creates ThaiChessInit and the manager when they are missing.
    static ClientManager& EnsureCreated(platform::Engine& engine, Options options = {});

    // ---- Events (main thread) ----
    Event<> _onConnected;
    Event<> _onMasterDisconnected;
    Event<const TeskNetPacket&> _onMasterMsgReceived;
    Event<> _onHostConnected;
    Event<> _onHostDisconnected;
    Event<const TeskNetPacket&> _onHostMsgReceived;
    Event<ChaUpdateFlag, const std::any&> _onChaDataUpdate;
    Event<ServerUpdateType> _onServerUpdate;
    Event<bool> _onBgMode;
    Event<TeskResult, std::string> _onLoginRes;
    Event<TCAccessType, const std::optional<std::string>&> _onCaptchaImg;
    Event<bool, std::string> _onResetPassCodeRes;
    Event<bool, std::string> _onResetPassSubmitRes;
    // Observers for tools and tests: the server-information answer, every
    // popup the manager opens (title and text as shown), and the exit.
    Event<const JsonNode&> _onServerInfo;
    Event<std::string, std::string> _onPopup;
    Event<> _onExit;

    // ---- Player and lobby state ----
    ClientPlayerData _playerData;
    PlayerSelection _playerSel;
    ClientJoinRoomInfo _joinRoomInfo;
    ClientLoadData _loadData;
    RequestRoomInfo _reqRoomInfo;
    LoginData _loginData;
    JsonNode _setNameTrackArr = JsonNode::array();
    std::map<int64_t, ClientRoomInfo> _declinePlayRoomDic;
    std::optional<JsonNode> _lastGameNode;
    bool _isNeedReloadCha = false;
    ThaiChessPlayMode _playMode = ThaiChessPlayMode::None;
    GameRoomTab _gameRoomTab = GameRoomTab::None;
    int32_t _viewChannelId = 0;

    // ---- Catalogues ----
    ItemDic _itemDic;
    ShopItemDic _shopItemDic;
    QuestDic _questDic;
    SkillProvider _skillProvider;
    ItemDic _freeItemDic;
    std::optional<JsonNode> _metadataNode;
    JsonNode _defMatchConfig = JsonNode::object();
    std::vector<std::string> _rudeWords;

    // ---- Server state ----
    std::string _clientId;
    int32_t _serverDays = 0;
    int64_t _serverDownTick = 0;
    std::optional<JsonNode> _srvMsgNode;
    bool _isAllowConfig = false;
    int32_t _mserverPort = 7530;
    int32_t _policyVer = 0;

    // ---- Connections ----
    ConnectState _connectState = ConnectState::None;
    bool _isIpv6 = false;

    // ---- Configuration and mode ----
    JsonNode _configNode = JsonNode::object();
    TeskVersion _clientVer;
    ClientType _clientType = ClientType::None;
    std::string _webUrl;
    bool _isSceneMode = false;
    bool _isTestMode = false;
    bool _isTestActive = false;
    bool _isShowAdMock = false;
    bool _isOfflineMode = false;
    SettingsData _settingsData;
    PlaySettingsData _playSettingsData;
    TCScene _curScene = TCScene::None;

    // ---- Web access ----
    TCAccessType _accessType = TCAccessType::None;
    std::optional<JsonNode> _reqJson;
    // The "err" of the last ReLogin.php answer; -1 before an answer and for
    // one that could not be read (no answer, not JSON).
    int32_t _reLoginErrCode = -1;
    // Counts the web operations begun (PrepareOperation).
    uint64_t _webOperationSerial = 0;

    // ---- Advertisements ----
    AdsManager _adsMgr;
    TeskAdType _autoShowAdType = TeskAdType::None;
    int32_t _autoShowAdCount = 0;
    bool _isSkipAdOnce = false;
    int64_t _showAutoAdTimeMs = 0;
    std::function<void()> _showAutoAdFinCb;

    // ---- Scenes ----
    void LoadScene(TCScene scene);

    // ---- Connections ----
    void MasterConnect();
    void MasterDisconnect();
    void SendMasterData(std::span<const uint8_t> data);
    void HostConnect(const std::string& ip, const std::string& ipv6, int32_t port);
    void HostDisconnect();
    void SendHostData(std::span<const uint8_t> data);
    void Disconnect();
    // Closes the master connection as if the network had lost it: the lost
    // connection is handled as a real one (the popup outside play, the
    // disconnected event). The developer key that drops the master uses it.
    void DropMasterConnection();
    void PortFinderCliStart();
    void PortFinderCliStop();
    const std::shared_ptr<TeskNetClient>& GetMasterClient() const { return _masterClient; }
    const std::shared_ptr<TeskNetClient>& GetHostClient() const { return _hostClient; }

    // ---- Player data ----
    void FireChaDataUpdate(ChaUpdateFlag flag, const std::any& obj = {});
    void SetActiveStatus(ActiveStatus status);
    bool HasChaEffect(uint32_t id);
    bool CanUseItem(uint32_t itemId, const ChaItem*& chaItem) const;
    void AddPlayerMatchData(const PlayerMatchData& matchData);
    bool IsGuest() const { return _loginData._userType == UserType::Guest; }

    // ---- Matches ----
    JsonNode CreatePlayerMatchConfigNode(const ClientPlayerData& playerData, const std::string& playerKey,
                                         const ChaItemDic* chaItemDic,
                                         const std::vector<uint32_t>* useItems) const;
    void CalcLocalFindInfo();

    // ---- Settings ----
    void ApplyGraphicsLevel(bool isForce);
    void ApplyFrameRate();
    void LoadLanguage();

    // ---- Advertisements ----
    void LoadAutoShowAd();
    bool ShowAutoShowAd(std::function<void()> cb);
    void OnAutoShowAdFin(TeskAdType adType, TeskAdId adId);
    void SendViewAd(TeskAdType adType, TeskAdId adId);
    // For a scene that waits for the automatic advertisement: shows one when
    // it is due and runs `next` once it closes, or at once when none shows;
    // either way the next one is loaded before `next` runs.
    void ShowAutoShowAdThen(std::function<void()> next);
    // What the simulated advertising networks do (the "adSim" blocks of the
    // packaged and the local "AppConfig.json").
    const AdSimConfig& GetAdSimConfig() const { return *_adSimConfig; }
    // Tests change the outcomes here; the networks read them at each request.
    AdSimConfig& GetAdSimConfig() { return *_adSimConfig; }

    // ---- Time, version, links ----
    int64_t GetAppTimeMs() const { return Clock().AppTimeMs(); }
    bool IsBetaVersion() const { return _mserverPort != 7530; }
    void OpenWebsite();
    void OpenWebsite(const std::string& url);

    // ---- Web access service ----
    void RequestWebServerInfo();
    void RequestLogin(const std::string& email, const std::string& pw);
    void RequestGgLogin();
    void RequestFbLogin();
    void RequestReLogin();
    void RequestAccessSignUp();
    void RequestAccessGuestLogin();
    void RequestAccessResetPassCode();
    void RequestWebSignUp(const std::string& email, const std::string& pw, const std::string& captcha);
    void RequestGuestLogin(const std::string& captcha);
    void RequestResetPassCode(const std::string& email, const std::string& captcha);
    void RequestResetPassSubmit(const std::string& email, const std::string& pw, const std::string& resetCode,
                                const std::string& captcha);
    bool AutoLogin(bool isForce);
    void Logout();
    void ClearLoginData();
    void ClearWebLogin();
    // Saves the login data to the preferences (credentials protected).
    void SaveLoginData();
    void SendWebErrorReport(const std::string& tag, const std::string& msg);
    platform::HttpClient& GetHttp() const { return *_http; }
    platform::ProtectedStorage& GetProtectedStorage() const { return *_protectedStorage; }
    GgLoginManager* GetGgLoginMgr() const { return _ggLoginMgr.get(); }
    FbLoginManager* GetFbLoginMgr() const { return _fbLoginMgr.get(); }
    // The desktop's account chooser for the simulated sign-in providers
    // ("signInOutcome" "choose"); set by the scene that shows it, empty
    // while no scene offers one.
    SimAccountChooser _simAccountChooser;
    // The device identifier sent to the web service.
    std::string GetDeviceId() const;

    // ---- Master protocol ----
    void RequestAppConnect();
    void RequestGameLogin();
    void SendGameLogout();
    void HandleMasterMessage(const TeskNetPacket& packet);
    void HandleAppConnectRes(TeskByte& reader);
    void HandleMsgRes(TeskByte& reader);
    void HandleLoginReqRes(TeskByte& reader);
    void HandleDateUpdate(TeskByte& reader);
    void HandleDownTime(TeskByte& reader);
    void HandleSrvMsg(TeskByte& reader);
    void HandleChaNameUpdate(TeskByte& reader);
    void HandleChaStatsUpdate(TeskByte& reader);
    void HandleCurrencyUpdate(TeskByte& reader);
    void HandleChaEffUpdate(TeskByte& reader);
    void HandleChaItemUpdate(TeskByte& reader);
    void HandleChaSkillUpdate(TeskByte& reader);
    void HandleChaQuestUpdate(TeskByte& reader);
    void HandleRelationUpdate(TeskByte& reader);
    void HandleActiveStatusUpdate(TeskByte& reader);

    // ---- Background mode, reconnection and exit ----
    void OnApplicationPause(bool paused) override;
    void StartBgMode();
    void StopBgMode();
    void StopBgTimer();
    void Offline();
    void Reconnect();
    void ReconnectPlay();
    void Exit();
    void AndroidMsg(const std::string& msg);
    void IosMessage(const std::string& msg);
    void OnReconnectPopSel(TeskSelect sel, const std::any& cbObj);
    void OnQuitPopSel(TeskSelect select, const std::any& cbObj);
    void OnExitPopSel(TeskSelect select, const std::any& cbObj);
    bool IsBgMode() const { return _bgTime.load() >= 0; }
    int64_t GetBgTime() const { return _bgTime.load(); }
    TeskUuiPopup* GetExitPopup() const;
    // Popups: shown through the popup manager and announced to observers
    // (the scenes' panels show theirs the same way).
    TeskUuiPopup* ShowOkPopup(const std::string& titleSid, const std::string& text,
                              std::function<void(TeskSelect, const std::any&)> cb = {},
                              bool isHideBg = false);

    // The configured value of a key (the configuration node, then `defVal`).
    int32_t GetConfigInt(std::string_view key, int32_t defVal = 0) const;
    std::string GetConfigString(std::string_view key, const std::string& defVal = "") const;
    // The built-in configuration (InitDefaultCliConfig).
    static JsonNode InitDefaultCliConfig();
    // The platform's own client type.
    ClientType GetPlatformClientType() const;
    const TeskClock& Clock() const { return _options.clock ? *_options.clock : TeskSystemClock::Instance(); }
    // Address of the identity-provider simulator in use ("" when none).
    const std::string& GetIdpUrl() const { return _idpUrl; }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void Start() override;
    void Update() override;

private:
    // Start-up pieces.
    void InitCliConfig();
    void LoadRudeWords();
    void LoadDefItem();
    void LoadDefMatchConfig();
    void SetScreenOrientation();
    void CreateSignInAdapters();
    SignInTokenSource IdpTokenSource(const std::string& path, const std::string& tokenMember);
    void ChooseSimAccount(const std::string& idp, SignInProvider provider,
                          std::function<void(std::optional<SimAccount>)> chosen);
    void RequestIdpToken(const std::string& idp, const std::string& path, const std::string& tokenMember,
                         const SimAccount& account, std::function<void(SignInCredential)> done);
    void OnSceneLoaded(platform::Scene& scene);
    void OnSceneUnloaded(platform::Scene& scene);
    // The advertising networks: simulated ones, read from the "adSim" blocks.
    void SetupAds();

    // Web access pieces.
    void PrepareOperation(TCAccessType accessType, bool isKeepLoginData);
    void RequestAccess();
    void PostJson(const std::string& path, const char* completionName,
                  void (ClientManager::*handler)(const std::optional<platform::HttpResponse>&));
    void SendWeb(platform::HttpRequest request, const char* completionName,
                 std::function<void(const std::optional<platform::HttpResponse>&)> handler);
    void OnServerInfoFin(const std::optional<platform::HttpResponse>& response);
    void OnAccessFin(const std::optional<platform::HttpResponse>& response);
    void OnCaptchaFin(const std::optional<platform::HttpResponse>& response);
    void ProcessWebLoginRes(const std::optional<platform::HttpResponse>& response);
    void OnReLoginFin(const std::optional<platform::HttpResponse>& response);
    void OnResetPassCodeFin(const std::optional<platform::HttpResponse>& response);
    void OnResetPassSubmitFin(const std::optional<platform::HttpResponse>& response);
    void LogWebResp(const char* completionName, const platform::HttpRequest& request,
                    const std::optional<platform::HttpResponse>& response, bool isLogBody) const;
    void ShowVersionWrong();
    void OpenStorePage();
    // The embedded servers: true when they were (or are being) started.
    bool MaybeStartEmbeddedServers(const std::function<void()>& onReady);

    // Connection pieces.
    std::shared_ptr<TeskNetClient> CreateNetClient() const;
    void OnMasterConnected(const std::shared_ptr<TeskNetClient>& client);
    void OnMasterDisconnected(const std::shared_ptr<TeskNetClient>& client);
    void OnMasterConnectionLost();
    void OnMasterMsgReceived(const std::shared_ptr<TeskNetClient>& client, const TeskNetPacket& packet);
    bool IsCurrentMaster(const std::shared_ptr<TeskNetClient>& client) const;
    bool IsCurrentHost(const std::shared_ptr<TeskNetClient>& client) const;
    void ReleaseClient(std::shared_ptr<TeskNetClient>& client, std::vector<uint64_t>& subscriptions);

    // Background pieces.
    void OnBgTimerTick();
    void FinishOffline();
    void HandleAndroidBackKey();
    void HandleTestKeys();
    void ToggleNetworkerSwitch(const std::shared_ptr<TeskNetClient>& client, int which);

    void ShowExitPopup(const std::string& titleSid, const std::string& descSid);
    std::string Tr(const std::string& sid) const;
    bool IsBgPlatform() const;
    void ReportSafely(const std::string& tag, const std::function<void()>& step);

    Options _options;
    std::shared_ptr<platform::HttpClient> _http;
    std::shared_ptr<platform::ProtectedStorage> _protectedStorage;
    std::unique_ptr<GgLoginManager> _ggLoginMgr;
    std::unique_ptr<FbLoginManager> _fbLoginMgr;
    std::shared_ptr<TeskVorn::Networking::PortFinderClient> _portFinderCli;
    std::string _idpUrl;
    bool _isEmbeddedTried = false;

    // The clients are replaced on the main thread only; the lock guards the
    // pointers for the background timer, which closes them on its thread.
    mutable std::mutex _clientLock;
    std::shared_ptr<TeskNetClient> _masterClient;
    std::shared_ptr<TeskNetClient> _hostClient;
    std::vector<uint64_t> _masterSubscriptions;
    std::vector<uint64_t> _hostSubscriptions;

    std::atomic<int64_t> _bgTime{-1};
    std::mutex _bgTimerLock;
    std::unique_ptr<PeriodicTimer> _bgTimer;
    platform::ObjectRef<TeskUuiPopup> _exitPopup;
    // Lets callbacks queued for later tell whether the manager still lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    uint64_t _sceneLoadedId = 0;
    uint64_t _sceneUnloadedId = 0;
    std::shared_ptr<AdSimConfig> _adSimConfig = std::make_shared<AdSimConfig>();
    bool _isTestAdServer = false;
    int32_t _adSrcFlagServer = 0;
};
