/*
 * Brings the game client up on the engine and then holds its shared state as a singleton
 * component. EnsureCreated adds the component; OnSingletonAwake reads the configuration first,
 * because the client type, web address and mode flags come from it, then loads resources, prepares
 * sign-in and asks the web server for its information. From then on the engine's Update and scene
 * events drive it. Callbacks that may arrive late hold a weak reference to `_alive` and give up
 * once OnSingletonDestroy has reset it.
 */
#include "client/ClientManager.h"

#include "framework/app/TeskMainThread.h"

#include <filesystem>

#include "client/session/ClientBuildSettings.h"
#include "data/items/ModelItem.h"
#include "framework/app/TeskAppInit.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/resource/TextAsset.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"
#include "platform/secure/KeyFileKeySource.h"
#include "platform/secure/SecretServiceKeySource.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/TeskAndroid.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/helpers/TeskFpsCounter.h"
#include "ui/popup/PopupManager.h"
#include "ui/resource/ImageManager.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

namespace {

// Returns nullopt for a missing resource, so that each loader picks its own fallback. The text is
// a copy and stays valid after the asset is released.
std::optional<std::string> ResourceText(const std::string& path) {
    auto asset = TeskResource::GetAsset<TextAsset>(path, false);
    if (!asset) return std::nullopt;
    return asset->GetText();
}

}  // namespace

// May be called repeatedly, but the options count only on the call that creates the component;
// later calls ignore theirs and return the existing instance.
ClientManager& ClientManager::EnsureCreated(Engine& engine, Options options) {
    ThaiChessInit::EnsureCreated(engine);
    if (!Instance()) engine.CreateObject("ClientManager").AddComponent<ClientManager>(std::move(options));
    return *Instance();
}

// Used whole when the application supplies no configuration, never merged into one. A supplied
// configuration without "wserver" therefore yields an empty web address, not the default one from
// here.
JsonNode ClientManager::InitDefaultCliConfig() {
    JsonNode node = JsonNode::object();
    node["mserverIp"] = ClientBuildSettings::kDefaultMasterIp;
    node["mserverIpv6"] = ClientBuildSettings::kDefaultMasterIpv6;
    node["wserver"] = ClientBuildSettings::kDefaultWebUrl;
    node["isAutoLogin"] = 1;
    node["isTestMode"] = 0;
    node["isAdEnable"] = 1;
    return node;
}

// Editor and player both count as Windows, and desktop Linux has no type of its own, hence None.
// The result is only a default: "clientType" in the configuration overrides it.
ClientType ClientManager::GetPlatformClientType() const {
    switch (GetEngine().GetApplication().GetPlatform()) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            return ClientType::Windows;
        case RuntimePlatform::IPhonePlayer:
            return ClientType::Ios;
        case RuntimePlatform::Android:
            return ClientType::Android;
        case RuntimePlatform::LinuxPlayer:
            break;
    }
    return ClientType::None;
}

int32_t ClientManager::GetConfigInt(std::string_view key, int32_t defVal) const {
    return TeskJson::GetInt(_configNode, key, defVal);
}

std::string ClientManager::GetConfigString(std::string_view key, const std::string& defVal) const {
    return TeskJson::GetString(_configNode, key, defVal);
}

std::string ClientManager::Tr(const std::string& sid) const {
    return TeskLang::Translate(sid);
}

