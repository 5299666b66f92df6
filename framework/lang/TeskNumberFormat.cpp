/*
 * Formats numbers for text placeholders by standard formats such as "N2" or by pictures such as
 * "#,##0.00". Except for shortest and hexadecimal output, the text is built from a Decimal, a
 * string of digits with a point position, so rounding works on decimal digits instead of binary
 * fractions. Format picks the route: text and an empty format return early, then NaN and
 * infinities, then a letter with digits goes to FormatStandard and the rest to FormatPicture. A
 * picture is split into sections, parsed into parts and rendered with the rounded digits. Formats
 * that cannot be applied yield none.
 */
#include "framework/lang/TeskNumberFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Limits on numbers taken from format strings: texts are data.
constexpr int kMaxPrecision = 99;
// Counts integer and fraction placeholders of one section together.
constexpr size_t kMaxPictureDigits = 64;

// A non-negative number as decimal digits: value = 0.<digits> * 10^intCount.
// `digits` has no leading or trailing zeros; empty means zero.
struct Decimal {
    // Can stay true when the digits are empty, as with -0.0 or a value rounded away, so code that
    // prints a sign must also check IsZero.
    bool negative = false;
    std::string digits;
    // May be negative or exceed the digit count: 1200 is "12" with intCount 4, and 0.05 is "5"
    // with intCount -1.
    int intCount = 0;

    bool IsZero() const { return digits.empty(); }

    // Restores the no-outer-zeros rule without changing the value. Dropping a leading zero moves
    // the point, so "0012" with intCount 3 becomes "12" with intCount 1, both 1.2. Trailing zeros
    // need no such correction.
    void Trim() {
        size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0') ++lead;
        digits.erase(0, lead);
        intCount -= static_cast<int>(lead);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (digits.empty()) intCount = 0;
    }

    // Rounds half away from zero to `decimals` digits after the point.
    void Round(int decimals) {
        // Number of stored digits that survive. For 3.456 ("3456", intCount 1) and 2 decimals it
        // is 3, and the digit at index 3 decides the rounding.
        const long keep = static_cast<long>(intCount) + decimals;
        if (keep >= static_cast<long>(digits.size())) return;
        // The first digit lies beyond the rounding position, so the value is under a tenth of the
        // last unit kept and becomes zero: 0.004 at 1 decimal has keep -1.
        if (keep < 0) {
            digits.clear();
            intCount = 0;
            return;
        }
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            size_t i = digits.size();
            // Carries through trailing nines. For 9.96 at 1 decimal, "99" turns into "00", a "1"
            // goes in front and intCount rises to 2, which Trim reduces to "1", meaning 10.
            while (i > 0 && digits[i - 1] == '9') {
                digits[i - 1] = '0';
                --i;
            }
            // Also reached when no digit is kept: 0.5 at 0 decimals has keep 0 and rounds up to 1.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++intCount;
            } else {
                ++digits[i - 1];
            }
        }
        Trim();
    }

    // Digits before the point, without leading zeros ("" for less than one).
    std::string IntegerDigits() const {
        if (intCount <= 0) return "";
        std::string text = digits.substr(0, std::min(digits.size(), static_cast<size_t>(intCount)));
        // Puts back the trailing zeros that Trim removed: "12" with intCount 4 gives "1200".
        text.append(static_cast<size_t>(intCount) - text.size(), '0');
        return text;
    }

    // Digits after the point, without trailing zeros.
    std::string FractionDigits() const {
        if (intCount >= static_cast<int>(digits.size())) return "";
        if (intCount >= 0) return digits.substr(static_cast<size_t>(intCount));
        // A negative intCount stands for zeros right after the point: "5" with intCount -1 gives
        // "05", as in 0.05.
        return std::string(static_cast<size_t>(-intCount), '0') + digits;
    }
};

// The whole number is written as digits, so the point starts behind the last one. Zero ends up
// with no digits after Trim.
template <typename T>
Decimal FromInteger(T value) {
    Decimal dec;
    dec.negative = value < 0;
    // Through uint64 so that the most negative value keeps its magnitude.
    uint64_t magnitude = dec.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    dec.digits = std::to_string(magnitude);
    dec.intCount = static_cast<int>(dec.digits.size());
    dec.Trim();
    return dec;
}

