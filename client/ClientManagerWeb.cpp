// The web access service: server information, access keys, captcha, the
// account operations, logout and error reports.
#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "client/session/ClientBuildSettings.h"
#include "client/web/SecretMask.h"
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
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"

using namespace platform;

namespace {

constexpr const char* kJsonContentType = "application/json; charset=UTF-8";

// The None case leaves the switch, so it shares the final return with a value outside the
// enumerators. No switch path ends without a name, which SendWebErrorReport needs to build its
// line.
const char* ClientTypeName(ClientType type) {
    switch (type) {
        case ClientType::Windows:
            return "Windows";
        case ClientType::Android:
            return "Android";
        case ClientType::Ios:
            return "Ios";
        case ClientType::None:
            break;
    }
    return "None";
}

// Gives a node only for a successful response whose text parses to a JSON object. No response, an
// error status, broken JSON, and valid JSON of another shape such as [1] or 7 all become nullopt,
// so callers have one failure case to handle and can read fields by name.
std::optional<JsonNode> JsonBody(const std::optional<HttpResponse>& response) {
    if (!response || !response->IsSuccess()) return std::nullopt;
    auto node = TeskJson::TryParse(response->GetText());
    if (!node || !node->is_object()) return std::nullopt;
    return node;
}

}  // namespace

// Common path for the requests here whose answer touches this object. The lambda may run after the
// manager is gone, so it carries a weak_ptr to _alive and tests it before using any member. The
// completion name is copied into a string because the callback outlives this call. A null or empty
// name turns logging off for that request.
void ClientManager::SendWeb(HttpRequest request, const char* completionName,
                            std::function<void(const std::optional<HttpResponse>&)> handler) {
    auto alive = std::weak_ptr<bool>(_alive);
    const std::string name = completionName ? completionName : "";
    _http->Send(std::move(request),
                [this, alive, name, handler = std::move(handler)](
                    const HttpRequest& sent, const std::optional<HttpResponse>& response) {
                    if (alive.expired()) return;
                    // Logging comes before the handler, so LogWebResp sees _loginData as it was
                    // before this answer was processed. The captcha answer is an image, so its
                    // body is kept out of the text log.
                    if (!name.empty())
                        LogWebResp(name.c_str(), sent, response, name != "OnRequestWebCaptchaImgFinished");
                    if (handler) handler(response);
                });
}

// Writes the URL, the request headers and, for a successful response, its status and headers; the
// body follows when isLogBody is set. Secrets pass through SecretMask first. The request body is
// not logged at all, which matters because it can hold passwords and tokens.
void ClientManager::LogWebResp(const char* completionName, const HttpRequest& request,
                               const std::optional<HttpResponse>& response, bool isLogBody) const {
    // Checked first so that no text is built or masked when the Test level is off.
    if (!TeskLog::IsLevelLog(LogLevel::Test)) return;
    const std::string gkey = _loginData._gkey;
    // Two passes: MaskJsonSecrets works on the JSON text, then MaskValue looks for the current
    // access key itself, wherever it stands in the result.
    auto mask = [&gkey](std::string text) {
        return SecretMask::MaskValue(SecretMask::MaskJsonSecrets(text), gkey);
    };
    TeskLog::Log(LogLevel::Test, std::string(completionName) + ": " + request.url);
    std::string headers;
    for (const auto& [name, value] : request.headers)
        headers += SecretMask::MaskHeaderLine(name, value) + "\r\n";
    TeskLog::Log(LogLevel::Test, "Request Header: \r\n" + headers);
    if (!response || !response->IsSuccess()) return;
    std::string text = "Status:" + std::to_string(response->status) + "\r\n";
    for (const auto& [name, values] : response->headers) {
        text += name + ": ";
        for (const std::string& value : values) {
            const std::string line = SecretMask::MaskHeaderLine(name, value);
            // MaskHeaderLine returns the name, a two-character separator and the value. The name
            // is already in the text, so the cut at name.size() + 2 keeps just the masked value:
            // for a name of 6 characters it starts at index 8. A change to that line format must
            // be followed here, since substr throws when the start lies beyond the end.
            text += line.substr(name.size() + 2) + "\t";
        }
        text += "\r\n";
    }
    TeskLog::Log(LogLevel::Test, "Response Header: \r\n" + text);
    // The key in this answer is not yet in _loginData._gkey, because OnAccessFin stores it after
    // the logging. Masking by value would therefore miss it, and the body is replaced as a whole.
    if (!isLogBody) return;
    // The access step's whole body is the access key.
    const bool isKeyBody = std::string_view(completionName) == "OnRequestAccessFinished";
    TeskLog::Log(LogLevel::Test, "Response Body: \r\n" + (isKeyBody ? std::string(SecretMask::kMask)
                                                                    : mask(response->GetText())));
}

