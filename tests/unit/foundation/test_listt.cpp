/*
 * Checks ListT, a list whose tail is itself a list, by building short lists of Item and comparing
 * the names read back by index. Item keeps the number of living objects in s_nLive, so a leaked or
 * twice destroyed element shows up as a wrong count. The counter is shared by the tests, so lists
 * that must be gone before it is compared with 0 sit in inner blocks. The last test uses int
 * elements and a chain long enough to exhaust the stack if copying or destroying recursed once per
 * node.
 */
#include "ListT.h"
#include "exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int s_nLive = 0;

// An element that counts its live copies, so tests see when elements are destroyed.
struct Item {
    Item() { ++s_nLive; }
    Item(const std::string& str) : strName(str) { ++s_nLive; }
    Item(const Item& other) : strName(other.strName) { ++s_nLive; }
    // Leaves s_nLive alone: assignment neither creates nor destroys an object.
    Item& operator=(const Item& other)
    {
        strName = other.strName;
        return *this;
    }
    ~Item() { --s_nLive; }
    bool operator==(const Item& other) const { return strName == other.strName; }
    std::string strName;
};

std::vector<std::string> Names(ListT<Item>& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(unsigned(i)).strName);
    return names;
}

// The Item passed to Append is a temporary that dies with its statement, so after the return only
// stored elements remain in s_nLive.
ListT<Item> Make(std::initializer_list<const char*> names)
{
    ListT<Item> list;
    for (const char* psz : names)
        list.Append(Item(psz));
    return list;
}

typedef std::vector<std::string> Names_t;

} // namespace

TEST(ListT, EmptyList)
{
    ListT<Item> list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
    try {
        list.GetHead();
        ADD_FAILURE() << "GetHead did not throw";
    } catch (const runtime_error& e) {
        EXPECT_STREQ(e.what(), "Kopf der Liste zeigt auf NULL !");
    }
    // unsigned(-1) is the largest index; a check that added 1 before comparing would wrap to 0 and
    // let it through.
    for (unsigned n : { 0u, 1u, unsigned(-1) }) {
        try {
            list.GetAt(n);
            ADD_FAILURE() << "GetAt did not throw for " << n;
        } catch (const out_of_range& e) {
            EXPECT_STREQ(e.what(), "Index ueber Ende der Liste hinaus !");
        }
    }
    EXPECT_EQ(list.Find(Item("x")), -1);
    EXPECT_EQ(list.Find(Item("x"), Backward), -1);
}

TEST(ListT, AppendInsertAndRemove)
{
    {
        ListT<Item> list = Make({ "e1", "e2", "e3" });
        EXPECT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.GetAt(1).strName, "e2");
        EXPECT_EQ(list.GetHead().strName, "e1");
        list.InsertAt(Item("y"), 1);
        EXPECT_EQ(Names(list), (Names_t { "e1", "y", "e2", "e3" }));
        list.InsertAt(Item("z"), 0);
        EXPECT_EQ(Names(list), (Names_t { "z", "e1", "y", "e2", "e3" }));
    }
    EXPECT_EQ(s_nLive, 0);

    // Indices 3, 5 and -1 name no element of the three, and RemoveAt then leaves the list
    // unchanged without throwing.
    const struct {
        int n;
        Names_t expected;
    } removals[] = {
        { 0, { "e2", "e3" } },
        { 1, { "e1", "e3" } },
        { 2, { "e1", "e2" } },
        { 3, { "e1", "e2", "e3" } },
        { 5, { "e1", "e2", "e3" } },
        { -1, { "e1", "e2", "e3" } },
    };
    for (const auto& r : removals) {
        ListT<Item> list = Make({ "e1", "e2", "e3" });
        list.RemoveAt(r.n);
        EXPECT_EQ(Names(list), r.expected) << "RemoveAt(" << r.n << ")";
        EXPECT_EQ(s_nLive, int(r.expected.size())) << "RemoveAt(" << r.n << ")";
        // A list that ends in an empty node (GetTail attached one) still appends at its end.
        list.Append(Item("new"));
        EXPECT_EQ(list.GetCount(), int(r.expected.size()) + 1);
        EXPECT_EQ(list.GetAt(unsigned(r.expected.size())).strName, "new");
    }
    ListT<Item> one = Make({ "only" });
    one.RemoveAt(0);
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_EQ(s_nLive, 0);
}

