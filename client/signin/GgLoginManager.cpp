/*
 * Runs one sign-in at a time over the provider it owns: Login starts it and sets the next poll
 * time, and InternalUpdate polls from then on. The first poll that finds nothing pending stores
 * the user, from which GetIdToken answers, and raises _onLoginFin. Both methods compare the times
 * they are given, so callers must pass the same clock to both.
 */
#include "client/signin/GgLoginManager.h"

#include "client/signin/SimGgLogin.h"

GgLoginManager::GgLoginManager(SignInTokenSource tokenSource, SignInOutcome outcome)
    : _ggLogin(std::make_unique<SimGgLogin>(std::move(tokenSource), outcome)) {}

void GgLoginManager::ResetConfig() {
    _loginConfig._isGameLogin = false;
    _loginConfig._isReqAuthCode = true;
    _loginConfig._isForceTokenRefresh = false;
    _loginConfig._isEmail = true;
    _loginConfig._isReqIdToken = true;
    _loginConfig._isHidePopups = false;
}

void GgLoginManager::Init() {
    // ResetConfig sets only six flags, so the struct is replaced first to clear the account name,
    // scopes and other members too.
    _loginConfig = GgLoginConfig{};
    ResetConfig();
    if (_ggLogin) _ggLogin->Init(_loginConfig);
}

void GgLoginManager::Login(float now) {
    if (_isProcessLogin || !_ggLogin) return;
    _isProcessLogin = true;
    _userInfo.reset();
    _ggLogin->Login();
    _updateTime = now + UPDATE_TIME_INTERVAL;
}

void GgLoginManager::InternalUpdate(float now) {
    if (!_isProcessLogin || !_ggLogin || now < _updateTime) return;
    _updateTime = now + UPDATE_TIME_INTERVAL;
    const GgLoginStatus status = _ggLogin->GetLoginStatus();
    if (_ggLogin->IsPending()) return;
    _userInfo = _ggLogin->GetGgUserInfo();
    // Cleared before the event is raised, so a handler can start a new Login from inside it.
    _isProcessLogin = false;
    _onLoginFin.Raise(_userInfo ? TeskResult::Ok : TeskResult::Error, status);
}

void GgLoginManager::Logout() {
    ResetConfig();
    if (_ggLogin) _ggLogin->Logout();
    // Ends a running login without raising _onLoginFin, as InternalUpdate now returns early.
    _isProcessLogin = false;
    _updateTime = -1.0f;
    _userInfo.reset();
}

void GgLoginManager::InternalDestroy() {
    if (_ggLogin) _ggLogin->Clear();
    _ggLogin.reset();
    _isProcessLogin = false;
    _userInfo.reset();
}
