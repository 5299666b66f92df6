#pragma once

#include <memory>

#include "client/signin/IFbLogin.h"
#include "client/signin/SignInOutcome.h"
#include "client/signin/SignInTokenSource.h"

// Facebook sign-in on the desktop: the access token comes from a token
// source (the identity-provider simulator); the result is raised later in
// the SDK's raw-result shape: {"access_token": ...}, {"cancelled": "true"},
// or {"error": ...} (the configured outcome "otherUser" gives the SDK's
// different-user error).
class SimFbLogin : public IFbLogin {
public:
    static constexpr const char* kDifferentUserError = "User logged in as different Facebook user.";

    SimFbLogin(SignInTokenSource tokenSource, SignInOutcome outcome)
        : _tokenSource(std::move(tokenSource)), _outcome(outcome) {}

    void Login() override;
    void Logout() override { _alive = std::make_shared<bool>(true); }

private:
    void Finish(const std::string& rawResult) { _onLoginFin.Raise(rawResult); }

    SignInTokenSource _tokenSource;
    SignInOutcome _outcome;
    // Replaced at logout, so that an answer still on its way is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
