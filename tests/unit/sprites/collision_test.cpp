/*
 * Builds small sprites from text pictures and checks which bits Collide returns and which contacts
 * it leaves on the two sprites. TableSprite turns a picture into an opacity table and gives the
 * sprite its size, position and visibility, all of which must be set before Collide is called.
 * Most expectations stand in one table of placements that is run through a single loop. The
 * remaining tests cover what that table cannot show: hidden sprites, repeated contacts, opacity
 * tables that do not fit the size, and tables shared between copies.
 */
#include "CSprite.h"

#include "exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Art = std::vector<std::string>;

// A sprite with only an opacity table ('#' opaque, '.' transparent), which is all the
// collision test looks at.
CSprite TableSprite(const Art& art, CIntPoint pt, int bVisible = 1)
{
    // The art needs at least one row, and each row must be as long as the first, which sets the
    // width.
    const int nHeight = static_cast<int>(art.size());
    const int nWidth = static_cast<int>(art[0].size());
    // The table is addressed by column first and the art by row first, so the loops swap the two.
    // In kOffsetDot the columns 0 to 2 become 0, 0, 0, 0 and column 3 becomes 0, 0, 0, 1.
    ArrayT<ArrayT<int>> table(nWidth, 16);
    for (int x = 0; x < nWidth; ++x)
        for (int y = 0; y < nHeight; ++y)
            table[x].Add(art[y][x] == '#' ? 1 : 0);
    CSprite sprite;
    sprite.SetSize(CIntSize(nWidth, nHeight));
    sprite.SetPixelMask(table);
    sprite.SetPosition(pt);
    sprite.SetVisible(bVisible);
    return sprite;
}

Art Full(int nWidth, int nHeight)
{
    return Art(static_cast<std::size_t>(nHeight), std::string(static_cast<std::size_t>(nWidth), '#'));
}

// A single opaque pixel meets at most one pixel of the other sprite, so the expected bits show how
// exactly that position is classed.
const Art kDot = { "#" };
const Art kRing = {
    "####",
    "#..#",
    "#..#",
    "####",
};
// Opaque only at its own (3, 3).
const Art kOffsetDot = {
    "....",
    "....",
    "....",
    "...#",
};

// The bits describe where sprite A, the caller, is hit. The edge zones are a quarter of A's size,
// rounded down: 18 / 4 = 4 makes rows 0 to 3 top and 14 to 17 bottom, 5 / 4 = 1 leaves one row
// each, and 3 / 4 = 0 leaves no zone at all. Bits add up over all shared opaque pixels, so a
// full-height bar sets top and bottom. The plain numbers 9 (left) and 31 (everything) also pin the
// values of the flags.
struct CollideCase {
    const char* name;
    Art artA;
    CIntPoint ptA;
    Art artB;
    CIntPoint ptB;
    int nExpected;
};

