/*
 * Checks a moving sprite that keeps an exact fractional position beside the whole-pixel one of its
 * base class. Step adds a fraction of the velocity to the exact position, and GetX and GetY give
 * that position truncated toward zero. Setting a whole-pixel position overwrites the exact one,
 * also when the call comes from base-class assignment. Bounce picks the signs of the velocity from
 * the touched sides. The last test covers CScoreSprite, which carries a value along with the
 * sprite's state.
 */
#include "CSpeedSprite.h"

#include "CScoreSprite.h"
#include "sprite_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CSpeedSprite MovingFrom(double dX, double dY, double vx, double vy)
{
    CSpeedSprite sprite;
    sprite.SetPosX(dX);
    sprite.SetPosY(dY);
    sprite.SetSpeed(CVector2D(vx, vy));
    return sprite;
}

// dSteps is the step count the sprite must report for the velocity. In the table it equals the
// larger of |vx| and |vy| rounded up, so (2.5, -1) gives 3 and no step moves an axis by more than
// one pixel.
struct StepCase {
    const char* name;
    double vx;
    double vy;
    double dSteps;
    // Exact and integer positions after each of three steps from (10, 20).
    double exact[3][2];
    int whole[3][2];
};

// For (2.5, -1) the first step lands on about (10.83, 19.67), which truncates to (10, 19): y shows
// a new pixel at once, while x needs the second step, 11.67, to reach 11.
const StepCase kStepCases[] = {
    { "at rest", 0, 0, 0, { { 10, 20 }, { 10, 20 }, { 10, 20 } }, { { 10, 20 }, { 10, 20 }, { 10, 20 } } },
    { "(2.5, -1)", 2.5, -1, 3,
      { { 10 + 2.5 / 3, 20 - 1.0 / 3 }, { 10 + 5.0 / 3, 20 - 2.0 / 3 }, { 12.5, 19 } },
      { { 10, 19 }, { 11, 19 }, { 12, 19 } } },
    { "(-3, 3)", -3, 3, 3, { { 9, 21 }, { 8, 22 }, { 7, 23 } }, { { 9, 21 }, { 8, 22 }, { 7, 23 } } },
    { "(0.5, 0)", 0.5, 0, 1, { { 10.5, 20 }, { 11, 20 }, { 11.5, 20 } }, { { 10, 20 }, { 11, 20 }, { 11, 20 } } },
};

TEST(SpeedSprite, StepsAdvanceByAFractionOfTheVelocity)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        CSpeedSprite sprite = MovingFrom(10, 20, c.vx, c.vy);
        EXPECT_EQ(sprite.GetStepCount(), c.dSteps);
        for (int i = 0; i < 3; ++i) {
            // At rest the step count is 0, yet Step must leave the sprite where it is; a plain
            // division of 0 by 0 would turn the position into NaN.
            sprite.Step();
            EXPECT_NEAR(sprite.GetPosX(), c.exact[i][0], 1e-9) << "step " << i + 1;
            EXPECT_NEAR(sprite.GetPosY(), c.exact[i][1], 1e-9) << "step " << i + 1;
            EXPECT_EQ(sprite.GetX(), c.whole[i][0]) << "step " << i + 1;
            EXPECT_EQ(sprite.GetY(), c.whole[i][1]) << "step " << i + 1;
        }
        EXPECT_EQ(sprite.GetSpeedX(), c.vx);
        EXPECT_EQ(sprite.GetSpeedY(), c.vy);
    }
}

TEST(SpeedSprite, IntegerPositionTruncatesTowardZero)
{
    // Truncation differs from rounding down below zero: -0.5 must give 0 and -12.99 must give -12,
    // not -1 and -13.
    const struct {
        double d;
        int n;
    } kCases[] = { { -1.5, -1 }, { -0.5, 0 }, { -0.0, 0 }, { 12.99, 12 }, { -12.99, -12 }, { 3.0, 3 } };
    for (const auto& c : kCases) {
        CSpeedSprite sprite;
        sprite.SetPosX(c.d);
        sprite.SetPosY(c.d);
        EXPECT_EQ(sprite.GetX(), c.n) << c.d;
        EXPECT_EQ(sprite.GetY(), c.n) << c.d;
        EXPECT_EQ(sprite.GetPosX(), c.d);
    }

    // A negative sub-step crosses zero without a jump: 0.4 - 0.6 = -0.2 is still pixel 0.
    CSpeedSprite sprite = MovingFrom(0.4, 0, -0.6, 0);
    sprite.Step();
    EXPECT_EQ(sprite.GetX(), 0);
    // The second step reaches -0.8, still pixel 0, and the third -1.4, pixel -1.
    sprite.Step();
    EXPECT_EQ(sprite.GetX(), 0);
    sprite.Step();
    EXPECT_EQ(sprite.GetX(), -1);
}

