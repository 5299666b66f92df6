/*
 * Serves the HTTP endpoints through which a client gets an account logged in. Access hands out a
 * session cookie and an access key, Captcha draws an image for that session's current key, and a
 * login, sign-up or reset request then presents the key through TakeKey. A successful login writes
 * the account and client id onto the key row and marks it Authorised for a short time. Session
 * ids, access keys and login tokens go to storage and the session table as SHA-256 hashes. Rate
 * limits and sessions are held by this object, while keys, tokens and accounts go through Storage.
 */
#include "server/web/WebService.h"

#include <httplib.h>

#include <cctype>

#include "framework/json/TeskJson.h"
#include "framework/util/TeskValidate.h"
#include "framework/util/TeskVersion.h"
#include "server/common/ClientSessionTable.h"
#include "server/common/Crypto.h"
#include "server/common/PasswordHasher.h"
#include "server/common/ServerLog.h"
#include "server/common/ServerSettings.h"
#include "server/common/ServerState.h"
#include "server/store/Storage.h"
#include "server/web/CaptchaPainter.h"
#include "server/web/Outbox.h"
#include "server/web/ProviderVerifier.h"
#include "server/web/WebBody.h"

namespace {

constexpr int64_t kMinute = TeskDateTime::TicksPerMinute;
constexpr int64_t kHour = TeskDateTime::TicksPerHour;
constexpr int64_t kDay = TeskDateTime::TicksPerDay;
// A fresh key has five minutes to be presented; once a login succeeds, its expiry is set anew to
// two minutes from then.
constexpr int64_t kKeyIssuedTicks = 5 * kMinute;
constexpr int64_t kKeyAuthorisedTicks = 2 * kMinute;
constexpr int64_t kResetFamilyTicks = 15 * kMinute;
constexpr int64_t kResetCodeTicks = 15 * kMinute;
constexpr int64_t kLoginTokenTicks = 30 * kDay;
constexpr const char* kJsonType = "application/json; charset=UTF-8";
constexpr const char* kCookie = "tc_sid";
constexpr size_t kSessionIdChars = 22;  // 128 bits in base64url
// Must match what Access makes with RandomToken(24): 24 bytes are 192 bits, and at 6 bits a
// character that gives 32 characters. Changing one without the other makes TakeKey refuse each new
// key.
constexpr size_t kKeyChars = 32;
constexpr size_t kClientIdChars = 32;

// Answers can carry access keys, login tokens or captcha images, which a cache must not keep or
// replay.
void NoStore(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
}

void AnswerJson(httplib::Response& res, const JsonNode& body) {
    res.status = 200;
    NoStore(res);
    res.set_content(TeskJson::ToText(body), kJsonType);
}

void AnswerStatus(httplib::Response& res, int status) {
    res.status = status;
    NoStore(res);
    res.set_content("", "text/plain");
}

// "v" must be exactly three dot-separated decimal numbers.
bool IsThreeNumbers(const std::string& v) {
    // Counts the parts by their dots, and `digit` tells whether the current part has a digit yet.
    // "1.20.3" ends with parts 3 and digit true; "1..3" fails at the second dot, and "1.2." ends
    // with digit false.
    int parts = 1;
    bool digit = false;
    for (char c : v) {
        if (c == '.') {
            if (!digit) return false;
            ++parts;
            digit = false;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else {
            return false;
        }
    }
    return parts == 3 && digit && v.size() <= 32;
}

// Gives the value of the first cookie with this name, looking through repeated Cookie headers too,
// or an empty string when there is none.
std::string CookieValue(const httplib::Request& req, std::string_view name) {
    auto range = req.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        std::string_view header = it->second;
        while (!header.empty()) {
            size_t end = header.find(';');
            std::string_view part = header.substr(0, end);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            // The '=' must follow the name directly, so "tc_sidx=1" is not taken for "tc_sid". The
            // size test comes first because it keeps the index inside the part.
            if (part.size() > name.size() && part.substr(0, name.size()) == name &&
                part[name.size()] == '=') {
                return std::string(part.substr(name.size() + 1));
            }
            // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing
            // and the last cookie would be read again without end.
            if (end == std::string_view::npos) break;
            header.remove_prefix(end + 1);
        }
    }
    return {};
}

std::string TrimmedLowerEmail(const std::string& email) {
    std::string out(TeskValidate::TrimWhiteSpace(email));
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Days since 1970-01-01 on the Thai (UTC+7) calendar, the master's day count.
int32_t ThaiDay(int64_t tick) {
    // Moving the clock seven hours ahead makes the day change at 17:00 UTC: 1970-01-01 17:00 UTC
    // becomes 24 hours after the epoch, which is day 1.
    int64_t shifted = tick - TeskDateTime::UnixEpochTick + 7 * kHour;
    // Integer division rounds toward zero, so negative values are rounded down by hand: one tick
    // before the shifted epoch gives -((1 + kDay - 1) / kDay) = -1, where plain division would
    // give 0.
    return int32_t(shifted >= 0 ? shifted / kDay : -((-shifted + kDay - 1) / kDay));
}

}  // namespace

// The limiters differ in what they count by: captcha by session hash, loginFailEmail and
// resetEmail by e-mail, relogin by user id, and the others by remote address.
struct WebService::Limits {
    Limits(const TeskClock& clock, const ServerSettings::RateLimits& rl)
        : access(clock, rl.accessPerMinute, kMinute),
          captcha(clock, rl.captchaPerMinute, kMinute),
          loginFailEmail(clock, rl.loginFailuresPerEmail, 15 * kMinute),
          loginFailAddress(clock, rl.loginFailuresPerAddress, 15 * kMinute),
          social(clock, rl.socialLoginsPerMinute, kMinute),
          relogin(clock, rl.reloginsPerMinute, kMinute),
          newAccounts(clock, rl.newAccountsPerHour, kHour),
          newGuests(clock, rl.newGuestsPerHour, kHour),
          resetEmail(clock, rl.resetCodesPerEmail, kHour),
          resetAddress(clock, rl.resetCodesPerAddress, kHour),
          errorReports(clock, rl.errorReportsPerHour, kHour) {}
    RateLimiter access, captcha, loginFailEmail, loginFailAddress, social, relogin, newAccounts, newGuests,
        resetEmail, resetAddress, errorReports;
};

WebService::WebService(Deps deps)
    : _deps(deps),
      _limits(std::make_unique<Limits>(deps.clock, deps.settings.rateLimits)),
      _sessions(deps.clock) {
    // The salt is part of each guest's credential key. If it changed between runs, known devices
    // would hash to new keys and get new accounts.
    _guestSalt = _deps.storage.GetOrCreateSecret("guestSalt", ServerCrypto::RandomToken(32));
}

// Defined here and not in the header because unique_ptr needs the complete Limits type to destroy
// it.
WebService::~WebService() = default;

int64_t WebService::Now() const {
    return _deps.clock.UtcNowTick();
}

// Gives each path its handler under one HTTP method and a 405 answer under the other four. Must
// run before the server starts to listen, and this object must outlive the server, since the
// routes keep `this`.
void WebService::Register(httplib::Server& server) {
    server.set_payload_max_length(MaxBodyBytes);
    struct Route {
        const char* path;
        bool post;
        Handler handler;
    };
    const Route routes[] = {
        {"/ServerInfo.php", false, &WebService::ServerInfo},
        {"/Access.php", false, &WebService::Access},
        {"/Captcha.php", false, &WebService::Captcha},
        {"/Login.php", true, &WebService::Login},
        {"/SignUp.php", true, &WebService::SignUp},
        {"/GuestLogin.php", true, &WebService::GuestLogin},
        {"/GgLogin.php", true, &WebService::GgLogin},
        {"/FbLogin.php", true, &WebService::FbLogin},
        {"/ReLogin.php", true, &WebService::ReLogin},
        {"/ResetPassCode.php", true, &WebService::ResetPassCode},
        {"/ResetPassSubmit.php", true, &WebService::ResetPassSubmit},
        {"/Logout.php", false, &WebService::Logout},
        {"/ErrorReport.php", true, &WebService::ErrorReport},
    };
    for (const Route& route : routes) {
        // Copied out of the table so that the lambda holds its own value; the routes array is gone
        // once Register returns.
        Handler handler = route.handler;
        auto guarded = [this, handler](const httplib::Request& req, httplib::Response& res) {
            // The one place where exceptions from the handlers are caught. Whatever a handler had
            // stored before it threw stays stored; the client just sees a 503.
            try {
                (this->*handler)(req, res);
            } catch (const std::exception& e) {
                _deps.log.Error(std::string("web ") + req.path + " failed: " + e.what());
                AnswerStatus(res, 503);
            }
        };
        const char* allow = route.post ? "POST" : "GET";
        auto refused = [allow](const httplib::Request&, httplib::Response& res) {
            AnswerStatus(res, 405);
            res.set_header("Allow", allow);
        };
        if (route.post) {
            server.Post(route.path, guarded);
            server.Get(route.path, refused);
        } else {
            server.Get(route.path, guarded);
            server.Post(route.path, refused);
        }
        server.Put(route.path, refused);
        server.Delete(route.path, refused);
        server.Patch(route.path, refused);
    }
}

// Looks without using the captcha up, so the code can still be entered afterwards.
std::optional<std::string> WebService::CaptchaOf(const std::string& gkey) {
    return _sessions.PeekCaptcha(ServerCrypto::Sha256Hex(gkey));
}

// The HTTP status is 200 even for a refusal; the client has to read the outcome from "err".
void WebService::AnswerErr(httplib::Response& res, WebErrorCode code) {
    JsonNode body = JsonNode::object();
    body["err"] = int32_t(code);
    AnswerJson(res, body);
}

// Finding the session also renews its idle time, because Touch sets the last use to now.
std::optional<std::string> WebService::LiveSession(const httplib::Request& req) {
    std::string sid = CookieValue(req, kCookie);
    // A missing cookie arrives as an empty string and ends here, as does a value of the wrong
    // length, before anything is hashed.
    if (sid.size() != kSessionIdChars) return std::nullopt;
    std::string hash = ServerCrypto::Sha256Hex(sid);
    if (!_sessions.Touch(hash)) return std::nullopt;
    return hash;
}

// `sessionHash` is filled once both the key text and a live session are present, even if storage
// then yields no key. Callers should read it only after a key came back.
std::optional<AccessKeyRow> WebService::TakeKey(const httplib::Request& req, const WebBody& body,
                                                bool allowResetFamily, std::string& sessionHash) {
    auto gkey = body.FixedText("gkey", kKeyChars);
    auto session = LiveSession(req);
    if (!gkey || !session) return std::nullopt;
    sessionHash = *session;
    // The session hash goes along with the key hash so that a key is looked up for the session it
    // was issued to. Of the callers, ResetPassSubmit alone passes true for allowResetFamily.
    return _deps.storage.TakeAccessKey(ServerCrypto::Sha256Hex(*gkey), sessionHash, Now(), allowResetFamily);
}

// `clientId` is written only when the result is true.
bool WebService::ClientIdLive(const WebBody& body, std::string& clientId) const {
    auto id = body.FixedText("clientId", kClientIdChars);
    if (!id || !_deps.clientSessions.IsAwaitingLogin(*id)) return false;
    clientId = *id;
    return true;
}

struct WebService::LoginRequest {
    WebBody body;
    AccessKeyRow key;
    std::string sessionHash;
    std::string clientId;
};

std::optional<WebService::LoginRequest> WebService::OpenLogin(const httplib::Request& req,
                                                              httplib::Response& res) {
    auto body = WebBody::Read(req.body);
    if (!body) {
        AnswerStatus(res, 400);
        return std::nullopt;
    }
    std::string sessionHash, clientId;
    auto key = TakeKey(req, *body, false, sessionHash);
    // The order matters: the client id is looked at after the key has been taken, so a request
    // with a stale client id has already been through TakeKey. Both failures give the same error.
    if (!key || !ClientIdLive(*body, clientId)) {
        AnswerErr(res, WebErrorCode::Error);
        return std::nullopt;
    }
    return LoginRequest{std::move(*body), std::move(*key), std::move(sessionHash), std::move(clientId)};
}

// A missing answer, or one above 16 characters, fails without reaching CheckCaptcha and so leaves
// the drawn code in place. Any other answer uses the code up, right or wrong.
bool WebService::CaptchaRight(const LoginRequest& login) {
    auto captcha = login.body.Text("captchaCode", 16);
    return captcha && _sessions.CheckCaptcha(login.key.keyHash, *captcha);
}

void WebService::LoginOrCreate(const httplib::Request& req, httplib::Response& res, const LoginRequest& login,
                               RateLimiter& newAccounts, UserType type, CredentialKind kind,
                               const std::string& credentialKey) {
    if (auto cred = _deps.storage.FindCredential(kind, credentialKey)) {
        return LoginSuccess(res, login.key, cred->accountId, login.clientId, login.sessionHash);
    }
    // Counted after the lookup, so logging in to an existing account does not use up the address's
    // allowance for new ones.
    if (!newAccounts.TryCount(req.remote_addr)) return AnswerErr(res, WebErrorCode::ExceedLimit);
    // These accounts have no password, hence the empty hash.
    auto id = CreateAccount(int(type), int(kind), credentialKey, "");
    if (!id) {
        // Another request created this account at the same moment.
        auto cred = _deps.storage.FindCredential(kind, credentialKey);
        // The creation failed and yet there is no credential, so there is no account to log in to.
        if (!cred) return AnswerErr(res, WebErrorCode::Error);
        id = cred->accountId;
    }
    LoginSuccess(res, login.key, *id, login.clientId, login.sessionHash);
}

// Takes the key row by value because it changes its own copy before storing it.
void WebService::LoginSuccess(httplib::Response& res, AccessKeyRow key, uint32_t accountId,
                              const std::string& clientId, const std::string& sessionHash) {
    int64_t now = Now();
    key.state = AccessKeyState::Authorised;
    // Replaces the expiry the key was issued with, so the two minutes run from the login and not
    // from Access.
    key.expiresTick = now + kKeyAuthorisedTicks;
    key.accountId = accountId;
    key.clientId = clientId;
    _deps.storage.UpdateAccessKey(key);
    // The plain token leaves in this answer alone and cannot be read back from the stored hash.
    // Its 32 bytes make 43 base64url characters, within the 64 that ReLogin accepts.
    std::string token = ServerCrypto::RandomToken(32);
    // The session hash is stored with the token because Logout revokes tokens by session.
    _deps.storage.AddLoginToken(
        LoginTokenRow{ServerCrypto::Sha256Hex(token), accountId, sessionHash, now + kLoginTokenTicks});
    JsonNode body = JsonNode::object();
    body["err"] = 0;
    body["id"] = accountId;
    body["token"] = token;
    AnswerJson(res, body);
}

// None means the account was not created; the callers take that as the credential having been
// claimed by a parallel request.
std::optional<uint32_t> WebService::CreateAccount(int type, int kind, const std::string& credentialKey,
                                                  const std::string& passwordHash) {
    NewAccount account;
    account.type = UserType(type);
    account.kind = CredentialKind(kind);
    account.credentialKey = credentialKey;
    account.passwordHash = passwordHash;
    account.nowTick = Now();
    // Derived from the stored tick and not from a second clock reading, so the two cannot fall on
    // different days around midnight.
    account.thaiDay = ThaiDay(account.nowTick);
    auto id = _deps.storage.CreateAccount(account);
    if (id) _deps.log.Info("account " + std::to_string(*id) + " created (type " + std::to_string(type) + ")");
    return id;
}

void WebService::ServerInfo(const httplib::Request& req, httplib::Response& res) {
    std::string v = req.get_param_value("v");
    // A version that is not three numbers counts as old, and the || keeps it from being parsed.
    // With a minimum of 1.2.0, "1.2" is old, "1.1.9" is old and "1.2.0" is not.
    bool isOld = !IsThreeNumbers(v) || TeskVersion::ParseFromStr(v).CompareTo(
                                           TeskVersion::ParseFromStr(_deps.settings.minClientVersion)) < 0;
    JsonNode body = JsonNode::object();
    body["status"] = _deps.state.Status(Now());
    body["isBeta"] = _deps.settings.isBeta;
    body["isOld"] = isOld ? 1 : 0;
    body["port"] = _deps.state.MasterPort();
    body["policyVer"] = _deps.settings.policyVer;
    AnswerJson(res, body);
}

void WebService::Access(const httplib::Request& req, httplib::Response& res) {
    // Comes first, so a refused request creates neither a session nor a key.
    if (!_limits->access.TryCount(req.remote_addr)) return AnswerStatus(res, 429);
    int64_t now = Now();
    if (now >= _nextPurgeTick.load()) {
        // Set before the purges run, so that a purge that throws is tried again after a minute and
        // not on the next request.
        _nextPurgeTick.store(now + kMinute);
        _deps.storage.PurgeAccessKeys(now - kResetFamilyTicks);
        _deps.storage.PurgeLoginTokens(now);
    }
    std::string sessionHash;
    // A live session is kept and gets no new cookie; its tokens and current key stay tied to the
    // same hash.
    if (auto live = LiveSession(req)) {
        sessionHash = *live;
    } else {
        // 16 bytes give the 22 characters that kSessionIdChars demands when the cookie comes back.
        std::string sid = ServerCrypto::RandomToken(16);
        sessionHash = ServerCrypto::Sha256Hex(sid);
        _sessions.Open(sessionHash);
        std::string cookie = std::string(kCookie) + "=" + sid + "; HttpOnly; SameSite=Strict; Path=/";
        // Added only under TLS, since a browser would not send a Secure cookie back over plain
        // HTTP and each request would then lack its session.
        if (_deps.tls) cookie += "; Secure";
        res.set_header("Set-Cookie", cookie);
    }
    std::string key = ServerCrypto::RandomToken(24);
    AccessKeyRow row;
    row.keyHash = ServerCrypto::Sha256Hex(key);
    row.sessionHash = sessionHash;
    row.state = AccessKeyState::Issued;
    row.expiresTick = now + kKeyIssuedTicks;
    _deps.storage.AddAccessKey(row);
    // The new key replaces the session's previous one: an issued key that
    // was never used dies (authorised and reset-family keys keep their use).
    std::string previous = _sessions.CurrentKey(sessionHash);
    if (!previous.empty()) {
        // Only the Issued state is changed here. A key that a login has just authorised must stay
        // usable although the client asks for another one.
        if (auto old = _deps.storage.FindAccessKey(previous); old && old->state == AccessKeyState::Issued) {
            old->state = AccessKeyState::Used;
            _deps.storage.UpdateAccessKey(*old);
        }
    }
    // Has to follow the read of the previous key, which it overwrites. It also drops the captcha
    // drawn for that key.
    _sessions.SetCurrentKey(sessionHash, row.keyHash);
    res.status = 200;
    NoStore(res);
    res.set_content(key, "text/plain; charset=UTF-8");
}

// The request names no key: the image belongs to the key last handed to this session, so Access
// must have been called first.
void WebService::Captcha(const httplib::Request& req, httplib::Response& res) {
    auto session = LiveSession(req);
    if (!session) return AnswerStatus(res, 400);
    std::string keyHash = _sessions.CurrentKey(*session);
    auto key = keyHash.empty() ? std::nullopt : _deps.storage.FindAccessKey(keyHash);
    // A captcha is of use to a fresh key or to one in a password reset; an authorised or used key
    // gets none. A key expires at its tick exactly, not one later.
    if (!key || key->expiresTick <= Now() ||
        (key->state != AccessKeyState::Issued && key->state != AccessKeyState::ResetFamily)) {
        return AnswerStatus(res, 400);
    }
    if (!_limits->captcha.TryCount(*session)) return AnswerStatus(res, 429);
    std::string code = _deps.fixedCaptcha.empty() ? CaptchaPainter::NewCode() : _deps.fixedCaptcha;
    auto png = _deps.painter.Paint(code);
    // Stored after painting, so if painting throws, the earlier code stays valid. A second image
    // for the same key replaces the first code.
    _sessions.SetCaptcha(keyHash, code);
    res.status = 200;
    NoStore(res);
    res.set_content(std::string(png.begin(), png.end()), "image/png");
}

void WebService::Login(const httplib::Request& req, httplib::Response& res) {
    auto login = OpenLogin(req, res);
    if (!login) return;
    // A missing or overlong e-mail or password becomes an empty string and takes the same path as
    // a wrong one.
    std::string email = TrimmedLowerEmail(login->body.Text("email", 256).value_or(""));
    std::string pw = login->body.Text("pw", 64).value_or("");
    // Asks without counting; the counts rise below on failure, so correct logins do not use up the
    // allowance.
    if (!_limits->loginFailEmail.Allows(email) || !_limits->loginFailAddress.Allows(req.remote_addr)) {
        return AnswerErr(res, WebErrorCode::LoginTooFast);
    }
    std::optional<CredentialRow> cred;
    if (TeskValidate::ValidateEmail(email)) cred = _deps.storage.FindCredential(CredentialKind::Email, email);
    bool ok = false;
    if (cred) {
        ok = _deps.hasher.Verify(pw, cred->passwordHash);
    } else {
        // An unknown e-mail also goes through the hasher and then gets the same error as a wrong
        // password, so the answer does not tell whether the account exists.
        _deps.hasher.VerifyDummy(pw);
    }
    if (!ok) {
        _limits->loginFailEmail.Count(email);
        _limits->loginFailAddress.Count(req.remote_addr);
        return AnswerErr(res, WebErrorCode::EmailOrPwWrong);
    }
    // `cred` is set here, because `ok` can become true only in the branch that has one.
    LoginSuccess(res, login->key, cred->accountId, login->clientId, login->sessionHash);
}

void WebService::SignUp(const httplib::Request& req, httplib::Response& res) {
    auto login = OpenLogin(req, res);
    if (!login) return;
    // Checked here but counted after the account exists, so a mistyped form costs nothing.
    if (!_limits->newAccounts.Allows(req.remote_addr)) return AnswerErr(res, WebErrorCode::ExceedLimit);
    // Stands before the e-mail lookup, so learning that an address is registered takes a solved
    // captcha.
    if (!CaptchaRight(*login)) return AnswerErr(res, WebErrorCode::CaptchaWrong);
    std::string email = TrimmedLowerEmail(login->body.Text("email", 256).value_or(""));
    if (!TeskValidate::ValidateEmail(email)) return AnswerErr(res, WebErrorCode::EmailInvalid);
    auto pw = login->body.Text("pw", 30);
    if (!pw || !TeskValidate::ValidatePassword(*pw)) return AnswerErr(res, WebErrorCode::Error);
    if (_deps.storage.FindCredential(CredentialKind::Email, email))
        return AnswerErr(res, WebErrorCode::EmailExist);
    auto id = CreateAccount(int(UserType::App), int(CredentialKind::Email), email, _deps.hasher.Hash(*pw));
    // Another sign-up can take the e-mail between the lookup above and the creation, so an empty
    // result gets the same answer as the lookup.
    if (!id) return AnswerErr(res, WebErrorCode::EmailExist);
    _limits->newAccounts.Count(req.remote_addr);
    LoginSuccess(res, login->key, *id, login->clientId, login->sessionHash);
}

void WebService::GuestLogin(const httplib::Request& req, httplib::Response& res) {
    auto login = OpenLogin(req, res);
    if (!login) return;
    if (!CaptchaRight(*login)) return AnswerErr(res, WebErrorCode::CaptchaWrong);
    auto device = login->body.Text("deviceId", 128);
    if (!device || device->empty()) return AnswerErr(res, WebErrorCode::Error);
    // The same device gives the same hash and so reaches the same guest account again, while the
    // device id itself is not stored as the credential.
    LoginOrCreate(req, res, *login, _limits->newGuests, UserType::Guest, CredentialKind::GuestDevice,
                  ServerCrypto::Sha256Hex(_guestSalt + *device));
}

void WebService::GgLogin(const httplib::Request& req, httplib::Response& res) {
    SocialLogin(req, res, true);
}
void WebService::FbLogin(const httplib::Request& req, httplib::Response& res) {
    SocialLogin(req, res, false);
}

void WebService::SocialLogin(const httplib::Request& req, httplib::Response& res, bool google) {
    auto login = OpenLogin(req, res);
    if (!login) return;
    // Counts each attempt, successful or not, before the provider is asked.
    if (!_limits->social.TryCount(req.remote_addr)) return AnswerErr(res, WebErrorCode::LoginTooFast);
    std::optional<std::string> subject;
    if (google) {
        if (auto token = login->body.Text("idToken", 4096)) subject = _deps.providers.VerifyGoogle(*token);
    } else {
        if (auto token = login->body.Text("accessToken", 1024))
            subject = _deps.providers.VerifyFacebook(*token);
    }
    // Covers both a missing token and one the provider check did not accept.
    if (!subject) return AnswerErr(res, WebErrorCode::Error);
    // New social accounts share the hourly allowance of SignUp; guests have their own.
    LoginOrCreate(req, res, *login, _limits->newAccounts, google ? UserType::Gg : UserType::Fb,
                  google ? CredentialKind::Google : CredentialKind::Facebook, *subject);
}

void WebService::ReLogin(const httplib::Request& req, httplib::Response& res) {
    auto login = OpenLogin(req, res);
    if (!login) return;
    // The upper bound keeps the id within what the later cast to uint32_t holds unchanged.
    auto userId = login->body.Number("userId", 1, INT32_MAX);
    // Counted per user id, so tries against one account add up whatever address they come from.
    // Without a valid id there is nothing to count, and the request fails below.
    if (userId && !_limits->relogin.TryCount(std::to_string(*userId))) {
        return AnswerErr(res, WebErrorCode::LoginTooFast);
    }
    auto token = login->body.Text("loginToken", 64);
    if (!userId || !token || token->empty()) return AnswerErr(res, WebErrorCode::EmailOrPwWrong);
    std::string tokenHash = ServerCrypto::Sha256Hex(*token);
    auto row = _deps.storage.FindLoginToken(tokenHash);
    int64_t now = Now();
    // An unknown token, another account's token, an expired one and a missing account share one
    // error, so the client learns just that it must log in afresh.
    if (!row || !ServerCrypto::ConstantTimeEquals(row->tokenHash, tokenHash) ||
        row->accountId != uint32_t(*userId) || row->expiresTick <= now ||
        !_deps.storage.FindAccount(row->accountId)) {
        return AnswerErr(res, WebErrorCode::EmailOrPwWrong);
    }
    // Each use moves the expiry to 30 days from now, so a token lapses after 30 days without use.
    _deps.storage.TouchLoginToken(tokenHash, now + kLoginTokenTicks, login->sessionHash);
    AccessKeyRow& key = login->key;
    // Same key changes as in LoginSuccess, but no new token is made: the client keeps its old one,
    // and the answer holds just "err".
    key.state = AccessKeyState::Authorised;
    key.expiresTick = now + kKeyAuthorisedTicks;
    key.accountId = row->accountId;
    key.clientId = login->clientId;
    _deps.storage.UpdateAccessKey(key);
    AnswerErr(res, WebErrorCode::NoError);
}

void WebService::ResetPassCode(const httplib::Request& req, httplib::Response& res) {
    auto body = WebBody::Read(req.body);
    if (!body) return AnswerStatus(res, 400);
    std::string sessionHash;
    auto key = TakeKey(req, *body, false, sessionHash);
    if (!key) return AnswerErr(res, WebErrorCode::Error);
    auto captcha = body->Text("captchaCode", 16);
    if (!captcha || !_sessions.CheckCaptcha(key->keyHash, *captcha))
        return AnswerErr(res, WebErrorCode::CaptchaWrong);
    int64_t now = Now();
    // From here the key can be presented again to ResetPassSubmit for 15 minutes, and
    // captchaVerified spares the user a second captcha. It is stored before the e-mail is checked,
    // so a mistyped address does not lose this state.
    key->state = AccessKeyState::ResetFamily;
    key->expiresTick = now + kResetFamilyTicks;
    key->captchaVerified = true;
    _deps.storage.UpdateAccessKey(*key);
    std::string email = TrimmedLowerEmail(body->Text("email", 256).value_or(""));
    if (!TeskValidate::ValidateEmail(email)) return AnswerErr(res, WebErrorCode::EmailInvalid);
    if (!_limits->resetEmail.Allows(email) || !_limits->resetAddress.Allows(req.remote_addr)) {
        return AnswerErr(res, WebErrorCode::ExceedLimit);
    }
    // Counted before the account lookup, so known and unknown addresses reach the limit alike.
    _limits->resetEmail.Count(email);
    _limits->resetAddress.Count(req.remote_addr);
    std::string lang = body->Text("lang", 2).value_or("en");
    if (auto cred = _deps.storage.FindCredential(CredentialKind::Email, email)) {
        char code[8];
        // Leading zeros are kept, so 42 becomes "000042". Six digits and the terminator need 7 of
        // the 8 bytes.
        std::snprintf(code, sizeof code, "%06u", ServerCrypto::RandomIndex(1000000));
        std::string salt = ServerCrypto::RandomToken(16);
        // Stores the salted hash with a wrong count of 0; the code itself goes out in the message
        // alone.
        _deps.storage.PutResetCode(ResetCodeRow{cred->accountId, salt, ServerCrypto::Sha256Hex(salt + code),
                                                now + kResetCodeTicks, 0});
        _deps.outbox.Send(Outbox::ResetMessage(email, lang, code, now));
        _deps.log.Info("reset code issued for account " + std::to_string(cred->accountId));
    }
    // Same answer whether or not an account was found.
    AnswerErr(res, WebErrorCode::NoError);
}

void WebService::ResetPassSubmit(const httplib::Request& req, httplib::Response& res) {
    auto body = WebBody::Read(req.body);
    if (!body) return AnswerStatus(res, 400);
    std::string sessionHash;
    auto key = TakeKey(req, *body, true, sessionHash);
    if (!key) return AnswerErr(res, WebErrorCode::Error);
    int64_t now = Now();
    // A key that came through ResetPassCode skips this; a fresh key must bring a captcha answer in
    // this same request.
    if (!key->captchaVerified) {
        auto captcha = body->Text("captchaCode", 16);
        if (!captcha || !_sessions.CheckCaptcha(key->keyHash, *captcha)) {
            return AnswerErr(res, WebErrorCode::CaptchaWrong);
        }
        key->captchaVerified = true;
    }
    // A key already in the family keeps its expiry, so repeated submits do not stretch the 15
    // minutes.
    if (key->state != AccessKeyState::ResetFamily) {
        key->state = AccessKeyState::ResetFamily;
        key->expiresTick = now + kResetFamilyTicks;
    }
    // Stored before the form is checked, so the user can correct an e-mail, password or code and
    // submit again with the same key.
    _deps.storage.UpdateAccessKey(*key);
    std::string email = TrimmedLowerEmail(body->Text("email", 256).value_or(""));
    if (!TeskValidate::ValidateEmail(email)) return AnswerErr(res, WebErrorCode::EmailInvalid);
    auto pw = body->Text("pw", 30);
    // Comes before the code is compared, so an unacceptable password does not count as a wrong
    // code.
    if (!pw || !TeskValidate::ValidatePassword(*pw)) return AnswerErr(res, WebErrorCode::Error);
    auto given = body->Text("resetCode", 16).value_or("");
    auto cred = _deps.storage.FindCredential(CredentialKind::Email, email);
    auto code = cred ? _deps.storage.FindResetCode(cred->accountId) : std::nullopt;
    // An unknown e-mail, no code and an expired code all read as a wrong code.
    if (!code || code->expiresTick <= now) return AnswerErr(res, WebErrorCode::CodeWrong);
    const int32_t limit = _deps.settings.rateLimits.resetCodeWrongLimit;
    if (code->wrongCount >= limit) return AnswerErr(res, WebErrorCode::ExceedLimit);
    // With a limit of 5 and a wrongCount of 4, a wrong code stores 5 and answers ExceedLimit at
    // once. After that the check above refuses even the right code until the count is reset.
    if (!ServerCrypto::ConstantTimeEquals(ServerCrypto::Sha256Hex(code->salt + given), code->codeHash)) {
        _deps.storage.SetResetCodeWrongCount(code->accountId, code->wrongCount + 1);
        return AnswerErr(res,
                         code->wrongCount + 1 >= limit ? WebErrorCode::ExceedLimit : WebErrorCode::CodeWrong);
    }
    _deps.storage.CompletePasswordReset(code->accountId, _deps.hasher.Hash(*pw));
    _deps.log.Info("password reset for account " + std::to_string(code->accountId));
    AnswerErr(res, WebErrorCode::NoError);
}

void WebService::Logout(const httplib::Request& req, httplib::Response& res) {
    // Does not ask for a live session: login tokens last 30 days but sessions lapse after a day
    // unused, and the cookie must still be able to revoke its tokens then.
    std::string sid = CookieValue(req, kCookie);
    if (sid.size() == kSessionIdChars) {
        int revoked = _deps.storage.RevokeSessionTokens(ServerCrypto::Sha256Hex(sid));
        if (revoked > 0) _deps.log.Info("logout revoked " + std::to_string(revoked) + " login token(s)");
    }
    AnswerStatus(res, 200);
}

void WebService::ErrorReport(const httplib::Request& req, httplib::Response& res) {
    if (!_limits->errorReports.TryCount(req.remote_addr)) return AnswerStatus(res, 429);
    // The body is stored as received, without parsing; its size is bounded by MaxBodyBytes.
    _deps.storage.AddReport(ReportRow{0, "ErrorReport", Now(), req.remote_addr, req.body});
    AnswerStatus(res, 200);
}