// ---- Server information ----

void ClientManager::RequestWebServerInfo() {
    const std::string url = _webUrl +
                            "/ServerInfo.php?ct=" + std::to_string(static_cast<int32_t>(_clientType)) +
                            "&v=" + ClientBuildSettings::kClientVersion;
    HttpRequest request = HttpRequest::Get(url);
    // While the servers could still be started here, silence at the loopback
    // address is not waited out.
    if (_options.embeddedServers && !_isEmbeddedTried) request.timeoutMs = _options.embeddedProbeMs;
    SendWeb(std::move(request), "OnRequestWebServerInfoFin",
            [this](const std::optional<HttpResponse>& response) { OnServerInfoFin(response); });
}

// Decides how the client goes on after the server information. The checks run in a fixed order:
// unreadable answer, maintenance, iOS beta, version. The first match ends the method, so a beta
// client on iOS is still stopped by maintenance.
void ClientManager::OnServerInfoFin(const std::optional<HttpResponse>& response) {
    auto node = JsonBody(response);
    if (!node) {
        // A true result means the request has already been sent again and its answer will come
        // back here. A second failure finds _isEmbeddedTried set, gets false and ends in the
        // popup, so there is no endless retry.
        const bool isStarting = MaybeStartEmbeddedServers([this] { RequestWebServerInfo(); });
        if (isStarting) return;
        ShowExitPopup("SID_FAIL", "SID_CONNECT_FAIL");
        return;
    }
    // Raised before the checks below, so listeners receive the information even when the client is
    // then refused for maintenance or an old version.
    _onServerInfo.Raise(*node);
    // A nonzero isForceConnect overrides both the maintenance stop and the version check. It does
    // not override the iOS beta branch.
    const bool isForceConnect = GetConfigInt("isForceConnect") != 0;
    if (TeskJson::GetInt(*node, "status", 0) == static_cast<int32_t>(ServerStatus::Maintenance) &&
        !isForceConnect) {
        ShowExitPopup("SID_ALERT", "SID_SRV_DOWN");
        return;
    }
    // This branch reports Connected and raises _onConnected without calling MasterConnect. Code
    // that reacts to the event has to look at _isOfflineMode before it expects a master server.
    if (TeskJson::GetInt(*node, "isBeta", 0) != 0 && _clientType == ClientType::Ios) {
        _isOfflineMode = true;
        _connectState = ConnectState::Connected;
        _onConnected.Raise();
        return;
    }
    // A missing isOld reads as 0 and counts as current. With isOld 1 and no forced connection,
    // control falls through to ShowVersionWrong.
    if (isForceConnect || TeskJson::GetInt(*node, "isOld", 0) == 0) {
        // The present values serve as defaults, so an answer without these fields leaves them
        // unchanged. They must be set before MasterConnect starts the connection.
        _mserverPort = TeskJson::GetInt(*node, "port", _mserverPort);
        _policyVer = TeskJson::GetInt(*node, "policyVer", _policyVer);
        MasterConnect();
        return;
    }
    ShowVersionWrong();
}

// The store page opens after the user answers the popup. The exit popup is put up first, so it is
// waiting when the user comes back from the store.
void ClientManager::ShowVersionWrong() {
    ShowOkPopup("SID_FAIL", Tr("SID_VERSION_WRONG"), [this](TeskSelect, const std::any&) {
        ShowExitPopup("SID_FAIL", "SID_CONNECT_FAIL");
        OpenStorePage();
    });
}

// Platforms other than iPhone and Android, such as a Windows build, take the default branch and
// get the web address of the Android store.
void ClientManager::OpenStorePage() {
    switch (GetEngine().GetApplication().GetPlatform()) {
        case RuntimePlatform::IPhonePlayer:
            OpenWebsite(ClientBuildSettings::kIosStoreUrl);
            break;
        case RuntimePlatform::Android:
            OpenWebsite(ClientBuildSettings::kAndroidStoreAppUrl);
            break;
        default:
            OpenWebsite(ClientBuildSettings::kAndroidStoreWebUrl);
            break;
    }
}

// ---- Embedded servers ----

