#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The desktop backend cannot run here: no display, or SDL could not set up
// a window or renderer. The message is one line meant for the user.
class SdlUnavailableError : public std::runtime_error {
public:
    explicit SdlUnavailableError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
