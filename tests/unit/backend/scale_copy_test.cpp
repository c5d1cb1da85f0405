// The enlarged copy: every picture pixel an N × N block at its place on the screen, converted as
// the screen wants it, nothing outside the blocks touched.

#include "scale_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// The screen expected after ScaleCopy of the source rectangle (sx, sy, w, h) to screen point
// (dx, dy), computed pixel by pixel from the definition.
std::vector<std::uint32_t> Expected(const std::vector<std::uint32_t>& src, int srcPitch, int sx, int sy, int w, int h,
                                    int screenWidth, int screenHeight, int dx, int dy, int scale,
                                    std::uint32_t (*convert)(std::uint32_t))
{
    std::vector<std::uint32_t> screen(std::size_t(screenWidth) * std::size_t(screenHeight), kUntouched);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            screen[std::size_t(dy + y) * std::size_t(screenWidth) + std::size_t(dx + x)]
                = convert(src[std::size_t(sy + y / scale) * std::size_t(srcPitch) + std::size_t(sx + x / scale)]);
    return screen;
}

TEST(ScaleCopy, EveryPixelBecomesABlockConvertedAsTheScreenWants)
{
    struct Format {
        qrx::ScreenPixels pixels;
        std::uint32_t (*convert)(std::uint32_t);
        const char* name;
    };
    const Format formats[] = {
        { qrx::ScreenPixels::AsPicture, [](std::uint32_t c) { return c; }, "as picture" },
        { qrx::ScreenPixels::OpaqueBgr, [](std::uint32_t c) { return 0xFF000000u | c; }, "opaque BGR" },
        { qrx::ScreenPixels::OpaqueRgb,
          [](std::uint32_t c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16); }, "opaque RGB" },
    };
    // A 7 × 5 picture with a distinct value in each pixel; a 3 × 2 rectangle from (2, 1) of it goes
    // to screen point (1, 2) of a screen with spare pixels on every side and a wider pitch.
    const int srcPitch = 7;
    std::vector<std::uint32_t> src(std::size_t(srcPitch) * 5);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = 0x00102030u + std::uint32_t(i) * 0x00010203u;
    for (const Format& format : formats) {
        for (int scale = 1; scale <= 5; ++scale) {
            const int screenWidth = 3 * scale + 5;
            const int screenHeight = 2 * scale + 4;
            std::vector<std::uint32_t> screen(std::size_t(screenWidth) * std::size_t(screenHeight), kUntouched);
            qrx::ScaleCopy(src.data() + 1 * srcPitch + 2, srcPitch, 3, 2, screen.data() + 2 * screenWidth + 1,
                           screenWidth, scale, format.pixels);
            EXPECT_EQ(screen, Expected(src, srcPitch, 2, 1, 3, 2, screenWidth, screenHeight, 1, 2, scale, format.convert))
                << format.name << " at " << scale << "x";
        }
    }
}

TEST(ScaleCopy, EmptyRectangleWritesNothing)
{
    std::vector<std::uint32_t> src(4, 1);
    std::vector<std::uint32_t> screen(16, kUntouched);
    qrx::ScaleCopy(src.data(), 2, 0, 2, screen.data(), 4, 2, qrx::ScreenPixels::AsPicture);
    qrx::ScaleCopy(src.data(), 2, 2, 0, screen.data(), 4, 2, qrx::ScreenPixels::OpaqueRgb);
    EXPECT_EQ(screen, std::vector<std::uint32_t>(16, kUntouched));
}

} // namespace
