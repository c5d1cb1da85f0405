// CVirtualDC: surfaces, their bitmaps' ownership, and the drawing operations of the module.

#include "exceptions.h"
#include "gdi_internal.h"
#include "graphics_fixture.h"

#include <gtest/gtest.h>

namespace {

using test::Distinct;
using test::MakeBitmap;
using test::PixelsOf;

// Checks the memory surfaces of CVirtualDC and its static drawing helpers by writing pixels and
// reading them back. The VirtualDC tests follow which bitmap a surface has selected, whether it
// borrowed or made it, and what becomes of it when the surface lets go. The Blt test copies
// between two such surfaces. The BufferTarget tests draw on a DC laid over an array in memory,
// whose callback counts transfers, so they can tell how often a call changed the target.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Measures the bitmap the DC really has selected. GetSize can differ from it: a surface without a
// bitmap reports 0 x 0 while its placeholder measures 1 x 1.
CIntSize SizeOfSelected(CDC& dc)
{
    BITMAP bm{};
    dc.GetCurrentBitmap()->GetBitmap(&bm);
    return CIntSize(bm.bmWidth, bm.bmHeight);
}

TEST(VirtualDC, ZeroAreaMeansNoBitmap)
{
    // One zero dimension is enough: 0 x 5 has no area and is reported as 0 x 0, not as 0 x 5.
    CVirtualDC sized(nullptr, CIntSize(0, 5));
    EXPECT_EQ(sized.GetSize(), CIntSize(0, 0));
    EXPECT_EQ(sized.GetBitmap().m_hObject, nullptr);
    EXPECT_EQ(SizeOfSelected(sized), CIntSize(1, 1)); // only the placeholder

    CBitmapEx empty;
    CVirtualDC onEmpty(nullptr, empty);
    EXPECT_EQ(onEmpty.GetSize(), CIntSize(0, 0));
    EXPECT_EQ(onEmpty.GetBitmap().m_hObject, nullptr);

    CVirtualDC none;
    EXPECT_EQ(none.GetSafeHdc(), nullptr);
    EXPECT_EQ(none.GetSize(), CIntSize(0, 0));
}

TEST(VirtualDC, BorrowedBitmapSurvivesOwnedBitmapIsFreed)
{
    CBitmapEx bmp = MakeBitmap(3, 3, Distinct);
    // Kept outside the block so that the handle can still be looked up after both surfaces are
    // gone.
    HGDIOBJ owned = nullptr;
    {
        CVirtualDC dc(nullptr, bmp);
        EXPECT_EQ(dc.GetSize(), CIntSize(3, 3));
        // Goes straight into bmp, which the surface borrows: (1, 1) in a picture 3 wide is index 1
        // * 3 + 1 = 4 below.
        dc.SetPixel(1, 1, kRed);
        CVirtualDC scratch(&dc, CIntSize(4, 2));
        owned = scratch.GetCurrentBitmap()->m_hObject;
        EXPECT_TRUE(gdi::IsLiveObject(owned));
    }
    // Looked up before new bitmaps are made, since a later object could come back with the same
    // handle value.
    EXPECT_FALSE(gdi::IsLiveObject(owned));
    ASSERT_TRUE(gdi::IsLiveObject(bmp.m_hObject));
    EXPECT_EQ(PixelsOf(bmp)[4], kRed);
    EXPECT_EQ(PixelsOf(bmp)[0], Distinct(0, 0));
}

TEST(VirtualDC, ReleaseBitmapReselectsThePlaceholder)
{
    CBitmapEx bmp = MakeBitmap(3, 3, Distinct);
    CVirtualDC dc(nullptr, bmp);
    dc.ReleaseBitmap();
    EXPECT_EQ(dc.GetSize(), CIntSize(0, 0));
    EXPECT_EQ(SizeOfSelected(dc), CIntSize(1, 1));
    dc.ReleaseBitmap(); // nothing left to release
    EXPECT_TRUE(gdi::IsLiveObject(bmp.m_hObject));
}

TEST(VirtualDC, SetSizeKeepsOrDiscards)
{
    CVirtualDC dc(nullptr, CIntSize(4, 4));
    dc.SetPixel(2, 2, kRed);
    HGDIOBJ before = dc.GetCurrentBitmap()->m_hObject;
    // The size is unchanged, so both the bitmap object and the red pixel have to survive.
    dc.SetSize(CIntSize(4, 4));
    EXPECT_EQ(dc.GetCurrentBitmap()->m_hObject, before);
    EXPECT_EQ(dc.GetPixel(2, 2), kRed);
    dc.SetSize(CIntSize(5, 3));
    EXPECT_EQ(dc.GetSize(), CIntSize(5, 3));
    EXPECT_NE(dc.GetPixel(2, 2), kRed); // a new picture (the old object may come back as its handle)
    dc.SetSize(CIntSize(0, 0));
    EXPECT_EQ(dc.GetSize(), CIntSize(0, 0));
}

TEST(VirtualDC, CopiesOfTheSurfaceAndItsBitmap)
{
    CBitmapEx picture = MakeBitmap(3, 2, Distinct);
    CVirtualDC dc(nullptr, CIntSize(1, 1));
    dc.SetBitmap(picture);
    EXPECT_EQ(dc.GetSize(), CIntSize(3, 2));
    EXPECT_EQ(dc.GetPixel(2, 1), Distinct(2, 1));

    CVirtualDC copy(dc);
    EXPECT_EQ(copy.GetSize(), CIntSize(3, 2));
    // The copy has a bitmap of its own, so this pixel must not show up in dc.
    copy.SetPixel(0, 0, kRed);
    EXPECT_EQ(dc.GetPixel(0, 0), Distinct(0, 0));

    CBitmapEx out = copy.GetBitmap();
    EXPECT_EQ(PixelsOf(out)[0], kRed);
    // Starts at 9 x 9 to show that CopyBitmapTo replaces the old picture, size included.
    CBitmapEx target = MakeBitmap(9, 9, Distinct);
    dc.CopyBitmapTo(target);
    EXPECT_EQ(target.GetSize(), CIntSize(3, 2));
    EXPECT_EQ(PixelsOf(target), PixelsOf(picture));
}

TEST(VirtualDC, BitmapThatCannotBeMadeThrows)
{
    // Caught by hand because the message is compared as well as the type.
    try {
        CVirtualDC dc(nullptr, CIntSize(kMaxBitmapDimension + 1, 1));
        FAIL() << "no exception";
    } catch (const runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not create compatible Bitmap !");
    }
}

TEST(Blt, EqualSizesCopyPixelForPixelOtherSizesStretch)
{
    CBitmapEx picture = MakeBitmap(2, 2, Distinct);
    CVirtualDC source(nullptr, picture);
    CVirtualDC target(nullptr, CIntSize(6, 6));
    // A black ground gives the pixels outside the copied area a known value, such as (3, 1), just
    // right of columns 1 and 2.
    target.PatBlt(0, 0, 6, 6, BLACKNESS);
    EXPECT_TRUE(CVirtualDC::Blt(&target, CIntPoint(1, 0), CIntSize(2, 2), CIntPoint(0, 0), CIntSize(2, 2), &source,
                                SRCCOPY));
    EXPECT_EQ(target.GetPixel(1, 0), Distinct(0, 0));
    EXPECT_EQ(target.GetPixel(2, 1), Distinct(1, 1));
    EXPECT_EQ(target.GetPixel(3, 1), 0u);

    // Doubling makes each source pixel a 2 x 2 block: target (1, 3) is offset (1, 1), source (0,
    // 0); target (2, 4) is offset (2, 2), source (1, 1).
    CVirtualDC::Blt(&target, CIntPoint(0, 2), CIntSize(4, 4), CIntPoint(0, 0), CIntSize(2, 2), &source, SRCCOPY);
    EXPECT_EQ(target.GetPixel(1, 3), Distinct(0, 0));
    EXPECT_EQ(target.GetPixel(2, 4), Distinct(1, 1));
    EXPECT_EQ(target.GetPixel(3, 5), Distinct(1, 1));

    // No source for an operation that needs none.
    EXPECT_TRUE(CVirtualDC::Blt(&target, CIntPoint(0, 0), CIntSize(1, 1), CIntPoint(0, 0), CIntSize(1, 1), nullptr,
                                WHITENESS));
    EXPECT_EQ(target.GetPixel(0, 0), kWhite);
    EXPECT_FALSE(CVirtualDC::Blt(nullptr, CIntPoint(0, 0), CIntSize(1, 1), CIntPoint(0, 0), CIntSize(1, 1), &source,
                                 SRCCOPY));
}

// A window-like target that counts transfers, as the sprite code relies on.
class BufferTarget : public ::testing::Test {
protected:
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(8 * 8, RGB(0, 0, 200));
    int transfers = 0;
    // Declared last, so it is destroyed first, while the pixels and the counter used by its
    // callback still exist.
    CDC dc;