// The shortest digits that read back as `value`.
template <typename T>
Decimal FromFloating(T value) {
    // Expects a finite value: "inf" and "nan" have no exponent to split at, so Format filters them
    // out before a Decimal is made.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    Decimal dec;
    dec.negative = std::signbit(value);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') dec.digits += text[i];
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // from_chars accepts a minus but not a plus sign, so "+03" would otherwise leave the exponent
    // at 0.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // Scientific text has one digit before the point, while Decimal has none, hence the extra one:
    // 1234.5 prints as 1.2345e+03 and becomes "12345" with intCount 4.
    dec.intCount = exponent + 1;
    dec.Trim();
    return dec;
}

// A float is converted as a float and not widened first. Its shortest digits for 0.1f are "1",
// whereas the widened double would show the binary error.
Decimal ToDecimal(const TeskTextArg::Number& value) {
    if (const auto* v = std::get_if<int64_t>(&value)) return FromInteger(*v);
    if (const auto* v = std::get_if<uint64_t>(&value)) return FromInteger(*v);
    if (const auto* v = std::get_if<float>(&value)) return FromFloating(*v);
    return FromFloating(std::get<double>(value));
}

bool IsInteger(const TeskTextArg::Number& value) {
    return std::holds_alternative<int64_t>(value) || std::holds_alternative<uint64_t>(value);
}

// "nan" and the infinities have one text whatever the format.
std::optional<std::string> NonFiniteText(const TeskTextArg::Number& value) {
    // Integers leave this at 0 and so fall through to none.
    double v = 0;
    if (const auto* f = std::get_if<float>(&value)) v = *f;
    if (const auto* d = std::get_if<double>(&value)) v = *d;
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

std::string Group(const std::string& intDigits) {
    std::string text;
    for (size_t i = 0; i < intDigits.size(); ++i) {
        text += intDigits[i];
        // Digits still to come after this one. A comma follows when that count is a positive
        // multiple of three, so 1234567 becomes "1,234,567".
        const size_t left = intDigits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) text += ',';
    }
    return text;
}

std::string ShortestText(const TeskTextArg::Number& value) {
    if (const auto* v = std::get_if<int64_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::get_if<uint64_t>(&value)) return std::to_string(*v);
    if (auto text = NonFiniteText(value)) return *text;
    std::array<char, 64> buffer{};
    std::to_chars_result result{};
    if (const auto* v = std::get_if<float>(&value)) {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *v);
    } else {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<double>(value));
    }
    return std::string(buffer.data(), result.ptr);
}

// Takes the Decimal by value because rounding changes it. `precision` must not be negative;
// FormatStandard replaces a missing one with 2.
std::string FixedText(Decimal dec, int precision, bool grouped) {
    dec.Round(precision);
    std::string intDigits = dec.IntegerDigits();
    if (intDigits.empty()) intDigits.push_back('0');
    std::string text;
    // Checked after rounding, so -0.004 with two decimals reads "0.00" and not "-0.00".
    if (dec.negative && !dec.IsZero()) text += '-';
    text += grouped ? Group(intDigits) : intDigits;
    if (precision > 0) {
        std::string fraction = dec.FractionDigits();
        // Only ever pads, since Round left at most `precision` fraction digits: 1.5 with two
        // decimals has "5" and becomes "50".
        fraction.resize(static_cast<size_t>(precision), '0');
        text += '.';
        text += fraction;
    }
    return text;
}

