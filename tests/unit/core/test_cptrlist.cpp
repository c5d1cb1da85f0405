/*
 * Checks that CPtrList keeps order, duplicates and null items, and finds nodes by index. The tests
 * fill a list through AddTail, copy it out with Forward and compare.
 */
#include "cptrlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetNext returns the item and moves pos on; the walk ends on a null position, so a stored null
// does not end it.
std::vector<void*> Forward(const CPtrList& list)
{
    std::vector<void*> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

int s_items[8];

// Gives a distinct, stable address for i from 0 to 7, hence the i % 8 below.
void* P(int i)
{
    return &s_items[i];
}

} // namespace

TEST(CPtrList, AddWalkAndFindByIndex)
{
    CPtrList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.FindIndex(0), nullptr);
    POSITION first = list.AddTail(P(1));
    list.AddTail(P(2));
    list.AddTail(static_cast<void*>(nullptr));
    list.AddTail(P(1));
    EXPECT_EQ(Forward(list), (std::vector<void*> { P(1), P(2), nullptr, P(1) }));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.FindIndex(0), first);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), P(2));
    EXPECT_EQ(list.GetAt(list.FindIndex(3)), P(1));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CPtrList, NodesAreReusedAcrossManyBlocks)
{
    CPtrList list(3);
    for (int round = 0; round < 3; ++round) {
        // The rounds add 100, 60 and 20 items.
        const int count = 100 - 40 * round;   // fewer each round: the freed nodes serve them
        for (int i = 0; i < count; ++i)
            list.AddTail(P(i % 8));
        std::vector<void*> items = Forward(list);
        ASSERT_EQ(items.size(), std::size_t(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(items[std::size_t(i)], P(i % 8));
        // The last valid index is count - 1.
        EXPECT_EQ(list.FindIndex(count), nullptr);
        EXPECT_EQ(list.GetCount(), count);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetHeadPosition(), nullptr);
        EXPECT_EQ(list.FindIndex(0), nullptr);
    }
}
