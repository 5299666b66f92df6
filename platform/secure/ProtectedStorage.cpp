/*
 * Encrypts named text values with one key that is fetched from the key sources on first need and
 * then kept in memory. Protect and Unprotect mirror each other: both take the lock, get the key
 * through Key() and run the same sequence of cipher steps, one writing the layout nonce, cipher
 * text, tag and the other taking it apart. Failures come back as an empty optional, so a caller
 * never gets a partial result.
 */
#include "platform/secure/ProtectedStorage.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "framework/log/TeskLog.h"
#include "framework/util/TeskHash.h"

namespace platform {

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here. "QQ==" decodes to
    // length 3, less 2 for the padding, which leaves the single byte "A".
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

}  // namespace

ProtectedStorage::ProtectedStorage(std::vector<std::unique_ptr<ISecretKeySource>> sources)
    : _sources(std::move(sources)) {}

// Must be called with _lock held, since it fills _key, _keySourceName and _isKeyTried. Every
// source is asked for a stored key before a new one is made, so a key in a later source wins over
// creating one in an earlier source. The search runs once per object: after a failure, later calls
// return nullptr without asking again.
const CredentialKey* ProtectedStorage::Key() {
    if (_key) return &*_key;
    if (_isKeyTried) return nullptr;
    _isKeyTried = true;
    for (auto& source : _sources) {
        if (auto key = source->LoadKey()) {
            _key = key;
            _keySourceName = source->GetName();
            return &*_key;
        }
    }
    CredentialKey fresh{};
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) return nullptr;
    for (auto& source : _sources) {
        if (source->StoreKey(fresh)) {
            _key = fresh;
            _keySourceName = source->GetName();
            return &*_key;
        }
    }
    TeskLog::Log(LogLevel::Error, "[ProtectedStorage]\tNo place could keep the credential key");
    return nullptr;
}

std::string ProtectedStorage::GetKeySourceName() {
    std::lock_guard guard(_lock);
    Key();
    return _keySourceName;
}

std::optional<std::string> ProtectedStorage::Protect(std::string_view name, std::string_view value) {
    std::lock_guard guard(_lock);
    const CredentialKey* key = Key();
    if (!key) return std::nullopt;
    // Room for all three parts: a value of 20 bytes needs 12 + 20 + 16 = 48 bytes, which become 64
    // Base64 characters after the prefix.
    std::vector<uint8_t> out(kNonceSize + value.size() + kTagSize);
    if (RAND_bytes(out.data(), kNonceSize) != 1) return std::nullopt;
    CipherContext cipher;
    int length = 0;
    // The order matters: cipher first, then nonce length, then key and nonce, then the name, then
    // the value. Passing a null output buffer marks the name as associated data. The tag exists
    // only after the final step, so it is fetched last.
    bool ok =
        cipher.ctx && EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr, key->data(), out.data()) == 1 &&
        EVP_EncryptUpdate(cipher.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(name.data()),
                          static_cast<int>(name.size())) == 1 &&
        EVP_EncryptUpdate(cipher.ctx, out.data() + kNonceSize, &length,
                          reinterpret_cast<const unsigned char*>(value.data()),
                          static_cast<int>(value.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.ctx, out.data() + kNonceSize + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize,
                            out.data() + kNonceSize + value.size()) == 1;
    if (!ok) return std::nullopt;
    return std::string(kPrefix) + TeskHash::ToBase64(out);
}

std::optional<std::string> ProtectedStorage::Unprotect(std::string_view name, std::string_view stored) {
    if (!IsProtected(stored)) return std::string(stored);
    // Decoding comes before the key is asked for, so malformed text fails without causing a key to
    // be created.
    auto bytes = DecodeBase64(stored.substr(kPrefix.size()));
    // Anything under 28 bytes cannot hold nonce and tag, and would make the unsigned textSize
    // below wrap around. Exactly 28 bytes is an empty value.
    if (!bytes || bytes->size() < static_cast<size_t>(kNonceSize + kTagSize)) return std::nullopt;
    std::lock_guard guard(_lock);
    const CredentialKey* key = Key();
    if (!key) return std::nullopt;
    const size_t textSize = bytes->size() - kNonceSize - kTagSize;
    std::string plain(textSize, '\0');
    CipherContext cipher;
    int length = 0;
    // The tag has to be set before the final step, which compares it. Until that step succeeds,
    // the text in plain is unverified and must not be returned.
    bool ok =
        cipher.ctx && EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr, key->data(), bytes->data()) == 1 &&
        EVP_DecryptUpdate(cipher.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(name.data()),
                          static_cast<int>(name.size())) == 1 &&
        EVP_DecryptUpdate(cipher.ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          bytes->data() + kNonceSize, static_cast<int>(textSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize,
                            bytes->data() + kNonceSize + textSize) == 1 &&
        EVP_DecryptFinal_ex(cipher.ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &length) ==
            1;
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace platform
