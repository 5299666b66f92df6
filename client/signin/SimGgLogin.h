#pragma once

#include <memory>

#include "client/signin/IGgLogin.h"
#include "client/signin/SignInOutcome.h"
#include "client/signin/SignInTokenSource.h"

// Google sign-in on the desktop: the ID token comes from a token source (the
// identity-provider simulator), which answers later; the configured outcome
// can instead end the sign-in as cancelled or failed.
class SimGgLogin : public IGgLogin {
public:
    SimGgLogin(SignInTokenSource tokenSource, SignInOutcome outcome)
        : _tokenSource(std::move(tokenSource)), _outcome(outcome) {}

    void Init(const GgLoginConfig& config) override { _config = config; }
    void Login() override;
    void Logout() override { Clear(); }
    void Clear() override { _attempt.reset(); }
    bool IsPending() const override { return _attempt && _attempt->isPending; }
    GgLoginStatus GetLoginStatus() const override;
    std::optional<GgUserInfo> GetGgUserInfo() const override;

private:
    struct Attempt {
        bool isPending = true;
        GgLoginStatus status = GgLoginStatus::Error;
        std::optional<std::string> token;
    };

    SignInTokenSource _tokenSource;
    SignInOutcome _outcome;
    GgLoginConfig _config;
    std::shared_ptr<Attempt> _attempt;
};
