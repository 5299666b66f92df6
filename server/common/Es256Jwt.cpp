/*
 * Creates, loads and exports P-256 keys and uses them to sign and verify JSON Web Tokens. Signing
 * encodes header and claims, signs that text and converts OpenSSL's DER signature to the fixed
 * 64-byte form; verifying runs the same path backwards and gives the claims only at the end. Key
 * operations that fail throw, whereas a token that does not pass gives none. The key id written by
 * the signer is compared with the one the verifying caller expects.
 */
#include "server/common/Es256Jwt.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <vector>

#include "server/common/Crypto.h"

namespace {

std::string BioText(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to memory the BIO owns, so the text is copied out before the caller frees
    // the BIO.
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, size_t(size));
}

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// ECDSA signatures travel as r || s (32 bytes each) in a JWT and as DER in
// OpenSSL.
std::string DerToRaw(const unsigned char* der, size_t size) {
    // d2i_ECDSA_SIG advances the pointer it is given, hence the copy.
    const unsigned char* p = der;
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, long(size));
    if (!sig) throw std::runtime_error("bad ECDSA signature");
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    // r and s stay owned by sig, so both must be written out before ECDSA_SIG_free.
    ECDSA_SIG_get0(sig, &r, &s);
    std::string raw(64, '\0');
    // The numbers are left-padded to a fixed width: an r that needs only 31 bytes gets one leading
    // zero byte, which keeps s starting at offset 32.
    bool ok = BN_bn2binpad(r, reinterpret_cast<unsigned char*>(raw.data()), 32) == 32 &&
              BN_bn2binpad(s, reinterpret_cast<unsigned char*>(raw.data()) + 32, 32) == 32;
    ECDSA_SIG_free(sig);
    if (!ok) throw std::runtime_error("bad ECDSA signature");
    return raw;
}

std::optional<std::vector<unsigned char>> RawToDer(std::string_view raw) {
    if (raw.size() != 64) return std::nullopt;
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()) + 32, 32, nullptr);
    // On success ECDSA_SIG_set0 hands r and s over to sig, and freeing sig then frees them. On
    // failure they are still separate and are freed one by one; the free functions accept null.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig, r, s) != 1) {
        BN_free(r);
        BN_free(s);
        ECDSA_SIG_free(sig);
        return std::nullopt;
    }
    // The first call only measures the DER form, whose length varies with the values of r and s;
    // the second writes it and advances p.
    int size = i2d_ECDSA_SIG(sig, nullptr);
    std::vector<unsigned char> der(size > 0 ? size_t(size) : 0);
    unsigned char* p = der.data();
    if (size <= 0 || i2d_ECDSA_SIG(sig, &p) != size) {
        ECDSA_SIG_free(sig);
        return std::nullopt;
    }
    ECDSA_SIG_free(sig);
    return der;
}

std::string_view AsView(const std::string& s) {
    return s;
}

}  // namespace

// Takes ownership of the key. Copies of an Es256Key share it, and the last one frees it.
Es256Key::Es256Key(EVP_PKEY* key) : _key(key, &EVP_PKEY_free) {}

Es256Key Es256Key::Generate() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key) throw std::runtime_error("cannot make a P-256 key");
    return Es256Key(key);
}

Es256Key Es256Key::FromPem(const std::string& pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), int(pem.size())), &BIO_free);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key) {
        // The failed private-key attempt has already consumed the first BIO, so the public-key
        // attempt reads the text from a fresh one.
        BioPtr again(BIO_new_mem_buf(pem.data(), int(pem.size())), &BIO_free);
        key = PEM_read_bio_PUBKEY(again.get(), nullptr, nullptr, nullptr);
    }
    if (!key) throw std::runtime_error("not a PEM key");
    char group[64] = {};
    size_t groupLen = 0;
    // Other key types and curves are refused here, because the signature conversion assumes
    // 32-byte numbers. OpenSSL's name for P-256 is prime256v1.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
        EVP_PKEY_get_utf8_string_param(key, "group", group, sizeof group, &groupLen) != 1 ||
        std::string_view(group, groupLen) != "prime256v1") {
        // No Es256Key owns the key yet, so it has to be freed by hand before the throw.
        EVP_PKEY_free(key);
        throw std::runtime_error("not a P-256 key");
    }
    return Es256Key(key);
}

