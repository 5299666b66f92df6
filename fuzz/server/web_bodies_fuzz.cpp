// The web service's readers of received bodies on any bytes: the account
// request reader, the settings reader and the ID-token reader never crash
// and fail only in their documented way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/util/TeskValidate.h"
#include "server/common/Es256Jwt.h"
#include "server/common/ServerSettings.h"
#include "server/web/WebBody.h"
#include "support/FuzzSigningKey.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto body = WebBody::Read(text)) {
        const struct {
            const char* key;
            size_t max;
        } fields[] = {{"email", 256},        {"pw", 30},         {"gkey", 32},
                      {"clientId", 32},      {"deviceId", 128},  {"captchaCode", 16},
                      {"resetCode", 16},     {"loginToken", 64}, {"idToken", 4096},
                      {"accessToken", 1024}, {"lang", 2}};
        for (const auto& field : fields) {
            if (auto value = body->Text(field.key, field.max)) {
                Check(TeskValidate::CharCount(*value) <= field.max);
            }
            if (auto fixed = body->FixedText(field.key, field.max)) {
                Check(TeskValidate::CharCount(*fixed) == field.max);
            }
        }
        if (auto id = body->Number("userId", 1, INT32_MAX)) Check(*id >= 1 && *id <= INT32_MAX);
        (void)body->Number("clientType", 0, 4);
    }

    try {
        (void)ServerSettings::FromJsonText(std::string(text));
    } catch (const std::runtime_error&) {
        // The documented refusal of a bad settings file.
    }

    const Es256Key& key = fuzzsupport::FuzzSigningKey();
    static const std::string kid = key.KeyId();
    if (auto claims = key.VerifyJwt(text, kid)) Check(claims->is_object());
    return 0;
}
