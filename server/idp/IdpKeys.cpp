/*
 * Keeps the simulator's secrets on disk so that they survive restarts: each is read from its file,
 * or generated and stored when absent. The public key file is derived from the signing key and
 * rewritten whenever it differs.
 */
#include "server/idp/IdpKeys.h"

#include <fstream>
#include <sstream>

#include "server/common/Crypto.h"
#include "server/common/SecretFile.h"

namespace IdpKeys {

std::filesystem::path Dir(const std::filesystem::path& dataDir) {
    return dataDir / "idp";
}

std::filesystem::path PublicKeyFile(const std::filesystem::path& dataDir) {
    return Dir(dataDir) / "public.pem";
}

Es256Key LoadOrCreateSigningKey(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(Dir(dataDir));
    std::string pem = SecretFile::ReadOrCreate(Dir(dataDir) / "signing.pem",
                                               [] { return Es256Key::Generate().PrivatePem(); });
    Es256Key key = Es256Key::FromPem(pem + "\n");
    std::string publicPem = key.PublicPem();
    // A missing file reads as empty text, which differs from the key, so it is written below.
    std::ifstream current(PublicKeyFile(dataDir));
    std::ostringstream text;
    text << current.rdbuf();
    if (text.str() != publicPem) {
        // Written beside the target and renamed over it, so a reader doesn't find a half-written
        // key; the inner block closes the stream first.
        std::filesystem::path temp = PublicKeyFile(dataDir);
        temp += ".tmp";
        {
            std::ofstream out(temp, std::ios::trunc);
            out << publicPem;
            if (!out) throw std::runtime_error("cannot write " + temp.string());
        }
        std::filesystem::rename(temp, PublicKeyFile(dataDir));
    }
    return key;
}

std::string LoadOrCreateFacebookSecret(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(Dir(dataDir));
    return SecretFile::ReadOrCreate(Dir(dataDir) / "facebook.secret",
                                    [] { return ServerCrypto::RandomToken(24); });
}

}  // namespace IdpKeys