// A is placed at (10, 20) unless said otherwise; 8 x 8 has quarters of 2 pixels.
const CollideCase kCases[] = {
    { "8x8 middle", Full(8, 8), { 10, 20 }, kDot, { 14, 24 }, HIT_ANY },
    { "8x8 top row", Full(8, 8), { 10, 20 }, kDot, { 14, 20 }, HIT_ANY | HIT_TOP },
    { "8x8 row 1 still top", Full(8, 8), { 10, 20 }, kDot, { 14, 21 }, HIT_ANY | HIT_TOP },
    { "8x8 row 2 not top", Full(8, 8), { 10, 20 }, kDot, { 14, 22 }, HIT_ANY },
    { "8x8 row 6 bottom", Full(8, 8), { 10, 20 }, kDot, { 14, 26 }, HIT_ANY | HIT_BOTTOM },
    { "8x8 row 5 not bottom", Full(8, 8), { 10, 20 }, kDot, { 14, 25 }, HIT_ANY },
    { "8x8 left column", Full(8, 8), { 10, 20 }, kDot, { 10, 24 }, HIT_ANY | HIT_LEFT },
    { "8x8 column 2 not left", Full(8, 8), { 10, 20 }, kDot, { 12, 24 }, HIT_ANY },
    { "8x8 column 5 not right", Full(8, 8), { 10, 20 }, kDot, { 15, 24 }, HIT_ANY },
    { "8x8 right column", Full(8, 8), { 10, 20 }, kDot, { 17, 24 }, HIT_ANY | HIT_RIGHT },
    { "8x8 column 6 right", Full(8, 8), { 10, 20 }, kDot, { 16, 24 }, HIT_ANY | HIT_RIGHT },
    { "8x8 top left corner", Full(8, 8), { 10, 20 }, kDot, { 10, 20 }, HIT_ANY | HIT_TOP | HIT_LEFT },
    { "8x8 bottom right corner", Full(8, 8), { 10, 20 }, kDot, { 17, 27 }, HIT_ANY | HIT_BOTTOM | HIT_RIGHT },
    { "8x8 covered entirely", Full(8, 8), { 10, 20 }, Full(8, 8), { 10, 20 }, 31 },
    { "18x18 row 10 column 2", Full(18, 18), { 10, 20 }, kDot, { 12, 30 }, 9 },
    { "18x18 row 3 column 10", Full(18, 18), { 10, 20 }, kDot, { 20, 23 }, HIT_ANY | HIT_TOP },
    { "18x18 row 4 column 13", Full(18, 18), { 10, 20 }, kDot, { 23, 24 }, HIT_ANY },
    { "18x18 row 14 column 14", Full(18, 18), { 10, 20 }, kDot, { 24, 34 }, HIT_ANY | HIT_BOTTOM | HIT_RIGHT },
    { "3 wide has no left or right", Full(3, 8), { 10, 20 }, Full(8, 8), { 10, 20 }, HIT_ANY | HIT_TOP | HIT_BOTTOM },
    { "3 high has no top or bottom", Full(8, 3), { 10, 20 }, Full(8, 8), { 10, 20 }, HIT_ANY | HIT_LEFT | HIT_RIGHT },
    { "5 high: row 0 is top", Full(2, 5), { 10, 20 }, kDot, { 10, 20 }, HIT_ANY | HIT_TOP },
    { "5 high: row 1 is not top", Full(2, 5), { 10, 20 }, kDot, { 10, 21 }, HIT_ANY },
    { "5 high: row 3 is not bottom", Full(2, 5), { 10, 20 }, kDot, { 10, 23 }, HIT_ANY },
    { "5 high: row 4 is bottom", Full(2, 5), { 10, 20 }, kDot, { 10, 24 }, HIT_ANY | HIT_BOTTOM },
    { "bar across the whole height", Full(8, 8), { 10, 20 }, Full(1, 8), { 14, 20 }, HIT_ANY | HIT_TOP | HIT_BOTTOM },
    { "bar longer than the height", Full(8, 8), { 10, 20 }, Full(1, 20), { 14, 14 }, HIT_ANY | HIT_TOP | HIT_BOTTOM },
    { "other starts above and left", Full(8, 8), { 10, 20 }, kOffsetDot, { 8, 18 }, HIT_ANY | HIT_TOP | HIT_LEFT },
    { "other ends below and right", kOffsetDot, { 10, 20 }, Full(8, 8), { 11, 21 }, HIT_ANY | HIT_BOTTOM | HIT_RIGHT },
    { "inside the ring's hole", kRing, { 10, 20 }, Full(2, 2), { 11, 21 }, 0 },
    { "transparent over opaque", Full(8, 8), { 10, 20 }, kOffsetDot, { 15, 17 }, 0 },
    { "touching edges only", Full(8, 8), { 10, 20 }, Full(8, 8), { 18, 20 }, 0 },
    { "apart", Full(8, 8), { 10, 20 }, kDot, { 40, 40 }, 0 },
};

