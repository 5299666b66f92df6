#include "client/signin/FbLoginManager.h"

#include "framework/json/TeskJson.h"

void FbLoginManager::Login() {
    if (!_tokenSource) {
        OnRawResult(R"({"error":"No sign-in provider"})");
        return;
    }
    _tokenSource([this, weak = std::weak_ptr<bool>(_alive)](std::optional<std::string> token) {
        if (weak.expired()) return;
        JsonNode raw = JsonNode::object();
        if (token && !token->empty())
            raw["access_token"] = *token;
        else
            raw["cancelled"] = "true";
        OnRawResult(TeskJson::ToText(raw));
    });
}

void FbLoginManager::OnRawResult(const std::string& rawResult) {
    bool isHandleError = false;
    auto node = TeskJson::TryParse(rawResult);
    if (node && node->is_object()) {
        _accessToken = TeskJson::GetString(*node, "access_token", "");
        if (_accessToken.empty()) isHandleError = TeskJson::GetString(*node, "cancelled", "") == "true";
    } else {
        _accessToken.clear();
    }
    _onLoginFin.Raise(_accessToken.empty() ? TeskResult::Error : TeskResult::Ok, isHandleError, rawResult);
}

void FbLoginManager::InternalDestroy() {
    _alive = std::make_shared<bool>(true);
    _accessToken.clear();
}
