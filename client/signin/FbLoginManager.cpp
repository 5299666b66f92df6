/*
 * Turns the raw text of a login provider into a result event and keeps the access token. Init must
 * run before Login for results to arrive, since it makes the subscription that leads to
 * OnRawResult.
 */
#include "client/signin/FbLoginManager.h"

#include <algorithm>
#include <cctype>

#include "client/signin/SimFbLogin.h"
#include "framework/json/TeskJson.h"

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FbLoginManager::FbLoginManager(SignInTokenSource tokenSource, SignInOutcome outcome)
    : _fbLogin(std::make_unique<SimFbLogin>(std::move(tokenSource), outcome)) {}

void FbLoginManager::Init() {
    // A nonzero subscription id means Init already ran; subscribing again would report each login
    // twice.
    if (!_fbLogin || _finSub != 0) return;
    _finSub = _fbLogin->_onLoginFin.Add([this](std::string raw) { OnRawResult(raw); });
}

void FbLoginManager::Login() {
    if (_fbLogin) _fbLogin->Login();
}

void FbLoginManager::Logout() {
    if (_fbLogin) _fbLogin->Logout();
    _accessToken.clear();
}

// A token wins over any error field. Text that is not a JSON object gives Error and unhandled,
// while "cancelled" equal to "true" without a token gives Error and handled.
void FbLoginManager::OnRawResult(const std::string& rawResult) {
    bool isHandleError = false;
    _accessToken.clear();
    auto node = TeskJson::TryParse(rawResult);
    if (node && node->is_object()) {
        _accessToken = TeskJson::GetString(*node, "access_token", "");
        if (_accessToken.empty()) {
            isHandleError = TeskJson::GetString(*node, "cancelled", "") == "true";
            if (EqualsIgnoreCase(TeskJson::GetString(*node, "error", ""), kDifferentUserError)) {
                if (_fbLogin) _fbLogin->Logout();
                isHandleError = true;
            }
        }
    }
    _onLoginFin.Raise(_accessToken.empty() ? TeskResult::Error : TeskResult::Ok, isHandleError, rawResult);
}

void FbLoginManager::InternalDestroy() {
    _fbLogin.reset();
    // The subscription ended with the provider that owned the event, so only the id is left to
    // reset.
    _finSub = 0;
    _accessToken.clear();
}
