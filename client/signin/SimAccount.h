#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/TeskJsonFwd.h"

enum class SignInProvider { Google, Facebook };

// One user of the identity-provider simulator ("GET /accounts").
struct SimAccount {
    std::string sub;
    std::string email;
    std::string name;

    // The simulator's account list; entries without a "sub" and anything
    // that is no list are left out.
    static std::vector<SimAccount> ListFromJson(const JsonNode& node);
};

// Asks the player which simulated account signs in (the desktop's account
// chooser); answers later with the account, or none when the player
// cancelled. Every call is answered exactly once.
using SimAccountChooser = std::function<void(SignInProvider provider, std::vector<SimAccount> accounts,
                                             std::function<void(std::optional<SimAccount>)> chosen)>;
