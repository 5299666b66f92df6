#pragma once

#include <string>
#include <vector>

// Draws captcha codes as PNG pictures with libgd and FreeType: a light
// background, noise lines and the code's glyphs rotated up to +-20 degrees.
class CaptchaPainter {
public:
    static constexpr const char* Alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    static constexpr int CodeLength = 5;

    // `fontFile` must be a TrueType font with Latin capitals and digits;
    // throws std::runtime_error when it cannot be read.
    CaptchaPainter(std::string fontFile, int width, int height);

    // A fresh code from the CSPRNG.
    static std::string NewCode();
    // The PNG bytes of `code`; throws std::runtime_error when drawing fails.
    std::vector<unsigned char> Paint(const std::string& code) const;

private:
    std::string _fontFile;
    int _width;
    int _height;
};
