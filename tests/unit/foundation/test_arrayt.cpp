/*
 * Tests ArrayT, whose copies share one counted block until a write separates them, and PairT,
 * which compares member by member. Capacity grows in whole granules, and the tests read it through
 * GetBlockSize and CalcCapacity. GetRefCount shows when sharing starts and ends. Reads that must
 * not separate go through constant references, because the non-const index operator counts as a
 * write access.
 */
#include "PairT.h"
#include "arrayt.h"
#include "exceptions.h"
#include "refobj.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Returns the message of the out_of_range that f throws, or a marker text if it throws nothing.
// Other exceptions pass through.
std::string OutOfRangeText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const out_of_range& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

} // namespace

TEST(ArrayT, EmptyArrayHasNoBlockAndRejectsEveryIndex)
{
    ArrayT<int> a;
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(OutOfRangeText([&] { static_cast<const ArrayT<int>&>(a)[0]; }), "Illegaler Index fuer Array !");
    EXPECT_EQ(OutOfRangeText([&] { a[0] = 1; }), "Illegaler Index fuer Array !");
    // The largest 32-bit index would wrap to 0 if a bounds check added 1 to it.
    EXPECT_EQ(OutOfRangeText([&] { a.ElementAt(0xFFFFFFFFu); }), "Illegaler Index fuer Array !");
}

TEST(ArrayT, GrowsInGranulesKeepingTheElements)
{
    ArrayT<int> a;
    // Sixteen elements fill the first granule exactly; the seventeenth takes the capacity to 32.
    for (int i = 0; i < 16; ++i)
        a.Add(i * 10);
    EXPECT_EQ(a.GetSize(), 16u);
    EXPECT_EQ(a.GetBlockSize(), 16u);
    a.Add(160);
    EXPECT_EQ(a.GetBlockSize(), 32u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(a[std::uint32_t(i)], i * 10);

    // Adding an element of the array itself, just as the storage grows.
    ArrayT<int> own;
    for (int i = 0; i < 16; ++i)
        own.Add(i + 1);
    // The argument refers into the block that this call replaces, so its value 4 has to be taken
    // before the old storage goes.
    own.Add(static_cast<const ArrayT<int>&>(own)[3]);
    EXPECT_EQ(own[16], 4);

    a.SetSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
    a.Add(7);
    EXPECT_EQ(a.GetBlockSize(), 16u);
    EXPECT_EQ(a[0], 7);

    // Size 5 with a granule of 4 rounds up to 8, and 9 rounds up to 12.
    ArrayT<int> b(5, 4);
    EXPECT_EQ(b.GetBlockSize(), 8u);
    EXPECT_EQ(b.CalcCapacity(0), 0u);
    EXPECT_EQ(b.CalcCapacity(8), 8u);
    EXPECT_EQ(b.CalcCapacity(9), 12u);
    EXPECT_EQ(ArrayT<int>(3, 0).CalcCapacity(3), 3u);   // a granule of 0 counts as 1
}

TEST(ArrayT, CopiesShareUntilOneIsWritten)
{
    ArrayT<int> a;
    a.Add(1);
    a.Add(2);
    ArrayT<int> b;
    b = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(b.GetRefCount(), 2);
    b[0] = 99;
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(b[0], 99);
    EXPECT_EQ(a.GetRefCount(), 1);

    // Within the same capacity SetSize leaves the block shared; a change of capacity separates.
    ArrayT<int> c(a);
    // Both sizes fit in 16, so the block stays shared while a still reports 2: the size belongs to
    // the array object, not to the block. Size 20 needs 32.
    c.SetSize(3);
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(a.GetSize(), 2u);
    c.SetSize(20);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(c[1], 2);

    // A failed write access still separates, but changes no element.
    ArrayT<int> d(a);
    EXPECT_EQ(OutOfRangeText([&] { d[5] = 3; }), "Illegaler Index fuer Array !");
    EXPECT_EQ(d.GetRefCount(), 1);
    EXPECT_EQ(d[1], 2);
}

TEST(ArrayT, NestedArraysSeparateLevelByLevel)
{
    ArrayT<ArrayT<int>> outer;
    ArrayT<int> row;
    row.Add(1);
    row.Add(2);
    outer.Add(row);
    outer.Add(row);
    EXPECT_EQ(row.GetRefCount(), 3);

    ArrayT<ArrayT<int>> copy(outer);
    // The first index separates the outer block, which copies both row handles and raises the
    // row's count from 3 to 5. The second separates row 1 of the copy, leaving 4.
    copy[1][0] = 42;
    // Reads go through constant references, which never separate.
    const ArrayT<ArrayT<int>>& cOuter = outer;
    const ArrayT<ArrayT<int>>& cCopy = copy;
    EXPECT_EQ(cOuter[1][0], 1);
    EXPECT_EQ(cOuter[0][0], 1);
    EXPECT_EQ(static_cast<const ArrayT<int>&>(row)[0], 1);
    EXPECT_EQ(cCopy[1][0], 42);
    EXPECT_EQ(cCopy[0][1], 2);
    EXPECT_EQ(outer.GetRefCount(), 1);
    // The untouched inner row of the copy still shares its block with the source's rows.
    EXPECT_EQ(cCopy[0].GetData(), row.GetData());
    EXPECT_EQ(row.GetRefCount(), 4);

    const ArrayT<ArrayT<int>> sized(2);
    EXPECT_EQ(sized[1].GetSize(), 0u);
    // Rows made by the sizing constructor are empty but have the default granule of 16.
    EXPECT_EQ(sized[1].CalcCapacity(1), 16u);
}

TEST(ArrayT, ElementsEnumeratesTheCurrentBlock)
{
    ArrayT<int> a;
    for (int i = 1; i <= 3; ++i)
        a.Add(i);
    // The enumeration hands out untyped pointers to the elements, so the caller has to cast back
    // to the right type.
    Enumeration e = a.Elements();
    int nSum = 0;
    while (e.HasMoreElements()) {
        int* p = static_cast<int*>(e.NextElement());
        nSum += *p;
    }
    EXPECT_EQ(nSum, 6);
    EXPECT_FALSE(ArrayT<int>().Elements().HasMoreElements());
}

TEST(PairT, EqualOnlyWhenBothMembersAre)
{
    typedef PairT<RefString, RefString> Pair;
    const Pair p("Options::Language", "0");
    const Pair copy(p);
    EXPECT_TRUE(p == copy);
    EXPECT_FALSE(p != copy);
    EXPECT_TRUE(p != Pair("Options::Language", "1"));
    EXPECT_TRUE(p != Pair("Options::Control", "0"));
    EXPECT_EQ(Pair().GetFirst().GetLength(), 0u);
    Pair q;
    q = p;
    // Writing through q must not reach p, which still holds "0".
    q.Second() = "1";
    EXPECT_TRUE(q.GetFirst() == RefString("Options::Language"));
    EXPECT_TRUE(p.GetSecond() == RefString("0"));
}
