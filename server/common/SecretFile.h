#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace SecretFile {

// The text of `path` (surrounding white space removed); when the file does
// not exist, `make()` is written to it first with mode 0600 (created
// exclusively, so two starts cannot both write). Throws std::runtime_error
// when the file cannot be read or written, or is readable by others.
std::string ReadOrCreate(const std::filesystem::path& path, const std::function<std::string()>& make);

// Writes `text` to a new file with mode 0600 through a temporary file and a
// rename. Throws std::runtime_error on failure.
void WritePrivate(const std::filesystem::path& path, const std::string& text);

}  // namespace SecretFile
