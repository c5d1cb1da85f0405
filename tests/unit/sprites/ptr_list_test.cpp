/*
 * Checks that CPtrListEx keeps raw pointers in append order, answers null for an index off either
 * end, and copies its contents on assignment and construction.
 */
#include "CPtrListEx.h"

#include <gtest/gtest.h>

namespace {

TEST(PtrListEx, AppendsInOrderAndIndexesFromTheHead)
{
    int a = 0, b = 0, c = 0;
    CPtrListEx list;
    list.AppendTail(&a).AppendTail(&b).AppendTail(&c);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0), &a);
    EXPECT_EQ(list.GetAt(1), &b);
    EXPECT_EQ(list.GetAt(2), &c);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(PtrListEx, AssignmentReplacesTheContentsWithTheOthersInOrder)
{
    int a = 0, b = 0, c = 0;
    CPtrListEx source;
    // &a goes in twice and must come out twice, so duplicates count separately; &c, held only by
    // target, must be gone after the assignment.
    source.AppendTail(&a).AppendTail(&b).AppendTail(&a);
    CPtrListEx target;
    target.AppendTail(&c);
    target = source;
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.GetAt(0), &a);
    EXPECT_EQ(target.GetAt(1), &b);
    EXPECT_EQ(target.GetAt(2), &a);
    EXPECT_EQ(source.GetCount(), 3);

    CPtrListEx& alias = target;
    target = alias;
    EXPECT_EQ(target.GetCount(), 3) << "self-assignment must not empty the list";

    CPtrListEx copy(source);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetAt(1), &b);
}

} // namespace
