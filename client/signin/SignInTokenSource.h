#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

// What a simulated sign-in got from its provider: the credential, none when
// the sign-in failed, or the player's cancel (in the account chooser).
struct SignInCredential {
    SignInCredential() = default;
    SignInCredential(std::nullopt_t) {}                      // NOLINT: implicit, a failed sign-in
    SignInCredential(std::optional<std::string> credential)  // NOLINT: implicit on purpose
        : token(std::move(credential)) {}
    SignInCredential(std::string credential) : token(std::move(credential)) {}  // NOLINT
    static SignInCredential Cancelled() {
        SignInCredential cancelled;
        cancelled.isCancelled = true;
        return cancelled;
    }

    std::optional<std::string> token;
    bool isCancelled = false;
};

// Where a simulated sign-in gets its credential: asked once per login, it
// answers later (on the main thread) with the credential, none when the
// sign-in fails, or a cancel. The identity-provider simulator of the
// reference servers is one such source; tests give their own.
using SignInTokenSource = std::function<void(std::function<void(SignInCredential)> done)>;
