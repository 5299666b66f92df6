#pragma once

#include <string>

#include "net/core/NetEvent.h"

// One Facebook sign-in implementation: the phone SDK, or on the desktop the
// identity-provider simulator. It raises _onLoginFin with the SDK's raw
// result text (JSON).
class IFbLogin {
public:
    virtual ~IFbLogin() = default;
    virtual void Login() = 0;
    virtual void Logout() = 0;

    TeskVorn::Networking::NetEvent<std::string> _onLoginFin;
};
