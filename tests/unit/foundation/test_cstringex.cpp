/*
 * Fixes the exact results of CStringEx for numbers turned into text, text turned into numbers,
 * padding and hashing. Numbers go in through the constructors and come out through the To methods,
 * which read a leading number and ignore what follows it. The expected values for long types are
 * those of 32 bits even where the compiler's long is wider, so they must not be replaced by what
 * the host's own functions return.
 */
#include "CStringEx.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(CStringEx, NumbersToText)
{
    EXPECT_EQ(CStringEx(0).str(), "0");
    EXPECT_EQ(CStringEx(-7).str(), "-7");
    EXPECT_EQ(CStringEx(INT_MIN).str(), "-2147483648");
    EXPECT_EQ(CStringEx(4294967295u).str(), "4294967295");
    EXPECT_EQ(CStringEx(-12L).str(), "-12");
    EXPECT_EQ(CStringEx(12UL).str(), "12");
    // The second argument counts significant digits, not decimals: 1234.5 with 4 gives 1.235, the
    // half rounded up. Trailing zeros are kept, as in 5.00e-2 below, and the exponent is not
    // padded.
    EXPECT_EQ(CStringEx(1234.5, 4).str(), "1.235e+3");
    EXPECT_EQ(CStringEx(0.05f, 3).str(), "5.00e-2");
    // The game joins resource names this way.
    EXPECT_EQ((CString("brick") + CStringEx(9)).str(), "brick9");
}

TEST(CStringEx, TextToNumbers)
{
    EXPECT_EQ(CStringEx(" 12px").ToInt(), 12);
    EXPECT_EQ(CStringEx("-3").ToLong(), -3);
    EXPECT_EQ(CStringEx("abc").ToInt(), 0);
    EXPECT_EQ(CStringEx("4000000000").ToUInt(), 4000000000u);
    // strtoul's rules for a 32-bit number: too large saturates, a sign negates the magnitude.
    EXPECT_EQ(CStringEx("4294967296").ToUInt(), 4294967295u);
    EXPECT_EQ(CStringEx(" 99999999999999999999999").ToUInt(), 4294967295u);
    EXPECT_EQ(CStringEx("-1").ToUInt(), 4294967295u);
    // Saturation wins over the sign: the magnitude is already too large, so the result is
    // 4294967295 and not its negation, 1.
    EXPECT_EQ(CStringEx("-4294967296").ToUInt(), 4294967295u);
    EXPECT_EQ(CStringEx("+7x").ToUInt(), 7u);
    // A sign must be followed directly by a digit; with a blank between them there is no number,
    // which gives 0.
    EXPECT_EQ(CStringEx("- 7").ToUInt(), 0u);
    EXPECT_EQ(CStringEx(" 17 apples").ToULong(), 17UL);
    EXPECT_DOUBLE_EQ(CStringEx("2.5e2x").ToDouble(), 250.0);
    EXPECT_FLOAT_EQ(CStringEx("0.1").ToFloat(), 0.1f);
}

TEST(CStringEx, LongsAreThirtyTwoBitsAsOnThePlatformOfTheProgram)
{
    // A wider long is the 32-bit int it converts to; ToULong follows ToUInt's 32-bit strtoul.
    const struct {
        const char* pszLabel;
        std::string strGot;
        const char* pszExpected;
    } texts[] = {
        { "long -1", CStringEx(-1L).str(), "-1" },
        { "long 2^31 - 1", CStringEx(2147483647L).str(), "2147483647" },
        { "long 2^31", CStringEx(2147483648L).str(), "-2147483648" },
        { "long 2^32", CStringEx(4294967296L).str(), "0" },
        { "unsigned long 2^32 - 1", CStringEx(4294967295UL).str(), "4294967295" },
        { "unsigned long 2^32 + 5", CStringEx(4294967301UL).str(), "5" },
    };
    for (const auto& c : texts)
        EXPECT_EQ(c.strGot, c.pszExpected) << c.pszLabel;

    // "-2" tells the widths apart: 2^32 - 2 is 4294967294, while a 64-bit strtoul would give 2^64
    // - 2.
    const struct {
        const char* pszText;
        unsigned long nExpected;
    } numbers[] = {
        { "4294967295", 4294967295UL },
        { "4294967296", 4294967295UL },
        { "-1", 4294967295UL },
        { "-4294967296", 4294967295UL },
        { " 99999999999999999999999", 4294967295UL },
        { "-2", 4294967294UL },
    };
    for (const auto& c : numbers)
        EXPECT_EQ(CStringEx(c.pszText).ToULong(), c.nExpected) << c.pszText;
}

TEST(CStringEx, Pad)
{
    // The width is the total length wanted, so "42" to 4 gains two characters. A width no greater
    // than the length, negative ones included, leaves the text as it is.
    const struct {
        const char* pszText;
        int nWidth;
        char chFill;
        bool bAtEnd;
        const char* pszExpected;
    } cases[] = {
        { "42", 4, '0', false, "0042" },
        { "42", 3, '0', true, "420" },
        { "42", 1, '0', false, "42" },
        { "42", 2, '*', true, "42" },
        { "", 3, '-', true, "---" },
        { "ab", -5, 'x', false, "ab" },
    };
    for (const auto& c : cases) {
        CStringEx s(c.pszText);
        CStringEx& result = s.Pad(c.nWidth, c.chFill, c.bAtEnd);
        // Pad changes the object in place and returns that same object, so calls can be chained.
        EXPECT_EQ(&result, &s);
        EXPECT_EQ(s.str(), c.pszExpected) << c.pszText << " to " << c.nWidth;
    }
}

TEST(CStringEx, HashCode)
{
    EXPECT_EQ(CStringEx("").HashCode(), 0);
    // Short texts use each character with the factor 37, here giving 3687; the longer ones below
    // are sampled and use 39.
    EXPECT_EQ(CStringEx("ab").HashCode(), 97 * 37 + 98);
    // Characters are signed bytes.
    EXPECT_EQ(CStringEx("\xFF").HashCode(), -1);

    // 16 characters sample 0, 2, ... 14: changing an odd position does not change the hash.
    const std::string strBase = "abcdefghijklmnop";
    // Index 5 is skipped by the step of 2 and index 6 is sampled, so only the second change may
    // show.
    std::string strOdd = strBase;
    strOdd[5] = 'X';
    std::string strEven = strBase;
    strEven[6] = 'X';
    EXPECT_EQ(CStringEx(strBase.c_str()).HashCode(), CStringEx(strOdd.c_str()).HashCode());
    EXPECT_NE(CStringEx(strBase.c_str()).HashCode(), CStringEx(strEven.c_str()).HashCode());
    std::int32_t nExpected = 0;
    // The sum is formed in unsigned arithmetic, where overflow wraps by definition, and is turned
    // into a signed number at the end.
    for (std::size_t i = 0; i < 16; i += 2)
        nExpected = std::int32_t(std::uint32_t(nExpected) * 39u + std::uint32_t(strBase[i]));
    EXPECT_EQ(CStringEx(strBase.c_str()).HashCode(), nExpected);

    // 24 characters sample every third; the arithmetic wraps without fault.
    const std::string strLong(24, 'z');
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < 24; i += 3)
        h = h * 39u + 'z';
    EXPECT_EQ(CStringEx(strLong.c_str()).HashCode(), std::int32_t(h));
}
