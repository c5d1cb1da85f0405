#include "cptrlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<void*> Forward(const CPtrList& list)
{
    std::vector<void*> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

std::vector<void*> Backward(const CPtrList& list)
{
    std::vector<void*> items;
    for (POSITION pos = list.GetTailPosition(); pos;)
        items.push_back(list.GetPrev(pos));
    return items;
}

int s_items[8];

void* P(int i)
{
    return &s_items[i];
}

} // namespace

TEST(CPtrList, AddWalkAndRemove)
{
    CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(P(1));
    list.AddTail(P(2));
    list.AddHead(P(0));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Forward(list), (std::vector<void*> { P(0), P(1), P(2) }));
    EXPECT_EQ(Backward(list), (std::vector<void*> { P(2), P(1), P(0) }));
    EXPECT_EQ(list.GetHead(), P(0));
    EXPECT_EQ(list.GetTail(), P(2));

    POSITION pos = list.Find(P(1));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(list.GetAt(pos), P(1));
    list.InsertBefore(pos, P(3));
    list.InsertAfter(pos, P(4));
    EXPECT_EQ(Forward(list), (std::vector<void*> { P(0), P(3), P(1), P(4), P(2) }));
    list.RemoveAt(pos);
    list.SetAt(list.FindIndex(0), P(5));
    EXPECT_EQ(Forward(list), (std::vector<void*> { P(5), P(3), P(4), P(2) }));
    EXPECT_EQ(Backward(list), (std::vector<void*> { P(2), P(4), P(3), P(5) }));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.Find(P(7)), nullptr);

    EXPECT_EQ(list.RemoveHead(), P(5));
    EXPECT_EQ(list.RemoveTail(), P(2));
    EXPECT_EQ(Backward(list), (std::vector<void*> { P(4), P(3) }));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CPtrList, DuplicatesAndFindAfterAPosition)
{
    CPtrList list;
    list.AddTail(P(1));
    POSITION second = list.AddTail(P(2));
    POSITION third = list.AddTail(P(1));
    EXPECT_EQ(list.Find(P(1)), list.GetHeadPosition());
    EXPECT_EQ(list.Find(P(1), second), third);
    EXPECT_EQ(list.Find(P(1), third), nullptr);
    list.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(CPtrList, NodesAreReusedAcrossManyBlocks)
{
    CPtrList list(3);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i)
            list.AddTail(P(i % 8));
        EXPECT_EQ(list.GetCount(), 100);
        std::vector<void*> items = Forward(list);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(items[std::size_t(i)], P(i % 8));
        list.RemoveAll();
    }
    // Appending a list to itself copies its elements once.
    CPtrList self;
    self.AddTail(P(1));
    self.AddTail(P(2));
    self.AddTail(&self);
    self.AddHead(&self);
    EXPECT_EQ(Forward(self), (std::vector<void*> { P(1), P(2), P(1), P(2), P(1), P(2), P(1), P(2) }));
}
