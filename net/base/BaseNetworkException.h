#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace TeskVorn::Networking {

// Failures of the transport's value mapping and set-up. The inner exception,
// when given, is the failure that caused this one.
class BaseNetworkException : public std::runtime_error {
public:
    BaseNetworkException() : std::runtime_error("A network error occurred") {}
    explicit BaseNetworkException(const std::string& message) : std::runtime_error(message) {}
    BaseNetworkException(const std::string& message, std::exception_ptr innerException)
        : std::runtime_error(message), _innerException(std::move(innerException)) {}

    const std::exception_ptr& InnerException() const { return _innerException; }

private:
    std::exception_ptr _innerException;
};

}  // namespace TeskVorn::Networking
