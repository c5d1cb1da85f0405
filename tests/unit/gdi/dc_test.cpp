// DCs: selection, single pixels, fills, the buffer DC and its damage reports, object lifetime.

#include "gdi_internal.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Distinct;
using test::Surface;

// Each kind of object has its own slot in the DC. The bitmap, font and brush chains all end by
// putting back what the DC started with, so no local object is still selected when the locals are
// destroyed.
TEST(Selection, ReturnsThePreviousObjectOfTheSameKind)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap a, b;
    ASSERT_TRUE(a.CreateBitmap(2, 2, 1, 32, nullptr));
    ASSERT_TRUE(b.CreateBitmap(3, 3, 1, 32, nullptr));

    // A new memory DC already holds a 1 × 1 bitmap, so the first selection returns that rather
    // than null.
    CBitmap* placeholder = dc.SelectObject(&a);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder, &a);
    BITMAP bm{};
    EXPECT_NE(placeholder->GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(dc.SelectObject(&b), &a);
    // The DC takes its size from the selected bitmap: 3 is the width of b, where a would give 2.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3);
    // The cast picks the CGdiObject overload, which has to put the object in the bitmap slot
    // without help from the static type.
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(placeholder)), &b);

    CFont font;
    ASSERT_TRUE(font.CreateFont(20, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "TmsRmn"));
    CFont* systemFont = dc.SelectObject(&font);
    ASSERT_NE(systemFont, nullptr);
    // Handles are compared because the DC returns a wrapper that the test did not create.
    EXPECT_EQ(systemFont->m_hObject, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.SelectObject(systemFont), &font);

    CBrush red(RGB(255, 0, 0));
    CBrush* white = dc.SelectObject(&red);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->m_hObject, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.SelectObject(white), &red);
}

TEST(Selection, RefusesWhatCannotBeSelected)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // This wrapper never had a bitmap created in it, so there is no handle to select.
    CBitmap empty;
    EXPECT_EQ(dc.SelectObject(&empty), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), nullptr);

    std::vector<std::uint32_t> pixels(4, 0);
    CDC window;
    ASSERT_TRUE(window.Attach(CreateBufferDC(PixelBuffer{ pixels.data(), 2, 2, 2 }, nullptr)));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(2, 2, 1, 32, nullptr));
    // A buffer DC draws straight into the caller's memory. It has no bitmap to swap out, so
    // selection is refused and the current bitmap is null.
    EXPECT_EQ(window.SelectObject(&bmp), nullptr);
    EXPECT_EQ(window.GetCurrentBitmap(), nullptr);
}

// Deleting a bitmap that a DC still shows must not leave the DC drawing on freed memory.
TEST(Selection, DeletedBitmapStaysUsableWhileSelected)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // Kept outside the block because it is needed after bmp is gone, to move the DC off the
    // deleted bitmap.
    CGdiObject* placeholder = nullptr;
    {
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateBitmap(4, 4, 1, 32, nullptr));
        placeholder = dc.SelectObject(&bmp);
    } // bmp's destructor deletes the object
    // (3, 3) is the last pixel of the 4 × 4 bitmap and lies outside the placeholder, so success
    // shows that the DC still draws on the deleted bitmap.
    EXPECT_EQ(dc.SetPixel(3, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(1, 2, 3));
    CGdiObject* previous = dc.SelectObject(placeholder);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(dc.SelectObject(previous), nullptr); // a deleted object cannot be selected again
    EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID); // the placeholder is 1 × 1
    EXPECT_EQ(dc.GetPixel(0, 0), 0u);
}

