/*
 * Checks the sprite array and the iterator objects that act on its elements. The fixture registers
 * a brick bitmap before each test, and CSpriteArrayIteratorCreate loads it by name and lays the
 * elements out in a grid. Further iterators passed to Elements().ForEach count, move, draw or
 * erase the elements. Each iterator object carries its own arguments or result, so the count is
 * read from the object after the pass. Elements share one picture but keep their own position and
 * visibility.
 */
#include "csprarra.h"

#include "exceptions.h"
#include "resources.h"
#include "sprite_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace sprite_test;

// A 24 x 13 bitmap resource in the stored format (information header, bottom-up 24-bit rows):
// opaque everywhere except a black left column.
void RegisterBrick(const char* pszName)
{
    constexpr int kWidth = 24;
    constexpr int kHeight = 13;
    // Bitmap rows are padded to whole 32-bit words: (576 + 31) / 32 = 18 words, or 72 bytes, which
    // 24 pixels of 3 bytes fill without padding.
    constexpr int kRow = (kWidth * 24 + 31) / 32 * 4;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // The buffer starts zeroed, so column 0 stays black because the loop below begins at x = 1.
    std::vector<unsigned char> data(sizeof header + kRow * kHeight, 0);
    std::memcpy(data.data(), &header, sizeof header);
    // Pixels are stored as blue, green, red, so byte 2 is the red one. All rows are alike, so the
    // bottom-up order does not show in the picture.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 1; x < kWidth; ++x)
            data[sizeof header + static_cast<std::size_t>(y * kRow + x * 3 + 2)] = 200;  // red
    RegisterResource("BITMAP", pszName, data.data(), data.size());
}

class SpriteArrayTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterBrick("testbrick"); }
    void TearDown() override { ClearRegisteredResources(); }
};

TEST_F(SpriteArrayTest, CreateLaysOutAGridThatSharesOnePicture)
{
    CSpriteArray array(6, 16);
    CSpriteArrayIteratorCreate create("testbrick", 3, 2, CIntPoint(10, 20), 1, 2);
    EXPECT_EQ(array.Elements().ForEach(create), 1);

    // Columns advance first. A cell is the 24 x 13 picture plus the gaps 1 and 2, so x runs 10,
    // 35, 60 and the second row starts at 20 + 15 = 35.
    const CIntPoint kExpected[] = { { 10, 20 }, { 35, 20 }, { 60, 20 }, { 10, 35 }, { 35, 35 }, { 60, 35 } };
    for (unsigned i = 0; i < 6; ++i) {
        CSprite& sprite = array.GetAt(i);
        EXPECT_EQ(sprite.GetPosition(), kExpected[i]) << "element " << i;
        EXPECT_EQ(sprite.GetSize(), CIntSize(24, 13)) << "element " << i;
        EXPECT_EQ(sprite.IsVisible(), 0) << "element " << i;
        EXPECT_FALSE(sprite.HasMask());
        EXPECT_EQ(&sprite.GetImage(), &array.GetAt(0).GetImage()) << "element " << i << " has its own picture";
        EXPECT_EQ(sprite.GetPixelMask()[0][5], 0);
        EXPECT_EQ(sprite.GetPixelMask()[1][5], 1);
    }
}

TEST_F(SpriteArrayTest, CreateFailsLikeTheBitmapLoadForAMissingResource)
{
    CSpriteArray array(2, 16);
    CSpriteArrayIteratorCreate create("nosuchbrick", 2, 1, CIntPoint(0, 0), 0, 0);
    try {
        // The load happens during ForEach, not in the iterator's constructor, which stands outside
        // the try block and must not throw.
        array.Elements().ForEach(create);
        FAIL() << "no exception";
    } catch (const invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bitmap could not be loaded from resource: nosuchbrick !");
    }
}

TEST_F(SpriteArrayTest, GetAtOutsideTheArrayThrows)
{
    CSpriteArray array(3, 16);
    CSpriteArray empty(0, 16);
    // The index is unsigned, so -1 arrives as the largest unsigned value and is out of range like
    // 3, the first index past the end. An empty array has no valid index, not even 0.
    const struct {
        CSpriteArray* pArray;
        unsigned nIndex;
    } kCases[] = { { &array, 3 }, { &array, static_cast<unsigned>(-1) }, { &empty, 0 } };
    for (const auto& c : kCases) {
        try {
            c.pArray->GetAt(c.nIndex);
            ADD_FAILURE() << "index " << c.nIndex << " did not throw";
        } catch (const out_of_range& e) {
            EXPECT_STREQ(e.what(), "Array index out of bounds !");
        }
    }
    EXPECT_NO_THROW(array.GetAt(2));
}

TEST_F(SpriteArrayTest, EmptyArrayHasNoElementsAndNeverIntersects)
{
    CSpriteArray empty(0, 16);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_FALSE(empty.Elements().HasMoreElements());
    CGraphicalObject everywhere;
    // The object spans -1000 to 4000 on both axes, so a result of 0 comes from the array being
    // empty and not from a miss.
    everywhere.SetPosition(CIntPoint(-1000, -1000));
    everywhere.SetSize(CIntSize(5000, 5000));
    EXPECT_EQ(empty.BoundsIntersect(&everywhere), 0);
}

