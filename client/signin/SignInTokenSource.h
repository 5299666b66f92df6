#pragma once

#include <functional>
#include <optional>
#include <string>

// Where a simulated sign-in gets its credential: asked once per login, it
// answers later (on the main thread) with the credential, or none when the
// sign-in fails. The identity-provider simulator of the reference servers is
// one such source; tests give their own.
using SignInTokenSource = std::function<void(std::function<void(std::optional<std::string>)> done)>;