TEST(Bitmap, PropertiesBitsAndDimension)
{
    CBitmap bmp;
    EXPECT_FALSE(bmp.CreateBitmap(0, 5, 1, 32, nullptr));
    EXPECT_FALSE(bmp.CreateBitmap(kMaxBitmapDimension + 1, 1, 1, 32, nullptr));
    EXPECT_FALSE(bmp.CreateBitmap(2, 2, 1, 8, nullptr)); // only the display's format
    const COLORREF px[6] = { 1, 2, 3, 4, 5, 6 };
    ASSERT_TRUE(bmp.CreateBitmap(3, 2, 1, 32, px));
    EXPECT_FALSE(bmp.CreateBitmap(3, 2, 1, 32, px)); // holds one already

    BITMAP bm{};
    ASSERT_NE(bmp.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // Three pixels of 4 bytes each make a 12-byte row.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    // The buffer asks for 28 bytes but the bitmap has 6 × 4 = 24, so the 99 in the last element
    // must survive.
    COLORREF out[7] = { 0, 0, 0, 0, 0, 0, 99 };
    EXPECT_EQ(bmp.GetBitmapBits(sizeof out, out), 24u); // never more than the bitmap holds
    EXPECT_EQ(out[5], 6u);
    EXPECT_EQ(out[6], 99u);
    // Eight bytes replace the first two pixels; the third keeps its 3.
    const COLORREF in[2] = { 7, 8 };
    EXPECT_EQ(bmp.SetBitmapBits(sizeof in, in), 8u);
    bmp.GetBitmapBits(sizeof out, out);
    EXPECT_EQ(out[0], 7u);
    EXPECT_EQ(out[2], 3u);

    // The dimension is a separate value kept with the bitmap: it starts at 0 although the bitmap
    // is 3 pixels wide, and setting it returns the old value.
    EXPECT_EQ(bmp.GetBitmapDimension().cx, 0);
    const SIZE old = bmp.SetBitmapDimension(3, 2);
    EXPECT_EQ(old.cx, 0);
    EXPECT_EQ(bmp.GetBitmapDimension().cy, 2);

    CBitmap none;
    EXPECT_EQ(none.GetBitmap(&bm), 0);
    EXPECT_EQ(none.GetBitmapBits(sizeof out, out), 0u);
}

// Deleted bitmaps hand their memory on to new ones; a new bitmap still starts black.
TEST(Bitmap, NewBitmapsStartBlackEvenInReusedMemory)
{
    for (int round = 0; round < 3; ++round) {
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 32, nullptr));
        std::vector<COLORREF> px(64);
        bmp.GetBitmapBits(DWORD(px.size() * 4), px.data());
        EXPECT_EQ(px, std::vector<COLORREF>(64, 0u)) << "round " << round;
        EXPECT_EQ(bmp.GetBitmapDimension().cx, 0) << "round " << round;
        // The red pixels and the dimension set here are what the next round would find if reused
        // memory were not reset.
        const std::vector<COLORREF> red(64, RGB(255, 0, 0));
        bmp.SetBitmapBits(DWORD(red.size() * 4), red.data());
        bmp.SetBitmapDimension(8, 8);
    }
}

TEST(Pixels, OutsideTheBitmapIsInvalid)
{
    Surface s(3, 2, RGB(5, 6, 7));
    // One point just past each of the four edges; (2, 1) below is the last valid pixel.
    const int outside[][2] = { { -1, 0 }, { 0, -1 }, { 3, 0 }, { 0, 2 } };
    for (const auto& p : outside) {
        EXPECT_EQ(s.DC().GetPixel(p[0], p[1]), CLR_INVALID);
        EXPECT_EQ(s.DC().SetPixel(p[0], p[1], 0), CLR_INVALID);
    }
    EXPECT_EQ(s.DC().SetPixel(2, 1, RGB(1, 0, 0)), RGB(1, 0, 0));
    EXPECT_EQ(s.DC().GetPixel(2, 1), RGB(1, 0, 0));
}

TEST(FillRect, LeavesRightAndBottomEdgesOut)
{
    Surface s(6, 6, 0u);
    CBrush* white = CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_NE(white, nullptr);
    // Covers columns 1 to 3 and rows 2 to 4, nine pixels in all.
    const RECT rc{ 1, 2, 4, 5 };
    s.DC().FillRect(&rc, white);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 5;
            EXPECT_EQ(s.At(x, y), inside ? RGB(255, 255, 255) : 0u) << x << "," << y;
        }
}

TEST(FillRect, BrushesAndEmptyRectangles)
{
    Surface s(4, 4, RGB(1, 1, 1));
    CBrush blue(RGB(0, 0, 255));
    const RECT all{ -5, -5, 50, 50 };
    s.DC().FillRect(&all, &blue);
    EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(s.At(3, 3), RGB(0, 0, 255));

    // Were the edges swapped into order, this would cover (2, 2) and turn it black; it counts as
    // empty instead.
    const RECT inverted{ 3, 3, 1, 1 };
    CBrush black(RGB(0, 0, 0));
    s.DC().FillRect(&inverted, &black);
    EXPECT_EQ(s.At(2, 2), RGB(0, 0, 255));
}

// What the window system relies on: drawing lands in its buffer at the pitch it gave, and
// every call that changes pixels is reported once with the clipped rectangle.
class BufferDC : public ::testing::Test {
protected:
    // The pitch exceeds the width by two, so each row ends in two guard pixels whose fill value
    // shows a stray write.
    static constexpr int kWidth = 8, kHeight = 6, kPitch = 10;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kPitch * kHeight, 0xABCDEF);
    // Declared before dc, and so destroyed after it: the DC holds a pointer into pixels and a
    // callback that appends to damage.
    std::vector<RECT> damage;
    CDC dc;

    void SetUp() override
    {
        ASSERT_TRUE(dc.Attach(CreateBufferDC(PixelBuffer{ pixels.data(), kWidth, kHeight, kPitch },
                                             [this](const RECT& r) { damage.push_back(r); })));
    }
    // Checks the reports since the last successful call, in order, then clears them. The size is
    // asserted first so that the indexing stays in range.
    void ExpectDamage(std::vector<RECT> want)
    {
        ASSERT_EQ(damage.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(damage[i].left, want[i].left) << i;
            EXPECT_EQ(damage[i].top, want[i].top) << i;
            EXPECT_EQ(damage[i].right, want[i].right) << i;
            EXPECT_EQ(damage[i].bottom, want[i].bottom) << i;
        }
        damage.clear();
    }
};

