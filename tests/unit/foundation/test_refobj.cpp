/*
 * Checks the reference-counted block RefObj, the string RefString and the typed holder RefObjT,
 * mostly by watching GetRefCount and GetData. Copies share one block, and a handle that writes,
 * resizes or appends gets a block of its own while the others keep the old bytes. ThrownText turns
 * an expected exception into its message, so errors are compared by type and exact text. The
 * RefObjT tests count living objects in s_nLive to see that the shared object is destroyed once,
 * with its last handle.
 */
#include "RefObjT.h"
#include "exceptions.h"
#include "refobj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Exposes the storage operations that derived classes use.
class RawRefObj : public RefObj {
public:
    explicit RawRefObj(std::uint32_t n) : RefObj(n) {}
    using RefObj::CopyData;
    using RefObj::MakeUnique;
    using RefObj::Resize;
    // GetData does not separate shared handles, so bytes written through this pointer change the
    // block for all of them.
    char* Bytes() { return static_cast<char*>(GetData()); }
};

// Takes the length from the string instead of looking for a terminator, so a zero byte inside the
// text is kept.
std::string Text(const RefString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// Runs f and returns the message of an exception of type E, which the caller has to name. If f
// returns normally, the marker text comes back and the comparison fails readably. An exception of
// another type is not caught here and fails the test by itself.
template <typename E, typename F>
std::string ThrownText(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

} // namespace

TEST(RefObj, CopiesShareAndLastHandleFrees)
{
    RawRefObj a(4);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a.GetBlockSize(), 4u);
    {
        RefObj b(a);
        RefObj c;
        c = b;
        // The holders are a, b and c. Assigning c to itself below must neither gain nor lose a
        // count.
        EXPECT_EQ(a.GetRefCount(), 3);
        EXPECT_EQ(c.GetData(), a.GetData());
        RefObj& alias = c;
        c = alias;
        EXPECT_EQ(a.GetRefCount(), 3);
    }
    EXPECT_EQ(a.GetRefCount(), 1);
    const RefObj none;
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(none.GetBlockSize(), 0u);
    EXPECT_EQ(none.GetRefCount(), 0);
    // A size of zero allocates no block, so there is nothing to count.
    EXPECT_EQ(RawRefObj(0).GetRefCount(), 0);
}

TEST(RefObj, CopyDataChecksTheRangeBeforeCopying)
{
    RawRefObj a(4);
    std::memcpy(a.Bytes(), "abcd", 4);
    const char src[] = "wxyz";
    // The range is half open and applies to source and block alike: bytes 1 and 2 of wxyz replace
    // bytes 1 and 2 of abcd, which gives axyd.
    a.CopyData(src, 1, 3);
    EXPECT_EQ(std::string(a.Bytes(), 4), "axyd");
    // The range 4, 4 is empty but starts behind the last byte, and 0, 5 ends one byte too far. The
    // start 0xFFFFFFFF is refused although the end 2 lies before it: a reversed range is accepted
    // only when its start is inside the block.
    for (auto range : { std::pair<std::uint32_t, std::uint32_t> { 4, 4 }, { 0, 5 }, { 0xFFFFFFFFu, 2 } }) {
        EXPECT_EQ(ThrownText<out_of_range>([&] { a.CopyData(src, range.first, range.second); }),
                  "RefObj cannot copy data beyond reserved memory !");
    }
    EXPECT_EQ(std::string(a.Bytes(), 4), "axyd");
    a.CopyData(nullptr, 0, 99);     // a null source copies nothing and is no error
    a.CopyData(src, 3, 1);          // a reversed range holds no bytes
    EXPECT_EQ(std::string(a.Bytes(), 4), "axyd");
}

TEST(RefObj, MakeUniqueAndResizeSeparateOnlyWhenNeeded)
{
    RawRefObj a(4);
    std::memcpy(a.Bytes(), "abcd", 4);
    RawRefObj b(a);
    b.Resize(4);                    // same size: stays shared
    EXPECT_EQ(a.GetRefCount(), 2);
    // b leaves the shared block with a copy of its bytes, and a becomes the only holder of the old
    // one.
    b.MakeUnique();
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_EQ(std::string(b.Bytes(), 4), "abcd");
    // Kept to show that a second MakeUnique does not move the data.
    void* pPrivate = b.GetData();
    b.MakeUnique();                 // already private: nothing happens
    EXPECT_EQ(b.GetData(), pPrivate);

    RawRefObj c(a);
    // c still shares with a here, so shrinking must give it a new block and leave the four bytes
    // of a alone.
    c.Resize(2);
    EXPECT_EQ(std::string(c.Bytes(), 2), "ab");
    EXPECT_EQ(a.GetRefCount(), 1);
    // Growing keeps the two old bytes; the contents of the four new ones are left open.
    c.Resize(6);
    EXPECT_EQ(std::string(c.Bytes(), 2), "ab");
    EXPECT_EQ(c.GetBlockSize(), 6u);
    // Resizing to zero gives the block up, as opposed to keeping one of size zero.
    c.Resize(0);
    EXPECT_EQ(c.GetData(), nullptr);
}

