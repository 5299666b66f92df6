#pragma once

#include <string_view>

// How a simulated sign-in ends, set with the configuration key
// "signInOutcome": "success" (default), "cancel", "error", "otherUser" (the
// provider answers for another user than the one the game expects) or
// "choose" (the player picks a simulated account in the account chooser).
enum class SignInOutcome { Success, Cancel, Error, OtherUser, Choose };

inline SignInOutcome ParseSignInOutcome(std::string_view text) {
    if (text == "cancel") return SignInOutcome::Cancel;
    if (text == "error") return SignInOutcome::Error;
    if (text == "otherUser") return SignInOutcome::OtherUser;
    if (text == "choose") return SignInOutcome::Choose;
    return SignInOutcome::Success;
}
