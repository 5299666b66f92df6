/*
 * Compiles a pattern once in the constructor and runs it in IsMatch, with PCRE2 behind a private
 * struct so that its header stays out of the class's own. Each match allocates its own match data,
 * which leaves the compiled pattern unchanged.
 */
#include "framework/util/TeskRegex.h"

// Must come before the include: it maps the generic pcre2_ names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>
#include <string>

struct TeskRegex::Code {
    pcre2_code* code = nullptr;
    // Freeing null is allowed, which happens when the constructor throws on a bad pattern.
    ~Code() { pcre2_code_free(code); }
};

TeskRegex::TeskRegex(std::string_view pattern, uint32_t flags) : _code(std::make_unique<Code>()) {
    // Without PCRE2_DOLLAR_ENDONLY, "$" would also match before a final newline.
    uint32_t options = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY;
    if (flags & IgnoreCase) options |= PCRE2_CASELESS;
    if (flags & UnicodeClasses) options |= PCRE2_UCP;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    _code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                &errorCode, &errorOffset, nullptr);
    if (!_code->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof(message));
        throw std::invalid_argument("bad pattern at " + std::to_string(errorOffset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
}

// Defaulted here because unique_ptr needs the complete Code type to delete it.
TeskRegex::~TeskRegex() = default;
TeskRegex::TeskRegex(TeskRegex&&) noexcept = default;
TeskRegex& TeskRegex::operator=(TeskRegex&&) noexcept = default;

bool TeskRegex::IsMatch(std::string_view text) const {
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(_code->code, nullptr);
    if (!match) throw std::bad_alloc();
    // An empty view may carry a null pointer, which PCRE2 refuses even with length 0.
    const char* subject = text.data() ? text.data() : "";
    const int rc =
        pcre2_match(_code->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0, match, nullptr);
    pcre2_match_data_free(match);
    // Errors are negative, as is "no match", so invalid UTF-8 or an exceeded match limit gives
    // false.
    return rc >= 0;
}
