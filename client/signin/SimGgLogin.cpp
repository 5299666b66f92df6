/*
 * Simulates a Google sign-in whose state lives in a shared Attempt: Login creates it, the token
 * source's answer completes it, and the getters read it when polled. The callback holds the
 * attempt only weakly, so an answer that arrives after Logout, Clear or a newer Login finds
 * nothing to change.
 */
#include "client/signin/SimGgLogin.h"

void SimGgLogin::Login() {
    auto attempt = std::make_shared<Attempt>();
    _attempt = attempt;
    // These outcomes complete the attempt at once, so the first poll already sees the final
    // status.
    if (_outcome == SignInOutcome::Cancel || _outcome == SignInOutcome::Error) {
        attempt->isPending = false;
        attempt->status =
            _outcome == SignInOutcome::Cancel ? GgLoginStatus::Canceled : GgLoginStatus::NetworkError;
        return;
    }
    if (!_tokenSource) {
        attempt->isPending = false;
        attempt->status = GgLoginStatus::DeveloperError;
        return;
    }
    _tokenSource([weak = std::weak_ptr<Attempt>(attempt)](SignInCredential credential) {
        auto live = weak.lock();
        if (!live) return;
        // An empty token counts as no user, which leaves the status to isCancelled.
        const bool hasUser = credential.token && !credential.token->empty();
        live->token = hasUser ? std::move(credential.token) : std::nullopt;
        live->status = hasUser                  ? GgLoginStatus::Success
                       : credential.isCancelled ? GgLoginStatus::Canceled
                                                : GgLoginStatus::Error;
        live->isPending = false;
    });
}

GgLoginStatus SimGgLogin::GetLoginStatus() const {
    return _attempt ? _attempt->status : GgLoginStatus::Error;
}

std::optional<GgUserInfo> SimGgLogin::GetGgUserInfo() const {
    if (!_attempt || _attempt->isPending || !_attempt->token) return std::nullopt;
    GgUserInfo info;
    info._idToken = *_attempt->token;
    return info;
}
