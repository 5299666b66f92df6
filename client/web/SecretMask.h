#pragma once

#include <string>
#include <string_view>

// Hides credentials in text bound for the log: the values of the JSON
// members "pw", "token", "loginToken", "gkey", "resetCode", "idToken" and
// "accessToken", the values of Cookie and Set-Cookie headers, and any
// occurrence of the secrets given.
class SecretMask {
public:
    static constexpr std::string_view kMask = "***";

    static std::string MaskJsonSecrets(std::string_view text);
    // "Name: value" lines: cookie values are masked.
    static std::string MaskHeaderLine(std::string_view name, std::string_view value);
    // Every occurrence of `secret` (when not empty) becomes the mask.
    static std::string MaskValue(std::string text, std::string_view secret);
    static bool IsCookieHeader(std::string_view name);
};