void ClientManager::OnSingletonAwake() {
    ThaiChessInit::EnsureCreated(GetEngine());
    _clientVer = TeskVersion::ParseFromStr(ClientBuildSettings::kClientVersion);
    // Has to come before the GetConfigInt and GetConfigString calls below, which read the node it
    // fills.
    InitCliConfig();
    _clientType =
        static_cast<ClientType>(GetConfigInt("clientType", static_cast<int32_t>(GetPlatformClientType())));
    // The saved settings are needed further down by the language, audio, graphics and frame rate
    // steps, so they are read ahead of all of them.
    _settingsData.ReadFromPrefs();
    _playSettingsData.ReadFromPrefs();
    _webUrl = GetConfigString("wserver", "");
    _isSceneMode = GetConfigInt("isSceneMode") != 0;
    _isTestMode = _isTestActive = GetConfigInt("isTestMode") != 0;
    _isShowAdMock = GetConfigInt("isShowAdMock") != 0;
    SetupAds();

    // A client passed in the options is shared with whoever supplied it; otherwise this object
    // creates its own. The same holds for the protected storage below.
    _http = _options.http ? _options.http : std::make_shared<HttpClient>();
    _protectedStorage = _options.protectedStorage;
    if (!_protectedStorage) {
        std::vector<std::unique_ptr<ISecretKeySource>> sources;
        sources.push_back(std::make_unique<SecretServiceKeySource>());
        const std::string base = TeskAppInit::Instance() ? TeskAppInit::Instance()->GetBaseDirPath() : "./";
        // The path is joined without a separator, so the base directory has to end in a slash.
        // Without TeskAppInit it becomes "./_secure/credential.key", relative to the working
        // directory.
        sources.push_back(std::make_unique<KeyFileKeySource>(base + "_secure/credential.key"));
        _protectedStorage = std::make_shared<ProtectedStorage>(std::move(sources));
    }

    LoadLanguage();
    LoadRudeWords();
    if (AudioManager::Instance()) AudioManager::Instance()->Init(_settingsData);
    // Forced, so that the saved level is applied even when the engine already reports the same
    // one.
    ApplyGraphicsLevel(true);
    ApplyFrameRate();
    TeskLog::Log(LogLevel::Test,
                 "vSyncCount:" + std::to_string(GetEngine().GetQuality().GetVSyncCount()) +
                     " targetFrameRate:" + std::to_string(GetEngine().GetApplication().GetTargetFrameRate()));
    if (GetEngine().GetApplication().GetPlatform() == RuntimePlatform::Android) TeskAndroid::Init();
    LoadDefMatchConfig();
    LoadDefItem();
    // The saved address family preference reaches the HTTP client before RequestWebServerInfo, so
    // the first request already follows it.
    _isIpv6 = TeskPref::GetInt("isIpv6", 0) != 0;
    _http->SetIpv6First(_isIpv6);
    _curScene = TCScene::Login;
    CreateSignInAdapters();
    // The handlers capture `this`; their ids are kept so that OnSingletonDestroy can remove them
    // before the object goes.
    _sceneLoadedId = GetEngine().GetSceneLoader().OnSceneLoaded().Add([this](Scene& s) { OnSceneLoaded(s); });
    _sceneUnloadedId =
        GetEngine().GetSceneLoader().OnSceneUnloaded().Add([this](Scene& s) { OnSceneUnloaded(s); });
    // Set before the request is made, so that this assignment cannot overwrite a state set by its
    // outcome.
    _connectState = ConnectState::Connecting;
    RequestWebServerInfo();
    if (GetConfigInt("isEnablePortFinderCli") != 0) PortFinderCliStart();
}

void ClientManager::InitCliConfig() {
    const JsonNode* node = TeskAppInit::Instance() ? TeskAppInit::Instance()->GetConfigNode() : nullptr;
    // The node is copied, so later lookups do not depend on TeskAppInit's own node.
    _configNode = node ? *node : InitDefaultCliConfig();
}

void ClientManager::LoadLanguage() {
    // Without a resource for the saved language nothing is loaded, and TeskLang stays as it was.
    if (auto text = ResourceText("Lang/" + _settingsData._lang)) TeskLang::LoadLanguage(*text);
}

void ClientManager::LoadRudeWords() {
    // Cleared first, so a missing or malformed resource leaves an empty list rather than the old
    // words.
    _rudeWords.clear();
    auto text = ResourceText("Text/RudeWord");
    if (!text) return;
    auto node = TeskJson::TryParse(*text);
    if (!node || !node->is_array()) return;
    for (const JsonNode& word : *node) _rudeWords.push_back(TeskJson::TextForm(word));
}