std::optional<std::string> HexText(const TeskTextArg::Number& value, int precision, bool upper) {
    uint64_t bits = 0;
    if (const auto* v = std::get_if<int64_t>(&value)) {
        // A negative 32-bit value shows its 32-bit pattern, as the server's int32 ids read.
        bits = (*v < 0 && *v >= INT32_MIN) ? static_cast<uint32_t>(static_cast<int32_t>(*v))
                                           : static_cast<uint64_t>(*v);
    } else {
        // Throws for a float or double, so callers must check IsInteger first.
        bits = std::get<uint64_t>(value);
    }
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), bits, 16);
    std::string text(buffer.data(), result.ptr);
    // to_chars writes lowercase hexadecimal digits. With "X4", 255 goes from "ff" to "FF" and is
    // then padded to "00FF".
    if (upper) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (text.size() < static_cast<size_t>(precision))
        text.insert(0, static_cast<size_t>(precision) - text.size(), '0');
    return text;
}

// A standard format: one letter and digits. Unset when `format`
// is not of that shape (then it is a picture).
struct StandardFormat {
    char letter = 0;
    // -1 means that no digits were given, which differs from 0: "F" shows two decimals and "F0"
    // none.
    int precision = -1;
};

std::optional<StandardFormat> ParseStandard(std::string_view format) {
    if (format.empty()) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(format[0]))) return std::nullopt;
    StandardFormat standard;
    standard.letter = format[0];
    if (format.size() > 1) {
        int precision = 0;
        for (char c : format.substr(1)) {
            // One non-digit makes the whole format a picture, so "F2x" is not a standard format.
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            // Stops growing once past the limit, so a long run of digits cannot overflow the int.
            // "D100" still ends at 100, which Format then rejects.
            if (precision <= kMaxPrecision) precision = precision * 10 + (c - '0');
        }
        standard.precision = precision;
    }
    return standard;
}

