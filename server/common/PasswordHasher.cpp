/*
 * Turns passwords into self-describing scrypt text and checks passwords against it through
 * OpenSSL's EVP_KDF interface. Hash and Verify both go through Derive: Hash gives it a fresh salt
 * and the configured cost, Verify the salt and cost parsed out of the stored text. Verify checks
 * the whole stored text before it derives, so a malformed one costs no scrypt run. The semaphore
 * in Derive is shared by all callers of one object and limits how many derivations hold memory
 * together.
 */
#include "server/common/PasswordHasher.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <charconv>
#include <memory>
#include <stdexcept>
#include <vector>

#include "server/common/Crypto.h"

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

// Keeps empty pieces, so "a$$b" gives three parts and text without the separator gives one; Verify
// relies on this for its field count.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    // from_chars stops at the first character that does not fit, so the end pointer is checked
    // too: "8x" would parse as 8 but is refused.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Bounds that keep a tampered stored hash from asking for absurd work.
bool SaneParams(const PasswordHasher::Params& p) {
    // scrypt needs N to be a power of two above 1. Such a number shares no bit with its
    // predecessor: 32768 & 32767 is 0.
    return p.n >= 2 && (p.n & (p.n - 1)) == 0 && p.n <= (uint64_t(1) << 20) && p.r >= 1 && p.r <= 32 &&
           p.p >= 1 && p.p <= 16;
}

}  // namespace

PasswordHasher::PasswordHasher(Params params) : _params(params) {
    if (!SaneParams(params)) throw std::invalid_argument("scrypt parameters out of range");
    _dummyHash = Hash(ServerCrypto::RandomToken(16));
}

std::string PasswordHasher::Derive(std::string_view password, std::string_view salt,
                                   const Params& params) const {
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "SCRYPT", nullptr),
                                                          &EVP_KDF_free);
    if (!kdf) throw std::runtime_error("scrypt is not available");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()),
                                                                  &EVP_KDF_CTX_free);
    // Local copies, because the parameter list stores pointers to them; they must live until
    // EVP_KDF_derive returns.
    uint64_t n = params.n;
    uint32_t r = params.r;
    uint32_t p = params.p;
    // The defaults give 128 * 32768 * 8 * 1 = 33554432 bytes plus 1 MiB of headroom. The largest
    // accepted parameters reach 2^36 plus that, so 64 bits cannot overflow.
    uint64_t maxMem = 128 * n * r * p + (uint64_t(1) << 20);
    OSSL_PARAM list[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(password.data()),
                                          password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMem),
        OSSL_PARAM_construct_end(),
    };
    std::string out(kHashBytes, '\0');
    // Held only around the C call, which throws no C++ exception, so the slot is given back before
    // a failure is reported.
    _slots.acquire();
    int ok = EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), out.size(), list);
    _slots.release();
    if (ok != 1) throw std::runtime_error("scrypt derivation failed");
    return out;
}

std::string PasswordHasher::Hash(std::string_view password) const {
    auto saltBytes = ServerCrypto::RandomBytes(kSaltBytes);
    std::string salt(saltBytes.begin(), saltBytes.end());
    std::string hash = Derive(password, salt, _params);
    return "scrypt$" + std::to_string(_params.n) + "$" + std::to_string(_params.r) + "$" +
           std::to_string(_params.p) + "$" + ServerCrypto::Base64(salt) + "$" + ServerCrypto::Base64(hash);
}

bool PasswordHasher::Verify(std::string_view password, std::string_view stored) const {
    auto parts = Split(stored, '$');
    if (parts.size() != 6 || parts[0] != "scrypt") return false;
    Params params;
    if (!ParseNumber(parts[1], params.n) || !ParseNumber(parts[2], params.r) ||
        !ParseNumber(parts[3], params.p) || !SaneParams(params)) {
        return false;
    }
    std::string salt, expected;
    if (!ServerCrypto::DecodeBase64(parts[4], salt) || !ServerCrypto::DecodeBase64(parts[5], expected) ||
        salt.empty() || expected.size() != kHashBytes) {
        return false;
    }
    // A failed derivation throws out of Verify instead of counting as a wrong password.
    return ServerCrypto::ConstantTimeEquals(Derive(password, salt, params), expected);
}

void PasswordHasher::VerifyDummy(std::string_view password) const {
    (void)Verify(password, _dummyHash);
}