TEST_F(SpriteArrayTest, BoundsIntersectLooksAtTheRowsExtentNotAtVisibility)
{
    CSpriteArray row(15, 16);
    // Element i starts at x = 33 + 25 * i, so the last one ends before 33 + 14 * 25 + 24 = 407.
    // The row covers x 33 to 406 and y 40 to 52.
    CSpriteArrayIteratorCreate create("testbrick", 15, 1, CIntPoint(33, 40), 1, 0);
    row.Elements().ForEach(create);

    // Edges are exclusive: a ball whose right edge is 33, whose left edge is 407 or whose top is
    // 53 only touches the row and gives 0.
    const struct {
        const char* name;
        CIntRect rc;
        int nExpected;
    } kCases[] = {
        { "over the middle element, all invisible", CIntRect(33 + 7 * 25 + 3, 44, 33 + 7 * 25 + 8, 48), 1 },
        { "over the first pixel", CIntRect(30, 37, 34, 41), 1 },
        { "over the last pixel", CIntRect(33 + 14 * 25 + 23, 52, 420, 60), 1 },
        { "touching the left edge", CIntRect(20, 40, 33, 53), 0 },
        { "touching the bottom", CIntRect(33, 53, 60, 60), 0 },
        { "beside the last element", CIntRect(33 + 14 * 25 + 24, 40, 420, 53), 0 },
    };
    for (const auto& c : kCases) {
        CGraphicalObject ball;
        ball.SetPosition(c.rc.TopLeft());
        ball.SetSize(CIntSize(c.rc.right - c.rc.left, c.rc.bottom - c.rc.top));
        EXPECT_EQ(row.BoundsIntersect(&ball), c.nExpected) << c.name;
    }
}

TEST_F(SpriteArrayTest, ActionsCountMoveDrawAndEraseEveryElement)
{
    CSpriteArray row(5, 16);
    CSpriteArrayIteratorCreate create("testbrick", 5, 1, CIntPoint(0, 0), 1, 0);
    row.Elements().ForEach(create);

    CountingTarget target(130, 40);
    target.FillPattern();
    // Pixels() returns a copy, so this snapshot stays unchanged while the target is drawn on.
    const std::vector<COLORREF> pattern = target.Pixels();

    CSpriteArrayIteratorDraw draw(target.DC());
    EXPECT_EQ(row.Elements().ForEach(draw), 1);
    // Taking off elements 1 to 3 leaves 0 and 4 visible, which gives the count of 2 and the only
    // elements the later drawing steps touch.
    row.GetAt(1).Erase(target.DC());
    row.GetAt(2).Erase(target.DC());
    row.GetAt(3).Erase(target.DC());
    CSpriteArrayIteratorCount count;
    row.Elements().ForEach(count);
    EXPECT_EQ(count.GetCount(), 2);

    const CIntPoint ptOffset(0, 4);
    CSpriteArrayIteratorMove move(ptOffset);
    row.Elements().ForEach(move);
    EXPECT_EQ(row.GetAt(4).GetPosition(), CIntPoint(100, 4));
    EXPECT_EQ(row.GetAt(4).GetDrawnPosition(), CIntPoint(100, 0)) << "moving redraws nothing";

    // Update brings the two visible elements from y = 0 to y = 4. The redraw then XORs the same
    // pixels at the new place again, which must leave the plain pattern.
    CSpriteArrayIteratorUpdate update(target.DC());
    row.Elements().ForEach(update);
    CSpriteArrayIteratorRedraw redraw(target.DC());  // a second XOR draw of the visible ones takes them off
    row.Elements().ForEach(redraw);
    EXPECT_EQ(FirstDifference(pattern, target.Pixels(), target.Width()), "");

    CSpriteArrayIteratorErase erase(target.DC());
    row.Elements().ForEach(erase);
    // A fresh counter keeps the earlier 2 out of this tally. The erase before it is what clears
    // the visible flags, since a redraw leaves them set.
    count = CSpriteArrayIteratorCount();
    row.Elements().ForEach(count);
    EXPECT_EQ(count.GetCount(), 0);
}

TEST_F(SpriteArrayTest, AssignmentCopiesEveryElementAndSharesTheirPictures)
{
    CSpriteArray row(3, 16);
    CSpriteArrayIteratorCreate create("testbrick", 3, 1, CIntPoint(5, 6), 0, 0);
    row.Elements().ForEach(create);
    row.GetAt(2).SetVisible(1);

    // The target starts with 7 elements, so the assignment also has to shrink it to 3.
    CSpriteArray copy(7, 16);
    copy = row;
    ASSERT_EQ(copy.GetSize(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.GetAt(i).GetPosition(), row.GetAt(i).GetPosition());
        EXPECT_EQ(&copy.GetAt(i).GetImage(), &row.GetAt(0).GetImage());
        EXPECT_NE(&copy.GetAt(i), &row.GetAt(i));
    }
    EXPECT_EQ(copy.GetAt(2).IsVisible(), 1);

    Enumeration elements = copy.Elements();
    // The enumeration hands out the addresses of the array's own elements in index order and is
    // used up after the last one.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(elements.NextElement(), &copy.GetAt(i));
    EXPECT_FALSE(elements.HasMoreElements());

    CSpriteArray& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.GetSize(), 3u);
    copy = CSpriteArray(0, 16);
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_FALSE(copy.Elements().HasMoreElements());
}

} // namespace
