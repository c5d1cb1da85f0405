/*
 * Draws small sprites on a patterned off-screen surface and compares the pixels before and after.
 * In XOR mode a second draw cancels the first; in masked mode the opaque pixels are copied over
 * the surface and Erase paints the old background back. A sprite's position and its drawn position
 * are separate: SetPosition changes the first, Draw records the second, and Erase works at the
 * drawn one. The other tests cover the opacity table, the contact list and what an assignment
 * shares or copies.
 */
#include "CSprite.h"

#include "exceptions.h"
#include "sprite_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace sprite_test;

constexpr int kSurfaceW = 24;
constexpr int kSurfaceH = 16;

const Art kShape = {
    ".RR.",
    "RGGr",
    "BY..",
};

TEST(SpriteImage, OpacityTableIsOneExactlyWhereThePixelIsNotBlack)
{
    // Pure black is the only transparent colour; red 1 is opaque.
    CSprite sprite = MakeSprite(kShape);
    EXPECT_EQ(sprite.GetSize(), CIntSize(4, 3));
    EXPECT_FALSE(sprite.HasMask());
    const ArrayT<ArrayT<int>>& table = sprite.GetPixelMask();
    // The outer index is the column, so the table has 4 columns of 3 entries. The art is indexed
    // the other way round, as kShape[y][x].
    ASSERT_EQ(table.GetSize(), 4u);
    for (int x = 0; x < 4; ++x) {
        ASSERT_EQ(table[x].GetSize(), 3u) << "column " << x;
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(table[x][y], kShape[y][x] == '.' ? 0 : 1) << "pixel (" << x << ", " << y << ")";
    }
}

TEST(SpriteImage, ImageIsIndependentOfTheCallersBitmap)
{
    CBitmapEx bmp = MakeBitmap(kShape);
    CSprite sprite;
    sprite.SetImage(&bmp, FALSE);
    {
        CVirtualDC dc(nullptr, bmp);
        // Pixel (0, 0) of kShape is black, so reading RGB(9, 9, 9) from the sprite later would
        // mean that this write had reached its picture.
        dc.SetPixel(0, 0, RGB(9, 9, 9));
    }
    CVirtualDC dcImage(nullptr, sprite.GetImage());
    EXPECT_EQ(dcImage.GetPixel(0, 0), RGB(0, 0, 0));
}

TEST(SpriteImage, SpriteWithoutImageThrowsWhenDrawnButNotWhenInvisible)
{
    CSprite sprite;
    CVirtualDC dc(nullptr, CIntSize(kSurfaceW, kSurfaceH));
    // A new sprite is invisible, so these three calls must finish without needing the picture.
    // Draw does need it, whatever the visible flag says.
    sprite.Erase(&dc);
    sprite.Redraw(&dc);
    sprite.Update(&dc);
    try {
        sprite.Draw(&dc);
        FAIL() << "Draw of a sprite without image did not throw";
    } catch (const runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tried to access non- existing data in RefObjT !");
    }
}

struct DrawCase {
    const char* name;
    BOOL bMask;
    CIntPoint pt;
};

// The clipped cases leave only part of the 4 x 3 shape on the surface: at (-2, -1) columns 2 and 3
// of rows 1 and 2, at (22, 15) columns 0 and 1 of row 0.
const DrawCase kDrawCases[] = {
    { "xor inside", FALSE, CIntPoint(5, 6) },
    { "xor clipped at the top left", FALSE, CIntPoint(-2, -1) },
    { "xor clipped at the bottom right", FALSE, CIntPoint(kSurfaceW - 2, kSurfaceH - 1) },
    { "masked inside", TRUE, CIntPoint(5, 6) },
    { "masked clipped at the top left", TRUE, CIntPoint(-2, -1) },
    { "masked clipped at the bottom right", TRUE, CIntPoint(kSurfaceW - 2, kSurfaceH - 1) },
};

