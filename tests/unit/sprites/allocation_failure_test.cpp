// A sprite container whose element block cannot be allocated ends the program with the report
// that names this module and the line of the allocation that failed, in construction and in
// assignment alike.

#include "csprarra.h"

#include "failing_new.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The 1-based line of the nth (from 1) occurrence of strLine, without leading blanks, in a
// source file of the repository; 0 when there is none.
int NthSourceLine(const std::string& strFile, const std::string& strLine, int nth)
{
    std::ifstream in(std::string(QRX_SOURCE_DIR) + "/" + strFile);
    std::string s;
    for (int n = 1; std::getline(in, s); ++n) {
        s.erase(0, s.find_first_not_of(' '));
        if (s == strLine && --nth == 0)
            return n;
    }
    return 0;
}

TEST(SpriteArrayDeathTest, FailedElementBlockNamesModuleAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string strAllocation = "m_pSprites = QRX_NEW(CSprite[m_nCount]);";
    const int nConstruction = NthSourceLine("source/sprites/csprarra.cpp", strAllocation, 1);
    const int nAssignment = NthSourceLine("source/sprites/csprarra.cpp", strAllocation, 2);
    ASSERT_NE(nConstruction, 0);
    ASSERT_NE(nAssignment, 0);
    const std::string strReport = "Not enough memory to create object !, file csprarra.cpp, line ";

    EXPECT_DEATH(
        {
            FailNothrowNew(1);
            CSpriteArray row(15, 16);
        },
        strReport + std::to_string(nConstruction));
    EXPECT_DEATH(
        {
            CSpriteArray row(15, 16);
            CSpriteArray copy(0, 16);
            FailNothrowNew(1);
            copy = row;
        },
        strReport + std::to_string(nAssignment));
}

} // namespace