bool ClientManager::MaybeStartEmbeddedServers(const std::function<void()>& onReady) {
    if (!_options.embeddedServers || _isEmbeddedTried) return false;
    auto web = LoopbackAddress::ParseUrl(_webUrl);
    const std::string masterIp = GetConfigString("mserverIp", "");
    const std::string masterIpv6 = GetConfigString("mserverIpv6", "");
    const bool isMasterLoopback = (masterIp.empty() || LoopbackAddress::IsLoopbackHost(masterIp)) &&
                                  (masterIpv6.empty() || LoopbackAddress::IsLoopbackHost(masterIpv6)) &&
                                  !(masterIp.empty() && masterIpv6.empty());
    if (!web || !LoopbackAddress::IsLoopbackHost(web->host) || !isMasterLoopback) return false;
    // Set before Start, so a failed start also uses up the single attempt. The address checks
    // above come earlier and leave the attempt unused.
    _isEmbeddedTried = true;
    IEmbeddedServers::StartRequest request;
    const std::string base = TeskAppInit::Instance() ? TeskAppInit::Instance()->GetBaseDirPath() : "./";
    // No separator is added here, so the base path has to end with one, as the "./" fallback does.
    request.dataDir = base + "server/";
    request.webPort = web->port;
    const std::string probeHost = masterIp.empty() ? masterIpv6 : masterIp;
    // The IPv4 address is preferred for the probe, and IPv6 is used when it is empty. If the
    // default port is taken at that address, 0 is passed in its place.
    request.masterPort = LoopbackAddress::IsPortFree(probeHost, ClientBuildSettings::kDefaultMasterPort)
                             ? ClientBuildSettings::kDefaultMasterPort
                             : 0;
    // Only the servers this client starts itself take it; the packaged
    // configuration never sets it.
    request.testCaptcha = GetConfigString("embeddedTestCaptcha", "");
    TeskLog::Log(LogLevel::Info,
                 "[Embedded]\tNothing answers at " + _webUrl + "; starting the servers in-process");
    auto started = _options.embeddedServers->Start(request);
    if (!started) return false;
    // Must be stored before onReady, which immediately starts the connection sequence over.
    _idpUrl = started->idpUrl;
    onReady();
    return true;
}

// ---- Access step and the account operations ----

void ClientManager::ClearWebLogin() {
    _loginData.Clear();
    _accessType = TCAccessType::None;
    _reqJson.reset();
}

// Each account operation begins here, before its fields are filled in, because _reqJson is
// replaced by an empty object. Raising the serial also tells a logout still in flight that a newer
// operation owns the cookies. isKeepLoginData is for ReLogin, which sends the stored user id and
// token that a clear would erase.
void ClientManager::PrepareOperation(TCAccessType accessType, bool isKeepLoginData) {
    ++_webOperationSerial;
    if (isKeepLoginData) {
        _accessType = TCAccessType::None;
        _reqJson.reset();
    } else {
        ClearWebLogin();
    }
    _accessType = accessType;
    _reqJson = JsonNode::object();
}

// Pattern of the operations that need no captcha: prepare, fill _reqJson, then fetch the access
// key. The credentials are not sent yet; OnAccessFin adds the key and posts the whole object.
void ClientManager::RequestLogin(const std::string& email, const std::string& pw) {
    PrepareOperation(TCAccessType::Login, false);
    (*_reqJson)["email"] = email;
    (*_reqJson)["pw"] = pw;
    (*_reqJson)["clientId"] = _clientId;
    // Set after PrepareOperation, which clears _loginData and would otherwise wipe it. The other
    // logins keep the same order.
    _loginData._userType = UserType::App;
    RequestAccess();
}

// Without a Google login manager the token is sent as an empty string, and the decision is left to
// the service.
void ClientManager::RequestGgLogin() {
    PrepareOperation(TCAccessType::GgLogin, false);
    (*_reqJson)["clientType"] = static_cast<int32_t>(_clientType);
    (*_reqJson)["idToken"] = _ggLoginMgr ? _ggLoginMgr->GetIdToken() : "";
    (*_reqJson)["deviceId"] = GetDeviceId();
    (*_reqJson)["clientId"] = _clientId;
    _loginData._userType = UserType::Gg;
    RequestAccess();
}

void ClientManager::RequestFbLogin() {
    PrepareOperation(TCAccessType::FbLogin, false);
    (*_reqJson)["accessToken"] = _fbLoginMgr ? _fbLoginMgr->GetAccessToken() : "";
    (*_reqJson)["deviceId"] = GetDeviceId();
    (*_reqJson)["clientId"] = _clientId;
    _loginData._userType = UserType::Fb;
    RequestAccess();
}