TEST(Collide, BitsFollowTheQuartersOfTheCallingSprite)
{
    for (const CollideCase& c : kCases) {
        // Fresh sprites for each case, so the contact counts below start from zero.
        CSprite a = TableSprite(c.artA, c.ptA);
        CSprite b = TableSprite(c.artB, c.ptB);
        EXPECT_EQ(a.Collide(&b), c.nExpected) << c.name;
        // However many pixels meet, one positive test adds one contact to each side; a miss adds
        // none.
        const int nContacts = c.nExpected != 0 ? 1 : 0;
        EXPECT_EQ(a.GetContacts().GetCount(), nContacts) << c.name;
        EXPECT_EQ(b.GetContacts().GetCount(), nContacts) << c.name;
    }
}

TEST(Collide, InvisibleSpritesNeverTouch)
{
    // The first round hides the caller, the second the other sprite. The squares overlap in 6 x 6
    // pixels, so only visibility can explain the 0.
    for (int nHidden = 0; nHidden < 2; ++nHidden) {
        CSprite a = TableSprite(Full(8, 8), { 0, 0 }, nHidden == 0 ? 0 : 1);
        CSprite b = TableSprite(Full(8, 8), { 2, 2 }, nHidden == 1 ? 0 : 1);
        EXPECT_EQ(a.Collide(&b), 0) << "hidden: " << (nHidden == 0 ? "caller" : "other");
        EXPECT_EQ(a.GetContacts().GetCount(), 0);
        EXPECT_EQ(b.GetContacts().GetCount(), 0);
    }
}

TEST(Collide, ContactsAreRecordedOnBothSidesOnEveryPositiveTest)
{
    CSprite a = TableSprite(Full(4, 4), { 0, 0 });
    // b shares just the pixel (3, 3) with a, the bottom right corner, as a quarter of 4 is one
    // pixel. c covers x from -3 to 0 and so meets the whole left column, rows 0 to 3, which adds
    // top and bottom.
    CSprite b = TableSprite(Full(4, 4), { 3, 3 });
    CSprite c = TableSprite(Full(4, 4), { -3, 0 });
    ASSERT_EQ(a.Collide(&b), HIT_ANY | HIT_BOTTOM | HIT_RIGHT);
    ASSERT_EQ(a.Collide(&c), HIT_ANY | HIT_LEFT | HIT_TOP | HIT_BOTTOM);
    ASSERT_NE(a.Collide(&b), 0);

    // No check for duplicates: the repeated test appends b again.
    ASSERT_EQ(a.GetContacts().GetCount(), 3);
    // The lists hold the addresses of the sprites themselves, in the order of the tests.
    EXPECT_EQ(a.GetContacts().GetAt(0), &b);
    EXPECT_EQ(a.GetContacts().GetAt(1), &c);
    EXPECT_EQ(a.GetContacts().GetAt(2), &b);
    ASSERT_EQ(b.GetContacts().GetCount(), 2);
    EXPECT_EQ(b.GetContacts().GetAt(0), &a);
    EXPECT_EQ(b.GetContacts().GetAt(1), &a);
    ASSERT_EQ(c.GetContacts().GetCount(), 1);
    EXPECT_EQ(c.GetContacts().GetAt(0), &a);

    // Moving the caller ends its contacts; the others still name it.
    a.SetX(1);
    // Only the moved sprite's list is emptied, so the lists of two sprites need not agree after a
    // move.
    EXPECT_EQ(a.GetContacts().GetCount(), 0);
    EXPECT_EQ(b.GetContacts().GetCount(), 2);
}

