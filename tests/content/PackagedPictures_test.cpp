// Every packaged picture decodes with the desktop game's own image decoder
// (SDL_image, whose SVG rasteriser knows fewer features than a browser) to
// the size its header declares, and shows something.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/MediaInfo.h"

namespace {

namespace fs = std::filesystem;
using platform::MediaInfo;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Share of pixels that are not fully transparent, from 0 to 1.
double CoveredShare(SDL_Surface* surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return 0.0;
    size_t covered = 0;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) covered += (row[x] >> 24) != 0;
    }
    SDL_UnlockSurface(argb);
    const double share = static_cast<double>(covered) / (static_cast<double>(argb->w) * argb->h);
    SDL_FreeSurface(argb);
    return share;
}

TEST(PackagedPictures, DecodeToTheirDeclaredSizeAndShowSomething) {
    const fs::path images = fs::path(THAICHESS_RESOURCES_DIR) / "Image";
    size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(images)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".svg" && extension != ".png")) continue;
        const std::string name = fs::relative(entry.path(), images).string();
        const auto bytes = ReadBytes(entry.path());
        const auto declared = MediaInfo::ReadImageSize(bytes);
        ASSERT_TRUE(declared) << name << ": no image header";

        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = IMG_Load_RW(rw, 1);
        ASSERT_NE(surface, nullptr) << name << ": " << IMG_GetError();
        EXPECT_EQ(surface->w, declared->width) << name;
        EXPECT_EQ(surface->h, declared->height) << name;
        // A picture of shapes the rasteriser skips comes out empty.
        EXPECT_GT(CoveredShare(surface), 0.05) << name << " is (nearly) invisible";
        SDL_FreeSurface(surface);
        ++checked;
    }
    EXPECT_GT(checked, 0u) << "no pictures under " << images;
}

TEST(PackagedPictures, AnEmptyOrUnsupportedDrawingIsCaught) {
    // What the check above relies on: shapes this rasteriser does not draw
    // leave the picture transparent, and text is one of them.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><text x="4" y="40">AD</text></svg>)";
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(CoveredShare(surface), 0.0);
    SDL_FreeSurface(surface);
}

}  // namespace