TEST(RefString, EmptyStringsHaveAOneByteBlock)
{
    // The one byte is the terminator, which lets GetString return a valid empty C string. A null
    // pointer counts as empty text.
    for (const RefString& s : { RefString(), RefString(nullptr), RefString("") }) {
        EXPECT_EQ(s.GetLength(), 0u);
        EXPECT_EQ(s.GetBlockSize(), 1u);
        EXPECT_STREQ(s.GetString(), "");
    }
}

TEST(RefString, ConstructionFromCharacterAndNumbers)
{
    EXPECT_EQ(Text(RefString('q')), "q");
    EXPECT_EQ(RefString('q').GetLength(), 1u);
    EXPECT_EQ(Text(RefString(-305)), "-305");
    EXPECT_EQ(Text(RefString(0)), "0");
    // The smallest int has no positive counterpart, so negating it before conversion would
    // overflow.
    EXPECT_EQ(Text(RefString(int(0x80000000u))), "-2147483648");

    // nDigits counts the digit before the point too: 0.05 with 3 digits is 5.00e-2. The point
    // stays when no digit follows it, and the exponent is not padded to two digits as printf does.
    const struct {
        double x;
        int nDigits;
        const char* pszText;
    } cases[] = {
        { 1234.5, 4, "1.235e+3" },      // half rounds away from zero
        { 0.05, 3, "5.00e-2" },
        { -2.5, 1, "-3.e+0" },
        { 9.9996, 4, "1.000e+1" },      // the carry moves the point
        { 1.0, 1, "1.e+0" },
        { 0.0, 3, "0.00e+0" },
        { 123456789.0, 2, "1.2e+8" },
        { 0.000123, 2, "1.2e-4" },
        { 7.0, 0, "7.e+0" },            // there is always a first digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(RefString(c.x, c.nDigits)), c.pszText) << c.x << " with " << c.nDigits << " digits";
}

TEST(RefString, CopyOnWriteThroughTheIndexOperator)
{
    RefString a("abc");
    RefString b;
    b = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(b.GetRefCount(), 2);
    // The const reference selects the reading operator; indexing b itself selects the one that
    // separates before a write.
    const RefString& constB = b;
    EXPECT_EQ(constB[1], 'b');          // reading does not separate
    EXPECT_EQ(a.GetRefCount(), 2);
    b[0] = 'x';
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(Text(a), "abc");
    EXPECT_EQ(Text(b), "xbc");

    RefString c(a);
    // Index 3 is the place of the terminator in "abc" and is refused, so the terminator cannot be
    // overwritten this way.
    EXPECT_EQ(ThrownText<out_of_range>([&] { c[3] = 'z'; }), "Illegal index in RefString access !");
    EXPECT_EQ(a.GetRefCount(), 2);      // the failed write did not separate
    EXPECT_EQ(ThrownText<out_of_range>([&] { return static_cast<const RefString&>(c)[7]; }),
              "Illegal index in RefString access !");
}

TEST(RefString, AppendBuildsAFreshBlockOrSharesIntoAnEmptyString)
{
    const RefString a("abc");
    RefString empty;
    // With no text of its own to keep, the empty string simply takes a share of the other block.
    empty += a;
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(empty.GetData(), a.GetData());

    RefString b(a);
    b += RefString("de");
    EXPECT_EQ(Text(b), "abcde");
    EXPECT_EQ(b.GetRefCount(), 1);
    EXPECT_EQ(Text(a), "abc");
    b += 'f';
    EXPECT_EQ(Text(b), "abcdef");
    // Source and target are the same block here, so the old six characters must stay readable
    // until both halves of the new twelve are written.
    b += b;
    EXPECT_EQ(Text(b), "abcdefabcdef");
    EXPECT_EQ(Text(a + RefString("x") + 'y'), "abcxy");
    RefString c("x");
    c += RefString("");
    EXPECT_EQ(Text(c), "x");
}

// Mid takes a start and a count, and counts or starts beyond the text are cut to what exists. A
// count of -1 means the whole rest for Mid and Left, but nothing for Right.
TEST(RefString, SubstringTable)
{
    const RefString s("abc");
    const struct {
        const char* pszLabel;
        RefString result;
        const char* pszExpected;
    } cases[] = {
        { "Mid(1, 100)", s.Mid(1, 100), "bc" },
        { "Mid(1, -1)", s.Mid(1, -1), "bc" },
        { "Mid(3, 1)", s.Mid(3, 1), "" },
        { "Mid(7, 1)", s.Mid(7, 1), "" },
        { "Mid(0, 0)", s.Mid(0, 0), "" },
        { "Mid(1, 1)", s.Mid(1, 1), "b" },
        { "Left(0)", s.Left(0), "" },
        { "Left(2)", s.Left(2), "ab" },
        { "Left(9)", s.Left(9), "abc" },
        { "Left(-1)", s.Left(-1), "abc" },
        { "Right(5)", s.Right(5), "abc" },
        { "Right(3)", s.Right(3), "abc" },
        { "Right(2)", s.Right(2), "bc" },
        { "Right(0)", s.Right(0), "" },
        { "Right(-1)", s.Right(-1), "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.result), c.pszExpected) << c.pszLabel;
        // Text plus terminator: "bc" needs 3 bytes. A part that kept the 4-byte block of its
        // source would fail here.
        EXPECT_EQ(c.result.GetBlockSize(), std::strlen(c.pszExpected) + 1) << c.pszLabel;
    }
}

TEST(RefString, FindCompareAndNumbers)
{
    // Find returns the index where the match begins: "Options" fills 0 to 6, so "::" starts at 7.
    // An empty pattern matches at 0.
    EXPECT_EQ(RefString("Options::Language").Find("::"), 7);
    EXPECT_EQ(RefString("abc").Find("x"), RefString::NotFound);
    EXPECT_EQ(RefString("abc").Find(""), 0);
    EXPECT_EQ(RefString("").Find("a"), -1);

    // Leading white space and a sign are accepted, and reading stops at the first character that
    // does not fit. Without a single digit the result is 0.
    EXPECT_EQ(RefString(" -12x").ToInt(), -12);
    EXPECT_EQ(RefString("abc").ToInt(), 0);
    EXPECT_EQ(RefString("\t+42").ToInt(), 42);
    EXPECT_EQ(RefString("").ToInt(), 0);
    EXPECT_DOUBLE_EQ(RefString(" 2.5e1kg").ToDouble(), 25.0);

    EXPECT_TRUE(RefString("abc") == RefString("abc"));
    EXPECT_TRUE(RefString("abc") != RefString("abd"));
    EXPECT_TRUE(RefString("ab") < RefString("abc"));
    EXPECT_TRUE(RefString("Z") < RefString("a"));
    EXPECT_TRUE(RefString("a") < RefString("\xE4"));   // bytes compare as unsigned
    EXPECT_FALSE(RefString("abc") < RefString("abc"));
}

TEST(RefString, ComparisonsStopAtTheFirstZeroByteAsStrcmpDoes)
{
    // Texts with a zero byte written into them: what follows it is not compared.
    auto withZeroAt = [](const char* psz, std::uint32_t i) {
        // The zero byte has to be written through the index operator, since construction from a C
        // string would end at it.
        RefString s(psz);
        s[i] = '\0';
        return s;
    };
    // "a0z, b" is less because a sorts before b ahead of the zero byte; "ab0, aa" is not less
    // because the second byte already decides.
    const struct {
        const char* pszLabel;
        RefString a;
        RefString b;
        bool bEqual;
        bool bLess;
    } cases[] = {
        { "a0b, a0c", withZeroAt("axb", 1), withZeroAt("axc", 1), true, false },
        { "a0c, a0b", withZeroAt("axc", 1), withZeroAt("axb", 1), true, false },
        { "a0b, a", withZeroAt("axb", 1), RefString("a"), true, false },
        { "a, a0b", RefString("a"), withZeroAt("axb", 1), true, false },
        { "0z, empty", withZeroAt("xz", 0), RefString(""), true, false },
        { "a0z, b", withZeroAt("axz", 1), RefString("b"), false, true },
        { "ab0, aa", withZeroAt("abx", 2), RefString("aa"), false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.bEqual) << c.pszLabel;
        EXPECT_EQ(c.a != c.b, !c.bEqual) << c.pszLabel;
        EXPECT_EQ(c.a < c.b, c.bLess) << c.pszLabel;
    }
}

TEST(RefString, OperationsOnAStringWithoutBlockThrow)
{
    // Only a derived handle can give up its block; Release is how a string loses it.
    class Hollow : public RefString {
    public:
        // The base constructor has made the one-byte block by now; releasing it leaves a string
        // with no block at all.
        Hollow() { Release(); }
    };
    Hollow h;
    const char* pszMessage = "Access to data of empty RefString !";
    // GetLength still answers, with 0; the operations below need the characters and throw.
    EXPECT_EQ(h.GetLength(), 0u);
    EXPECT_EQ(ThrownText<runtime_error>([&] { h.GetString(); }), pszMessage);
    EXPECT_EQ(ThrownText<runtime_error>([&] { return h == RefString("a"); }), pszMessage);
    EXPECT_EQ(ThrownText<runtime_error>([&] { h.Mid(0, 1); }), pszMessage);
    EXPECT_EQ(ThrownText<runtime_error>([&] { h.Find("a"); }), pszMessage);
    // The missing block is also noticed when the hollow string is the right operand.
    EXPECT_EQ(ThrownText<runtime_error>([&] { RefString s("a"); s += h; }), pszMessage);
}

TEST(RefString, StreamOperators)
{
    std::ostringstream out;
    out << RefString("ab") << RefString("") << RefString("c");
    EXPECT_EQ(out.str(), "abc");

    std::istringstream in("abc\n");
    RefString s("old");
    // The read replaces the old text and uses up the line feed without storing it.
    EXPECT_TRUE(bool(in >> s));
    EXPECT_EQ(Text(s), "abc");
    // Nothing is left to read: the stream fails and the string is emptied instead of keeping
    // "abc".
    EXPECT_FALSE(bool(in >> s));
    EXPECT_EQ(Text(s), "");
    EXPECT_EQ(s.GetBlockSize(), 1u);

    // A CR before the line feed is not part of the line; an empty line reads as empty; the
    // last line needs no line feed.
    std::istringstream lines("one\r\n\nx\ry\nlast\r");
    std::string strRead;
    for (RefString line; lines >> line;)
        strRead += "[" + Text(line) + "]";
    // A CR is dropped only directly before a line feed, so x\ry keeps it, and so does the last
    // line, which ends with the input.
    EXPECT_EQ(strRead, "[one][][x\ry][last\r]");

    // Lines around and far beyond the size of one piece are read whole.
    for (std::size_t nLength : { 199u, 200u, 201u, 400u, 70000u }) {
        const std::string strLong(nLength, 'L');
        // Lengths 199, 200 and 201 shift the CR and the line feed past position 200 one step at a
        // time. The second copy ends without a line feed.
        std::istringstream in2(strLong + "\r\n" + strLong);
        RefString a, b;
        EXPECT_TRUE(bool(in2 >> a >> b)) << nLength;
        EXPECT_EQ(Text(a), strLong) << nLength;
        EXPECT_EQ(Text(b), strLong) << nLength;
        EXPECT_FALSE(bool(in2 >> a)) << nLength;
    }
}

namespace {

int s_nLive = 0;

struct Counted {
    Counted() { ++s_nLive; }
    // The new object starts with nValue 0, since only assignment carries the value over. The 5
    // read through the handles below therefore comes from an assignment to the stored object.
    Counted(const Counted&) { ++s_nLive; }
    Counted& operator=(const Counted& c)
    {
        nValue = c.nValue;
        return *this;
    }
    virtual ~Counted() { --s_nLive; }
    int nValue = 0;
};

} // namespace

TEST(RefObjT, CopiesShareOneObjectDestroyedOnce)
{
    Counted c;
    c.nValue = 5;
    {
        RefObjT<Counted> a(c);
        // c itself and the one object stored in the handle; copying the handle adds none.
        EXPECT_EQ(s_nLive, 2);
        RefObjT<Counted> b(a);
        RefObjT<Counted> d;
        d = b;
        EXPECT_EQ(a.GetRefCount(), 3);
        EXPECT_EQ(d.Get().nValue, 5);
        d.Get().nValue = 9;             // a change through one handle is seen by all
        EXPECT_EQ(a.Get().nValue, 9);
        // The size counts objects here, not bytes.
        EXPECT_EQ(a.GetBlockSize(), 1u);
    }
    EXPECT_EQ(s_nLive, 1);
    // The 9 went into the stored object, which is separate from c.
    EXPECT_EQ(c.nValue, 5);
}

TEST(RefObjT, EmptyHandleAndWrongSize)
{
    const RefObjT<int> empty;
    // GetData reports emptiness as null, while Get returns a reference, has nothing to refer to
    // and throws.
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(ThrownText<runtime_error>([&] { empty.Get(); }), "Tried to access non- existing data in RefObjT !");

    class Exposed : public RefObjT<int> {
    public:
        void AllocateTwo() { Allocate(2); }
    };
    Exposed e;
    // A RefObjT holds one object, so a request for two is refused and the handle stays empty.
    EXPECT_EQ(ThrownText<invalid_argument>([&] { e.AllocateTwo(); }), "Wrong size for RefObjT !");
    EXPECT_EQ(e.GetData(), nullptr);
}
