/*
 * Checks the integer point, size and rectangle types and the double-based vector against values
 * worked out by hand. The rectangle tests also go through the platform calls IntersectRect,
 * UnionRect and IsRectEmpty, so they rely on a CIntRect being usable wherever a RECT pointer is
 * expected. The tests share no state and can run in any order. Vector results are compared almost
 * exactly, with a wider tolerance where an angle has passed through float.
 */
#include "CIntPoint.h"
#include "CIntRect.h"
#include "CIntSize.h"
#include "CVector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The label tells which table row failed, since the rows of a loop share one source line.
void ExpectRect(const CIntRect& rc, int l, int t, int r, int b, const char* pszLabel)
{
    EXPECT_EQ(rc, CIntRect(l, t, r, b)) << pszLabel << ": got {" << rc.left << ", " << rc.top << ", " << rc.right
                                        << ", " << rc.bottom << "}";
}

} // namespace

TEST(CIntPoint, ArithmeticAndComparison)
{
    EXPECT_EQ(CIntPoint(), CIntPoint(0, 0));
    EXPECT_EQ(CIntPoint(3, 4) - CIntPoint(5, 1), CIntPoint(-2, 3));
    EXPECT_EQ(CIntPoint(3, 4) + CIntPoint(5, 1), CIntPoint(8, 5));
    EXPECT_NE(CIntPoint(1, 2), CIntPoint(1, 3));
    // Traced: (1, 1) becomes (3, 4), then (13, 14). If += returned a copy, the second addition
    // would be lost and p would stay at (3, 4).
    CIntPoint p(1, 1);
    (p += CIntPoint(2, 3)) += CIntPoint(10, 10);    // += returns the left operand itself
    EXPECT_EQ(p, CIntPoint(13, 14));
    (p -= CIntPoint(3, 4)).SetX(0);
    EXPECT_EQ(p, CIntPoint(0, 10));
    // Y() yields a reference into the point, so assigning to it changes p.
    p.Y() = 7;
    EXPECT_EQ(p.GetY(), 7);
}

TEST(CIntSize, AreaAndComparison)
{
    EXPECT_EQ(CIntSize(), CIntSize(0, 0));
    EXPECT_EQ(CIntSize(0, 5).GetArea(), 0);
    EXPECT_EQ(CIntSize(12, 10).GetArea(), 120);
    // The area is the plain signed product, neither clamped nor made positive: -2 * 3 = -6.
    EXPECT_EQ(CIntSize(-2, 3).GetArea(), -6);
    EXPECT_NE(CIntSize(1, 2), CIntSize(2, 1));
}

TEST(CIntRect, CornerViewsWriteInPlace)
{
    CIntRect rc(1, 2, 3, 4);
    EXPECT_EQ(CIntPoint(rc.TopLeft()), CIntPoint(1, 2));
    EXPECT_EQ(rc.BottomRight(), CIntPoint(3, 4));
    // The corner views alias the rectangle's own edges. Left and top become -1 and -2, right and
    // bottom 3 + 10 = 13 and 4 + 20 = 24, and SetY(0) then replaces just the top.
    rc.TopLeft() = CIntPoint(-1, -2);
    rc.BottomRight() += CIntPoint(10, 20);
    rc.TopLeft().SetY(0);
    ExpectRect(rc, -1, 0, 13, 24, "after writes");
    // The last two arguments are width and height, not a corner: right is 5 + 10 = 15, bottom 6 +
    // 20 = 26.
    const CIntRect rcObject(CIntPoint(5, 6), 10, 20);
    ExpectRect(rcObject, 5, 6, 15, 26, "object at a point");
    const RECT r = rcObject;
    EXPECT_EQ(r.right, 15);
    const RECT* pPlatform = &rcObject;      // hands over to the platform without a cast
    EXPECT_EQ(pPlatform->bottom, 26);
}