TEST(ListT, FindInBothDirectionsAndRemoveTheLastMatch)
{
    ListT<Item> list = Make({ "e1", "e2", "e1" });
    EXPECT_EQ(list.Find(Item("e1"), Forward), 0);
    EXPECT_EQ(list.Find(Item("e1"), Backward), 2);
    EXPECT_EQ(list.Find(Item("e2"), SearchDirection(7)), 1);    // any other value searches forward
    EXPECT_EQ(list.Find(Item("e9"), Backward), -1);
    // Takes out the match nearest the end: of e1, e2, e1 the element at index 2 goes. A value that
    // is not found changes nothing.
    list.Remove(Item("e1"));
    EXPECT_EQ(Names(list), (Names_t { "e1", "e2" }));
    list.Remove(Item("e9"));
    EXPECT_EQ(Names(list), (Names_t { "e1", "e2" }));
}

TEST(ListT, CopiesOwnTheirElements)
{
    {
        ListT<Item> source = Make({ "a", "b", "c" });
        ListT<Item> copy(source);
        copy.GetAt(1).strName = "changed";
        EXPECT_EQ(Names(source), (Names_t { "a", "b", "c" }));
        // Two lists of three elements; a count of 3 would mean that the copy shared them.
        EXPECT_EQ(s_nLive, 6);

        copy = ListT<Item>();
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_EQ(s_nLive, 3);

        // Assigning a part of the list to the list itself.
        source = source.GetListAt(1);
        // b and c hung behind the replaced element a and must survive its removal.
        EXPECT_EQ(Names(source), (Names_t { "b", "c" }));
        ListT<Item>& alias = source;
        source = alias;
        EXPECT_EQ(Names(source), (Names_t { "b", "c" }));

        // Puts one element in front of an existing list, giving x, b, c.
        const ListT<Item> joined(Item("x"), source);
        EXPECT_EQ(joined.GetCount(), 3);
        // Item has no operator<, so the order cannot come from comparing elements that way. Here 1
        // element is less than 3, and 3 are not less than 2.
        EXPECT_TRUE(ListT<Item>(Item("x")) < joined);
        EXPECT_FALSE(joined < source);
    }
    EXPECT_EQ(s_nLive, 0);
}

TEST(ListT, ElementsPointAtTheStoredElements)
{
    ListT<Item> list = Make({ "a", "b" });
    Enumeration e = list.Elements();
    // NextElement returns an untyped pointer, so the cast has to name the list's real element
    // type.
    static_cast<Item*>(e.NextElement())->strName = "A";
    EXPECT_EQ(static_cast<Item*>(e.NextElement())->strName, "b");
    EXPECT_FALSE(e.HasMoreElements());
    EXPECT_EQ(list.GetHead().strName, "A");
}

TEST(ListT, LongListsAreCopiedAndDestroyedWithoutDeepRecursion)
{
    ListT<int> list;
    ListT<int>* pLast = &list;
    // Appending one by one is quadratic; build the chain through GetTail instead.
    for (int i = 0; i < 200000; ++i) {
        // The first round fills list itself; later rounds step to the tail of the node just
        // filled, so the cost of a round does not grow with the chain.
        if (i > 0)
            pLast = &pLast->GetTail();
        *pLast = ListT<int>(i);
    }
    EXPECT_EQ(list.GetCount(), 200000);
    ListT<int> copy(list);
    EXPECT_EQ(copy.GetAt(199999), 199999);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}
