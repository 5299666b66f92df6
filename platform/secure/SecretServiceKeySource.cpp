/*
 * Keeps the credential key as a Base64 password item in the secret service, using libsecret's
 * blocking calls. Loading and storing find the same item because they share the schema and the
 * "purpose" attribute; changing either one leaves existing keys unfound. Library errors are logged
 * and turned into "no key" or false.
 */
#include "platform/secure/SecretServiceKeySource.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/log/TeskLog.h"
#include "framework/util/TeskHash.h"

namespace platform {

namespace {

// libsecret reads the attribute list up to the first entry without a name, which the zero
// initialisation supplies after "purpose".
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.thaichess.CredentialKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "purpose";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

constexpr const char* kPurpose = "login-credentials";

std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
    std::vector<uint8_t> bytes(text.size());
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    if (!decoded) return std::nullopt;
    // The bytes are copied because the decoded buffer belongs to GLib and is released with g_free.
    bytes.assign(decoded, decoded + length);
    g_free(decoded);
    return bytes;
}

}  // namespace

bool SecretServiceKeySource::IsSessionBusAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

std::optional<CredentialKey> SecretServiceKeySource::LoadKey() {
    if (!IsSessionBusAnnounced()) return std::nullopt;
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(Schema(), nullptr, &error, "purpose", kPurpose, nullptr);
    if (error) {
        TeskLog::LogFormat(LogLevel::Test, "[SecretService]\t{0}", error->message);
        g_error_free(error);
        return std::nullopt;
    }
    // No text and no error means that the service answered but holds no such item.
    if (!text) return std::nullopt;
    auto bytes = FromBase64(text);
    secret_password_free(text);
    CredentialKey key{};
    if (!bytes || bytes->size() != key.size()) return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool SecretServiceKeySource::StoreKey(const CredentialKey& key) {
    if (!IsSessionBusAnnounced()) return false;
    // Passwords are passed as zero-terminated text, and a raw key may contain zero bytes. In
    // Base64 the 32 bytes become 44 plain characters.
    const std::string text = TeskHash::ToBase64(key);
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Thai chess login key", text.c_str(),
                                   nullptr, &error, "purpose", kPurpose, nullptr);
    if (error) {
        TeskLog::LogFormat(LogLevel::Test, "[SecretService]\t{0}", error->message);
        g_error_free(error);
        return false;
    }
    return stored;
}

}  // namespace platform
