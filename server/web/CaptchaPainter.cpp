/*
 * Makes random captcha codes and paints a given code as a PNG held in memory. The constructor
 * settles font and size once; each Paint call then builds its own image in layers, with
 * background, lines, glyphs and dots drawn in that order, later ones over earlier ones. The code
 * is not remembered here, so the caller has to keep it to check an answer.
 */
#include "server/web/CaptchaPainter.h"

#include <gd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "server/common/Crypto.h"

namespace {

// Both ends are included: Random(-20, 20) draws an index from 0 to 40 and adds it to -20. `high`
// must not be below `low`.
int Random(int low, int high) {
    return low + int(ServerCrypto::RandomIndex(uint32_t(high - low + 1)));
}

using ImagePtr = std::unique_ptr<gdImage, decltype(&gdImageDestroy)>;

}  // namespace

CaptchaPainter::CaptchaPainter(std::string fontFile, int width, int height)
    : _fontFile(std::move(fontFile)), _width(width), _height(height) {
    // libgd's font cache must be set up once before threads draw text.
    static std::once_flag once;
    std::call_once(once, [] { gdFontCacheSetup(); });
    // With an error_code a failed lookup just counts as no regular file, so it ends in the same
    // exception as a missing font.
    std::error_code error;
    if (!std::filesystem::is_regular_file(_fontFile, error)) {
        throw std::runtime_error("captcha font " + _fontFile + " cannot be read");
    }
}

std::string CaptchaPainter::NewCode() {
    std::string_view alphabet(Alphabet);
    std::string code;
    for (int i = 0; i < CodeLength; ++i)
        code += alphabet[ServerCrypto::RandomIndex(uint32_t(alphabet.size()))];
    return code;
}

std::vector<unsigned char> CaptchaPainter::Paint(const std::string& code) const {
    ImagePtr image(gdImageCreateTrueColor(_width, _height), &gdImageDestroy);
    if (!image) throw std::runtime_error("cannot create the captcha picture");
    gdImage* im = image.get();
    gdImageFilledRectangle(im, 0, 0, _width - 1, _height - 1,
                           gdTrueColor(Random(225, 250), Random(225, 250), Random(225, 250)));
    for (int i = 0; i < 8; ++i) {
        int color = gdTrueColor(Random(120, 200), Random(120, 200), Random(120, 200));
        gdImageSetThickness(im, Random(1, 2));
        gdImageLine(im, Random(0, _width - 1), Random(0, _height - 1), Random(0, _width - 1),
                    Random(0, _height - 1), color);
    }
    gdImageSetThickness(im, 1);
    const double fontSize = _height * 0.45;
    // The extra share leaves a margin: at width 200 five glyphs get step 33 and start at x 16, 49,
    // 82, 115 and 148, each moved right by up to 8.
    const int step = _width / (int(code.size()) + 1);
    for (size_t i = 0; i < code.size(); ++i) {
        std::string glyph(1, code[i]);
        double angle = Random(-20, 20) * M_PI / 180.0;
        int color = gdTrueColor(Random(10, 90), Random(10, 90), Random(10, 120));
        int x = step / 2 + int(i) * step + Random(0, step / 4);
        int y = int(_height * 0.7) + Random(-_height / 10, _height / 10);
        int brect[8];
        // Gives null on success, otherwise a message; y is the baseline and the angle is in
        // radians.
        char* error = gdImageStringFT(im, brect, color, const_cast<char*>(_fontFile.c_str()), fontSize, angle,
                                      x, y, const_cast<char*>(glyph.c_str()));
        if (error) throw std::runtime_error(std::string("captcha drawing failed: ") + error);
    }
    // One dot per 40 pixels of area: 300 on a 200 by 60 picture.
    for (int i = 0; i < _width * _height / 40; ++i) {
        gdImageSetPixel(im, Random(0, _width - 1), Random(0, _height - 1),
                        gdTrueColor(Random(100, 200), Random(100, 200), Random(100, 200)));
    }
    int size = 0;
    void* png = gdImagePngPtr(im, &size);
    if (!png || size <= 0) throw std::runtime_error("cannot encode the captcha picture");
    // The buffer belongs to gd, so the bytes are copied out before gdFree.
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(png),
                                     static_cast<unsigned char*>(png) + size);
    gdFree(png);
    return bytes;
}