// Uses the user id and token already in _loginData, which AutoLogin may just have read from
// storage. The error code goes back to -1 first, so a refusal from an earlier attempt is not taken
// for the result of this one.
void ClientManager::RequestReLogin() {
    _reLoginErrCode = -1;
    PrepareOperation(TCAccessType::ReLogin, true);
    (*_reqJson)["clientId"] = _clientId;
    (*_reqJson)["userId"] = _loginData._userId;
    (*_reqJson)["loginToken"] = _loginData._loginToken;
    RequestAccess();
}

// First half of a captcha operation: it fetches the key and then the captcha image. The second
// half is RequestWebSignUp, called once the user has typed the code. Guest login and password
// reset are split in the same way.
void ClientManager::RequestAccessSignUp() {
    PrepareOperation(TCAccessType::SignUp, false);
    RequestAccess();
}

void ClientManager::RequestAccessGuestLogin() {
    PrepareOperation(TCAccessType::Guest, false);
    RequestAccess();
}

void ClientManager::RequestAccessResetPassCode() {
    PrepareOperation(TCAccessType::ResetPassCode, false);
    RequestAccess();
}

// Fetches the access key that the following request must carry. What follows is not passed along
// but read from _accessType when the answer arrives.
void ClientManager::RequestAccess() {
    SendWeb(HttpRequest::Get(_webUrl + "/Access.php"), "OnRequestAccessFinished",
            [this](const std::optional<HttpResponse>& response) { OnAccessFin(response); });
}

// Second step of each operation: stores the key, puts it into the waiting request and dispatches
// on _accessType. A failed request shows the exit popup and raises neither the login nor the
// captcha event.
void ClientManager::OnAccessFin(const std::optional<HttpResponse>& response) {
    if (!response || !response->IsSuccess()) {
        ShowExitPopup("SID_FAIL", "SID_CONNECT_FAIL");
        return;
    }
    _loginData._gkey = response->GetText();
    // _reqJson can be empty here when ClearWebLogin ran while the request was on its way.
    if (!_reqJson) _reqJson = JsonNode::object();
    (*_reqJson)["gkey"] = _loginData._gkey;
    if (_loginData._gkey.empty()) {
        // Left open by the protocol: the waiting screen must not stay up, so
        // the pending operation fails visibly.
        TeskLog::Log(LogLevel::Error, "[Access]\tThe access key is empty");
        if (_accessType == TCAccessType::SignUp || _accessType == TCAccessType::Guest ||
            _accessType == TCAccessType::ResetPassCode) {
            _onCaptchaImg.Raise(_accessType, std::nullopt);
        } else if (_accessType != TCAccessType::None) {
            _onLoginRes.Raise(TeskResult::Error, Tr("SID_ERROR"));
        }
        return;
    }
    switch (_accessType) {
        case TCAccessType::Login:
            PostJson("/Login.php", "OnRequestWebLoginFinished", &ClientManager::ProcessWebLoginRes);
            break;
        case TCAccessType::GgLogin:
            PostJson("/GgLogin.php", "OnRequestWebGgLoginFin", &ClientManager::ProcessWebLoginRes);
            break;
        case TCAccessType::FbLogin:
            PostJson("/FbLogin.php", "OnRequestWebFbLoginFin", &ClientManager::ProcessWebLoginRes);
            break;
        case TCAccessType::ReLogin:
            PostJson("/ReLogin.php", "OnRequestWebReLoginFin", &ClientManager::OnReLoginFin);
            break;
        // These three cannot post yet because the user still has to solve the captcha. The key
        // stays in _reqJson until the matching second request adds the code and sends it.
        case TCAccessType::SignUp:
        case TCAccessType::Guest:
        case TCAccessType::ResetPassCode:
            SendWeb(HttpRequest::Get(_webUrl + "/Captcha.php"), "OnRequestWebCaptchaImgFinished",
                    [this](const std::optional<HttpResponse>& res) { OnCaptchaFin(res); });
            break;
        case TCAccessType::None:
            break;
    }
}

// The body is turned into text at this point, so later changes to _reqJson do not affect a request
// already sent. The object is kept afterwards, which lets a further request build on the same key.
void ClientManager::PostJson(const std::string& path, const char* completionName,
                             void (ClientManager::*handler)(const std::optional<HttpResponse>&)) {
    HttpRequest request =
        HttpRequest::Post(_webUrl + path, TeskJson::ToText(_reqJson ? *_reqJson : JsonNode::object()));
    request.SetRequestHeader("Content-Type", kJsonContentType);
    SendWeb(std::move(request), completionName,
            [this, handler](const std::optional<HttpResponse>& response) { (this->*handler)(response); });
}

