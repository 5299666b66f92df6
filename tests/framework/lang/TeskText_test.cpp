/*
 * These tests are tables of a format text, its arguments and the expected result, run through the
 * list form of the formatter. They go from plain numbered placeholders to digit pictures, standard
 * specifiers, alignment and escaped braces. A placeholder that cannot be filled is left in the
 * text as written, without an error. The last tests use the variadic form, for extreme values and
 * to show that it gives the same kind of result.
 */
#include "framework/lang/TeskText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string format;
    std::vector<TeskTextArg> args;
    std::string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // The format is printed on failure, as the line reported here is the same for all cases.
        EXPECT_EQ(TeskText::FormatList(c.format, c.args), c.expected) << c.format;
    }
}

TEST(TeskTextTest, FillsNumberedPlaceholders) {
    // The smallest int64 is written as a subtraction because its digits without the sign do not
    // fit the type. A float prints in its own shortest form, 0.1f as 0.1, and not widened to a
    // double first.
    ExpectAll({
        {"no placeholders", {}, "no placeholders"},
        {"{0}", {5}, "5"},
        {"{1} beats {0}, {1} wins", {"Black", "White"}, "White beats Black, White wins"},
        {"{0}{0}", {std::string("ab")}, "abab"},
        {"ชนะ {0} ตา", {3}, "ชนะ 3 ตา"},
        {"{0}", {int64_t{-9'223'372'036'854'775'807} - 1}, "-9223372036854775808"},
        {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"{0} {1} {2}", {0.1f, 2.0, 0.5}, "0.1 2 0.5"},
        {"{0} {1}", {true, 'x'}, "True x"},
        {"{0}", {std::nan("")}, "NaN"},
    });
}

TEST(TeskTextTest, FormatsTheSystemUses) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while -0.4 rounds to 0 and
    // loses its sign. In a picture with three sections the choice is made after rounding: 0.2
    // becomes 0 and takes the zero section, giving "+0". The D width counts digits without the
    // sign, so -5 gives "-05".
    ExpectAll({
        // Clock "{0}:{1:D2}"
        {"{0}:{1:D2}", {10, 0}, "10:00"},
        {"{0}:{1:D2}", {1, 5}, "1:05"},
        {"{0:D2}", {123}, "123"},
        {"{0:D2}", {-5}, "-05"},
        {"{0:D}", {42u}, "42"},
        // Price "{0:0}"
        {"{0:0}", {150}, "150"},
        {"{0:0}", {150.0f}, "150"},
        {"{0:0}", {12.6}, "13"},
        {"{0:0}", {12.4}, "12"},
        {"{0:0}", {2.5}, "3"},
        {"{0:0}", {-2.5}, "-3"},
        {"{0:0}", {-0.4}, "0"},
        // Point change "{0} {1:+#;-#;+0}"
        {"{0} {1:+#;-#;+0}", {"Points", 3}, "Points +3"},
        {"{0} {1:+#;-#;+0}", {"Points", -2}, "Points -2"},
        {"{0} {1:+#;-#;+0}", {"Points", 0}, "Points +0"},
        {"{0:+#;-#;+0}", {1234567}, "+1234567"},
        {"{0:+#;-#;+0}", {0.2}, "+0"},
    });
}

TEST(TeskTextTest, FormatsPictures) {
    // 1.005 must give 1.01 although the nearest double lies slightly below it, so rounding works
    // on the shortest decimal digits. Each trailing comma divides by 1000: 1234567890 with two
    // becomes 1234.56789 and prints as 1,235. A negative section writes its own sign, so "(0)"
    // turns -5 into "(5)", but an empty one falls back to the first section and keeps the minus.
    ExpectAll({
        {"{0:00}", {5}, "05"},
        {"{0:#}", {0}, ""},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:#,##0}", {-1234}, "-1,234"},
        {"{0:#,##0}", {12}, "12"},
        {"{0:0.00}", {1.005}, "1.01"},
        {"{0:0.00}", {3}, "3.00"},
        {"{0:0.##}", {1.5}, "1.5"},
        {"{0:0.##}", {2}, "2"},
        {"{0:00.0}", {3.14159}, "03.1"},
        {"{0:#.##}", {0.5}, ".5"},
        {"{0:.00}", {12.5}, "12.50"},
        {"{0:0.0}", {9.96}, "10.0"},
        {"{0:0%}", {0.25}, "25%"},
        {"{0:#,##0,,}", {1234567890}, "1,235"},
        {"{0:'#'0}", {5}, "#5"},
        {"{0:\\#0}", {5}, "#5"},
        {"{0:(0)}", {5}, "(5)"},
        {"{0:0;(0)}", {-5}, "(5)"},
        {"{0:0;;zero}", {-5}, "-5"},
        {"{0:0;(0);zero}", {0}, "zero"},
        {"{0:0x}", {7}, "7x"},
        {"{0:ab}", {5}, "ab"},
    });
}