TEST(Collide, TableSmallerThanTheSpriteThrowsInsteadOfReadingPastIt)
{
    CSprite a = TableSprite(Full(2, 2), { 0, 0 });
    // Changing the size leaves the opacity table at 2 x 2, so the sprite now claims pixels its
    // table does not have.
    a.SetSize(CIntSize(4, 4));
    CSprite b = TableSprite(Full(4, 4), { 0, 0 });
    // The short table is met once as the caller's own and once as the other sprite's; both ways
    // must end in the exception.
    EXPECT_THROW(a.Collide(&b), out_of_range);
    EXPECT_THROW(b.Collide(&a), out_of_range);
}

TEST(Collide, TheOtherTableIsReadOnlyWhereTheCallerIsOpaque)
{
    // B's table is made by hand with columns shorter than B: only the parts that no opaque
    // pixel of A meets are missing, so the test never needs them.
    auto brokenB = [](const std::vector<int>& rowsPerColumn) {
        // One column per entry of rowsPerColumn, each filled with that many opaque pixels; 0
        // leaves the column empty.
        ArrayT<ArrayT<int>> table(static_cast<std::uint32_t>(rowsPerColumn.size()), 16);
        for (std::uint32_t x = 0; x < rowsPerColumn.size(); ++x)
            for (int y = 0; y < rowsPerColumn[x]; ++y)
                table[x].Add(1);
        CSprite b;
        // The sprite claims 4 x 4 pixels whatever the table holds, which is what makes the missing
        // entries reachable.
        b.SetSize(CIntSize(4, 4));
        b.SetPixelMask(table);
        b.SetPosition(CIntPoint(0, 0));
        b.SetVisible(1);
        return b;
    };
    // In the first case A asks only for (3, 3), and column 3 is complete. In the second it asks
    // for rows 0 and 1, which each column has; row 0 gives top, columns 0 and 3 give left and
    // right, and row 3 is never met, so bottom stays unset.
    const struct {
        const char* name;
        Art artA;
        std::vector<int> rowsPerColumnB;
        int nExpected;
    } cases[] = {
        { "columns 0 to 2 empty, A opaque only at (3, 3)", kOffsetDot, { 0, 0, 0, 4 }, HIT_ANY | HIT_BOTTOM | HIT_RIGHT },
        { "two rows a column, A opaque only in rows 0 and 1", { "####", "####", "....", "...." }, { 2, 2, 2, 2 },
          HIT_ANY | HIT_TOP | HIT_LEFT | HIT_RIGHT },
    };
    for (const auto& c : cases) {
        CSprite a = TableSprite(c.artA, { 0, 0 });
        CSprite b = brokenB(c.rowsPerColumnB);
        // Collide is not expected to return -1, so the comparison fails too if an exception keeps
        // the result from being stored.
        int nBits = -1;
        EXPECT_NO_THROW(nBits = a.Collide(&b)) << c.name;
        EXPECT_EQ(nBits, c.nExpected) << c.name;
    }
    // Where A is opaque, a missing entry of B is still refused.
    CSprite a = TableSprite(Full(4, 4), { 0, 0 });
    // Column 3 ends after row 1, while A is opaque at (3, 2), so that entry is needed and missing.
    CSprite b = brokenB({ 4, 4, 4, 2 });
    EXPECT_THROW(a.Collide(&b), out_of_range);
}

TEST(Collide, SharedTablesStaySharedAfterATest)
{
    CSprite a = TableSprite(Full(4, 4), { 0, 0 });
    // Copying the sprite shares its opacity table, so the count of 2 stands for a and copy; b has
    // a table of its own.
    CSprite copy = a;
    CSprite b = TableSprite(Full(4, 4), { 1, 1 });
    ASSERT_EQ(copy.GetPixelMask().GetRefCount(), 2);
    ASSERT_NE(a.Collide(&b), 0);
    // Had Collide fetched the table through an access that separates shared data, a would now own
    // a private copy and this count would have dropped to 1.
    EXPECT_EQ(copy.GetPixelMask().GetRefCount(), 2) << "reading the table must not separate it";
}

} // namespace
