/*
 * Parses integers and real numbers from text in the same steps: trim, take off one sign by hand,
 * let std::from_chars read the rest, and require that it stopped at the very end. Failure is an
 * empty optional, not an exception. The two templates do the work and the named functions only fix
 * the type.
 */
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

// Locale-independent number parsing shared by the JSON getters, version and
// command-line helpers. Surrounding white space (space, \t \n \v \f \r) and one
// leading sign are accepted; the whole remaining text must be the number.
// Out-of-range values do not parse. Header-only so that every framework
// module can use it without a link dependency.
class TeskParse {
public:
    // The result is a view into the caller's text and is valid only as long as that text is. Text
    // of white space alone gives an empty view.
    static std::string_view Trim(std::string_view text) {
        constexpr std::string_view ws = " \t\n\v\f\r";
        const auto first = text.find_first_not_of(ws);
        if (first == std::string_view::npos) return {};
        const auto last = text.find_last_not_of(ws);
        return text.substr(first, last - first + 1);
    }

    template <class Int>
    static std::optional<Int> ToInteger(std::string_view text) {
        static_assert(std::is_integral_v<Int> && sizeof(Int) <= 8);
        text = Trim(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        // Also refuses a second sign, as in "+-5", and white space between the sign and the
        // digits.
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
        // Reading an unsigned 64-bit magnitude first lets one path serve all the integer types;
        // the range of Int is checked afterwards.
        uint64_t magnitude = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        if (negative) {
            // Accepts "-0" for unsigned types too, and keeps magnitude - 1 below from wrapping
            // around.
            if (magnitude == 0) return Int(0);
            if constexpr (std::is_unsigned_v<Int>) {
                return std::nullopt;
            } else {
                // The lowest value lies one further from zero than the highest: for int32_t the
                // limit is 2147483648.
                const uint64_t limit = uint64_t(std::numeric_limits<Int>::max()) + 1;
                if (magnitude > limit) return std::nullopt;
                // Subtracting 1 before negating and again after it reaches the minimum without
                // overflow: for int64_t, 9223372036854775808 becomes -9223372036854775807, then
                // -9223372036854775808.
                return Int(-int64_t(magnitude - 1) - 1);
            }
        }
        if (magnitude > uint64_t(std::numeric_limits<Int>::max())) return std::nullopt;
        return Int(magnitude);
    }

    template <class Real>
    static std::optional<Real> ToReal(std::string_view text) {
        static_assert(std::is_floating_point_v<Real>);
        text = Trim(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        // std::from_chars takes a minus sign itself, so without this check "--5" would parse as 5.
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
        Real value{};
        // The default format accepts exponents such as "1e3" and also "inf" and "nan", so a parsed
        // value need not be finite.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return negative ? -value : value;
    }

    static std::optional<int32_t> ToInt32(std::string_view text) { return ToInteger<int32_t>(text); }
    static std::optional<uint32_t> ToUInt32(std::string_view text) { return ToInteger<uint32_t>(text); }
    static std::optional<int64_t> ToInt64(std::string_view text) { return ToInteger<int64_t>(text); }
    static std::optional<float> ToFloat(std::string_view text) { return ToReal<float>(text); }
    static std::optional<double> ToDouble(std::string_view text) { return ToReal<double>(text); }
};
