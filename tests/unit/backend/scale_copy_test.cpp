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

// Screens of other depths: each channel to the nearest level of its width, little-endian pixels of
// 1 to 4 bytes, every picture pixel a block as above.
TEST(ScaleCopyPacked, ChannelsGoToTheirPlacesAtTheNearestLevel)
{
    struct Case {
        const char* name;
        qrx::PackedPixels format;
        std::uint32_t white, grey, orange;   // RGB(255, 255, 255), RGB(192, 192, 192), RGB(250, 120, 10)
    } cases[] = {
        { "RGB565", { 2, 11, 5, 5, 6, 0, 5 }, 0xFFFF, 0xBDF7, 0xF3C1 },
        { "8-bit cube, red low", { 1, 0, 3, 3, 3, 6, 2 }, 0xFF, 0xAD, 0x1F },
        { "30-bit RGB", { 4, 20, 10, 10, 10, 0, 10 }, 0x3FFFFFFF, 0x303C0F03, 0x3EB78428 },
    };
    const std::vector<std::uint32_t> src = { 0x00FFFFFF, 0x00C0C0C0, 0x000A78FA };  // 0x00BBGGRR
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.convert(src[0]), c.white) << c.name;
        EXPECT_EQ(c.format.convert(src[1]), c.grey) << c.name;
        EXPECT_EQ(c.format.convert(src[2]), c.orange) << c.name;
        // The three pixels twice enlarged at byte offset (one pixel, one row) of a 9-pixel-wide
        // screen; the bytes around stay as they were.
        const int bytes = c.format.bytes;
        const int pitch = 9 * bytes;
        std::vector<std::uint8_t> screen(std::size_t(pitch) * 4, 0xAB);
        qrx::ScaleCopyPacked(src.data(), 3, 3, 1, screen.data() + pitch + bytes, pitch, 2, c.format);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 9; ++x) {
                std::uint32_t value = 0;
                for (int b = 0; b < bytes; ++b)
                    value |= std::uint32_t(screen[std::size_t(y * pitch + x * bytes + b)]) << (8 * b);
                const bool inside = y >= 1 && y < 3 && x >= 1 && x < 7;
                std::uint32_t expected = 0;
                for (int b = 0; b < bytes; ++b)
                    expected |= 0xABu << (8 * b);
                if (inside)
                    expected = c.format.convert(src[std::size_t(x - 1) / 2]);
                EXPECT_EQ(value, expected) << c.name << " at " << x << ", " << y;
            }
        }
    }
}

} // namespace
