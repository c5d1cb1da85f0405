/*
 * Draws and moves a small sprite on a counting target and checks the pixels and the recorded
 * damage rectangles against a picture that WithArt computes apart from the sprite code. The usual
 * path is to fill the target with a pattern, copy it, draw, clear the damage so that only the next
 * call is counted, then update or erase. The XOR and the masked test share one table of moves, so
 * both modes must need the same number of transfers. The last test has a masked sprite drawn while
 * it touches two others.
 */
#include "CSprite.h"

#include "sprite_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace sprite_test;

constexpr int kW = 32;
constexpr int kH = 24;

// The shape has no mirror symmetry, so a picture that is flipped or off by a pixel differs from
// the expected one.
const Art kShape = {
    ".RR.",
    "RGGr",
    "BY.Y",
};

// The 4 x 3 must match the columns and rows of kShape, since the expected damage is computed from
// it.
CIntRect RectAt(CIntPoint pt) { return CIntRect(pt, 4, 3); }

struct MoveCase {
    const char* name;
    CIntPoint from;
    CIntPoint to;
    // Damage rectangles expected from Update alone. A shared edge is not an overlap: from x 10 the
    // shape covers columns 10 to 13, so a move to 14 has no column in common and counts as two.
    std::size_t nTransfers;
};

// Overlapping moves reach the target as one transfer of the union, apart ones as two.
const MoveCase kMoves[] = {
    { "one pixel right", { 10, 10 }, { 11, 10 }, 1 },
    { "one pixel up", { 10, 10 }, { 10, 9 }, 1 },
    { "diagonal by three", { 10, 10 }, { 7, 12 }, 1 },
    { "overlapping the top left edge", { 0, 0 }, { -1, -1 }, 1 },
    { "overlapping the bottom right edge", { kW - 3, kH - 2 }, { kW - 2, kH - 2 }, 1 },
    { "touching on the right", { 10, 10 }, { 14, 10 }, 2 },
    { "touching below", { 10, 10 }, { 10, 13 }, 2 },
    { "touching corners only", { 10, 10 }, { 14, 13 }, 2 },
    { "far apart", { 2, 2 }, { 20, 15 }, 2 },
};

TEST(SpriteUpdate, XorMoveLeavesWhatEraseAndDrawWould)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        CountingTarget target(kW, kH);
        target.FillPattern();
        const std::vector<COLORREF> pattern = target.Pixels();
        CSprite sprite = MakeSprite(kShape);
        sprite.SetPosition(c.from);
        sprite.Draw(target.DC());
        // The first Draw leaves damage of its own, which would be added to the count for Update.
        target.ClearDamage();

        sprite.SetPosition(c.to);
        sprite.Update(target.DC());

        // The expected picture starts from the untouched pattern, so any trace left at the old
        // place fails here too.
        EXPECT_EQ(FirstDifference(WithArt(pattern, kW, kH, kShape, c.to, false), target.Pixels(), kW), "");
        EXPECT_EQ(target.Damage().size(), c.nTransfers);
        // The size is tested again because a failed EXPECT does not stop the test, and Damage()[0]
        // needs an element.
        if (c.nTransfers == 1 && target.Damage().size() == 1) {
            CIntRect rcUnion;
            const CIntRect rcFrom = RectAt(c.from);
            const CIntRect rcTo = RectAt(c.to);
            UnionRect(&rcUnion, &rcFrom, &rcTo);
            const CIntRect rcScreen(0, 0, kW, kH);
            // Damage is expected only inside the target. For the move from (0, 0) to (-1, -1) the
            // union runs from (-1, -1) to (4, 3) and is cut to (0, 0) to (4, 3).
            IntersectRect(&rcUnion, &rcUnion, &rcScreen);
            EXPECT_EQ(CIntRect(target.Damage()[0]), rcUnion);
        }
        EXPECT_EQ(sprite.GetDrawnPosition(), c.to);
        EXPECT_EQ(sprite.IsVisible(), 1);
    }
}

