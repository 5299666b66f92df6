#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Input rules of the account and room dialogs. Texts are UTF-8; lengths count
// Unicode characters (code points).
class TeskValidate {
public:
    // ValidateName results: the server string ids NameInv and NameTooLong.
    static constexpr int32_t NameOk = 0;
    static constexpr int32_t NameInv = 128;
    static constexpr int32_t NameTooLong = 129;

    // 3 to 64 characters shaped like an e-mail address (letters in any case).
    static bool ValidateEmail(std::string_view email);

    // 4 to 30 characters of any kind.
    static bool ValidatePassword(std::string_view pw);

    // Trims surrounding white space, then: empty or longer than 16 characters
    // gives NameTooLong; spaces (never two in a row), ASCII letters and digits,
    // "_", "-" and U+00A0..U+D7AF (Thai script included) give NameOk; anything
    // else gives NameInv.
    static int32_t ValidateName(std::string_view name);

    // Empty, or at most 5 characters of ASCII letters and digits, "_", "-" and
    // U+00A0..U+D7AF.
    static bool ValidateRoomPassword(std::string_view pw);

    // 1 to 20 characters of ASCII letters and digits, "_" and "-".
    static bool ValidateUsername(std::string_view un);

    // Number of code points of UTF-8 text.
    static size_t CharCount(std::string_view text);

    // `text` without surrounding Unicode white space.
    static std::string_view TrimWhiteSpace(std::string_view text);
};
