#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// One value for a numbered placeholder of TeskText::Format: a number or a text.
class TeskTextArg {
public:
    using Number = std::variant<int64_t, uint64_t, float, double>;

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TeskTextArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            _number = static_cast<int64_t>(value);
        } else {
            _number = static_cast<uint64_t>(value);
        }
    }
    TeskTextArg(bool value) : _isText(true), _text(value ? "True" : "False") {}
    TeskTextArg(char value) : _isText(true), _text(1, value) {}
    TeskTextArg(float value) : _number(value) {}
    TeskTextArg(double value) : _number(value) {}
    TeskTextArg(const char* value) : _isText(true), _text(value ? value : "") {}
    TeskTextArg(std::string_view value) : _isText(true), _text(value) {}
    TeskTextArg(const std::string& value) : _isText(true), _text(value) {}

    bool IsText() const { return _isText; }
    // The text of a text value ("" for a number).
    const std::string& GetText() const { return _text; }
    // The number of a number value (0 for a text).
    const Number& GetNumber() const { return _number; }

private:
    Number _number{int64_t{0}};
    bool _isText = false;
    std::string _text;
};

// Fills the numbered placeholders of a text (a language table's text, a
// display format) with the caller's values:
//   "{0}"            the value as text (numbers in their shortest form)
//   "{0,5}" "{0,-5}" right or left aligned in 5 characters
//   "{1:D2}"         an integer with at least two digits
//   "{0:F2}" "{0:N0}" fixed decimals, or with "," grouping
//   "{0:X}"          an integer in hexadecimal
//   "{0:0}" "{1:+#;-#;+0}"  a picture of digits ('0' always shown, '#' when
//                    significant, '.', ',' grouping, quoted or other literal
//                    characters) with optional sections for positive,
//                    negative and zero values
//   "{{" "}}"        a brace
// Texts are data: a placeholder that is malformed, names a missing value or
// has a format that does not fit its value is kept as it stands. Never throws.
class TeskText {
public:
    template <typename... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        return FormatList(format, std::vector<TeskTextArg>{TeskTextArg(args)...});
    }
    static std::string FormatList(std::string_view format, const std::vector<TeskTextArg>& args);
};
