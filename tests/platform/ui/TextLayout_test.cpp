#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/resource/Font.h"
#include "platform/headless/HeadlessText.h"
#include "platform/ui/graphic/TextLayout.h"

using namespace platform;

namespace {

// The headless backend measures every character as half the font size wide,
// so with size 10 a line of width 5 holds exactly one character.
struct WrapCase {
    const char* name;
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLayoutWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextLayoutWrapTest, BreaksLongWordsBetweenCharactersWithTheirMarks) {
    HeadlessText backend;
    Font font("Font/Garuda");
    TextLayout layout(backend, font, 10);
    EXPECT_EQ(layout.BreakLines(GetParam().text, true, GetParam().maxWidth), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutWrapTest,
    ::testing::Values(WrapCase{"LatinWordOneCharacterPerLine", "abc", 5.0f, {"a", "b", "c"}},
                      // กิน ข้าว: the vowel U+0E34 and the tone mark U+0E49 stay with their letters.
                      WrapCase{"ThaiMarksStayWithTheirLetter",
                               "\u0e01\u0e34\u0e19\u0e02\u0e49\u0e32\u0e27",
                               5.0f,
                               {"\u0e01\u0e34", "\u0e19", "\u0e02\u0e49", "\u0e32", "\u0e27"}},
                      // ที่: a vowel and a tone mark stacked on one letter.
                      WrapCase{"StackedMarksStayTogether",
                               "\u0e17\u0e35\u0e48\u0e19",
                               10.0f,
                               {"\u0e17\u0e35\u0e48", "\u0e19"}},
                      WrapCase{"CombiningAccentStaysWithItsLetter", "e\u0301a", 5.0f, {"e\u0301", "a"}},
                      WrapCase{"WordsWrapAtSpaces", "ab cd", 10.0f, {"ab", "cd"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
