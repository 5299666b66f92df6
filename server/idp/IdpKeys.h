#pragma once

#include <filesystem>
#include <string>

#include "server/common/Es256Jwt.h"

// The simulator's signing key pair under "<data dir>/idp/": "signing.pem"
// (private, mode 0600) and "public.pem", made at first start; and the
// simulated Facebook app secret "facebook.secret" (mode 0600) for when no
// secret is configured.
namespace IdpKeys {

std::filesystem::path Dir(const std::filesystem::path& dataDir);
// The private key, made and written at first call.
Es256Key LoadOrCreateSigningKey(const std::filesystem::path& dataDir);
std::filesystem::path PublicKeyFile(const std::filesystem::path& dataDir);
std::string LoadOrCreateFacebookSecret(const std::filesystem::path& dataDir);

}  // namespace IdpKeys