TEST(CIntRect, IntersectUnionAndEmpty)
{
    // Right and bottom are exclusive, so rectangles that meet at x = 10 share nothing. A rectangle
    // without width or height, or with swapped edges such as { 9, 9, 1, 1 }, is empty and adds
    // nothing to a union.
    const struct {
        const char* pszLabel;
        CIntRect a, b;
        CIntRect intersection;
        bool bIntersects;
        CIntRect unionRect;
    } cases[] = {
        { "overlap", { 0, 0, 10, 10 }, { 5, 5, 15, 20 }, { 5, 5, 10, 10 }, true, { 0, 0, 15, 20 } },
        { "touching edges", { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 0, 0, 0, 0 }, false, { 0, 0, 20, 10 } },
        { "inside", { 0, 0, 10, 10 }, { 2, 3, 4, 5 }, { 2, 3, 4, 5 }, true, { 0, 0, 10, 10 } },
        { "apart", { 0, 0, 2, 2 }, { 5, 5, 6, 6 }, { 0, 0, 0, 0 }, false, { 0, 0, 6, 6 } },
        { "one empty", { 3, 3, 3, 9 }, { 5, 5, 8, 9 }, { 0, 0, 0, 0 }, false, { 5, 5, 8, 9 } },
        { "other empty", { 5, 5, 8, 9 }, { 9, 9, 1, 1 }, { 0, 0, 0, 0 }, false, { 5, 5, 8, 9 } },
        { "both empty", { 1, 1, 1, 1 }, { 7, 7, 2, 9 }, { 0, 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        // The 99s show that the destination is overwritten with zeros even when nothing
        // intersects.
        CIntRect rc(99, 99, 99, 99);
        EXPECT_EQ(bool(IntersectRect(&rc, &c.a, &c.b)), c.bIntersects) << c.pszLabel;
        ExpectRect(rc, c.intersection.left, c.intersection.top, c.intersection.right, c.intersection.bottom, c.pszLabel);
        UnionRect(&rc, &c.a, &c.b);
        ExpectRect(rc, c.unionRect.left, c.unionRect.top, c.unionRect.right, c.unionRect.bottom, c.pszLabel);

        // The destination may be the first operand.
        CIntRect a = c.a;
        IntersectRect(&a, &a, &c.b);
        EXPECT_EQ(a, c.intersection) << c.pszLabel;
        // IntersectRect has overwritten a, so the operand is restored first.
        a = c.a;
        UnionRect(&a, &a, &c.b);
        EXPECT_EQ(a, c.unionRect) << c.pszLabel;
    }
    const CIntRect flat(0, 5, 10, 5), line(3, 0, 3, 8), box(0, 0, 1, 1);
    EXPECT_TRUE(IsRectEmpty(&flat));
    EXPECT_TRUE(IsRectEmpty(&line));
    EXPECT_FALSE(IsRectEmpty(&box));
}

TEST(CVector2D, AngleStaysInMinusPiExclusiveToPi)
{
    const double pi = std::numbers::pi;
    // The lower end folds onto pi: atan2 gives -pi for (-1, -0.0). For (-0.0, -0.0) it gives -pi
    // too, yet the zero vector must answer 0.
    const struct {
        double dX, dY, dExpected;
    } cases[] = {
        { -1, 0.0, pi },
        { -1, -0.0, pi },
        { -1, -1e-300, pi },  // nearer to -pi than a double can say
        { -1, -1, -3 * pi / 4 },
        { -0.0, -0.0, 0 },
        { 0.0, -0.0, 0 },
        { 1, -0.0, -0.0 },
    };
    for (const auto& c : cases) {
        const double dAngle = CVector2D(c.dX, c.dY).GetAngle();
        EXPECT_DOUBLE_EQ(dAngle, c.dExpected) << "(" << c.dX << ", " << c.dY << ")";
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so the range needs these
        // strict checks.
        EXPECT_GT(dAngle, -pi) << "(" << c.dX << ", " << c.dY << ")";
        EXPECT_LE(dAngle, pi) << "(" << c.dX << ", " << c.dY << ")";
    }
}

TEST(CVector2D, LengthAngleAndRotation)
{
    EXPECT_DOUBLE_EQ(CVector2D(3, 4).GetLength(), 5.0);
    EXPECT_EQ(CVector2D(0, 0).GetAngle(), 0.0);
    EXPECT_DOUBLE_EQ(CVector2D(0, -2).GetAngle(), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(CVector2D(-1, 0).GetAngle(), std::numbers::pi);
    CVector2D zero(0, 0);
    zero.Rotate(1.0f);
    EXPECT_EQ(zero.GetX(), 0.0);
    EXPECT_EQ(zero.GetY(), 0.0);

    // The float angle is about 4.4e-8 off pi / 2. That error reaches the cosine directly but the
    // sine only squared, hence 1e-6 for x and 1e-12 for y.
    const CVector2D p = CVector2D::FromPolar(2.0, float(std::numbers::pi / 2));
    EXPECT_NEAR(p.GetX(), 0.0, 1e-6);
    EXPECT_NEAR(p.GetY(), 2.0, 1e-12);

    // A quarter turn: (1, 0) becomes (0, 1) up to single-precision error in the angle.
    CVector2D v(1, 0);
    v.Rotate(float(std::numbers::pi / 2));
    EXPECT_NEAR(v.GetX(), 0.0, 1e-6);
    EXPECT_NEAR(v.GetY(), 1.0, 1e-12);
    // The angle sum is taken as a float, so the result is the cosine of that float exactly.
    CVector2D w(2, 0);
    w.Rotate(0.1f);
    EXPECT_DOUBLE_EQ(w.GetX(), 2.0 * std::cos(double(0.1f)));

    CVector2D a(1, 2);
    (a += CVector2D(1, 1)) -= CVector2D(0.5, 0.5);
    EXPECT_DOUBLE_EQ(a.GetX(), 1.5);
    EXPECT_DOUBLE_EQ(a.GetY(), 2.5);
    const CVector2D d = CVector2D(5, 5) - CVector2D(1, 2);
    EXPECT_DOUBLE_EQ(d.GetX(), 4.0);
    EXPECT_DOUBLE_EQ(d.GetY(), 3.0);
}
