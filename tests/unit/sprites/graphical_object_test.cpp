/*
 * Checks the defaults, the rectangle arithmetic and the setters of CGraphicalObject, and uses
 * RecordingObject to show that base-class assignment sets the position through the virtual
 * SetPosition.
 */
#include "CGraphicalObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingObject : public CGraphicalObject {
public:
    void SetPosition(const CIntPoint& pt) override
    {
        // The base call after the recording is what stores the point; without it GetPosition would
        // stay at the origin.
        calls.push_back(pt);
        CGraphicalObject::SetPosition(pt);
    }
    std::vector<CIntPoint> calls;
};

TEST(GraphicalObject, StartsInvisibleAtOriginWithNoExtent)
{
    CGraphicalObject obj;
    EXPECT_EQ(obj.IsVisible(), 0);
    EXPECT_EQ(obj.GetX(), 0);
    EXPECT_EQ(obj.GetY(), 0);
    EXPECT_EQ(obj.GetSize(), CIntSize(0, 0));
}

TEST(GraphicalObject, RectSpansPositionAndExtent)
{
    CGraphicalObject obj;
    obj.SetPosition(CIntPoint(5, 7));
    obj.SetSize(CIntSize(10, 3));
    CIntRect rc = obj.GetRect();
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 7);
    // The right and bottom edges are exclusive: 5 + 10 = 15 and 7 + 3 = 10.
    EXPECT_EQ(rc.right, 15);
    EXPECT_EQ(rc.bottom, 10);

    obj.SetSize(CIntSize(0, 0));
    rc = obj.GetRect();
    EXPECT_TRUE(IsRectEmpty(&rc));
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 7);
}

TEST(GraphicalObject, AssignmentGoesThroughTheOverrideOnceAndCopiesTheRest)
{
    CGraphicalObject source;
    source.SetPosition(CIntPoint(-4, 9));
    source.SetSize(CIntSize(3, 2));
    source.SetVisible(1);

    RecordingObject target;
    // The cast picks the base operator=, which the derived class's implicit one hides. A single
    // recorded call proves that the position went through the override just once.
    static_cast<CGraphicalObject&>(target) = source;
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0], CIntPoint(-4, 9));
    EXPECT_EQ(target.GetPosition(), CIntPoint(-4, 9));
    EXPECT_EQ(target.GetSize(), CIntSize(3, 2));
    EXPECT_EQ(target.IsVisible(), 1);
}

TEST(GraphicalObject, SingleAxisSettersKeepTheOtherAxis)
{
    CGraphicalObject obj;
    obj.SetPosition(CIntPoint(1, 2));
    obj.SetX(30);
    EXPECT_EQ(obj.GetPosition(), CIntPoint(30, 2));
    obj.SetY(-40);
    EXPECT_EQ(obj.GetPosition(), CIntPoint(30, -40));
}

} // namespace
