#pragma once

#include <stdexcept>
#include <string>

// A storage failure (disk, corruption, a schema the program does not know).
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what) : std::runtime_error(what) {}
};