std::optional<std::string> FormatStandard(const TeskTextArg::Number& value, const StandardFormat& standard) {
    const Decimal dec = ToDecimal(value);
    switch (standard.letter) {
        case 'D':
        case 'd': {
            if (!IsInteger(value)) return std::nullopt;
            std::string digits = dec.IntegerDigits();
            if (digits.empty()) digits.push_back('0');
            if (digits.size() < static_cast<size_t>(std::max(standard.precision, 0))) {
                digits.insert(0, static_cast<size_t>(standard.precision) - digits.size(), '0');
            }
            // The sign comes after the padding and does not count towards the width: -5 with "D3"
            // gives "-005".
            if (dec.negative) digits.insert(digits.begin(), '-');
            return digits;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return FixedText(dec, standard.precision < 0 ? 2 : standard.precision,
                             standard.letter == 'N' || standard.letter == 'n');
        case 'X':
        case 'x':
            if (!IsInteger(value)) return std::nullopt;
            return HexText(value, std::max(standard.precision, 0), standard.letter == 'X');
        case 'G':
        case 'g':
            // Only the bare letter is supported; "G5" yields none.
            if (standard.precision >= 0) return std::nullopt;
            return ShortestText(value);
        default:
            return std::nullopt;
    }
}

// One section of a picture, split into its parts.
struct Picture {
    enum class Kind { Literal, Digit, Point };
    struct Part {
        Kind kind;
        char placeholder;  // '0' or '#' for digits
        std::string text;  // literal text
    };
    // In format order. Adjacent literal text is merged into one part, while a digit placeholder
    // has a part of its own.
    std::vector<Part> parts;
    size_t intPlaceholders = 0;
    size_t minIntDigits = 0;  // placeholders from the first integer '0' on
    size_t fracPlaceholders = 0;
    size_t minFracDigits = 0;  // up to the last fractional '0'
    bool grouped = false;
    int scale = 0;  // powers of ten: +2 per '%', -3 per scaling ','
};

// Splits `format` at unquoted ';'. None when quotes are not closed.
std::optional<std::vector<std::string>> SplitSections(std::string_view format) {
    // Starts with one section, so the count is always one more than the number of separators.
    // Quotes and backslashes are copied unchanged, because ParsePicture interprets them again.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
            sections.back() += c;
        } else if (c == '\\' && i + 1 < format.size()) {
            // Copies the escaped character along with its backslash, so that "\;" does not end the
            // section and an escaped quote does not open one.
            sections.back() += c;
            sections.back() += format[++i];
        } else if (c == '\'' || c == '"') {
            quote = c;
            sections.back() += c;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    if (quote || sections.size() > 3) return std::nullopt;
    return sections;
}

std::optional<Picture> ParsePicture(std::string_view section) {
    Picture picture;
    // Set by the first point. Later points become literal text and later commas are dropped.
    bool afterPoint = false;
    auto addLiteral = [&picture](std::string_view text) {
        if (!picture.parts.empty() && picture.parts.back().kind == Picture::Kind::Literal) {
            picture.parts.back().text += text;
        } else {
            picture.parts.push_back({Picture::Kind::Literal, 0, std::string(text)});
        }
    };
    bool seenIntZero = false;
    // A comma's meaning depends on what follows. Before another integer placeholder it means
    // grouping, as in "#,##0". Before the point or the end it scales by a thousand, so "0,," shows
    // 12345678 as "12".
    size_t pendingCommas = 0;  // commas after the last integer digit placeholder
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '0' || c == '#') {
            if (picture.intPlaceholders + picture.fracPlaceholders >= kMaxPictureDigits) return std::nullopt;
            if (afterPoint) {
                ++picture.fracPlaceholders;
                // Overwritten at each '0', so it ends as the position of the last one: "0.0#0#"
                // requires three fraction digits.
                if (c == '0') picture.minFracDigits = picture.fracPlaceholders;
            } else {
                if (pendingCommas > 0 && picture.intPlaceholders > 0) picture.grouped = true;
                pendingCommas = 0;
                ++picture.intPlaceholders;
                if (c == '0') seenIntZero = true;
                // Counts '#' as well once a '0' was seen, so "#0#" requires two digits and shows 5
                // as "05".
                if (seenIntZero) ++picture.minIntDigits;
            }
            picture.parts.push_back({Picture::Kind::Digit, c, {}});
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            picture.scale -= 3 * static_cast<int>(pendingCommas);
            pendingCommas = 0;
            picture.parts.push_back({Picture::Kind::Point, 0, {}});
        } else if (c == ',' && !afterPoint) {
            ++pendingCommas;
        } else if (c == '%') {
            picture.scale += 2;
            addLiteral("%");
        } else if (c == '\\') {
            if (i + 1 < section.size()) addLiteral(section.substr(++i, 1));
        } else if (c == '\'' || c == '"') {
            // The closing quote is certain to be found, because SplitSections applies the same
            // quote and escape rules and refuses an unclosed quote.
            const size_t end = section.find(c, i + 1);
            addLiteral(section.substr(i + 1, end - i - 1));
            i = end;
        } else if (c != ',') {
            addLiteral(section.substr(i, 1));
        }
    }
    // With a point present, the pending commas were already counted there.
    if (!afterPoint) picture.scale -= 3 * static_cast<int>(pendingCommas);
    return picture;
}