void ClientManager::LoadDefMatchConfig() {
    auto text = ResourceText("Text/DefMatchConfig");
    auto node = text ? TeskJson::TryParse(*text) : std::nullopt;
    // Ends as an object in every case, so CreatePlayerMatchConfigNode can look up a player key
    // without checking whether loading worked.
    _defMatchConfig = node && node->is_object() ? *node : JsonNode::object();
}

void ClientManager::LoadDefItem() {
    auto text = ResourceText("Text/DefItem");
    auto node = text ? TeskJson::TryParse(*text) : std::nullopt;
    if (!node || !node->is_array()) return;
    for (const JsonNode& element : *node) {
        // Elements that produce no item are skipped, and when an id appears twice the later
        // element replaces the earlier.
        if (auto item = ItemBase::CreateFromJsonByType(element)) _itemDic[item->_id] = item;
    }
}

void ClientManager::CreateSignInAdapters() {
    // A token source from the options takes the place of the simulator. The two simulator sources
    // differ only in path and in the reply member that carries the token.
    SignInTokenSource gg =
        _options.ggTokenSource ? _options.ggTokenSource : IdpTokenSource("/google/token", "idToken");
    SignInTokenSource fb =
        _options.fbTokenSource ? _options.fbTokenSource : IdpTokenSource("/facebook/token", "access_token");
    // The desktop's simulated providers can be told how to end.
    const SignInOutcome outcome = ParseSignInOutcome(GetConfigString("signInOutcome", "success"));
    _ggLoginMgr = std::make_unique<GgLoginManager>(std::move(gg), outcome);
    _fbLoginMgr = std::make_unique<FbLoginManager>(std::move(fb), outcome);
    _ggLoginMgr->Init();
    _fbLoginMgr->Init();
}

// The identity-provider simulator of the reference servers signs one
// simulated user per device: the configuration's "idpServer", or the one the
// embedded servers started. With the outcome "choose" the player picks the
// account in the scene's account chooser (while a scene offers one).
SignInTokenSource ClientManager::IdpTokenSource(const std::string& path, const std::string& tokenMember) {
    // The provider follows from the path alone: "/google/token" gives Google and any path without
    // "google" gives Facebook.
    const SignInProvider provider =
        path.find("google") != std::string::npos ? SignInProvider::Google : SignInProvider::Facebook;
    // The returned function can outlive the manager, so it checks `alive` before touching `this`.
    // If the manager is gone, it returns without calling `done`.
    return [this, path, tokenMember, provider,
            alive = std::weak_ptr<bool>(_alive)](std::function<void(SignInCredential)> done) {
        if (alive.expired()) return;
        // Looked up when a token is requested, not when the source is built, so an address that
        // becomes known after start-up is still used. `_idpUrl` takes precedence over the
        // configuration.
        const std::string idp = _idpUrl.empty() ? GetConfigString("idpServer", "") : _idpUrl;
        if (idp.empty()) {
            // Queued instead of called directly, so that `done` does not run inside the caller's
            // own request.
            TeskMainThread::QueueMain([done] { done(std::nullopt); });
            return;
        }
        if (GetConfigString("signInOutcome", "") == "choose" && _simAccountChooser) {
            ChooseSimAccount(idp, provider, [this, idp, path, tokenMember, alive, done](auto account) {
                if (alive.expired()) return;
                if (!account) {
                    // Choosing no account is reported as a cancellation, distinct from the empty
                    // result that stands for a failure to get a token.
                    done(SignInCredential::Cancelled());
                    return;
                }
                RequestIdpToken(idp, path, tokenMember, *account, done);
            });
            return;
        }
        // One simulated user per device, or the configured "signInAccount";
        // the outcome "otherUser" signs in as another user of that device.
        SimAccount account;
        // A configured account is taken as it is. Otherwise a device id of "0123456789" gives
        // "sim-0123456789", and longer ids are cut to 24 characters. The outcome "otherUser"
        // appends "-other" to either form, and the email is built last so that it matches the
        // final name.
        account.sub = GetConfigString("signInAccount", "");
        if (account.sub.empty()) account.sub = "sim-" + GetDeviceId().substr(0, 24);
        if (GetConfigString("signInOutcome", "") == "otherUser") account.sub += "-other";
        account.email = account.sub + "@example.com";
        account.name = "Simulated player";
        RequestIdpToken(idp, path, tokenMember, account, done);
    };
}