TEST(SpeedSprite, IntegerSettersSetTheExactPositionAndEndContacts)
{
    CSpeedSprite sprite = MovingFrom(2.75, 3.25, 1, 1);
    // The old fraction is dropped with the old value: 2.75 becomes exactly 5.0, while the other
    // axis keeps its 3.25.
    sprite.SetX(5);
    EXPECT_EQ(sprite.GetPosX(), 5.0);
    EXPECT_EQ(sprite.GetPosY(), 3.25);
    sprite.SetY(-7);
    EXPECT_EQ(sprite.GetPosY(), -7.0);
    sprite.SetPosition(CIntPoint(8, 9));
    EXPECT_EQ(sprite.GetPosX(), 8.0);
    EXPECT_EQ(sprite.GetPosY(), 9.0);

    // Through the base class too: CGraphicalObject's assignment calls the override.
    CGraphicalObject other;
    other.SetPosition(CIntPoint(-3, 4));
    static_cast<CGraphicalObject&>(sprite) = other;
    EXPECT_EQ(sprite.GetPosX(), -3.0);
    EXPECT_EQ(sprite.GetPosY(), 4.0);

    // Every step empties the contact list of the moving sprite.
    CSprite wall;
    wall.SetSize(CIntSize(1, 1));
    // One column holding a single 1 makes a one-pixel sprite opaque. Wall and sprite both sit at
    // (-3, 4), so Collide finds them overlapping and fills the contact list that Step then has to
    // empty.
    ArrayT<ArrayT<int>> table(1, 16);
    table[0].Add(1);
    wall.SetPixelMask(table);
    wall.SetVisible(1);
    wall.SetPosition(CIntPoint(-3, 4));
    sprite.SetSize(CIntSize(1, 1));
    sprite.SetPixelMask(table);
    sprite.SetVisible(1);
    ASSERT_NE(sprite.Collide(&wall), 0);
    sprite.Step();
    EXPECT_EQ(sprite.GetContacts().GetCount(), 0);
}

TEST(SpeedSprite, BounceTurnsAwayFromTheTouchedSides)
{
    // y grows downward, so a hit at the top demands a positive vy, and a hit on the left a
    // positive vx. When opposite sides are touched together, bottom and right decide: a vy of 3
    // with top and bottom leaves as -3.
    const struct {
        const char* name;
        int nBits;
        double vx;
        double vy;
    } kCases[] = {
        { "none", 0, 2, -3 },
        { "any alone", HIT_ANY, 2, -3 },
        { "top", HIT_ANY | HIT_TOP, 2, 3 },
        { "bottom", HIT_ANY | HIT_BOTTOM, 2, -3 },
        { "left", HIT_ANY | HIT_LEFT, 2, -3 },
        { "right", HIT_ANY | HIT_RIGHT, -2, -3 },
        { "top and bottom: up", HIT_TOP | HIT_BOTTOM, 2, -3 },
        { "left and right: left", HIT_LEFT | HIT_RIGHT, -2, -3 },
        { "all four", 31, -2, -3 },
    };
    for (const auto& c : kCases) {
        // Starting from all four sign pairs shows that Bounce sets a sign instead of flipping it:
        // HIT_LEFT gives vx = 2 from both 2 and -2.
        for (double sx : { 1.0, -1.0 }) {
            for (double sy : { 1.0, -1.0 }) {
                CSpeedSprite sprite = MovingFrom(0, 0, 2 * sx, 3 * sy);
                EXPECT_EQ(sprite.Bounce(c.nBits), c.nBits) << c.name;
                // Unchanged components keep their own sign.
                const double vx = (c.nBits & (HIT_LEFT | HIT_RIGHT)) ? c.vx : 2 * sx;
                const double vy = (c.nBits & (HIT_TOP | HIT_BOTTOM)) ? c.vy : 3 * sy;
                EXPECT_EQ(sprite.GetSpeedX(), vx) << c.name << " from (" << 2 * sx << ", " << 3 * sy << ")";
                EXPECT_EQ(sprite.GetSpeedY(), vy) << c.name << " from (" << 2 * sx << ", " << 3 * sy << ")";
            }
        }
    }
}

TEST(SpeedSprite, BuiltFromASpriteStartsAtItsPositionAndSharesItsImage)
{
    CSprite source;
    source.SetPosition(CIntPoint(-4, 11));
    source.SetSize(CIntSize(3, 2));
    CSpeedSprite ball(source, CVector2D(1.5, -2));
    EXPECT_EQ(ball.GetPosX(), -4.0);
    EXPECT_EQ(ball.GetPosY(), 11.0);
    EXPECT_EQ(ball.GetSize(), CIntSize(3, 2));
    EXPECT_EQ(ball.GetSpeedX(), 1.5);
    EXPECT_EQ(ball.GetSpeedY(), -2.0);

    ball.SetPosX(2.5);
    CSpeedSprite copy;
    // An assignment that went only through the integer SetPosition would leave 2.0 here, so the
    // exact value has to be copied as well.
    copy = ball;
    EXPECT_EQ(copy.GetPosX(), 2.5) << "the exact position survives assignment";
    EXPECT_EQ(copy.GetX(), 2);
    EXPECT_EQ(copy.GetSpeedY(), -2.0);
}

TEST(ScoreSprite, ValueTravelsWithTheSprite)
{
    CScoreSprite empty;
    EXPECT_EQ(empty.GetValue(), 0);

    CSprite source = sprite_test::MakeSprite({ "RG", ".B" });
    source.SetPosition(CIntPoint(6, 7));
    source.SetVisible(1);
    CScoreSprite item(source, 250);
    // Comparing addresses proves that both sprites refer to one picture; equal pixels in two
    // copies would not pass.
    EXPECT_EQ(&item.GetImage(), &source.GetImage());
    EXPECT_EQ(item.GetValue(), 250);

    CScoreSprite copy;
    copy = item;
    EXPECT_EQ(copy.GetValue(), 250);
    EXPECT_EQ(copy.GetPosition(), CIntPoint(6, 7));
    EXPECT_EQ(copy.GetSize(), CIntSize(2, 2));
    EXPECT_EQ(copy.IsVisible(), 1);
    EXPECT_EQ(&copy.GetImage(), &source.GetImage());
}

} // namespace
