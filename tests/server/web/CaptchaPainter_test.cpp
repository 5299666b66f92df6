/*
 * Checks the captcha's random codes, the header and size of the painted PNG, and the error for a
 * font that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/web/CaptchaPainter.h"

namespace {

const std::string kFont = THAICHESS_RESOURCES_DIR "/Font/Garuda.ttf";

TEST(CaptchaPainterTest, CodesComeFromTheUnambiguousAlphabet) {
    std::set<std::string> codes;
    for (int i = 0; i < 100; ++i) {
        std::string code = CaptchaPainter::NewCode();
        EXPECT_EQ(code.size(), 5u);
        EXPECT_EQ(code.find_first_not_of(CaptchaPainter::Alphabet), std::string::npos) << code;
        codes.insert(code);
    }
    // Codes are random, so a few repeats are allowed: at least 96 of the 100 must differ.
    EXPECT_GT(codes.size(), 95u);
}

TEST(CaptchaPainterTest, PaintsAPngOfTheConfiguredSize) {
    CaptchaPainter painter(kFont, 160, 60);
    auto png = painter.Paint("AB3CD");
    ASSERT_GT(png.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
    auto be32 = [&](size_t at) {
        // PNG stores its numbers with the highest byte first. The width is at byte 16 and the
        // height at 20, hence the check for more than 24 bytes above.
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
               png[at + 3];
    };
    EXPECT_EQ(be32(16), 160u);
    EXPECT_EQ(be32(20), 60u);
    EXPECT_NE(painter.Paint("AB3CD"), png) << "noise differs between pictures";
}

TEST(CaptchaPainterTest, AMissingFontIsReportedAtStart) {
    EXPECT_THROW(CaptchaPainter("/nonexistent/font.ttf", 160, 60), std::runtime_error);
}

}  // namespace
