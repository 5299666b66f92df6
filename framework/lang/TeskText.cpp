/*
 * Scans a format text once from left to right, copying literal characters and handing each brace
 * group to a helper that reads index, alignment and format in that order. The helper gives no
 * value as soon as something does not fit, and the scan then copies the whole group unchanged. No
 * state is kept between calls.
 */
#include "framework/lang/TeskText.h"

#include <cctype>
#include <optional>

#include "framework/lang/TeskNumberFormat.h"

namespace {

// Limits on numbers read from a placeholder: texts are data.
constexpr size_t kMaxIndexDigits = 6;
constexpr long kMaxAlignment = 1000;

bool IsSpace(char c) {
    return c == ' ';
}

// The text of one placeholder's inside ("1", "0,-5", "1:D2"), or none when it
// is malformed, names a missing value or its format does not apply.
std::optional<std::string> FormatPlaceholder(std::string_view inside, const std::vector<TeskTextArg>& args) {
    size_t pos = 0;
    size_t index = 0;
    while (pos < inside.size() && std::isdigit(static_cast<unsigned char>(inside[pos]))) {
        // pos counts the digits so far, so the index cannot pass 999,999 or overflow. A seventh
        // digit rejects the group even after leading zeros.
        if (pos >= kMaxIndexDigits) return std::nullopt;
        index = index * 10 + static_cast<size_t>(inside[pos] - '0');
        ++pos;
    }
    // Without a digit, index would still be 0 and "{}" would pass for "{0}".
    if (pos == 0 || index >= args.size()) return std::nullopt;
    while (pos < inside.size() && IsSpace(inside[pos])) ++pos;

    long alignment = 0;
    if (pos < inside.size() && inside[pos] == ',') {
        ++pos;
        while (pos < inside.size() && IsSpace(inside[pos])) ++pos;
        const bool left = pos < inside.size() && inside[pos] == '-';
        if (left) ++pos;
        const size_t digitsStart = pos;
        while (pos < inside.size() && std::isdigit(static_cast<unsigned char>(inside[pos]))) {
            alignment = alignment * 10 + (inside[pos] - '0');
            // Checked after each digit, so the value never exceeds 10,009 before the exit; 1000
            // itself passes.
            if (alignment > kMaxAlignment) return std::nullopt;
            ++pos;
        }
        if (pos == digitsStart) return std::nullopt;
        if (left) alignment = -alignment;
        while (pos < inside.size() && IsSpace(inside[pos])) ++pos;
    }

    std::string_view format;
    if (pos < inside.size()) {
        if (inside[pos] != ':') return std::nullopt;
        format = inside.substr(pos + 1);
    }
    auto text = TeskNumberFormat::Format(args[index], format);
    if (!text) return std::nullopt;
    // For "0,-5" and the text "ab", alignment is -5 and width 5, so three spaces follow the text.
    // A longer text is never cut.
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (text->size() < width) {
        if (alignment > 0) {
            text->insert(0, width - text->size(), ' ');
        } else {
            text->append(width - text->size(), ' ');
        }
    }
    return text;
}

}  // namespace

std::string TeskText::FormatList(std::string_view format, const std::vector<TeskTextArg>& args) {
    std::string result;
    result.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{' || c == '}') {
            // Pairs are taken before placeholders, so "{{0}}" comes out as "{0}" without looking
            // at any value.
            if (i + 1 < format.size() && format[i + 1] == c) {
                result += c;
                i += 2;
                continue;
            }
        }
        if (c != '{') {
            result += c;
            ++i;
            continue;
        }
        const size_t close = format.find('}', i + 1);
        const size_t nextOpen = format.find('{', i + 1);
        // With no later "{", nextOpen is npos, the largest value, and the test passes on. In
        // "{a{0}" only the first brace is kept as text and "{0}" is still filled.
        if (close == std::string_view::npos || nextOpen < close) {
            // No placeholder starts here; keep the brace.
            result += c;
            ++i;
            continue;
        }
        const std::string_view placeholder = format.substr(i, close - i + 1);
        // The inserted text goes straight to the result and is not scanned again, so braces inside
        // a value stay as they are.
        if (auto text = FormatPlaceholder(placeholder.substr(1, placeholder.size() - 2), args)) {
            result += *text;
        } else {
            result += placeholder;
        }
        i = close + 1;
    }
    return result;
}