// Fetches the simulator's accounts and hands them to the scene's chooser, which answers through
// `chosen`. When the request fails or the reply does not parse, the chooser still opens, with an
// empty list.
void ClientManager::ChooseSimAccount(const std::string& idp, SignInProvider provider,
                                     std::function<void(std::optional<SimAccount>)> chosen) {
    _http->Send(HttpRequest::Get(idp + "/accounts"),
                [this, provider, chosen, alive = std::weak_ptr<bool>(_alive)](
                    const HttpRequest&, const std::optional<HttpResponse>& res) {
                    if (alive.expired()) return;
                    std::vector<SimAccount> accounts;
                    if (res && res->IsSuccess()) {
                        if (auto node = TeskJson::TryParse(res->GetText())) {
                            accounts = SimAccount::ListFromJson(*node);
                        }
                    }
                    // The chooser may have gone with its scene meanwhile.
                    if (!_simAccountChooser) {
                        chosen(std::nullopt);
                        return;
                    }
                    _simAccountChooser(provider, std::move(accounts), chosen);
                });
}

void ClientManager::RequestIdpToken(const std::string& idp, const std::string& path,
                                    const std::string& tokenMember, const SimAccount& account,
                                    std::function<void(SignInCredential)> done) {
    JsonNode body = JsonNode::object();
    // The two endpoints expect different members: one takes "sub" and an email, the other "userId"
    // and no email.
    if (path.find("google") != std::string::npos) {
        body["sub"] = account.sub;
        body["email"] = account.email;
        body["name"] = account.name;
    } else {
        body["userId"] = account.sub;
        body["name"] = account.name;
    }
    HttpRequest request = HttpRequest::Post(idp + path, TeskJson::ToText(body));
    request.SetRequestHeader("Content-Type", "application/json; charset=UTF-8");
    _http->Send(std::move(request),
                [done, tokenMember](const HttpRequest&, const std::optional<HttpResponse>& res) {
                    // Stays empty when the request fails or the reply is no JSON object. A
                    // successful object without the token member gives an empty string instead.
                    // The callback does not use `this`, so it needs no `_alive` check.
                    std::optional<std::string> token;
                    if (res && res->IsSuccess()) {
                        auto node = TeskJson::TryParse(res->GetText());
                        if (node && node->is_object()) token = TeskJson::GetString(*node, tokenMember, "");
                    }
                    done(token);
                });
}

std::string ClientManager::GetDeviceId() const {
    if (!_options.deviceId.empty()) return _options.deviceId;
    return GetEngine().GetApplication().GetDeviceUniqueIdentifier();
}

void ClientManager::Start() {
    SetScreenOrientation();
}

void ClientManager::SetScreenOrientation() {
    Screen& screen = GetEngine().GetScreen();
    if (GetEngine().GetApplication().GetPlatform() == RuntimePlatform::Android) {
        auto rotation = GetEngine().GetBackend().System().ReadSystemSetting("accelerometer_rotation");
        // Auto-rotation needs the setting to be readable and equal to 1. An unreadable or
        // different value, and every other platform, falls through to fixed landscape.
        if (rotation && *rotation == 1) {
            screen.SetAutoRotation(true, true, false, false);
            screen.SetOrientation(ScreenOrientation::AutoRotation);
            return;
        }
    }
    screen.SetOrientation(ScreenOrientation::LandscapeLeft);
}

