// The generator's encoders produce what the game's loader reads back pixel for pixel, in the
// corners of the formats the real pictures may not reach: runs longer than a count byte holds,
// stretches without repeats of odd and even length, one-pixel rows, odd widths at 4 bits.

#include "bmp_writer.h"
#include "palette.h"

#include "gdi.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using artgen::IndexedImage;
using artgen::Rgb;

namespace {

// Decodes BMP bytes through the platform's resource loader; empty when it refuses them.
std::vector<COLORREF> LoadThroughResources(const artgen::Bytes& bytes, int& width, int& height)
{
    // The bytes stay registered only for this one load. Clearing them before the result is looked
    // at means a refused picture leaves no "encoding_case" behind for the next case.
    RegisterResource("BITMAP", "encoding_case", bytes.data(), bytes.size());
    CBitmap bitmap;
    const BOOL loaded = bitmap.LoadBitmap("encoding_case");
    ClearRegisteredResources();
    if (!loaded)
        return {};
    // The sizes are written only after a successful load. When the loader refuses the bytes, the
    // caller's zeros remain, and its size check reports the refusal.
    BITMAP info {};
    bitmap.GetBitmap(&info);
    width = info.bmWidth;
    height = info.bmHeight;
    std::vector<COLORREF> px(static_cast<std::size_t>(width * height));
    bitmap.GetBitmapBits(static_cast<DWORD>(px.size() * 4), px.data());
    return px;
}

// Red equals the index, so no two entries match for n up to 256, the most a byte can number. Entry
// 3, for example, is (3, 252, 111).
std::vector<Rgb> DistinctPalette(int n)
{
    std::vector<Rgb> palette;
    for (int i = 0; i < n; ++i)
        palette.push_back({ i, 255 - i, (i * 37) & 255 });
    return palette;
}

// The function gives a palette index, not a colour, and it must stay below the palette size handed
// to ExpectRoundTrip: 256 for the RLE cases, 16 for the 4-bit ones.
struct Case {
    const char* what;
    int width, height;
    std::function<int(int x, int y)> index;
};

void ExpectRoundTrip(const Case& c, int paletteSize, artgen::Bytes (*encode)(const IndexedImage&))
{
    SCOPED_TRACE(c.what);
    IndexedImage image { c.width, c.height, {}, DistinctPalette(paletteSize) };
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            image.indexes.push_back(static_cast<std::uint8_t>(c.index(x, y)));
    int w = 0, h = 0;
    const std::vector<COLORREF> px = LoadThroughResources(encode(image), w, h);
    // Both sizes are settled before the loops, because px is read with w and would be empty after
    // a refused load.
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    // Mismatches are counted and reported once, so a broken encoder gives one failure per case and
    // not one per pixel.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const Rgb& e = image.palette[image.indexes[static_cast<std::size_t>(y * c.width + x)]];
            if (px[static_cast<std::size_t>(y * w + x)] != RGB(static_cast<BYTE>(e.r), static_cast<BYTE>(e.g), static_cast<BYTE>(e.b)))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels decoded differently";
}

} // namespace

TEST(BitmapEncoding, Rle8StreamsOfEveryShapeDecodeToTheirPixels)
{
    // A run of 600 has to be split, since a count byte ends at 255: 255 + 255 + 90. RLE8 literal
    // blocks start at three pixels, so the two singles between runs (1 five times, 2, 3, 4 five
    // times) need another form. "pairs" at width 9 ends in a lone pixel.
    const Case cases[] = {
        { "one pixel per row", 1, 3, [](int, int y) { return y * 50; } },
        { "a run longer than 255", 600, 2, [](int, int y) { return 7 + y; } },
        { "no repeats, odd length", 7, 2, [](int x, int y) { return x + 10 * y; } },
        { "no repeats, 255 long", 255, 1, [](int x, int) { return x; } },
        { "no repeats, 300 long", 300, 1, [](int x, int) { return x % 256; } },
        { "pairs", 9, 2, [](int x, int) { return x / 2; } },
        { "two singles between runs", 12, 1, [](int x, int) { return x < 5 ? 1 : (x == 5 ? 2 : (x == 6 ? 3 : 4)); } },
        { "texture", 37, 9, [](int x, int y) { return ((x * 7 + y * 13) ^ (x * y)) % 5 == 0 ? 9 : (x * 3 + y) % 256; } },
    };
    for (const Case& c : cases)
        ExpectRoundTrip(c, 256, artgen::EncodeBmpRle8);
}

TEST(BitmapEncoding, FourBitRowsOfOddAndEvenWidthsDecodeToTheirPixels)
{
    // Two pixels share a byte and rows are padded to four bytes: width 1 leaves half a byte
    // unused, width 3 fills one and a half, width 7 three and a half, width 24 exactly twelve.
    const Case cases[] = {
        { "width 1", 1, 2, [](int, int y) { return y + 1; } },
        { "width 3", 3, 2, [](int x, int y) { return x + 3 * y; } },
        { "width 7", 7, 3, [](int x, int y) { return (x + y) % 16; } },
        { "width 24", 24, 13, [](int x, int y) { return (x * y) % 16; } },
    };
    for (const Case& c : cases)
        ExpectRoundTrip(c, 16, artgen::EncodeBmp4);
}

TEST(BitmapEncoding, OnlyTransparentPixelsBecomePureBlack)
{
    // Dark colours next to black, a covered black pixel, and pixels too thinly covered to keep.
    artgen::Canvas canvas(6, 2, {}, false);
    const Rgb dark[] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 2, 2, 2 }, { 0, 0, 0 }, { 200, 10, 10 } };
    for (int x = 0; x < 6; ++x) {
        // Row 0 is fully covered and must survive even where its colour is black. Row 1 is white,
        // but its coverage stays below the 96 passed to FlattenOverBlack.
        canvas.Set(x, 0, dark[x], 255);
        canvas.Set(x, 1, { 255, 255, 255 }, x * 10);  // coverage 0 .. 50 of 255
    }
    const std::vector<Rgb> flat = artgen::FlattenOverBlack(canvas, 96);
    const IndexedImage image = artgen::Quantize(6, 2, flat, 16);
    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(x);
        const std::uint8_t covered = image.indexes[static_cast<std::size_t>(x)];
        const std::uint8_t thin = image.indexes[static_cast<std::size_t>(6 + x)];
        // Index 0 is kept for transparency. The covered black pixel at x = 4 must therefore land
        // on another entry whose colour is not quite black.
        EXPECT_NE(covered, 0);
        EXPECT_FALSE(image.palette[covered] == Rgb {}) << "a covered pixel is stored pure black";
        EXPECT_EQ(thin, 0);
    }
    EXPECT_TRUE(image.palette[0] == Rgb {});
}
