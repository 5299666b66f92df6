#pragma once

#include <memory>
#include <string>

#include "client/session/ClientSessionEnums.h"
#include "client/signin/IFbLogin.h"
#include "client/signin/SignInOutcome.h"
#include "client/signin/SignInTokenSource.h"
#include "net/core/NetEvent.h"

// The Facebook sign-in as the login scene sees it: the implementation's raw
// result becomes _onLoginFin(Ok with an access token, else Error; whether the
// failure is already handled, so not reported: a cancel or a different
// Facebook user; the raw result).
class FbLoginManager {
public:
    static constexpr const char* kDifferentUserError = "User logged in as different Facebook user.";

    explicit FbLoginManager(std::unique_ptr<IFbLogin> fbLogin) : _fbLogin(std::move(fbLogin)) {}
    // Over the desktop's simulated provider.
    explicit FbLoginManager(SignInTokenSource tokenSource, SignInOutcome outcome = SignInOutcome::Success);

    TeskVorn::Networking::NetEvent<TeskResult, bool, std::string> _onLoginFin;

    void Init();
    void Login();
    void Logout();
    std::string GetAccessToken() const { return _accessToken; }
    void InternalDestroy();
    // What the SDK's raw result means (public for tests of the rules).
    void OnRawResult(const std::string& rawResult);

private:
    std::unique_ptr<IFbLogin> _fbLogin;
    uint64_t _finSub = 0;
    std::string _accessToken;
};
