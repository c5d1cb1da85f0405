// CBitmapEx transforms: Combine, Rotate, FlipVertical, MirrorHorizontal.

#include "graphics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test::Distinct;
using test::MakeBitmap;
using test::PixelsOf;

constexpr float kQuarter = float(3.14159265358979323846 * 0.5);
constexpr COLORREF kFill = RGB(1, 2, 3);

COLORREF At(const CBitmapEx& bmp, int x, int y)
{
    const std::vector<COLORREF> px = PixelsOf(bmp);
    return px[std::size_t(y * bmp.GetSize().GetCX() + x)];
}

TEST(Rotate, ByZeroReproducesThePicture)
{
    CBitmapEx bmp = MakeBitmap(7, 4, Distinct);
    const std::vector<COLORREF> before = PixelsOf(bmp);
    bmp.Rotate(0.0f, kFill, FALSE);
    EXPECT_EQ(bmp.GetSize(), CIntSize(7, 4));
    EXPECT_EQ(PixelsOf(bmp), before);
}

TEST(Rotate, QuarterTurnWithEnlargementTurnsTheBrickClockwise)
{
    CBitmapEx bmp = MakeBitmap(24, 13, Distinct);
    bmp.Rotate(kQuarter, kFill, TRUE);
    ASSERT_EQ(bmp.GetSize(), CIntSize(13, 24));
    // Clockwise: the top-left corner goes to the top right; destination (i, j) shows source (j, 12 - i).
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 13; ++i)
            ASSERT_EQ(At(bmp, i, j), Distinct(j, 12 - i)) << i << "," << j;
}

TEST(Rotate, QuarterTurnWithoutEnlargementFillsTheUncoveredStrips)
{
    CBitmapEx bmp = MakeBitmap(24, 13, Distinct);
    bmp.Rotate(kQuarter, kFill, FALSE);
    ASSERT_EQ(bmp.GetSize(), CIntSize(24, 13));
    // The turned picture is 13 wide, centred: about columns 5 .. 18 show it, the strips at the
    // sides get the fill colour. (With an odd height the samples fall on whole source coordinates,
    // so the columns at the picture's edge may go either way by rounding.)
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 24; ++i) {
            if (i <= 4 || i >= 19) {
                ASSERT_EQ(At(bmp, i, j), kFill) << i << "," << j;
            } else if (i >= 6 && i <= 17) {
                ASSERT_NE(At(bmp, i, j), kFill) << i << "," << j;
            }
        }
}

TEST(FlipVertical, TwiceRestoresAndOneRowStays)
{
    CBitmapEx bmp = MakeBitmap(4, 5, Distinct);
    const std::vector<COLORREF> before = PixelsOf(bmp);
    bmp.FlipVertical();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(bmp, x, y), Distinct(x, 4 - y)); // the odd middle row stays in place
    bmp.FlipVertical();
    EXPECT_EQ(PixelsOf(bmp), before);

    CBitmapEx row = MakeBitmap(6, 1, Distinct);
    const std::vector<COLORREF> rowBefore = PixelsOf(row);
    row.FlipVertical();
    EXPECT_EQ(PixelsOf(row), rowBefore);
}

// Quarter turns keep every pixel, so mirroring keeps the size, down to a single pixel.
TEST(MirrorHorizontal, SwapsTheColumnsAndKeepsTheSize)
{
    const CIntSize sizes[] = { { 5, 3 }, { 4, 4 }, { 1, 1 }, { 24, 13 }, { 1, 6 } };
    for (const CIntSize& size : sizes) {
        const int w = size.GetCX(), h = size.GetCY();
        CBitmapEx bmp = MakeBitmap(w, h, Distinct);
        bmp.MirrorHorizontal();
        ASSERT_EQ(bmp.GetSize(), size) << w << " x " << h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(At(bmp, x, y), Distinct(w - 1 - x, y)) << w << " x " << h << " at " << x << "," << y;
    }
}

TEST(Transforms, ZeroAreaIsLeftAlone)
{
    CBitmapEx empty;
    empty.Rotate(kQuarter, kFill, TRUE);
    empty.FlipVertical();
    empty.MirrorHorizontal();
    EXPECT_EQ(empty.m_hObject, nullptr);
    CBitmapEx other = MakeBitmap(2, 2, Distinct);
    empty.Combine(&other, SRCCOPY);
    EXPECT_EQ(empty.m_hObject, nullptr);
}

TEST(Combine, BlitsTheSourceWithTheOperation)
{
    CBitmapEx target = MakeBitmap(3, 3, [](int, int) { return RGB(0xF0, 0x0F, 0xFF); });
    CBitmapEx source = MakeBitmap(2, 2, [](int, int) { return RGB(0xFF, 0xFF, 0x0F); });
    target.Combine(&source, SRCAND);
    EXPECT_EQ(At(target, 0, 0), RGB(0xF0, 0x0F, 0x0F));
    EXPECT_EQ(At(target, 1, 1), RGB(0xF0, 0x0F, 0x0F));
    EXPECT_EQ(At(target, 2, 2), RGB(0xF0, 0x0F, 0xFF)); // outside the source's size

    CBitmapEx empty;
    const std::vector<COLORREF> before = PixelsOf(target);
    target.Combine(&empty, BLACKNESS);
    target.Combine(nullptr, BLACKNESS);
    EXPECT_EQ(PixelsOf(target), before);

    target.Combine(&target, SRCINVERT); // with itself: every pixel XOR itself
    EXPECT_EQ(PixelsOf(target), std::vector<COLORREF>(9, 0u));
}

} // namespace
