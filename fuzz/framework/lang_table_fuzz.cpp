// The language table loader on any text: loading never throws, a refused
// table leaves every id untranslated, and the empty id always translates to
// the empty text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskSid.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool loaded = TeskLang::LoadLanguage(text);
    FUZZ_CHECK(TeskLang::Translate("").empty(), "the empty id stays empty");
    if (!loaded) {
        FUZZ_CHECK(TeskLang::Translate("SID_OK").empty(), "a refused table translates nothing");
        return 0;
    }
    const auto node = TeskJson::TryParse(text);
    FUZZ_CHECK(node && node->is_object(), "a loaded table is a JSON object");
    for (const auto& [key, value] : node->items()) (void)TeskLang::Translate(key);
    for (int32_t sid = -2; sid < 200; sid += 7) (void)TeskLang::Translate(static_cast<TeskSid>(sid));
    return 0;
}
