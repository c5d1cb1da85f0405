// BitBlt, StretchBlt and PatBlt: raster operations, clipping, overlap, stretching.

#include "gdi_raster.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

namespace {

using test::Distinct;
using test::Surface;

// The platform's definition, one bit at a time: bit (p·4 + s·2 + d) of the code is the result.
COLORREF ReferenceRop(DWORD rop, COLORREF p, COLORREF s, COLORREF d)
{
    const unsigned code = (rop >> 16) & 0xFF;
    COLORREF r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const unsigned i = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        r |= COLORREF((code >> i) & 1) << bit;
    }
    return r;
}

TEST(RasterOperation, EveryCodeMatchesItsTruthTable)
{
    const COLORREF values[] = { 0x000000, 0xFFFFFF, 0x123456, 0xA5C30F, 0x00FF00 };
    for (unsigned code = 0; code < 256; ++code) {
        for (COLORREF p : values)
            for (COLORREF s : values)
                for (COLORREF d : values)
                    ASSERT_EQ(gdi::EvaluateRop(code, p, s, d), ReferenceRop(code << 16, p, s, d))
                        << "code " << code << " p " << p << " s " << s << " d " << d;
    }
}

// Each named operation through BitBlt (its fast path or the general one) on a row of pairs.
TEST(RasterOperation, BitBltAppliesNamedOperations)
{
    struct Case {
        const char* name;
        DWORD rop;
    };
    const Case cases[] = {
        { "SRCCOPY", SRCCOPY },       { "SRCAND", SRCAND },       { "SRCINVERT", SRCINVERT },
        { "SRCPAINT", SRCPAINT },     { "NOTSRCCOPY", NOTSRCCOPY }, { "SRCERASE", SRCERASE },
        { "NOTSRCERASE", NOTSRCERASE }, { "MERGECOPY", MERGECOPY }, { "MERGEPAINT", MERGEPAINT },
        { "BLACKNESS", BLACKNESS },   { "WHITENESS", WHITENESS }, { "DSTINVERT", DSTINVERT },
        { "PATCOPY", PATCOPY },       { "PATINVERT", PATINVERT }, { "PATPAINT", PATPAINT },
    };
    const COLORREF src[] = { 0x000000, 0xFFFFFF, 0x00FF00, 0x123456, 0xF0F0F0 };
    const COLORREF dst[] = { 0xFFFFFF, 0x000000, 0x0F0F0F, 0x654321, 0x00FFFF };
    const COLORREF pattern = 0x3366CC;
    for (const Case& c : cases) {
        Surface s(5, 1, [&](int x, int) { return src[x]; });
        Surface d(5, 1, [&](int x, int) { return dst[x]; });
        CBrush brush(pattern);
        d.DC().SelectObject(&brush);
        EXPECT_TRUE(d.DC().BitBlt(0, 0, 5, 1, &s.DC(), 0, 0, c.rop)) << c.name;
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(d.At(x, 0), ReferenceRop(c.rop, pattern, src[x], dst[x])) << c.name << " pixel " << x;
        d.DC().SelectObject(CBrush::FromHandle(GetStockObject(WHITE_BRUSH)));
    }
}

