// The event loop's deadline list: order, periods, and callbacks that change the list.

#include "deadlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qrx::DeadlineList;

// Runs the list as a loop would that wakes at `until`: every due call, in order.
std::vector<std::string> RunUntil(DeadlineList& list, std::uint64_t until, std::vector<std::string>& log)
{
    list.runDue(until);
    return log;
}

TEST(DeadlineList, EqualTimesRunOldestFirstAndMarksOnlyWake)
{
    DeadlineList list;
    std::vector<std::string> log;
    list.add(10, 0, [&] { log.push_back("a"); });
    int mark = list.addMark(5);
    list.add(10, 0, [&] { log.push_back("b"); });
    list.add(7, 0, [&] { log.push_back("c"); });
    EXPECT_EQ(list.next(), 5u);
    EXPECT_EQ(list.nextCall(), 7u);
    EXPECT_EQ(RunUntil(list, 9, log), (std::vector<std::string> { "c" }));
    EXPECT_EQ(RunUntil(list, 10, log), (std::vector<std::string> { "c", "a", "b" }));
    // A mark stays due until it is rearmed; one-shot entries are gone.
    EXPECT_EQ(list.next(), 5u);
    list.rearm(mark, 50);
    EXPECT_EQ(list.next(), 50u);
    list.remove(mark);
    EXPECT_EQ(list.next(), DeadlineList::kNever);
    EXPECT_EQ(list.due(mark), DeadlineList::kNever);
}

TEST(DeadlineList, PeriodsStayOnTheirGridWhenTheLoopIsLate)
{
    DeadlineList list;
    std::vector<std::uint64_t> dues;
    int id = list.add(25, 25, [&] { dues.push_back(0); });
    // A loop 60 ms late makes the two calls it missed at once, then keeps the grid.
    std::uint64_t ran = list.runNext(60);
    EXPECT_EQ(ran, 25u);
    EXPECT_EQ(list.runNext(60), 50u);
    EXPECT_EQ(list.runNext(60), DeadlineList::kNever);
    EXPECT_EQ(list.due(id), 75u);
    list.runDue(1000);
    EXPECT_EQ(dues.size(), 40u);
    EXPECT_EQ(list.due(id), 1025u);
}

TEST(DeadlineList, CallbacksMayRemoveThemselvesAndAddEntries)
{
    DeadlineList list;
    std::vector<std::string> log;
    int self = 0;
    self = list.add(10, 10, [&] {
        log.push_back("self");
        list.remove(self);
    });
    int other = 0;
    list.add(20, 10, [&] {
        log.push_back("starter");
        if (!other)
            other = list.add(20, 0, [&] { log.push_back("started"); });
    });
    list.runDue(40);
    // The entry added at 20 for 20 runs within the same serving, after the one that added it.
    EXPECT_EQ(log, (std::vector<std::string> { "self", "starter", "started", "starter", "starter" }));
    EXPECT_EQ(list.due(self), DeadlineList::kNever);
}

} // namespace
