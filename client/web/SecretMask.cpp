/*
 * Replaces secret values with kMask in JSON text, header lines and free text. The JSON masking is
 * one pass over the characters, not a parse, so text that is cut off or malformed still gives
 * output instead of an error. StringEnd finds where each quoted string stops, which keeps the pass
 * in step with the quotes.
 */
#include "client/web/SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<std::string_view, 7> kSecretMembers = {"pw",        "token",   "loginToken", "gkey",
                                                            "resetCode", "idToken", "accessToken"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because std::tolower is undefined for negative char values
               // other than EOF.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The end of the JSON string starting after its opening quote at `pos`.
size_t StringEnd(std::string_view text, size_t pos) {
    // A backslash skips the character after it, so an escaped quote does not end the string: in
    // a\"b" read from 0, the positions go 0, 1, 3, 4 and the result is 4. An unterminated string
    // gives text.size(), even when the skip jumps past the end.
    while (pos < text.size()) {
        if (text[pos] == '\\') {
            pos += 2;
            continue;
        }
        if (text[pos] == '"') return pos;
        ++pos;
    }
    return text.size();
}

}  // namespace

std::string SecretMask::MaskJsonSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '"') {
            out += text[pos++];
            continue;
        }
        // For "token": "abc" the name ends at 6, the colon is at 7 and the value's quotes are at 9
        // and 13, so scanning resumes at 14 and the output is "token": "***".
        const size_t end = StringEnd(text, pos + 1);
        const std::string_view name = text.substr(pos + 1, end - pos - 1);
        // The std::min is needed for an unterminated string, where end is already text.size() and
        // end + 1 would lie outside the text.
        out.append(text.substr(pos, std::min(end + 1, text.size()) - pos));
        pos = std::min(end + 1, text.size());
        // A member name is followed by a colon: mask its value when secret.
        size_t after = pos;
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
        // Without a colon the string is a value, not a name. It has been copied already, and
        // scanning goes on behind its closing quote.
        if (after >= text.size() || text[after] != ':') continue;
        if (std::find(kSecretMembers.begin(), kSecretMembers.end(), name) == kSecretMembers.end()) continue;
        out.append(text.substr(pos, after + 1 - pos));
        pos = after + 1;
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) out += text[pos++];
        if (pos < text.size() && text[pos] == '"') {
            const size_t valueEnd = StringEnd(text, pos + 1);
            out += '"';
            out += kMask;
            out += '"';
            pos = std::min(valueEnd + 1, text.size());
        } else {
            while (pos < text.size() && text[pos] != ',' && text[pos] != '}') ++pos;
            out += kMask;
        }
    }
    return out;
}

bool SecretMask::IsCookieHeader(std::string_view name) {
    return EqualsIgnoreCase(name, "Set-Cookie") || EqualsIgnoreCase(name, "Cookie");
}

std::string SecretMask::MaskHeaderLine(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ": ";
    if (!IsCookieHeader(name)) {
        line += value;
        return line;
    }
    // "a=1; Path=/" -> "a=***; Path=/": names and attributes stay readable.
    const size_t eq = value.find('=');
    const size_t semi = value.find(';');
    // With no equals sign before the first semicolon there is no cookie name to keep, so the whole
    // value is masked: "abc; Path=/" has its semicolon at 3 and its equals sign at 9.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
        line += kMask;
        return line;
    }
    line += value.substr(0, eq + 1);
    line += kMask;
    if (semi != std::string_view::npos) line += value.substr(semi);
    return line;
}

std::string SecretMask::MaskValue(std::string text, std::string_view secret) {
    // An empty secret would match at every position, and the loop would insert masks without end.
    if (secret.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(secret, pos)) != std::string::npos) {
        text.replace(pos, secret.size(), kMask);
        // Continuing behind the mask keeps the loop finite even for a secret such as "*", which
        // the mask itself contains.
        pos += kMask.size();
    }
    return text;
}