TEST(RasterOperation, SourceOperationWithoutSourceFails)
{
    Surface d(2, 2, RGB(1, 2, 3));
    EXPECT_FALSE(d.DC().BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(d.At(0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(d.DC().BitBlt(0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(d.At(1, 1), 0u);
    EXPECT_TRUE(d.DC().PatBlt(0, 0, 1, 1, WHITENESS));
    EXPECT_EQ(d.At(0, 0), RGB(255, 255, 255));
    EXPECT_FALSE(d.DC().PatBlt(0, 0, 1, 1, SRCCOPY));
}

// A 4 × 4 source copied onto an 8 × 8 target at positions and source offsets that cross every
// edge of both; every target pixel is checked against where it should come from.
TEST(BitBlt, ClipsToBothBitmapsAtEveryEdge)
{
    struct Case {
        int x, y, w, h, xs, ys;
    };
    const Case cases[] = {
        { 2, 2, 4, 4, 0, 0 },    // inside
        { -2, -2, 4, 4, 0, 0 },  // off the target's top-left
        { 6, 6, 4, 4, 0, 0 },    // off the target's bottom-right
        { -2, 6, 4, 4, 0, 0 },   // bottom-left
        { 6, -2, 4, 4, 0, 0 },   // top-right
        { 1, 1, 6, 6, -2, -1 },  // source rectangle starts before the source
        { 1, 1, 6, 6, 2, 3 },    // source rectangle runs past the source
        { 0, 0, 8, 8, -10, 0 },  // nothing of the source
        { 9, 0, 4, 4, 0, 0 },    // nothing of the target
        { 0, 0, 0, 4, 0, 0 },    // zero width
    };
    for (const Case& c : cases) {
        Surface src(4, 4, [](int x, int y) { return Distinct(x, y, 1); });
        Surface dst(8, 8, [](int x, int y) { return Distinct(x, y, 7); });
        dst.DC().BitBlt(c.x, c.y, c.w, c.h, &src.DC(), c.xs, c.ys, SRCCOPY);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = x - c.x + c.xs, sy = y - c.y + c.ys;
                const bool inRect = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                const COLORREF want = (inRect && inSource) ? Distinct(sx, sy, 1) : Distinct(x, y, 7);
                ASSERT_EQ(dst.At(x, y), want) << "case at " << c.x << "," << c.y << " src " << c.xs << "," << c.ys
                                              << " pixel " << x << "," << y;
            }
        }
    }
}

// Copies within one bitmap read the source as it was before the copy, in every direction.
TEST(BitBlt, OverlappingCopyWithinOneBitmap)
{
    const int shifts[][2] = { { 1, 1 }, { -1, -1 }, { 2, 0 }, { -2, 0 }, { 0, 3 }, { 0, -3 } };
    for (const auto& s : shifts) {
        Surface a(6, 6, [](int x, int y) { return Distinct(x, y); });
        a.DC().BitBlt(s[0], s[1], 6, 6, &a.DC(), 0, 0, SRCCOPY);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = x - s[0], sy = y - s[1];
                const COLORREF want = (sx >= 0 && sx < 6 && sy >= 0 && sy < 6) ? Distinct(sx, sy) : Distinct(x, y);
                ASSERT_EQ(a.At(x, y), want) << "shift " << s[0] << "," << s[1] << " at " << x << "," << y;
            }
    }
}

// The sprite operations work a row in pieces of eight, four, two and one pixels: every width
// up to 41, placed wholly inside the target and running one pixel past its right edge (the
// clipped path), changes exactly the block's pixels.
TEST(BitBlt, SpriteOperationsOnEveryRowWidth)
{
    const DWORD rops[] = { SRCCOPY, SRCAND, SRCINVERT, SRCPAINT };
    for (DWORD rop : rops) {
        for (int w = 1; w <= 41; ++w) {
            for (int x : { 2, 5 }) {
                Surface src(w, 3, [](int px, int py) { return Distinct(px, py, 3); });
                Surface dst(w + 4, 5, [](int px, int py) { return Distinct(px, py, 9); });
                dst.DC().BitBlt(x, 1, w, 3, &src.DC(), 0, 0, rop);
                for (int py = 0; py < 5; ++py)
                    for (int px = 0; px < w + 4; ++px) {
                        const bool inBlock = px >= x && px < x + w && py >= 1 && py < 4;
                        const COLORREF want =
                            inBlock ? ReferenceRop(rop, 0, Distinct(px - x, py - 1, 3), Distinct(px, py, 9))
                                    : Distinct(px, py, 9);
                        ASSERT_EQ(dst.At(px, py), want)
                            << "rop " << std::hex << rop << std::dec << " width " << w << " at " << x << " pixel "
                            << px << "," << py;
                    }
            }
        }
    }
}

TEST(BitBlt, XorTwiceRestoresTheTarget)
{
    Surface img(3, 3, [](int x, int y) { return (x + y) % 2 ? RGB(200, 10, 10) : 0u; });
    Surface dst(5, 5, [](int x, int y) { return Distinct(x, y); });
    const std::vector<COLORREF> before = dst.Pixels();
    dst.DC().BitBlt(1, 1, 3, 3, &img.DC(), 0, 0, SRCINVERT);
    EXPECT_EQ(dst.At(1, 1), Distinct(1, 1)); // black image pixel: unchanged
    EXPECT_EQ(dst.At(2, 1), Distinct(2, 1) ^ RGB(200, 10, 10));
    dst.DC().BitBlt(1, 1, 3, 3, &img.DC(), 0, 0, SRCINVERT);
    EXPECT_EQ(dst.Pixels(), before);
}

TEST(StretchBlt, EnlargesByRepeatingPixels)
{
    Surface src(2, 2, [](int x, int y) { return Distinct(x, y); });
    Surface dst(6, 6, RGB(9, 9, 9));
    dst.DC().StretchBlt(1, 1, 4, 4, &src.DC(), 0, 0, 2, 2, SRCCOPY);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            EXPECT_EQ(dst.At(x, y), inside ? Distinct((x - 1) / 2, (y - 1) / 2) : RGB(9, 9, 9)) << x << "," << y;
        }
}

TEST(StretchBlt, ShrinksBySamplingPixelCentres)
{
    Surface src(4, 4, [](int x, int y) { return Distinct(x, y); });
    Surface dst(2, 2, 0u);
    dst.DC().StretchBlt(0, 0, 2, 2, &src.DC(), 0, 0, 4, 4, SRCCOPY);
    // Destination pixel k samples source (2k + 1) · 4 / 4 = 1, 3.
    EXPECT_EQ(dst.At(0, 0), Distinct(1, 1));
    EXPECT_EQ(dst.At(1, 0), Distinct(3, 1));
    EXPECT_EQ(dst.At(0, 1), Distinct(1, 3));
    EXPECT_EQ(dst.At(1, 1), Distinct(3, 3));
}

TEST(StretchBlt, MirrorsAndClipsAndAppliesTheOperation)
{
    Surface src(3, 1, [](int x, int) { return Distinct(x, 0); });
    Surface dst(3, 1, 0u);
    dst.DC().StretchBlt(3, 0, -3, 1, &src.DC(), 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), Distinct(2, 0));
    EXPECT_EQ(dst.At(2, 0), Distinct(0, 0));

    // Doubled from source column 1 on, starting two pixels left of the target: target 0 and 1
    // sample source 2; the rest sample columns 3 and 4, which the source does not have.
    Surface wide(4, 1, RGB(1, 1, 1));
    wide.DC().StretchBlt(-2, 0, 8, 1, &src.DC(), 1, 0, 4, 1, SRCINVERT);
    EXPECT_EQ(wide.At(0, 0), RGB(1, 1, 1) ^ Distinct(2, 0));
    EXPECT_EQ(wide.At(1, 0), RGB(1, 1, 1) ^ Distinct(2, 0));
    EXPECT_EQ(wide.At(2, 0), RGB(1, 1, 1));
    EXPECT_EQ(wide.At(3, 0), RGB(1, 1, 1));
}

TEST(StretchBlt, TitleSizeFillsTheClientArea)
{
    Surface src(514, 343, [](int x, int y) { return RGB(BYTE(x), BYTE(y), 0); });
    Surface dst(592, 405, RGB(7, 7, 7));
    ASSERT_TRUE(dst.DC().StretchBlt(0, 0, 592, 405, &src.DC(), 0, 0, 514, 343, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dst.At(591, 404), RGB(BYTE(513), BYTE(342), 0));
    EXPECT_EQ(dst.At(296, 202), RGB(BYTE((2 * 296 + 1) * 514 / (2 * 592)), BYTE((2 * 202 + 1) * 343 / (2 * 405)), 0));
}

} // namespace