// `dec` must already be scaled and rounded to the picture's fraction placeholders; further
// fraction digits would simply not be shown. The sign is the caller's decision.
std::string RenderPicture(const Picture& picture, const Decimal& dec, bool minusSign) {
    std::string intDigits = dec.IntegerDigits();
    if (intDigits.size() < picture.minIntDigits) {
        intDigits.insert(0, picture.minIntDigits - intDigits.size(), '0');
    }
    std::string fraction = dec.FractionDigits();
    if (fraction.size() < picture.minFracDigits) fraction.resize(picture.minFracDigits, '0');

    std::string text;
    if (minusSign) text += '-';
    // Positive when the number has more digits than placeholders, negative when leading
    // placeholders stay empty. For 5 in "#,##0" it is 1 - 4 = -3, so the first three placeholders
    // print nothing and the last prints "5".
    const long extra = static_cast<long>(intDigits.size()) - static_cast<long>(picture.intPlaceholders);
    auto emitInt = [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            text += intDigits[p];
            const size_t left = intDigits.size() - 1 - p;
            // Counts over the whole number, not over the placeholders, so grouping is right even
            // when digits overflow: 1234567 in "#,##0" prints "1,234," at the first placeholder
            // and "567" at the rest.
            if (picture.grouped && left > 0 && left % 3 == 0) text += ',';
        }
    };
    size_t intIndex = 0;
    size_t fracIndex = 0;
    bool afterPoint = false;
    for (const auto& part : picture.parts) {
        switch (part.kind) {
            case Picture::Kind::Literal:
                text += part.text;
                break;
            case Picture::Kind::Point:
                afterPoint = true;
                // Without an integer placeholder nothing has printed the integer digits yet, so
                // they go out here: 12.5 in ".00" gives "12.50".
                if (picture.intPlaceholders == 0) emitInt(0, intDigits.size());
                // The point vanishes with an empty fraction, so 5 in "0.##" reads "5".
                if (!fraction.empty()) text += '.';
                break;
            case Picture::Kind::Digit:
                if (afterPoint) {
                    if (fracIndex < fraction.size()) text += fraction[fracIndex];
                    ++fracIndex;
                } else {
                    // The first placeholder also takes the digits that have no
                    // placeholder of their own.
                    const long position = static_cast<long>(intIndex) + extra;
                    if (intIndex == 0 && extra > 0) {
                        emitInt(0, static_cast<size_t>(extra) + 1);
                    } else if (position >= 0) {
                        emitInt(static_cast<size_t>(position), static_cast<size_t>(position) + 1);
                    }
                    ++intIndex;
                }
                break;
        }
    }
    return text;
}

std::optional<std::string> FormatPicture(const TeskTextArg::Number& value, std::string_view format) {
    const auto sections = SplitSections(format);
    if (!sections) return std::nullopt;
    std::vector<Picture> pictures;
    // Parses the unused sections too, so a faulty one rejects the format whatever the value is.
    for (const auto& section : *sections) {
        auto picture = ParsePicture(section);
        if (!picture) return std::nullopt;
        pictures.push_back(std::move(*picture));
    }
    const Decimal original = ToDecimal(value);
    auto rounded = [&original](const Picture& picture) {
        Decimal dec = original;
        // Scaling only moves the point and must precede rounding: 0.256 in "0%" becomes 25.6 and
        // then "26%".
        dec.intCount += picture.scale;
        // A zero has no digits, and a shifted point would make IntegerDigits or FractionDigits
        // invent zeros for it.
        if (dec.IsZero()) dec.intCount = 0;
        dec.Round(static_cast<int>(picture.fracPlaceholders));
        return dec;
    };
    // Section 1 for positive values, 2 (when given and not empty) for
    // negative ones, shown without a sign, 3 for zero and for values that
    // round to zero.
    size_t index = 0;
    if (original.negative && !original.IsZero() && sections->size() >= 2 && !(*sections)[1].empty())
        index = 1;
    // The section is chosen by the unrounded value, and its own placeholders set the rounding.
    // With "0.00;(0.00)", -3.456 uses the second section and gives "(3.46)".
    Decimal dec = rounded(pictures[index]);
    const bool hasZeroSection = sections->size() == 3 && !(*sections)[2].empty();
    // Zero is only known after rounding, hence this late switch: 0.4 in "+#;-#;+0" rounds to zero
    // and shows "+0".
    if (dec.IsZero() && hasZeroSection) return RenderPicture(pictures[2], dec, false);
    const bool minusSign = index == 0 && original.negative && !dec.IsZero();
    return RenderPicture(pictures[index], dec, minusSign);
}

}  // namespace

std::optional<std::string> TeskNumberFormat::Format(const TeskTextArg& arg, std::string_view format) {
    if (arg.IsText()) return arg.GetText();
    const TeskTextArg::Number& value = arg.GetNumber();
    if (format.empty()) return ShortestText(value);
    // Must come before the routes below, because FromFloating cannot handle these values.
    if (auto text = NonFiniteText(value)) return text;
    // A single letter counts as standard even when unknown, so it yields none and is not tried as
    // a picture.
    if (const auto standard = ParseStandard(format)) {
        if (standard->precision > kMaxPrecision) return std::nullopt;
        return FormatStandard(value, *standard);
    }
    return FormatPicture(value, format);
}
