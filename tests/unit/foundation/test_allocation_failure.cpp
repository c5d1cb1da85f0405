// Every module that allocates objects reports a failed allocation with its own file name and the
// line of that allocation. The nothrow allocation functions of this test program can be told to
// fail the n-th call, so the real code paths run into the failure.

#include "ListT.h"
#include "RefObjT.h"
#include "arrayt.h"
#include "enumerat.h"
#include "message_box.h"
#include "refobj.h"

#include "failing_new.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

int PrintingBox(HWND, LPCSTR pszText, LPCSTR pszCaption, UINT)
{
    std::fprintf(stderr, "<%s|%s>", pszCaption, pszText);
    std::fflush(stderr);
    return IDOK;
}

struct Case {
    const char* pszLabel;
    int nFailing;                   // which nothrow allocation of the action fails
    std::function<void()> action;
    const char* pszFile;
    const char* pszAllocationLine;
};

} // namespace

TEST(AllocationFailureDeathTest, ReportsModuleFileAndRealLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ListT<int> listOne(1);
    const Case cases[] = {
        { "shared block", 1, [] { RefString s("abc"); }, "refobj.cpp", "RefBlock* pBlock = QRX_NEW(RefBlock);" },
        { "string storage", 2, [] { RefString s("abc"); }, "refobj.cpp", "return QRX_NEW(char[nSize]);" },
        { "single object", 2, [] { RefObjT<int> r(5); }, "RefObjT.h", "return QRX_NEW(T);" },
        { "array elements", 2, [] { ArrayT<int> a(3); }, "arrayt.h", "return QRX_NEW(T[nSize]);" },
        { "list element", 1, [] { ListT<int> l(7); }, "ListT.h", "m_pHead = QRX_NEW(T);" },
        { "list node", 1, [&listOne] { listOne.Append(2); }, "ListT.h", "ListT* pNode = QRX_NEW(ListT(x));" },
        { "enumeration array", 1, [] { ArrayEnumeration e(3); }, "enumerat.cpp", "m_ppItems = QRX_NEW(void*[nCount]);" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        const std::string strExpected = std::string("<Assertion Failed![|]Not enough memory to create object !, file ")
            + c.pszFile + ", line " + std::to_string(SourceLineOf(std::string("source/foundation/") + c.pszFile, c.pszAllocationLine)) + ">";
        EXPECT_EXIT(
            {
                SetMessageBoxHandler(PrintingBox);
                FailNothrowNew(c.nFailing);
                c.action();
                FailNothrowNew(0);
                std::fprintf(stderr, "no report");
                std::exit(0);
            },
            testing::KilledBySignal(SIGABRT), strExpected);
    }
}