TEST(SpriteDrawing, DrawCombinesByModeAndEraseRestoresExactly)
{
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        CVirtualDC dc(nullptr, CIntSize(kSurfaceW, kSurfaceH));
        FillPattern(dc, kSurfaceW, kSurfaceH);
        const std::vector<COLORREF> before = Snapshot(dc, kSurfaceW, kSurfaceH);

        CSprite sprite = MakeSprite(kShape, c.bMask);
        sprite.SetPosition(c.pt);
        sprite.Draw(&dc);
        EXPECT_EQ(sprite.IsVisible(), 1);
        EXPECT_EQ(sprite.GetDrawnPosition(), c.pt);

        // The expected surface is worked out pixel by pixel without the sprite's own drawing.
        // Black changes nothing in either mode: XOR with 0 keeps the pixel, and the masked branch
        // skips it.
        std::vector<COLORREF> expected = before;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = c.pt.GetX() + x;
                const int sy = c.pt.GetY() + y;
                // Pixels off the surface must be skipped before indexing; with sx = -1 the index
                // would otherwise fall on the last pixel of the row above.
                if (sx < 0 || sy < 0 || sx >= kSurfaceW || sy >= kSurfaceH)
                    continue;
                COLORREF& px = expected[static_cast<std::size_t>(sy * kSurfaceW + sx)];
                const COLORREF image = ColourOf(kShape[y][x]);
                if (!c.bMask)
                    px ^= image;
                else if (image != 0)
                    px = image;
            }
        }
        EXPECT_EQ(FirstDifference(expected, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");

        // A masked draw overwrites what lay under the opaque pixels, so an exact match here needs
        // the background that was saved when the sprite was drawn. The drawn position stays
        // readable after the erase.
        sprite.Erase(&dc);
        EXPECT_EQ(sprite.IsVisible(), 0);
        EXPECT_EQ(sprite.GetDrawnPosition(), c.pt);
        EXPECT_EQ(FirstDifference(before, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");

        // A second Erase finds the sprite invisible and leaves the surface alone.
        sprite.Erase(&dc);
        EXPECT_EQ(FirstDifference(before, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");
    }
}

TEST(SpriteDrawing, DrawingAVisibleXorSpriteAgainTakesItOffButKeepsItVisible)
{
    CVirtualDC dc(nullptr, CIntSize(kSurfaceW, kSurfaceH));
    FillPattern(dc, kSurfaceW, kSurfaceH);
    const std::vector<COLORREF> before = Snapshot(dc, kSurfaceW, kSurfaceH);
    CSprite sprite = MakeSprite(kShape);
    sprite.SetPosition(CIntPoint(3, 3));
    sprite.Draw(&dc);
    // XOR with the same colour twice cancels out, for example 5 ^ 255 = 250 and 250 ^ 255 = 5. The
    // visible flag stays 1 although the pixels are gone.
    sprite.Redraw(&dc);
    EXPECT_EQ(sprite.IsVisible(), 1);
    EXPECT_EQ(FirstDifference(before, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");
}

TEST(SpriteContacts, SetXAndSetYEmptyTheContactListButSetPositionDoesNot)
{
    const Art block = { "RR", "RR" };
    CSprite a = MakeSprite(block);
    CSprite b = MakeSprite(block);
    a.SetVisible(1);
    b.SetVisible(1);

    // Both 2 x 2 blocks lie at the origin, so they overlap and each enters the other in its
    // contact list.
    ASSERT_NE(a.Collide(&b), 0);
    a.SetPosition(CIntPoint(0, 0));
    EXPECT_EQ(a.GetContacts().GetCount(), 1);

    a.SetX(1);
    EXPECT_EQ(a.GetContacts().GetCount(), 0);
    EXPECT_EQ(b.GetContacts().GetCount(), 1) << "the other sprite keeps its contact";

    // With a at (1, 0) the blocks still share a column, so Collide fills the list again for the
    // SetY check.
    ASSERT_NE(a.Collide(&b), 0);
    a.SetY(1);
    EXPECT_EQ(a.GetContacts().GetCount(), 0);
}

TEST(SpriteCopy, AssignmentSharesTheImageAndCopiesTheRest)
{
    CVirtualDC dc(nullptr, CIntSize(kSurfaceW, kSurfaceH));
    FillPattern(dc, kSurfaceW, kSurfaceH);
    const std::vector<COLORREF> before = Snapshot(dc, kSurfaceW, kSurfaceH);
    CSprite source = MakeSprite(kShape, TRUE);
    CSprite other = MakeSprite({ "R" });
    other.SetPosition(CIntPoint(3, 4));
    other.SetVisible(1);
    source.SetPosition(CIntPoint(2, 3));
    source.Draw(&dc);
    // The single pixel of other at (3, 4) lies on pixel (1, 1) of source, an opaque G. Collide has
    // to run before the move to (4, 5), where the two no longer overlap.
    ASSERT_NE(source.Collide(&other), 0);
    // Moving without drawing makes the position (4, 5) differ from the drawn position (2, 3), so
    // the copy must carry both.
    source.SetPosition(CIntPoint(4, 5));

    CSprite copy;
    copy = source;
    EXPECT_EQ(&copy.GetImage(), &source.GetImage());
    EXPECT_TRUE(copy.HasMask());
    EXPECT_EQ(copy.GetPosition(), CIntPoint(4, 5));
    EXPECT_EQ(copy.GetDrawnPosition(), CIntPoint(2, 3));
    EXPECT_EQ(copy.GetSize(), source.GetSize());
    EXPECT_EQ(copy.IsVisible(), 1);
    EXPECT_EQ(copy.GetPixelMask()[1][1], 1);
    ASSERT_EQ(copy.GetContacts().GetCount(), 1);
    EXPECT_EQ(copy.GetContacts().GetAt(0), &other);

    // Each keeps its own saved background: after the copy has painted its back and dropped
    // it, the source still holds the pixels to paint back.
    copy.Erase(&dc);
    EXPECT_EQ(FirstDifference(before, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");
    // Overpainting the 4 x 3 area at the drawn position means that the source has to write every
    // pixel back itself; the copy's earlier erase cannot account for a match.
    for (int y = 3; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            dc.SetPixel(x, y, RGB(7, 7, 7));
    source.Erase(&dc);
    EXPECT_EQ(FirstDifference(before, Snapshot(dc, kSurfaceW, kSurfaceH), kSurfaceW), "");

    CSprite& alias = source;
    source = alias;
    EXPECT_EQ(source.GetPixelMask().GetSize(), 4u) << "self-assignment must not clear the table";
    EXPECT_EQ(source.GetContacts().GetCount(), 1);
}

} // namespace