void ClientManager::Update() {
    if (_ggLoginMgr) _ggLoginMgr->InternalUpdate(static_cast<float>(GetEngine().GetTime().GetTime()));
    HandleAndroidBackKey();
    if (_isTestMode) HandleTestKeys();
    // Converts seconds to whole milliseconds, 1.5 s becoming 1500. The unscaled time is used, so
    // changing the game's time scale does not alter the advert clock, whereas the sign-in manager
    // above gets the scaled time.
    _adsMgr.Update(static_cast<int64_t>(GetEngine().GetTime().GetUnscaledTime() * 1000.0));
}

void ClientManager::OnSceneLoaded(Scene& /*scene*/) {
    if (GetConfigInt("isShowFps") != 0) {
        TeskFpsCounter::Create(GetEngine());
    }
}

void ClientManager::OnSceneUnloaded(Scene& /*scene*/) {
    _exitPopup.Reset();
    // The automatic advert's callback belongs to the scene that asked for
    // it; the advert still ends (and is reported) without it.
    _showAutoAdFinCb = nullptr;
}

// Clears cached resources and puts up the blocking screen before the scene is switched, so the
// player cannot act on the old scene while the new one loads.
void ClientManager::LoadScene(TCScene scene) {
    TeskResource::Cleanup();
    if (ImageManager::Instance()) ImageManager::Instance()->Cleanup();
    if (PopupManager::Instance()) PopupManager::Instance()->ShowBlockScreen(Tr("SID_LOADING"), true);
    StopBgMode();
    // A failed save is logged and goes no further, so it cannot keep the player from changing
    // scenes.
    try {
        TeskPref::Save();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[LoadScene]\tpref save failed: ") + e.what());
    }
    _curScene = scene;
    // Back at the login scene the alternation starts again, so the next automatic advert is a
    // video.
    if (scene == TCScene::Login) _autoShowAdCount = 0;
    // A value outside these three is still recorded as the current scene, but nothing is loaded
    // for it.
    const char* name = scene == TCScene::Login  ? "Login"
                       : scene == TCScene::Home ? "Home"
                       : scene == TCScene::Play ? "Play"
                                                : nullptr;
    if (name) GetEngine().GetSceneLoader().LoadScene(name);
}

void ClientManager::OnSingletonDestroy() {
    // Sent first, while the connection objects are still in use: it covers a player who has an id
    // and tried to set a name, yet still has none.
    if (!_setNameTrackArr.empty() && _playerData._id != 0 && _playerData._name.empty())
        SendWebErrorReport("SetName", TeskJson::ToText(_setNameTrackArr));
    StopBgTimer();
    Disconnect();
    GetEngine().GetSceneLoader().OnSceneLoaded().Remove(_sceneLoadedId);
    GetEngine().GetSceneLoader().OnSceneUnloaded().Remove(_sceneUnloadedId);
    if (_ggLoginMgr) _ggLoginMgr->InternalDestroy();
    if (_fbLoginMgr) _fbLoginMgr->InternalDestroy();
    // Expires the weak references held by pending callbacks, so a reply arriving after this point
    // returns before using the object. The embedded servers stop last, once the client has
    // disconnected.
    _alive.reset();
    if (_options.embeddedServers && _options.embeddedServers->IsRunning()) _options.embeddedServers->Stop();
}

// ---- Player data ----

void ClientManager::FireChaDataUpdate(ChaUpdateFlag flag, const std::any& obj) {
    _onChaDataUpdate.Raise(flag, obj);
}

bool ClientManager::HasChaEffect(uint32_t id) {
    return _playerData.HasChaEffect(id, Clock());
}

bool ClientManager::CanUseItem(uint32_t itemId, const ChaItem*& chaItem) const {
    return _playerData.CanUseItem(itemId, chaItem, Clock());
}

void ClientManager::AddPlayerMatchData(const PlayerMatchData& matchData) {
    _playerData.AddPlayerMatchData(matchData);
}

// Fills in only what is still unset, so a side or thinking time already chosen is kept; otherwise
// the result is Player1 and 10 minutes.
void ClientManager::CalcLocalFindInfo() {
    FindInfo& find = _reqRoomInfo._findInfo;
    if (find._playSide == ThaiChessPlaySide::None) find._playSide = ThaiChessPlaySide::Player1;
    if (find._thinkTimeMinute == 0) find._thinkTimeMinute = 10;
}

