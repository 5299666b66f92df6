#include "client/signin/GgLoginManager.h"

void GgLoginManager::Login(float now) {
    if (_isProcessLogin) return;
    _isProcessLogin = true;
    _idToken.reset();
    auto attempt = std::make_shared<Attempt>();
    _attempt = attempt;
    _updateTime = now + UPDATE_TIME_INTERVAL;
    if (!_tokenSource) {
        attempt->isPending = false;
        return;
    }
    _tokenSource([weak = std::weak_ptr<Attempt>(attempt)](std::optional<std::string> token) {
        if (auto live = weak.lock()) {
            live->token = std::move(token);
            live->isPending = false;
        }
    });
}

void GgLoginManager::InternalUpdate(float now) {
    if (!_isProcessLogin || !_attempt || now < _updateTime) return;
    _updateTime = now + UPDATE_TIME_INTERVAL;
    if (_attempt->isPending) return;
    const bool hasUser = _attempt->token && !_attempt->token->empty();
    const GgLoginStatus status = !_tokenSource ? GgLoginStatus::DeveloperError
                                 : hasUser     ? GgLoginStatus::Success
                                               : GgLoginStatus::Error;
    if (hasUser) _idToken = _attempt->token;
    _isProcessLogin = false;
    _attempt.reset();
    _onLoginFin.Raise(hasUser ? TeskResult::Ok : TeskResult::Error, status);
}

void GgLoginManager::Logout() {
    _isProcessLogin = false;
    _updateTime = -1.0f;
    _attempt.reset();
    _idToken.reset();
}

void GgLoginManager::InternalDestroy() {
    Logout();
}
