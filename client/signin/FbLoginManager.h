#pragma once

#include <memory>
#include <string>

#include "client/session/ClientSessionEnums.h"
#include "client/signin/SignInTokenSource.h"
#include "net/core/NetEvent.h"

// The Facebook sign-in as the login scene sees it. Here backed by a
// simulated provider: the token source answers later, and the result is
// raised then with the SDK's raw-result shape ({"access_token": ...} or
// {"cancelled": "true"}).
class FbLoginManager {
public:
    explicit FbLoginManager(SignInTokenSource tokenSource) : _tokenSource(std::move(tokenSource)) {}

    // Result, whether the failure is already handled (no report), raw result.
    TeskVorn::Networking::NetEvent<TeskResult, bool, std::string> _onLoginFin;

    void Init() {}
    void Login();
    void Logout() { _accessToken.clear(); }
    std::string GetAccessToken() const { return _accessToken; }
    void InternalDestroy();

private:
    void OnRawResult(const std::string& rawResult);

    SignInTokenSource _tokenSource;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _accessToken;
};