TEST_F(BufferDC, ReportsEachChangeClipped)
{
    Surface sprite(4, 4, RGB(9, 9, 9));
    // Columns 6 to 9 are cut at the width of 8, and the row at -1 is dropped, which leaves rows 0
    // to 2.
    dc.BitBlt(6, -1, 4, 4, &sprite.DC(), 0, 0, SRCINVERT);
    ExpectDamage({ { 6, 0, 8, 3 } });
    dc.StretchBlt(0, 0, 2, 2, &sprite.DC(), 0, 0, 4, 4, SRCCOPY);
    ExpectDamage({ { 0, 0, 2, 2 } });
    const RECT rc{ 1, 1, 3, 4 };
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&rc, &white);
    // A single pixel is reported as a 1 × 1 rectangle, and it stays separate from the fill before
    // it.
    dc.SetPixel(7, 5, 0);
    ExpectDamage({ { 1, 1, 3, 4 }, { 7, 5, 8, 6 } });

    dc.BitBlt(20, 20, 4, 4, &sprite.DC(), 0, 0, SRCCOPY); // nothing written, nothing reported
    // Column 8 is inside the pitch but outside the width, so it counts as off the surface.
    dc.SetPixel(8, 0, 0);
    dc.BitBlt(0, 0, 4, 4, &sprite.DC(), 0, 0, 0x00AA0029); // the operation that keeps the target
    ExpectDamage({});
}

TEST_F(BufferDC, DrawsAtThePitchAndNeverPastTheWidth)
{
    dc.FillSolidRect(0, 0, 100, 100, RGB(1, 2, 3));
    for (int y = 0; y < kHeight; ++y) {
        // Column 7 is the last one drawn; columns 8 and 9 are the guard pixels.
        EXPECT_EQ(pixels[std::size_t(y * kPitch + kWidth - 1)], RGB(1, 2, 3));
        EXPECT_EQ(pixels[std::size_t(y * kPitch + kWidth)], 0xABCDEFu) << "row " << y;
        EXPECT_EQ(pixels[std::size_t(y * kPitch + kWidth + 1)], 0xABCDEFu) << "row " << y;
    }
    ExpectDamage({ { 0, 0, kWidth, kHeight } });

    // A memory DC copies from the buffer DC and back.
    Surface copy(kWidth, kHeight, 0u);
    // This pixel is at index 3 × 10 + 2 = 32; a copy that stepped by the width would read index 26
    // and miss it.
    dc.SetPixel(2, 3, RGB(4, 5, 6));
    copy.DC().BitBlt(0, 0, kWidth, kHeight, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(2, 3), RGB(4, 5, 6));

}

TEST(BufferDCCreation, RefusesUnusableBuffers)
{
    // The three refusals are a null pointer, a pitch smaller than the width, and a zero width.
    std::uint32_t px[4] = {};
    EXPECT_EQ(CreateBufferDC(PixelBuffer{ nullptr, 2, 2, 2 }, nullptr), nullptr);
    EXPECT_EQ(CreateBufferDC(PixelBuffer{ px, 2, 2, 1 }, nullptr), nullptr);
    EXPECT_EQ(CreateBufferDC(PixelBuffer{ px, 0, 2, 2 }, nullptr), nullptr);
}

TEST(Handles, StaleAndStockHandles)
{
    CBrush brush(RGB(1, 2, 3));
    // The raw handle is saved before the delete so that the stale value can be tried afterwards.
    HGDIOBJ h = brush.m_hObject;
    EXPECT_EQ(CGdiObject::FromHandle(h), &brush);
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_FALSE(gdi::IsLiveObject(h));
    EXPECT_FALSE(DeleteObject(h)); // a second delete of the same handle is refused
    EXPECT_EQ(CGdiObject::FromHandle(h), nullptr);

    EXPECT_EQ(GetStockObject(999), nullptr);
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_TRUE(DeleteObject(white)); // stock objects survive
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    EXPECT_NE(CBrush::FromHandle(static_cast<HBRUSH>(white)), nullptr);
    // The cast compiles for any handle, so the lookup itself has to check the object's kind.
    EXPECT_EQ(CFont::FromHandle(static_cast<HFONT>(white)), nullptr); // a brush is no font
}

} // namespace
