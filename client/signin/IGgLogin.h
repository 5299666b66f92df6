/*
 * Describes a sign-in that is polled rather than calling back. The caller passes a configuration
 * to Init, starts with Login and repeats IsPending until it turns false; only then do
 * GetLoginStatus and GetGgUserInfo describe the result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Status of a Google sign-in, as the plug-in reports it.
enum class GgLoginStatus : int32_t {
    // The only negative value, so a test for success by comparing with Success alone misses it.
    SuccessCached = -1,
    Success = 0,
    ApiNotConnected = 1,
    Canceled = 2,
    Interrupted = 3,
    InvalidAccount = 4,
    Timeout = 5,
    DeveloperError = 6,
    InternalError = 7,
    NetworkError = 8,
    Error = 9,
};

struct GgLoginConfig {
    bool _isGameLogin = false;
    bool _isReqAuthCode = true;
    bool _isForceTokenRefresh = false;
    bool _isEmail = true;
    bool _isReqIdToken = true;
    bool _isReqProfile = false;
    bool _isHidePopups = false;
    std::string _clientId;
    std::string _accountName;
    std::vector<std::string> _scopes;
    bool _isSilentLogin = false;
    std::string _clientSecret;  // not used
};

// What a finished sign-in knows of its user. SimGgLogin fills in _idToken alone, so code that runs
// on the desktop must cope with the other members being empty.
struct GgUserInfo {
    std::string _authCode;
    std::string _email;
    std::string _idToken;
    std::string _displayName;
    std::string _givenName;
    std::string _familyName;
    std::string _imageUrl;
    std::string _userId;
};

// One Google sign-in implementation: the phone plug-in, or on the desktop
// the identity-provider simulator.
class IGgLogin {
public:
    virtual ~IGgLogin() = default;
    virtual void Init(const GgLoginConfig& config) = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void Clear() = 0;
    virtual bool IsPending() const = 0;
    virtual GgLoginStatus GetLoginStatus() const = 0;
    // None means that there is no user, which GgLoginManager reports as TeskResult::Error whatever
    // the status says.
    virtual std::optional<GgUserInfo> GetGgUserInfo() const = 0;
};
