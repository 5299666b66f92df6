/*
 * Checks the rules for e-mail addresses, passwords, names, room passwords and user names, and the
 * text helpers for counting and trimming. Most validators answer yes or no; ValidateName returns 0
 * for a good name, 128 for a refused character or spacing, and 129 for a bad length. Thai cases
 * show that lengths are counted in characters, not bytes.
 */
#include "framework/util/TeskValidate.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds texts at a length limit. The unit may be a multi-byte character: 16 times a Thai letter
// is 16 characters but 48 bytes.
std::string Repeat(const std::string& unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

TEST(TeskValidateEmail, Accepted) {
    // The longest final label accepted here has 24 letters; the refused list holds the same
    // address with 25.
    const std::vector<std::string> accepted{
        "a@b.co",
        "john.doe@example.com",
        "JOHN.DOE@EXAMPLE.COM",
        "x_y-z+tag@mail.example.org",
        "o'neil!#$%&*/=?^`{}|~x@example.com",
        "u@a.b.cd",
        "a1@d-x.com",
        "a.b.c@sub-domain.example-site.co.th",
        "1a@9.example.museum",
        R"("quoted name"@example.com)",
        R"("a\"b"@example.com)",
        "user@[192.168.0.1]",
        "aกb@example.com",
        "a@example." + Repeat("x", 24),
        Repeat("a", 50) + "@example.com",
    };
    for (const auto& email : accepted) EXPECT_TRUE(TeskValidate::ValidateEmail(email)) << email;
}

TEST(TeskValidateEmail, Refused) {
    const std::vector<std::string> refused{
        "",
        "a@",
        "a..b@example.com",
        "a@example.c",
        "a@b.c",
        ".a@example.com",
        "a.@example.com",
        "a-@example.com",
        "a~@example.com",
        "-a@example.com",
        "a@-x.com",
        "a@x-.com",
        "a@example",
        "a@example.com.",
        "a@@example.com",
        "a b@example.com",
        R"("a\"@example.com)",
        R"(""@example.com)",
        "a@[1.2.3]",
        "a@[1234.1.1.1]",
        "ก@example.com",
        "a@example.com\n",
        "a@example." + Repeat("x", 25),
        Repeat("a", 53) + "@example.com",
        "a\xff@example.com",
    };
    for (const auto& email : refused) EXPECT_FALSE(TeskValidate::ValidateEmail(email)) << email;
}

TEST(TeskValidatePassword, LengthFourToThirty) {
    EXPECT_TRUE(TeskValidate::ValidatePassword("abcd"));
    EXPECT_TRUE(TeskValidate::ValidatePassword(Repeat("x", 30)));
    // White space counts like any other character and is not trimmed, which makes this four
    // characters long.
    EXPECT_TRUE(TeskValidate::ValidatePassword(" !\t\n"));
    EXPECT_TRUE(TeskValidate::ValidatePassword("ไทยไ"));  // 4 characters, 12 bytes
    EXPECT_FALSE(TeskValidate::ValidatePassword("abc"));
    EXPECT_FALSE(TeskValidate::ValidatePassword(Repeat("x", 31)));
    EXPECT_FALSE(TeskValidate::ValidatePassword(Repeat("ไ", 31)));
    EXPECT_FALSE(TeskValidate::ValidatePassword(""));
}

struct NameCase {
    std::string name;
    int32_t expected;
};

class ValidateNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidateNameTest, Result) {
    EXPECT_EQ(TeskValidate::ValidateName(GetParam().name), GetParam().expected) << GetParam().name;
}

// Trimming comes before the length check, so a name of only spaces gives 129, as an empty one
// does. Inside a name a single space passes, but two in a row or a tab give 128. Literals such as
// "a\xff" "b" are split because the b would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateNameTest,
    ::testing::Values(NameCase{"Somchai", 0}, NameCase{"  Somchai  ", 0}, NameCase{"\tSom chai\r\n", 0},
                      NameCase{"สมชาย", 0}, NameCase{"a b c", 0}, NameCase{"Som_chai-99", 0},
                      NameCase{Repeat("x", 16), 0}, NameCase{Repeat("ก", 16), 0},
                      NameCase{"\xC2\xA0name\xE3\x80\x80", 0},  // NBSP and ideographic space trimmed
                      NameCase{"a\xC2\xA0"
                               "b",
                               0},
                      NameCase{"\xED\x9E\xAF", 0},  // U+D7AF
                      NameCase{"a  b", 128}, NameCase{"a!b", 128}, NameCase{"a\tb", 128},
                      NameCase{"\xED\x9E\xB0", 128},  // U+D7B0
                      NameCase{"a\xC2\x9F", 128},     // U+009F
                      NameCase{"a\xF0\x9F\x98\x80", 128},
                      NameCase{"a\xff"
                               "b",
                               128},
                      NameCase{"", 129}, NameCase{"   ", 129}, NameCase{Repeat("x", 17), 129},
                      NameCase{" " + Repeat("ก", 17) + " ", 129}),
    LabelledBy([](const NameCase& c) { return c.name + " gives " + std::to_string(c.expected); }));

TEST(TeskValidateRoomPassword, Rules) {
    // An empty room password is allowed, and five characters is the longest accepted.
    for (const std::string pw : {"", "a", "ab_-1", "ไทย", "12345"})
        EXPECT_TRUE(TeskValidate::ValidateRoomPassword(pw)) << pw;
    for (const std::string pw : {"123456", "a b", "ab\n", "a!", " ", "ไทยไทยไ"})
        EXPECT_FALSE(TeskValidate::ValidateRoomPassword(pw)) << pw;
}

TEST(TeskValidateUsername, Rules) {
    // The vector type is spelled out because a braced list mixing literals with the std::string
    // from Repeat has no single element type to deduce.
    for (const std::string& un : std::vector<std::string>{"a", "a-b_C9", Repeat("z", 20)})
        EXPECT_TRUE(TeskValidate::ValidateUsername(un)) << un;
    for (const std::string& un :
         std::vector<std::string>{"", Repeat("z", 21), "user name", "ไทย", "a.b", "a\n"})
        EXPECT_FALSE(TeskValidate::ValidateUsername(un)) << un;
}

TEST(TeskValidateText, CharCountAndTrim) {
    EXPECT_EQ(TeskValidate::CharCount("ไทย"), 3u);
    // The emoji takes four bytes but counts as one character, so the total is 2.
    EXPECT_EQ(TeskValidate::CharCount("a\xF0\x9F\x98\x80"), 2u);
    // The em space and U+0085 are trimmed like plain spaces, while the space between x and y
    // stays.
    EXPECT_EQ(TeskValidate::TrimWhiteSpace(" \xE2\x80\x83x y\xC2\x85 "), "x y");
    EXPECT_EQ(TeskValidate::TrimWhiteSpace("\xE2\x80"), "\xE2\x80");  // truncated sequence is kept
    EXPECT_EQ(TeskValidate::TrimWhiteSpace(" \t "), "");
}

}  // namespace
