/*
 * Covers building, joining, comparing and formatting CString, with null pointers wherever a C
 * string is accepted.
 */
#include "cstring.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CString, ConstructionAndConversion)
{
    EXPECT_EQ(CString().GetLength(), 0);
    // A null pointer gives an empty string, and so does a negative repeat count.
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    EXPECT_STREQ(static_cast<LPCTSTR>(CString("abc")), "abc");
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString('x', -1), "");
    // UTF-8 text is kept byte for byte; the length counts bytes.
    const CString umlaut("Sch\xC3\xBCsse");
    // Three letters, two bytes for the umlaut and three more letters make 8.
    EXPECT_EQ(umlaut.GetLength(), 8);
    EXPECT_EQ(std::strcmp(umlaut, "Sch\xC3\xBCsse"), 0);
}

TEST(CString, ConcatenationAndComparison)
{
    CString s("base");
    s += CString("-");
    s += "x";
    // Appending null leaves the text as it was.
    s += static_cast<LPCTSTR>(nullptr);
    EXPECT_EQ(s, "base-x");
    EXPECT_EQ("a" + CString("b") + CString("c") + "d", CString("abcd"));
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("") == static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE("abd" != CString("abc"));
    EXPECT_TRUE(CString("ab") != CString("abc"));
    // Equal texts in different storage: the comparison is of bytes, never of pointers.
    const std::string strSame = "same";
    EXPECT_TRUE(CString(strSame) == CString("same"));
}

TEST(CString, Format)
{
    CString s;
    s.Format("%s %05d %.2f %c", "Score", 42, 2.5, '!');
    EXPECT_EQ(s, "Score 00042 2.50 !");
    CString strLong;
    // The result is 299 zeros and a 7, so the two characters from index 298 are "07".
    strLong.Format("%0300d", 7);
    EXPECT_EQ(strLong.GetLength(), 300);
    EXPECT_EQ(strLong.str().substr(298), "07");
}
