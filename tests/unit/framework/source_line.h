#pragma once
// Where an allocation sits in a module, so that the tests of its failure report follow the code.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

// The 1-based line of source/framework/<strFile> whose text, without leading blanks, is strLine.
inline int FrameworkSourceLine(const std::string& strFile, const std::string& strLine)
{
    std::ifstream in(std::string(QRX_SOURCE_DIR) + "/source/framework/" + strFile);
    std::string s;
    int nFound = 0;
    for (int n = 1; std::getline(in, s); ++n) {
        s.erase(0, s.find_first_not_of(' '));
        if (s == strLine) {
            EXPECT_EQ(nFound, 0) << strLine << " is not unique in " << strFile;
            nFound = n;
        }
    }
    EXPECT_NE(nFound, 0) << strLine << " not found in " << strFile;
    return nFound;
}