TEST(TeskTextTest, FormatsStandardSpecifiers) {
    // F and N default to two decimals. Hex of a negative int uses its 32-bit pattern, so -1 gives
    // eight F digits. The largest uint64 must keep its last digits, which a detour through a
    // double would lose.
    ExpectAll({
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F}", {2}, "2.00"},
        {"{0:F0}", {2.5}, "3"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {-1234.5}, "-1,234.50"},
        {"{0:N0}", {std::numeric_limits<uint64_t>::max()}, "18,446,744,073,709,551,615"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:G}", {1.5}, "1.5"},
        {"{0:D2}", {"text"}, "text"},  // a text ignores the format
    });
}

TEST(TeskTextTest, AlignsAndUnescapesBraces) {
    // The width is a minimum: positive pads on the left, negative on the right, and 123 in width 2
    // is not cut. The format applies before the padding, so 7 becomes "07" and then " 07".
    ExpectAll({
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,3:D2}]", {7}, "[ 07]"},
        {"[{0 , 2}]", {123}, "[123]"},
        {"{{0}}", {1}, "{0}"},
        {"a }} b {{", {}, "a } b {"},
    });
}

TEST(TeskTextTest, KeepsMalformedOrUnknownPlaceholders) {
    // Texts come from data files: nothing here may throw.
    const std::string longPicture = "{0:" + std::string(100, '0') + "}";
    // Unclosed braces, missing arguments, oversized widths or precisions and formats that do not
    // suit the value are kept letter for letter. In "{0{1}}" the outer part is malformed but the
    // inner "{1}" is still filled with 2, which gives "{02}".
    ExpectAll({
        {"{", {1}, "{"},
        {"}", {1}, "}"},
        {"{0", {1}, "{0"},
        {"0}", {1}, "0}"},
        {"{}", {1}, "{}"},
        {"{ 0}", {1}, "{ 0}"},
        {"{a}", {1}, "{a}"},
        {"{-1}", {1}, "{-1}"},
        {"{0} {2}", {1, 2}, "1 {2}"},
        {"{0}", {}, "{0}"},
        {"{9999999}", {1}, "{9999999}"},
        {"{0,}", {1}, "{0,}"},
        {"{0,x}", {1}, "{0,x}"},
        {"{0,99999}", {1}, "{0,99999}"},
        {"{0 x}", {1}, "{0 x}"},
        {"{0{1}}", {1, 2}, "{02}"},
        {"{0:D2}", {1.5}, "{0:D2}"},
        {"{0:X}", {1.5}, "{0:X}"},
        {"{0:Q}", {1}, "{0:Q}"},
        {"{0:G5}", {1}, "{0:G5}"},
        {"{0:D100}", {1}, "{0:D100}"},
        {"{0:'abc}", {1}, "{0:'abc}"},
        {"{0:0;0;0;0}", {1}, "{0:0;0;0;0}"},
        {longPicture, {1}, longPicture},
    });
}

TEST(TeskTextTest, HugeAndTinyValuesStayExact) {
    const std::string huge = TeskText::Format("{0:0}", 1e300);
    // 1e300 is a 1 followed by 300 zeros, so 301 characters, and no exponent may appear.
    // Infinities ignore the picture and print as words.
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 4), "1000");
    EXPECT_EQ(TeskText::Format("{0:0.00}", 1e-300), "0.00");
    EXPECT_EQ(TeskText::Format("{0:0}", std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(TeskText::Format("{0:N2}", -std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(TeskTextTest, VariadicFormatMatchesTheList) {
    EXPECT_EQ(TeskText::Format("{0} {1:D2} {2}", "a", 3, 1.5), "a 03 1.5");
    // With no arguments there is nothing to fill index 0, so the placeholder stays, as it does in
    // the list form.
    EXPECT_EQ(TeskText::Format("{0}"), "{0}");
}

}  // namespace