TEST(SpriteUpdate, MaskedMoveShowsTheImageOnlyAtTheNewPlace)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        CountingTarget target(kW, kH);
        target.FillPattern();
        const std::vector<COLORREF> pattern = target.Pixels();
        CSprite sprite = MakeSprite(kShape, TRUE);
        sprite.SetPosition(c.from);
        sprite.Draw(target.DC());
        target.ClearDamage();

        sprite.SetPosition(c.to);
        sprite.Update(target.DC());

        EXPECT_EQ(FirstDifference(WithArt(pattern, kW, kH, kShape, c.to, true), target.Pixels(), kW), "");
        // Apart: Erase (one transfer) and Draw (composed off-screen, one transfer).
        EXPECT_EQ(target.Damage().size(), c.nTransfers);
        EXPECT_EQ(sprite.GetDrawnPosition(), c.to);

        // This restores the pattern only if Update saved the background at the new place; the one
        // saved by the first Draw belongs to c.from.
        sprite.Erase(target.DC());
        EXPECT_EQ(FirstDifference(pattern, target.Pixels(), kW), "") << "the saved background follows the move";
    }
}

TEST(SpriteUpdate, InvisibleOrUnmovedSpriteChangesNothing)
{
    for (BOOL bMask : { FALSE, TRUE }) {
        SCOPED_TRACE(bMask ? "masked" : "xor");
        CountingTarget target(kW, kH);
        target.FillPattern();
        CSprite sprite = MakeSprite(kShape, bMask);
        sprite.SetPosition(CIntPoint(5, 5));
        sprite.Draw(target.DC());
        const std::vector<COLORREF> drawn = target.Pixels();
        target.ClearDamage();

        sprite.Update(target.DC());  // unmoved
        EXPECT_TRUE(target.Damage().empty());
        EXPECT_EQ(FirstDifference(drawn, target.Pixels(), kW), "");

        // Erasing makes the sprite invisible, so the new position set below must neither be
        // painted nor become the drawn position.
        sprite.Erase(target.DC());
        const std::vector<COLORREF> erased = target.Pixels();
        target.ClearDamage();
        sprite.SetPosition(CIntPoint(6, 5));
        sprite.Update(target.DC());  // invisible
        EXPECT_TRUE(target.Damage().empty());
        EXPECT_EQ(FirstDifference(erased, target.Pixels(), kW), "");
        EXPECT_EQ(sprite.GetDrawnPosition(), CIntPoint(5, 5));
    }
}

TEST(SpriteBackground, TouchingMaskedSpritesAreTakenOffFirstAndOthersAreSkipped)
{
    CountingTarget target(kW, kH);
    target.FillPattern();
    const std::vector<COLORREF> pattern = target.Pixels();
    const Art block = { "GG", "GG" };

    // A masked sprite with a saved background, and an XOR sprite without one, both touching.
    CSprite masked = MakeSprite(block, TRUE);
    masked.SetPosition(CIntPoint(9, 10));
    masked.Draw(target.DC());
    CSprite xored = MakeSprite(block);
    xored.SetPosition(CIntPoint(12, 9));
    // The two blocks cover columns 9 to 10 and 12 to 13, so they do not disturb each other. The
    // sprite at (10, 10) shares column 10 with the first, and row 10 with the second.
    xored.Draw(target.DC());

    CSprite sprite = MakeSprite(kShape, TRUE);
    sprite.SetPosition(CIntPoint(10, 10));
    sprite.SetVisible(1);
    // Both contacts must be found before Draw, because the expected picture depends on how Draw
    // treats each of them.
    ASSERT_NE(sprite.Collide(&masked), 0);
    ASSERT_NE(sprite.Collide(&xored), 0);
    sprite.Draw(target.DC());

    // The masked contact's image is gone, the XOR contact's stays (its top-left pixel lies
    // outside the sprite and would be painted if the contact were not skipped).
    std::vector<COLORREF> expected = WithArt(pattern, kW, kH, block, CIntPoint(12, 9), false);
    // The order counts: the masked shape is laid over the XOR block where both cover row 10,
    // columns 12 and 13.
    expected = WithArt(expected, kW, kH, kShape, CIntPoint(10, 10), true);
    EXPECT_EQ(FirstDifference(expected, target.Pixels(), kW), "");

    // The saved background holds neither the masked contact nor this sprite.
    sprite.Erase(target.DC());
    EXPECT_EQ(FirstDifference(WithArt(pattern, kW, kH, block, CIntPoint(12, 9), false), target.Pixels(), kW), "");
}

} // namespace
