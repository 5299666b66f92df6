#pragma once

#include <filesystem>

#include "platform/secure/SecretKeySource.h"

namespace platform {

// The key in a file only its owner may read or write (mode 0600, in a folder
// of mode 0700). A key file that others could read is not trusted: it is
// replaced by a new key, so credentials protected with the old one are
// given up rather than used.
class KeyFileKeySource : public ISecretKeySource {
public:
    explicit KeyFileKeySource(std::filesystem::path filePath) : _filePath(std::move(filePath)) {}

    std::string GetName() const override { return "keyfile"; }
    std::optional<CredentialKey> LoadKey() override;
    bool StoreKey(const CredentialKey& key) override;

    const std::filesystem::path& GetFilePath() const { return _filePath; }

private:
    std::filesystem::path _filePath;
};

}  // namespace platform
