#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/session/ClientSessionEnums.h"
#include "client/signin/SignInTokenSource.h"
#include "net/core/NetEvent.h"

// Status of a Google sign-in, as the plug-in reports it.
enum class GgLoginStatus : int32_t {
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

// The Google sign-in as the login scene sees it. Here backed by a simulated
// provider: a login asks the token source and is polled every
// UPDATE_TIME_INTERVAL seconds of the frame clock until it is no longer
// pending, like the plug-in.
class GgLoginManager {
public:
    static constexpr float UPDATE_TIME_INTERVAL = 0.5f;

    explicit GgLoginManager(SignInTokenSource tokenSource) : _tokenSource(std::move(tokenSource)) {}

    TeskVorn::Networking::NetEvent<TeskResult, GgLoginStatus> _onLoginFin;

    void Init() {}
    // Nothing when a login is in progress.
    void Login(float now);
    void Logout();
    // Every frame with the frame clock's seconds.
    void InternalUpdate(float now);
    // The ID token of the signed-in user, or "".
    std::string GetIdToken() const { return _idToken.value_or(""); }
    bool IsProcessLogin() const { return _isProcessLogin; }
    void InternalDestroy();

private:
    struct Attempt {
        bool isPending = true;
        std::optional<std::string> token;
    };

    SignInTokenSource _tokenSource;
    std::shared_ptr<Attempt> _attempt;
    std::optional<std::string> _idToken;
    bool _isProcessLogin = false;
    float _updateTime = -1.0f;
};
