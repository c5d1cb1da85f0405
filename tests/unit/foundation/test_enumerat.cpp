/*
 * Checks how an Enumeration walks over pointers: one at a time through NextElement, or through
 * ForEach, which passes them to an action until it returns 0. Both ways share one position, so a
 * walk can stop and be resumed. The helpers fill a local array or list enumeration and return it
 * as a plain Enumeration, so the elements must outlive the object that was filled.
 */
#include "enumerat.h"
#include "exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what it was given and returns the scripted results in turn (1 once they run out).
class ScriptedAction : public EnumerationAction {
public:
    explicit ScriptedAction(std::vector<int> results) : m_results(std::move(results)) {}
    int Execute(void* pElement) override
    {
        m_seen.push_back(*static_cast<int*>(pElement));
        // The element has already been recorded, so the size is the number of this call, and the
        // first call takes result 0.
        return m_seen.size() <= m_results.size() ? m_results[m_seen.size() - 1] : 1;
    }
    std::vector<int> m_seen;

private:
    std::vector<int> m_results;
};

// The enumerations hold pointers to these values, so they need a lifetime beyond the helper that
// fills them.
int s_values[] = { 10, 20, 30 };

Enumeration ThreeValues()
{
    ArrayEnumeration e(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        e.SetAt(i, &s_values[i]);
    return e;
}

Enumeration NoValues()
{
    return ListEnumeration(0);
}

} // namespace

TEST(Enumeration, EmptyEnumeration)
{
    Enumeration e = NoValues();
    EXPECT_FALSE(e.HasMoreElements());
    try {
        e.NextElement();
        ADD_FAILURE() << "NextElement did not throw";
    } catch (const out_of_range& ex) {
        EXPECT_STREQ(ex.what(), "Enumeration index out of bounds !");
    }
    ScriptedAction action({});
    // With nothing to visit the action is not called, and ForEach returns 1 as if it had run to
    // the end.
    EXPECT_EQ(e.ForEach(action), 1);
    EXPECT_TRUE(action.m_seen.empty());
}

TEST(Enumeration, ForEachStopsAtZeroAndContinuesLater)
{
    // The element that gets the 0 counts as visited. With { 1, 0 }, 10 gives 1 and 20 gives 0, so
    // the walk stops with only 30 left.
    const struct {
        std::vector<int> results;
        int nReturned;
        std::vector<int> seen;
        bool bMoreAfter;
    } cases[] = {
        { {}, 1, { 10, 20, 30 }, false },
        { { 1, 0 }, 0, { 10, 20 }, true },
        { { 0 }, 0, { 10 }, true },
        { { 1, 1, 7 }, 7, { 10, 20, 30 }, false },     // the last call's nonzero result
        { { 5, 1 }, 1, { 10, 20, 30 }, false },
    };
    for (const auto& c : cases) {
        Enumeration e = ThreeValues();
        ScriptedAction action(c.results);
        EXPECT_EQ(e.ForEach(&action), c.nReturned);
        EXPECT_EQ(action.m_seen, c.seen);
        EXPECT_EQ(e.HasMoreElements(), c.bMoreAfter);
    }

    Enumeration e = ThreeValues();
    ScriptedAction stopFirst({ 0 });
    e.ForEach(stopFirst);
    ScriptedAction rest({});
    EXPECT_EQ(e.ForEach(rest), 1);
    EXPECT_EQ(rest.m_seen, (std::vector<int> { 20, 30 }));
}

TEST(Enumeration, CopiesAreIndependentAndKeepThePosition)
{
    Enumeration e = ThreeValues();
    e.NextElement();
    Enumeration copy(e);
    EXPECT_EQ(*static_cast<int*>(copy.NextElement()), 20);
    EXPECT_EQ(*static_cast<int*>(copy.NextElement()), 30);
    EXPECT_FALSE(copy.HasMoreElements());
    // The copy has run to its end, yet e still stands at its second element.
    EXPECT_EQ(*static_cast<int*>(e.NextElement()), 20);
    // Assignment takes over the current position too: e has given out 10 and 20, so 30 comes next.
    copy = e;
    EXPECT_EQ(*static_cast<int*>(copy.NextElement()), 30);
    copy = NoValues();
    EXPECT_FALSE(copy.HasMoreElements());
}

TEST(Enumeration, SetAtBeyondTheCountNamesTheFillingClass)
{
    ArrayEnumeration a(2);
    ListEnumeration l(2);
    int n = 0;
    // With a count of 2, index 2 is the first invalid one. 0xFFFFFFFF would be -1 as a signed
    // number and slip past a signed comparison with the count.
    for (std::uint32_t i : { 2u, 0xFFFFFFFFu }) {
        try {
            a.SetAt(i, &n);
            ADD_FAILURE();
        } catch (const out_of_range& e) {
            EXPECT_STREQ(e.what(), "Index out of bounds in array-enumeration !");
        }
        try {
            l.SetAt(i, &n);
            ADD_FAILURE();
        } catch (const out_of_range& e) {
            EXPECT_STREQ(e.what(), "Index out of bounds in list-enumeration !");
        }
    }
}
