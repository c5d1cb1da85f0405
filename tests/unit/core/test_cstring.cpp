#include "cstring.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CString, ConstructionAndConversion)
{
    EXPECT_EQ(CString().GetLength(), 0);
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    EXPECT_STREQ(static_cast<LPCTSTR>(CString("abc")), "abc");
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString("abcdef", 2), "ab");
    // UTF-8 text is kept byte for byte; the length counts bytes.
    const CString umlaut("Sch\xC3\xBCsse");
    EXPECT_EQ(umlaut.GetLength(), 8);
    EXPECT_EQ(std::strcmp(umlaut, "Sch\xC3\xBCsse"), 0);
}

TEST(CString, ConcatenationAndComparison)
{
    CString s("base");
    s += '1';
    s += CString("-");
    s += "x";
    EXPECT_EQ(s, "base1-x");
    EXPECT_EQ("a" + CString("b") + 'c' + CString("d") + "e", CString("abcde"));
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE("abd" != CString("abc"));
    EXPECT_TRUE(CString("ab") < CString("abc"));
    EXPECT_TRUE(CString("b") > CString("a\xE4"));
    EXPECT_LT(CString("a").Compare("\xE4"), 0);     // bytes compare as unsigned
    EXPECT_EQ(CString("BrIcK1").CompareNoCase("brick1"), 0);
    EXPECT_NE(CString("brick").CompareNoCase("bricks"), 0);
}

TEST(CString, SubstringsAreClampedToTheString)
{
    const CString s("abcdef");
    const struct {
        const char* pszLabel;
        CString result;
        const char* pszExpected;
    } cases[] = {
        { "Mid(2)", s.Mid(2), "cdef" },
        { "Mid(2, 3)", s.Mid(2, 3), "cde" },
        { "Mid(4, 99)", s.Mid(4, 99), "ef" },
        { "Mid(9, 1)", s.Mid(9, 1), "" },
        { "Mid(-2, 3)", s.Mid(-2, 3), "abc" },
        { "Mid(1, -1)", s.Mid(1, -1), "" },
        { "Left(2)", s.Left(2), "ab" },
        { "Left(99)", s.Left(99), "abcdef" },
        { "Left(-1)", s.Left(-1), "" },
        { "Right(2)", s.Right(2), "ef" },
        { "Right(99)", s.Right(99), "abcdef" },
        { "Right(-3)", s.Right(-3), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.pszExpected) << c.pszLabel;
}

TEST(CString, SearchAndEdit)
{
    const CString s("one\ttwo\tone");
    EXPECT_EQ(s.Find('\t'), 3);
    EXPECT_EQ(s.Find('\t', 4), 7);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find("one", 1), 8);
    EXPECT_EQ(s.Find("", 0), 0);
    EXPECT_EQ(s.Find("one", 99), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.GetAt(4), 't');
    EXPECT_EQ(s[99], 0);
    EXPECT_EQ(s[std::size_t(1)], 'n');
    EXPECT_EQ(s[2u], 'e');
    EXPECT_EQ(s[-1], 0);

    CString t("  Mixed Case \r\n");
    t.Trim();
    EXPECT_EQ(t, "Mixed Case");
    t.MakeUpper();
    EXPECT_EQ(t, "MIXED CASE");
    t.MakeLower();
    EXPECT_EQ(t, "mixed case");
    EXPECT_EQ(t.Replace("e", "EE"), 2);
    EXPECT_EQ(t, "mixEEd casEE");
    EXPECT_EQ(t.Remove('E'), 4);
    EXPECT_EQ(t, "mixd cas");
    t.SetAt(0, 'M');
    t.SetAt(50, 'X');
    EXPECT_EQ(t, "Mixd cas");
}

TEST(CString, FormatAndBuffer)
{
    CString s;
    s.Format("%s %05d %.2f %c", "Score", 42, 2.5, '!');
    EXPECT_EQ(s, "Score 00042 2.50 !");
    CString strLong;
    strLong.Format("%0300d", 7);
    EXPECT_EQ(strLong.GetLength(), 300);
    EXPECT_EQ(strLong.Right(2), "07");

    CString b("xy");
    char* p = b.GetBuffer(10);
    std::strcpy(p, "written");
    b.ReleaseBuffer();
    EXPECT_EQ(b, "written");
    b.GetBuffer(0);
    b.ReleaseBuffer(3);
    EXPECT_EQ(b, "wri");
}
