#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/common/WebErrorCode.h"
#include "framework/util/TeskClock.h"
#include "server/common/RateLimiter.h"
#include "server/web/WebSessions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class CaptchaPainter;
class ClientSessionTable;
class Outbox;
class PasswordHasher;
class ProviderVerifier;
class ServerLog;
class ServerState;
class Storage;
class WebBody;
struct AccessKeyRow;
struct ServerSettings;
enum class CredentialKind : int32_t;
enum class UserType : int32_t;

// The web service's endpoints: server information, access keys, captcha,
// e-mail, guest, Google, Facebook and re-login, sign-up, password reset,
// logout and error reports.
class WebService {
public:
    struct Deps {
        Storage& storage;
        ClientSessionTable& clientSessions;
        PasswordHasher& hasher;
        ProviderVerifier& providers;
        CaptchaPainter& painter;
        Outbox& outbox;
        ServerState& state;
        ServerLog& log;
        const ServerSettings& settings;
        const TeskClock& clock;
        bool tls = false;
        // Every captcha shows this code when not empty (scripted tests).
        std::string fixedCaptcha = {};
    };

    static constexpr size_t MaxBodyBytes = 16 * 1024;

    explicit WebService(Deps deps);
    ~WebService();

    void Register(httplib::Server& server);

    // Test hook: the captcha code drawn for access key `gkey`.
    std::optional<std::string> CaptchaOf(const std::string& gkey);

private:
    struct Limits;
    using Handler = void (WebService::*)(const httplib::Request&, httplib::Response&);

    void ServerInfo(const httplib::Request& req, httplib::Response& res);
    void Access(const httplib::Request& req, httplib::Response& res);
    void Captcha(const httplib::Request& req, httplib::Response& res);
    void Login(const httplib::Request& req, httplib::Response& res);
    void SignUp(const httplib::Request& req, httplib::Response& res);
    void GuestLogin(const httplib::Request& req, httplib::Response& res);
    void GgLogin(const httplib::Request& req, httplib::Response& res);
    void FbLogin(const httplib::Request& req, httplib::Response& res);
    void ReLogin(const httplib::Request& req, httplib::Response& res);
    void ResetPassCode(const httplib::Request& req, httplib::Response& res);
    void ResetPassSubmit(const httplib::Request& req, httplib::Response& res);
    void Logout(const httplib::Request& req, httplib::Response& res);
    void ErrorReport(const httplib::Request& req, httplib::Response& res);

    // A social login after the provider vouched for `subject`.
    void SocialLogin(const httplib::Request& req, httplib::Response& res, bool google);

    // A login request past its common checks: the body parsed, this
    // session's access key taken, the client id awaiting its login.
    struct LoginRequest;
    // None when a check failed; the answer is then already written.
    std::optional<LoginRequest> OpenLogin(const httplib::Request& req, httplib::Response& res);
    bool CaptchaRight(const LoginRequest& login);
    // Logs in the account of the credential, creating it first (counted by
    // `newAccounts`) when there is none.
    void LoginOrCreate(const httplib::Request& req, httplib::Response& res, const LoginRequest& login,
                       RateLimiter& newAccounts, UserType type, CredentialKind kind,
                       const std::string& credentialKey);

    // The session hash of the request's cookie, when it names a live session.
    std::optional<std::string> LiveSession(const httplib::Request& req);
    // Takes the body's access key for this request's session.
    std::optional<AccessKeyRow> TakeKey(const httplib::Request& req, const WebBody& body,
                                        bool allowResetFamily, std::string& sessionHash);
    bool ClientIdLive(const WebBody& body, std::string& clientId) const;
    // Authorises the key, issues a login token and answers the login.
    void LoginSuccess(httplib::Response& res, AccessKeyRow key, uint32_t accountId,
                      const std::string& clientId, const std::string& sessionHash);
    void AnswerErr(httplib::Response& res, WebErrorCode code);
    std::optional<uint32_t> CreateAccount(int type, int kind, const std::string& credentialKey,
                                          const std::string& passwordHash);
    int64_t Now() const;

    Deps _deps;
    std::unique_ptr<Limits> _limits;
    WebSessions _sessions;
    std::string _guestSalt;
    std::atomic<int64_t> _nextPurgeTick{0};
};