std::string Es256Key::PrivatePem() const {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    // No cipher or passphrase is passed, so the PEM text holds the private key unencrypted.
    if (PEM_write_bio_PrivateKey(bio.get(), _key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        throw std::runtime_error("cannot write the private key");
    }
    return BioText(bio.get());
}

std::string Es256Key::PublicPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (PEM_write_bio_PUBKEY(bio.get(), _key.get()) != 1)
        throw std::runtime_error("cannot write the public key");
    return BioText(bio.get());
}

std::string Es256Key::KeyId() const {
    unsigned char* der = nullptr;
    // With a null der, i2d_PUBKEY allocates the buffer itself, and OPENSSL_free must release it.
    int size = i2d_PUBKEY(_key.get(), &der);
    if (size <= 0) throw std::runtime_error("cannot encode the public key");
    std::string digest = ServerCrypto::Sha256(std::string_view(reinterpret_cast<char*>(der), size_t(size)));
    OPENSSL_free(der);
    // Twelve bytes encode to exactly 16 characters.
    return ServerCrypto::Base64Url(digest.substr(0, 12));
}

std::string Es256Key::SignJwt(const JsonNode& claims) const {
    JsonNode header = JsonNode::object();
    header["alg"] = "ES256";
    header["kid"] = KeyId();
    header["typ"] = "JWT";
    // The signature covers the encoded text, not the JSON, so this exact string is both signed and
    // sent.
    std::string input = ServerCrypto::Base64Url(AsView(TeskJson::ToText(header))) + "." +
                        ServerCrypto::Base64Url(AsView(TeskJson::ToText(claims)));
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t size = 0;
    // With no output buffer, EVP_DigestSign only reports the largest size the signature can take.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, _key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(input.data()),
                       input.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    std::vector<unsigned char> der(size);
    if (EVP_DigestSign(ctx.get(), der.data(), &size, reinterpret_cast<const unsigned char*>(input.data()),
                       input.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    // size now holds the actual DER length, which may be below der.size(), so it is the one passed
    // on.
    return input + "." + ServerCrypto::Base64Url(AsView(DerToRaw(der.data(), size)));
}

std::optional<JsonNode> Es256Key::VerifyJwt(std::string_view token, std::string_view expectedKid) const {
    size_t first = token.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = token.find('.', first + 1);
    // Exactly two dots are required; a token with a third is refused.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string headerText, claimsText, signature;
    if (!ServerCrypto::DecodeBase64(token.substr(0, first), headerText) ||
        !ServerCrypto::DecodeBase64(token.substr(first + 1, second - first - 1), claimsText) ||
        !ServerCrypto::DecodeBase64(token.substr(second + 1), signature)) {
        return std::nullopt;
    }
    auto header = TeskJson::TryParse(headerText);
    if (!header || !header->is_object()) return std::nullopt;
    auto alg = header->find("alg");
    auto kid = header->find("kid");
    // The algorithm is fixed rather than taken from the token, so a header naming "none" or
    // another one ends here.
    if (alg == header->end() || !alg->is_string() || alg->get<std::string>() != "ES256") return std::nullopt;
    if (kid == header->end() || !kid->is_string() || kid->get<std::string>() != expectedKid)
        return std::nullopt;
    auto der = RawToDer(signature);
    if (!der) return std::nullopt;
    MdCtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Verification runs over the token's own characters up to the second dot, since writing the
    // parsed JSON again could give different bytes.
    std::string_view input = token.substr(0, second);
    // Only 1 means a valid signature; 0 and negative results, for a mismatch or an error, both
    // give none.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, _key.get()) != 1 ||
        EVP_DigestVerify(ctx.get(), der->data(), der->size(),
                         reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
        return std::nullopt;
    }
    // The claims are parsed only after the signature has verified, so unsigned content never
    // reaches the caller.
    auto claims = TeskJson::TryParse(claimsText);
    if (!claims || !claims->is_object()) return std::nullopt;
    return claims;
}