// A failure is passed on as nullopt rather than dropped, so listeners hear about it. The image is
// taken from the raw body because it is binary data, not text.
void ClientManager::OnCaptchaFin(const std::optional<HttpResponse>& response) {
    std::optional<std::string> image;
    if (response && response->IsSuccess()) image = response->body;
    _onCaptchaImg.Raise(_accessType, image);
}

// Continues the object that OnAccessFin left with the gkey in it. PrepareOperation must not be
// called here, since it would discard that key and the sign-up would go out without it.
void ClientManager::RequestWebSignUp(const std::string& email, const std::string& pw,
                                     const std::string& captcha) {
    if (!_reqJson) _reqJson = JsonNode::object();
    (*_reqJson)["email"] = email;
    (*_reqJson)["pw"] = pw;
    (*_reqJson)["captchaCode"] = captcha;
    (*_reqJson)["deviceId"] = GetDeviceId();
    (*_reqJson)["clientId"] = _clientId;
    _loginData._userType = UserType::App;
    PostJson("/SignUp.php", "OnRequestSignUpFinished", &ClientManager::ProcessWebLoginRes);
}

void ClientManager::RequestGuestLogin(const std::string& captcha) {
    if (!_reqJson) _reqJson = JsonNode::object();
    (*_reqJson)["captchaCode"] = captcha;
    (*_reqJson)["deviceId"] = GetDeviceId();
    (*_reqJson)["clientId"] = _clientId;
    _loginData._userType = UserType::Guest;
    PostJson("/GuestLogin.php", "OnRequestGuestLoginFin", &ClientManager::ProcessWebLoginRes);
}

// Asks for a reset code. It leaves _userType alone, because the answer goes to OnResetPassCodeFin
// and does not log anyone in.
void ClientManager::RequestResetPassCode(const std::string& email, const std::string& captcha) {
    if (!_reqJson) _reqJson = JsonNode::object();
    (*_reqJson)["email"] = email;
    (*_reqJson)["captchaCode"] = captcha;
    (*_reqJson)["deviceId"] = GetDeviceId();
    (*_reqJson)["lang"] = _settingsData._lang;
    PostJson("/ResetPassCode.php", "OnReqResetPassCodeFin", &ClientManager::OnResetPassCodeFin);
}

// When it follows RequestResetPassCode, it reuses the same object: email and captchaCode are
// overwritten, while gkey, deviceId and lang stay in the body.
void ClientManager::RequestResetPassSubmit(const std::string& email, const std::string& pw,
                                           const std::string& resetCode, const std::string& captcha) {
    if (!_reqJson) _reqJson = JsonNode::object();
    (*_reqJson)["email"] = email;
    (*_reqJson)["pw"] = pw;
    (*_reqJson)["resetCode"] = resetCode;
    (*_reqJson)["captchaCode"] = captcha;
    PostJson("/ResetPassSubmit.php", "OnReqResetPassSubmitFin", &ClientManager::OnResetPassSubmitFin);
}

// Listeners get the answer text on success and an empty text on failure, so the flag is what tells
// a failure from an empty answer.
void ClientManager::OnResetPassCodeFin(const std::optional<HttpResponse>& response) {
    const bool ok = response && response->IsSuccess();
    _onResetPassCodeRes.Raise(ok, ok ? response->GetText() : std::string());
}

void ClientManager::OnResetPassSubmitFin(const std::optional<HttpResponse>& response) {
    const bool ok = response && response->IsSuccess();
    _onResetPassSubmitRes.Raise(ok, ok ? response->GetText() : std::string());
}