// Describes one player for a match: name, statistics and a model for each of eight keys. The
// models start from the defaults under `playerKey`, and valid model items from `useItems` then
// replace them. Both item pointers may be null, which leaves out the items or the player's own
// collection.
JsonNode ClientManager::CreatePlayerMatchConfigNode(const ClientPlayerData& playerData,
                                                    const std::string& playerKey,
                                                    const ChaItemDic* chaItemDic,
                                                    const std::vector<uint32_t>* useItems) const {
    JsonNode node = JsonNode::object();
    node["name"] = playerData._name;
    node["stats"] = playerData._stats.ToJson();
    JsonNode model = JsonNode::object();
    const JsonNode* side = TeskJson::Find(_defMatchConfig, playerKey);
    const JsonNode* defModel = side ? TeskJson::Find(*side, "model") : nullptr;
    // Keys "1" to "8" are always written, with an empty string where no default exists, so a
    // reader finds all eight.
    for (int i = 1; i <= 8; ++i) {
        const std::string key = std::to_string(i);
        model[key] = defModel ? TeskJson::GetString(*defModel, key, "") : std::string();
    }
    if (useItems) {
        for (uint32_t id : *useItems) {
            std::shared_ptr<const ItemBase> item;
            if (chaItemDic && chaItemDic->count(id)) {
                const ChaItem& chaItem = chaItemDic->at(id);
                // An id the player owns is judged by the owned entry alone: if that is no model or
                // its time is over, the item is skipped without trying the free items.
                if (!chaItem._item || chaItem._item->_type != ItemType::Model ||
                    !chaItem._unit.CheckValid(Clock()))
                    continue;
                item = chaItem._item;
            } else {
                item = ItemBase::Find(_freeItemDic, id);
            }
            auto modelItem = std::dynamic_pointer_cast<const ModelItem>(item);
            // Items that are no models drop out here. A model item with type value 3 replaces the
            // entry "3", and when two items share a type the later one in `useItems` wins.
            if (modelItem)
                model[std::to_string(static_cast<int32_t>(modelItem->_modelType))] = modelItem->_id;
        }
    }
    node["model"] = model;
    return node;
}

// ---- Settings ----

void ClientManager::ApplyGraphicsLevel(bool isForce) {
    // The clamped value is written back, so a stored level of 7 becomes 4 in the settings too, not
    // just in the engine.
    int32_t level = std::clamp(_settingsData._graphicsInd, 0, 4);
    _settingsData._graphicsInd = level;
    QualitySettings& quality = GetEngine().GetQuality();
    if (isForce || level != quality.GetQualityLevel()) quality.SetQualityLevel(level);
}

void ClientManager::ApplyFrameRate() {
    QualitySettings& quality = GetEngine().GetQuality();
    Application& app = GetEngine().GetApplication();
    // An explicit frame rate needs vertical sync off, because sync would otherwise govern the
    // pace. Zero or less turns sync on, with a target of 30 on mobile and none (-1) elsewhere.
    if (_settingsData._frameRate > 0) {
        quality.SetVSyncCount(0);
        app.SetTargetFrameRate(_settingsData._frameRate);
    } else {
        quality.SetVSyncCount(1);
        app.SetTargetFrameRate(app.IsMobilePlatform() ? 30 : -1);
    }
}

// ---- Advertisements ----

void ClientManager::LoadAutoShowAd() {
    // Waits until the player's effects are loaded, since only then is it known whether adverts
    // were removed. An even count picks a video and an odd one an image, so 0, 1, 2 give video,
    // image, video.
    if (_loadData._isChaEffLoad && !HasChaEffect(static_cast<uint32_t>(EffectId::RemoveAds))) {
        _autoShowAdType = _autoShowAdCount % 2 == 1 ? TeskAdType::Image : TeskAdType::Video;
        _adsMgr.Load(_autoShowAdType);
    } else {
        _autoShowAdType = TeskAdType::None;
    }
}

