#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/session/ClientSessionEnums.h"
#include "client/signin/IGgLogin.h"
#include "client/signin/SignInOutcome.h"
#include "client/signin/SignInTokenSource.h"
#include "net/core/NetEvent.h"

// The Google sign-in as the login scene sees it: one login at a time,
// polled every UPDATE_TIME_INTERVAL seconds of the frame clock until the
// implementation is no longer pending, then _onLoginFin(Ok when there is a
// user, else Error; the status).
class GgLoginManager {
public:
    static constexpr float UPDATE_TIME_INTERVAL = 0.5f;

    explicit GgLoginManager(std::unique_ptr<IGgLogin> ggLogin) : _ggLogin(std::move(ggLogin)) {}
    // Over the desktop's simulated provider.
    explicit GgLoginManager(SignInTokenSource tokenSource, SignInOutcome outcome = SignInOutcome::Success);

    TeskVorn::Networking::NetEvent<TeskResult, GgLoginStatus> _onLoginFin;

    // The configuration reset to its defaults, handed to the implementation.
    void Init();
    // Nothing when a login is in progress.
    void Login(float now);
    void Logout();
    // Every frame with the frame clock's seconds.
    void InternalUpdate(float now);
    // The ID token of the signed-in user, or "".
    std::string GetIdToken() const { return _userInfo ? _userInfo->_idToken : std::string(); }
    bool IsProcessLogin() const { return _isProcessLogin; }
    const GgLoginConfig& GetConfig() const { return _loginConfig; }
    void InternalDestroy();

private:
    void ResetConfig();

    std::unique_ptr<IGgLogin> _ggLogin;
    GgLoginConfig _loginConfig;
    std::optional<GgUserInfo> _userInfo;
    bool _isProcessLogin = false;
    float _updateTime = -1.0f;
};
