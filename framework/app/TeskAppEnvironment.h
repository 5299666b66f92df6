#pragma once

#include <string>

#include "framework/app/RuntimePlatform.h"

// What the bootstrap needs to know about the device; the engine implements it.
class TeskAppEnvironment {
public:
    virtual ~TeskAppEnvironment() = default;
    virtual RuntimePlatform GetPlatform() const = 0;
    // The per-application directory for files that survive restarts (no
    // trailing "/").
    virtual std::string GetPersistentDataPath() const = 0;
    // The folder that holds the application's packaged data (no trailing "/").
    virtual std::string GetDataPath() const = 0;
};