    void SetUp() override
    {
        ASSERT_TRUE(dc.Attach(CreateBufferDC(PixelBuffer{ pixels.data(), 8, 8, 8 }, [this](const RECT&) { ++transfers; })));
    }
};

TEST_F(BufferTarget, DrawBitmapThroughAMaskChangesTheTargetOnce)
{
    // Image black where transparent; mask white there and black where the image covers.
    CBitmapEx image = MakeBitmap(3, 3, [](int x, int y) { return x == 1 || y == 1 ? kRed : 0u; });
    CBitmapEx mask = MakeBitmap(3, 3, [](int x, int y) { return x == 1 || y == 1 ? 0u : kWhite; });
    CVirtualDC::DrawBitmap(&dc, CIntPoint(2, 2), image, &mask);
    // However many steps the masking takes, the target must see one change, not a half-drawn
    // picture.
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 200)); // white mask pixel: the target shows through
    // Image pixel (1, 0) lies on the red cross and lands at (2 + 1, 2 + 0).
    EXPECT_EQ(dc.GetPixel(3, 2), kRed);
    EXPECT_EQ(dc.GetPixel(3, 3), kRed);
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 200));
    EXPECT_TRUE(gdi::IsLiveObject(mask.m_hObject));
    EXPECT_TRUE(gdi::IsLiveObject(image.m_hObject));

    CVirtualDC::DrawBitmap(&dc, CIntPoint(0, 0), image, nullptr);
    EXPECT_EQ(transfers, 2);
    EXPECT_EQ(dc.GetPixel(0, 0), 0u); // opaque: black included

    CBitmapEx empty;
    CVirtualDC::DrawBitmap(&dc, CIntPoint(0, 0), empty, &mask);
    CVirtualDC::DrawBitmap(&dc, CIntPoint(0, 0), empty, nullptr);
    EXPECT_EQ(transfers, 2);
}

