/*
 * Plays a Facebook sign-in by turning the configured outcome, or the token source's answer, into a
 * JSON object with one member and raising it through Finish. Fixed outcomes and a missing source
 * are raised inside Login itself, so listeners must be attached before the call.
 */
#include "client/signin/SimFbLogin.h"

#include "framework/json/TeskJson.h"

namespace {

std::string RawResult(const char* member, const std::string& value) {
    JsonNode raw = JsonNode::object();
    raw[member] = value;
    return TeskJson::ToText(raw);
}

}  // namespace

void SimFbLogin::Login() {
    switch (_outcome) {
        case SignInOutcome::Cancel:
            Finish(RawResult("cancelled", "true"));
            return;
        case SignInOutcome::Error:
            Finish(RawResult("error", "The sign-in service is not available."));
            return;
        case SignInOutcome::OtherUser:
            Finish(RawResult("error", kDifferentUserError));
            return;
        case SignInOutcome::Success:
        case SignInOutcome::Choose:
            break;
    }
    if (!_tokenSource) {
        Finish(RawResult("error", "No sign-in provider"));
        return;
    }
    _tokenSource([this, weak = std::weak_ptr<bool>(_alive)](SignInCredential credential) {
        // Tested before any member is used: Logout replaces _alive and destruction releases it, so
        // either one expires the weak pointer.
        if (weak.expired()) return;
        if (credential.token && !credential.token->empty()) {
            Finish(RawResult("access_token", *credential.token));
        } else {
            // Reached for a missing token, an empty one and a cancel alike.
            Finish(RawResult("cancelled", "true"));
        }
    });
}
