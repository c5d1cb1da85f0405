/*
 * Pins down the text handling of the program's own exception classes and the way a failed
 * assertion is reported. The exception tests build, copy, assign and throw objects in-process and
 * compare what() with the expected text. The death tests let ReportAssertionFailure end a child
 * process, then match its SIGABRT and its error output. Two of them first install PrintingBox in
 * that child, which turns the message box into text on stderr.
 */
#include "exceptions.h"

#include "message_box.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

TEST(Exceptions, DefaultIsEmptyAndTextIsCutAt99Characters)
{
    EXPECT_STREQ(exception().what(), "");
    EXPECT_STREQ(runtime_error(nullptr).what(), "");

    // 150 characters go in and the first 99 come back; exactly 99, the longest text kept whole,
    // loses nothing.
    const std::string strLong(150, 'x');
    const out_of_range e(strLong.c_str());
    EXPECT_EQ(std::string(e.what()), strLong.substr(0, 99));

    const std::string strExact(99, 'y');
    EXPECT_EQ(std::string(length_error(strExact.c_str()).what()), strExact);
}

TEST(Exceptions, CopyCarriesTheText)
{
    const invalid_argument original("Wrong size for RefObjT !");
    const invalid_argument copy(original);
    EXPECT_STREQ(copy.what(), "Wrong size for RefObjT !");
    bad_alloc assigned;
    assigned = bad_alloc("Could not reserve memory for bitmap bits !");
    EXPECT_STREQ(assigned.what(), "Could not reserve memory for bitmap bits !");
}

TEST(Exceptions, HandlersCatchTheirDerivedClassesOnly)
{
    bool bLogic = false, bBase = false, bRuntimeAsLogic = false;
    try {
        throw out_of_range("a");
    } catch (logic_error& e) {
        bLogic = std::string(e.what()) == "a";
    }
    try {
        throw out_of_range("b");
    } catch (exception& e) {
        bBase = std::string(e.what()) == "b";
    }
    // The outer handler takes the runtime_error that the inner one must let pass, so the test goes
    // on to its expectations.
    try {
        try {
            throw runtime_error("c");
        } catch (logic_error&) {
            bRuntimeAsLogic = true;
        }
    } catch (exception&) {
    }
    EXPECT_TRUE(bLogic);
    EXPECT_TRUE(bBase);
    EXPECT_FALSE(bRuntimeAsLogic);

    // what() is virtual: a handler for the base reports the derived object's text.
    try {
        throw bad_alloc("d");
    } catch (const exception& e) {
        EXPECT_STREQ(e.what(), "d");
    }
}

namespace {

// Shows what the box would get, so the death test can check title and text exactly.
int PrintingBox(HWND, LPCSTR pszText, LPCSTR pszCaption, UINT)
{
    // Flushed at once, because the process aborts after the box returns and abort need not flush
    // streams.
    std::fprintf(stderr, "<%s|%s>", pszCaption, pszText);
    std::fflush(stderr);
    return IDOK;
}

} // namespace

TEST(ReportAssertionFailureDeathTest, ShowsMessageFileAndLineThenAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression: [|] stands for a plain bar, which alone would separate
    // alternatives.
    EXPECT_EXIT(
        {
            SetMessageBoxHandler(PrintingBox);
            ReportAssertionFailure("Not enough memory to create object !", "ListT.h", 95);
        },
        testing::KilledBySignal(SIGABRT),
        "<Assertion Failed![|]Not enough memory to create object !, file ListT\\.h, line 95>");
}

TEST(ReportAssertionFailureDeathTest, TextIsCutTo127Characters)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string strMessage(200, 'm');
    // The message alone passes the limit, so file and line are cut off too: the closing > follows
    // the 127th m directly.
    EXPECT_EXIT(
        {
            SetMessageBoxHandler(PrintingBox);
            ReportAssertionFailure(strMessage.c_str(), "refobj.cpp", 1);
        },
        testing::KilledBySignal(SIGABRT), "<Assertion Failed![|]m{127}>");
}

TEST(ReportAssertionFailureDeathTest, WithoutAWindowSystemTheTextGoesToTheErrorOutput)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No box handler is installed here, so the report takes its default way.
    EXPECT_EXIT(ReportAssertionFailure("Not enough memory to create object !", "arrayt.h", 7),
                testing::KilledBySignal(SIGABRT),
                "Assertion Failed!.*Not enough memory to create object !, file arrayt\\.h, line 7");
}