// True means an advert or its mock was started and `cb` is kept for OnAutoShowAdFin; false means
// nothing was shown and `cb` was dropped, so the caller has to carry on by itself. A scene
// unloading in between discards the kept callback.
bool ClientManager::ShowAutoShowAd(std::function<void()> cb) {
    if (!_loadData._isChaEffLoad) return false;
    if (_isSkipAdOnce) {
        // The skip is good for one advert: it is used up here, and the next call goes through the
        // normal checks.
        _isSkipAdOnce = false;
        return false;
    }
    if (_autoShowAdType == TeskAdType::None || GetAppTimeMs() < _showAutoAdTimeMs) return false;
    // Moved on by 60 s before the remaining checks, so an attempt that then fails also delays the
    // next one by a minute.
    _showAutoAdTimeMs = GetAppTimeMs() + 60000;
    // Checked again because the effect may have been gained since LoadAutoShowAd chose the type.
    if (HasChaEffect(static_cast<uint32_t>(EffectId::RemoveAds))) return false;
    if (_isShowAdMock) {
        ShowOkPopup("SID_ALERT", Tr("SID_TEST_AD"), [this](TeskSelect, const std::any&) {
            OnAutoShowAdFin(TeskAdType::Video, TeskAdId::AdNetVideo);
        });
    } else {
        auto fin = [this, alive = std::weak_ptr<bool>(_alive)](TeskAdType type, TeskAdId id) {
            if (!alive.expired()) OnAutoShowAdFin(type, id);
        };
        // When the chosen type cannot be shown, a video is tried before giving up.
        if (!_adsMgr.Show(_autoShowAdType, fin) && !_adsMgr.Show(TeskAdType::Video, fin)) return false;
    }
    _showAutoAdFinCb = std::move(cb);
    _autoShowAdCount += 1;
    return true;
}

void ClientManager::OnAutoShowAdFin(TeskAdType adType, TeskAdId adId) {
    StopBgMode();
    SendViewAd(adType, adId);
    // Taken out and cleared before the call, so a callback that starts another advert can store
    // its own without it being wiped afterwards.
    auto cb = std::move(_showAutoAdFinCb);
    _showAutoAdFinCb = nullptr;
    if (cb) cb();
}

// ---- Links ----

void ClientManager::OpenWebsite() {
    OpenWebsite(ClientBuildSettings::kSocialPageUrl);
}

void ClientManager::OpenWebsite(const std::string& url) {
    GetEngine().GetApplication().OpenUrl(url);
}

// ---- Popups ----

TeskUuiPopup* ClientManager::ShowOkPopup(const std::string& titleSid, const std::string& text,
                                         std::function<void(TeskSelect, const std::any&)> cb, bool isHideBg) {
    // The log and the event come before the check for a popup manager, so listeners learn of the
    // popup even when none can be drawn. In that case the result is null, which callers must allow
    // for. Only the title is translated here; `text` has to arrive ready for display.
    TeskLog::Log(LogLevel::Test, "[Popup]\t" + titleSid + "\t" + text);
    _onPopup.Raise(titleSid, text);
    if (!PopupManager::Instance()) return nullptr;
    TeskUuiPopupParam param;
    param._title = Tr(titleSid);
    param._desc = text;
    param._cb = std::move(cb);
    param._isHideBg = isHideBg;
    return PopupManager::Instance()->ShowOkPopup(std::move(param));
}

void ClientManager::ShowExitPopup(const std::string& titleSid, const std::string& descSid) {
    // The description is translated before the call, as ShowOkPopup translates nothing but the
    // title.
    ShowOkPopup(titleSid, Tr(descSid),
                [this](TeskSelect select, const std::any& obj) { OnQuitPopSel(select, obj); });
}

// Runs one step and turns a standard exception into a web error report under `tag`, so the caller
// continues with whatever follows. Exceptions of other types still pass through.
void ClientManager::ReportSafely(const std::string& tag, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        SendWebErrorReport(tag, e.what());
    }
}