TEST_F(BufferTarget, GetBitmapOfARectangle)
{
    dc.SetPixel(6, 6, kRed);
    // Columns 5 to 9 and rows 5 to 6 give 5 x 2 although the target ends at 8. The red pixel (6,
    // 6) becomes (1, 1) of the part.
    CBitmapEx part = CVirtualDC::GetBitmap(&dc, CIntRect(5, 5, 10, 7)); // reaches past the target
    EXPECT_EQ(part.GetSize(), CIntSize(5, 2));
    EXPECT_EQ(PixelsOf(part)[1 * 5 + 1], kRed);
    // Zero width here and a right edge left of the left edge below both count as empty.
    EXPECT_EQ(CVirtualDC::GetBitmap(&dc, CIntRect(3, 3, 3, 9)).m_hObject, nullptr);
    EXPECT_EQ(CVirtualDC::GetBitmap(&dc, CIntRect(3, 3, 1, 9)).m_hObject, nullptr);
}

TEST_F(BufferTarget, CopyRectToBitmapReplacesOnlyWhenTheSizeDiffers)
{
    dc.SetPixel(1, 1, kRed);
    CBitmapEx saved = MakeBitmap(2, 2, Distinct);
    HGDIOBJ before = saved.m_hObject;
    CVirtualDC::CopyRectToBitmap(&dc, CIntRect(0, 0, 2, 2), saved);
    EXPECT_EQ(saved.m_hObject, before);
    EXPECT_EQ(PixelsOf(saved), (std::vector<COLORREF>{ RGB(0, 0, 200), RGB(0, 0, 200), RGB(0, 0, 200), kRed }));

    // 3 x 1 does not fit the 2 x 2 bitmap, so a new object has to take its place.
    CVirtualDC::CopyRectToBitmap(&dc, CIntRect(1, 1, 4, 2), saved);
    EXPECT_NE(saved.m_hObject, before);
    EXPECT_EQ(saved.GetSize(), CIntSize(3, 1));
    EXPECT_EQ(PixelsOf(saved)[0], kRed);

    HGDIOBJ now = saved.m_hObject;
    CVirtualDC::CopyRectToBitmap(&dc, CIntRect(1, 1, 1, 5), saved); // empty: nothing happens
    EXPECT_EQ(saved.m_hObject, now);
    EXPECT_EQ(transfers, 1); // reading the target never reports a change
}

} // namespace
