#pragma once

#include <stdexcept>
#include <string>

// Raised when bytes cannot be read or written as asked: a read past the end of
// the storage, a length field that is negative or larger than what is left, a
// refused value kind, or a bad index.
class TeskByteError : public std::runtime_error {
public:
    explicit TeskByteError(const std::string& message) : std::runtime_error(message) {}
};