// Shared end of the password, Google, Facebook, sign-up and guest logins. With err 0 and id 42 it
// stores 42 in both the player and the login data, keeps the token and moves on to the game login.
// The other outcomes raise _onLoginRes with an error text; an unreadable answer keeps the initial
// general error.
void ClientManager::ProcessWebLoginRes(const std::optional<HttpResponse>& response) {
    int32_t errCode = static_cast<int32_t>(WebErrorCode::Error);
    // RequestGameLogin runs inside this block too, so an exception from it is reported and shown
    // as a failed login as well.
    try {
        if (auto node = JsonBody(response)) {
            errCode = TeskJson::GetInt(*node, "err", 0);
            const uint32_t id = TeskJson::GetUInt(*node, "id", 0);
            if (errCode == 0 && id != 0) {
                _playerData._id = id;
                _loginData._userId = id;
                _loginData._loginToken = TeskJson::GetString(*node, "token", "");
                RequestGameLogin();
                return;
            }
            // A success without an account id cannot be logged in: shown as
            // the general error rather than an empty text.
            if (errCode == 0) errCode = static_cast<int32_t>(WebErrorCode::Error);
        }
    } catch (const std::exception& e) {
        SendWebErrorReport("LoginRes", e.what());
        errCode = static_cast<int32_t>(WebErrorCode::Error);
    }
    _onLoginRes.Raise(TeskResult::Error, Tr(WebErrorCodeToStrId(errCode)));
}

// Unlike ProcessWebLoginRes it takes no id or token from the answer: those in _loginData were just
// accepted and stay in use. For an unreadable answer the user sees the general error, while
// _reLoginErrCode holds -1.
void ClientManager::OnReLoginFin(const std::optional<HttpResponse>& response) {
    int32_t errCode = static_cast<int32_t>(WebErrorCode::Error);
    if (auto node = JsonBody(response)) errCode = TeskJson::GetInt(*node, "err", 0);
    // -1 stays for no readable answer, so that only a refusal by the service
    // itself counts as one.
    _reLoginErrCode = JsonBody(response) ? errCode : -1;
    if (errCode == 0) {
        RequestGameLogin();
        return;
    }
    _onLoginRes.Raise(TeskResult::Error, Tr(WebErrorCodeToStrId(errCode)));
}

// Without force, the setting is tested first, so storage is not read when automatic login is off.
// With force, the setting is ignored and storage is read only if no user id is in memory. True
// means a request was sent, not that the login succeeded.
bool ClientManager::AutoLogin(bool isForce) {
    if (isForce || (GetConfigInt("isAutoLogin") != 0 && _loginData.ReadFromPrefs(*_protectedStorage))) {
        if (isForce && _loginData._userId == 0) _loginData.ReadFromPrefs(*_protectedStorage);
        RequestReLogin();
        return true;
    }
    return false;
}

void ClientManager::SaveLoginData() {
    _loginData.SaveToPrefs(*_protectedStorage);
}

// Both copies go, the stored one and the one in memory. If the stored one stayed, the next
// AutoLogin could read it back.
void ClientManager::ClearLoginData() {
    LoginData::DeleteFromPrefs();
    _loginData.Clear();
}

// Ends the session locally at once, without waiting for the service. The token must be tested
// before ClearLoginData runs, as that call empties it and the logout request would then be
// skipped.
void ClientManager::Logout() {
    TeskLog::Log(LogLevel::Test, "Logout");
    _loadData.ClearCha();
    _playerData.Clear();
    _playerSel.Clear();
    if (!_loginData._loginToken.empty()) {
        // The cookie store tells the service which session to end: it is
        // emptied only once the logout request has been answered.
        // A login started while the logout was on its way keeps its session:
        // emptying the store then would strip the new access key's cookie.
        const uint64_t serial = _webOperationSerial;
        SendWeb(HttpRequest::Get(_webUrl + "/Logout.php"), nullptr,
                [this, serial](const std::optional<HttpResponse>&) {
                    // If the serial was 4 at logout and RequestLogin has raised it to 5 since, the
                    // values differ and the cookies stay. The response itself is not examined, so
                    // a failed logout empties the store too.
                    if (serial == _webOperationSerial) _http->ClearCookies();
                });
    } else {
        _http->ClearCookies();
    }
    ClearLoginData();
    if (_ggLoginMgr) _ggLoginMgr->Logout();
    if (_fbLoginMgr) _fbLoginMgr->Logout();
    _declinePlayRoomDic.clear();
}

// Sent directly through _http with an empty callback, so nothing waits for the answer and a
// failure is not reported again. ProcessWebLoginRes produces a line such as [LoginRes], [Android],
// id:42 and the message, separated by tabs.
void ClientManager::SendWebErrorReport(const std::string& tag, const std::string& msg) {
    if (_webUrl.empty() || !_http) return;
    const std::string line = "[" + tag + "]\t[" + ClientTypeName(_clientType) +
                             "]\tid:" + std::to_string(_playerData._id) + "\t" + msg;
    HttpRequest request = HttpRequest::Post(_webUrl + "/ErrorReport.php", line);
    request.SetRequestHeader("Content-Type", kJsonContentType);
    _http->Send(std::move(request), {});
}
