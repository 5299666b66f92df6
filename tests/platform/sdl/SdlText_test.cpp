// Text through SDL2_ttf and HarfBuzz; needs the Garuda font (installed by
// scripts/install-deps.sh), no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/resource/Font.h"
#include "platform/sdl/text/SdlText.h"

using namespace platform;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SdlTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the font there is nothing to shape or measure, so the tests of this fixture are
        // skipped rather than failed.
        if (!text.HasDefaultFont()) GTEST_SKIP() << "no Garuda font installed";
    }
    SdlText text;
    const Font defaultFont{"default"};
};

// The top row of ink of a text as the text backend draws it.
int InkTop(SdlText& text, const std::string& line) {
    FontFace* face = text.FaceOf(Font("default"));
    TTF_Font* font = face->Get(40, FontStyle::Normal, line);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    // Converted to ARGB8888, each pixel is one 32-bit value with its alpha in the top byte, which
    // is what the shift by 24 below reads. The conversion makes a surface of its own, so both have
    // to be freed.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    int top = -1;
    for (int y = 0; y < argb->h && top < 0; ++y) {
        // Rows may be padded, so the step from row to row is the pitch in bytes, taken before the
        // cast to 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // Alpha above half counts as ink, so faint smoothed edges do not move the result. A
            // text with no such pixel gives -1.
            if ((row[x] >> 24) > 128) {
                top = y;
                break;
            }
        }
    }
    SDL_FreeSurface(argb);
    return top;
}

TEST_F(SdlTextTest, ThaiToneMarksAreShapedToStackAboveVowels) {
    // A tone mark sits low on a bare consonant and climbs over an upper
    // vowel; unshaped (as Latin text) it floats high in both.
    const int bare = InkTop(text, "ท่");
    const int stacked = InkTop(text, "ที่");
    // Rows count from the top, so a larger number is lower: the mark over the vowel must start
    // more than five pixels above the mark on the bare consonant.
    EXPECT_GT(bare, stacked + 5);
    EXPECT_GT(InkTop(text, "ป้"), InkTop(text, "ปี้") + 5);
    // Marks add no width of their own.
    EXPECT_NEAR(text.MeasureText(defaultFont, 40, "ผู้").x, text.MeasureText(defaultFont, 40, "ผ").x, 3.0f);
}

TEST_F(SdlTextTest, WidthGrowsWithTheTextAndTheSize) {
    const float small = text.MeasureText(defaultFont, 20, "Start counting").x;
    const float large = text.MeasureText(defaultFont, 40, "Start counting").x;
    EXPECT_GT(small, 50.0f);
    EXPECT_NEAR(large / small, 2.0f, 0.15f);
    EXPECT_GT(text.MeasureText(defaultFont, 20, "Start counting now").x, small);
    EXPECT_EQ(text.MeasureText(defaultFont, 20, "").x, 0.0f);
    EXPECT_EQ(text.MeasureText(defaultFont, 0, "A").x, 0.0f);
}

TEST_F(SdlTextTest, LinesAreSetAtMostOneAndAHalfSizesApart) {
    const Vector2 one = text.MeasureText(defaultFont, 22, "Ag");
    const Vector2 three = text.MeasureText(defaultFont, 22, "Ag\nภาษาไทย\r\nthird line");
    EXPECT_LE(one.y, SdlText::kMaxLineHeightFactor * 22.0f + 1.0f);
    EXPECT_GE(one.y, 22.0f);
    // Both \n and \r\n end a line, and the block is as wide as its widest line.
    EXPECT_FLOAT_EQ(three.y, 3.0f * one.y);
    float widest = 0.0f;
    for (const char* line : {"Ag", "ภาษาไทย", "third line"})
        widest = std::max(widest, text.MeasureText(defaultFont, 22, line).x);
    EXPECT_FLOAT_EQ(three.x, widest);
}

TEST_F(SdlTextTest, FontsLoadFromTheirBytesAndAnythingElseIsRefused) {
    const auto bytes = ReadFile(text.GetDefaultFontPath());
    const auto font = text.LoadFont("Font/Garuda", bytes);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetNative(), nullptr);
    // The bytes come from the default font's own file, so both fonts must measure alike.
    EXPECT_NEAR(text.MeasureText(*font, 30, "Checkmate").x, text.MeasureText(defaultFont, 30, "Checkmate").x,
                1.0f);
    EXPECT_EQ(text.LoadFont("bad", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}), nullptr);
    EXPECT_EQ(text.LoadFont("empty", {}), nullptr);
}

TEST(ContainsThaiTest, FindsCharactersOfTheThaiBlockOnly) {
    EXPECT_TRUE(ContainsThai("รุก!"));
    EXPECT_TRUE(ContainsThai("Check รุก"));
    EXPECT_FALSE(ContainsThai("Check!"));
    // These characters take several bytes in UTF-8 but lie outside U+0E00 to U+0E7F, so being
    // non-ASCII is not enough.
    EXPECT_FALSE(ContainsThai("Ünïcödé €"));
    EXPECT_FALSE(ContainsThai(""));
}

}  // namespace
