// CBitmapEx: loading from resources, deep copies, the size cache, reading bitmap files.

#include "bmp_builder.h"
#include "cfile.h"
#include "cstring.h"
#include "exceptions.h"
#include "graphics_fixture.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test::Distinct;
using test::PixelsOf;

// COLORREF keeps red in its low byte, so kRed is 0x0000FF here, while the 24-bit picture rows
// given to FileOf write red as 0xFF0000.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class BitmapResources : public ::testing::Test {
protected:
    // Runs after each test of the fixture, also when an assertion ended it early, so a name
    // registered by one test cannot answer a lookup in the next.
    void TearDown() override { ClearRegisteredResources(); }
};

TEST_F(BitmapResources, LoadsByNameWithoutRegardToCase)
{
    // A 3 × 2 RLE8 picture: bottom row red, red, green; top row blue, blue, blue.
    test::Dib d;
    d.width = 3;
    d.height = 2;
    d.bitCount = 8;
    d.compression = BI_RLE8;
    d.palette = { test::Quad(255, 0, 0), test::Quad(0, 255, 0), test::Quad(0, 0, 255) };
    d.clrUsed = 3;
    // Run-length pairs of count and palette index, bottom row first: 2,0 is two reds, 1,1 one
    // green, 0,0 ends the row, 3,2 is three blues and 0,1 ends the picture.
    d.bits = { 2, 0, 1, 1, 0, 0, 3, 2, 0, 1 };
    const std::vector<std::uint8_t> data = test::PackedDib(d);
    RegisterResource("BITMAP", "QXTITLE", data.data(), data.size());

    CBitmapEx bmp(CString("QXTitle"));
    EXPECT_EQ(bmp.GetSize(), CIntSize(3, 2));
    // PixelsOf lists the top row first, so the blues come first although they are stored last.
    EXPECT_EQ(PixelsOf(bmp), (std::vector<COLORREF>{ kBlue, kBlue, kBlue, kRed, kRed, kGreen }));
}

TEST_F(BitmapResources, MissingResourceNamesItInTheMessage)
{
    try {
        CBitmapEx bmp(CString("brick10"));
        FAIL() << "no exception";
    } catch (const invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bitmap could not be loaded from resource: brick10 !");
    }
    // A resource that is there but cannot be decoded fails the same way.
    const std::uint8_t junk[] = { 1, 2, 3 };
    RegisterResource("BITMAP", "junk", junk, sizeof junk);
    EXPECT_THROW(CBitmapEx(CString("junk")), invalid_argument);
}

// The game's pictures, by the names the game asks for, at the sizes it lays out.
TEST(GameBitmaps, DecodeAtTheirSizes)
{
    struct Case {
        const char* name;
        CIntSize size;
    };
    const Case cases[] = {
        { "backgrnd", { 600, 450 } }, { "QXTitle", { 514, 343 } }, { "ball", { 18, 18 } },
        { "base1", { 40, 22 } },      { "base2", { 40, 22 } },     { "base3", { 40, 22 } },
        { "brick1", { 24, 13 } },     { "brick5", { 24, 13 } },    { "brick9", { 24, 13 } },
        { "coin", { 24, 13 } },       { "ruby", { 24, 13 } },      { "diamond", { 24, 13 } },
    };
    for (const Case& c : cases) {
        CBitmapEx bmp(CString(c.name));
        EXPECT_EQ(bmp.GetSize(), c.size) << c.name;
        const std::vector<COLORREF> px = PixelsOf(bmp);
        // The count equals the total only if every pixel matches the first one. This catches a
        // picture that has the right size but was decoded to a blank area.
        EXPECT_NE(std::count(px.begin(), px.end(), px[0]), std::ptrdiff_t(px.size())) << c.name << " is one colour";
    }
}

TEST(BitmapCopy, SelfEmptyAndIndependentCopies)
{
    CBitmapEx a = test::MakeBitmap(3, 2, Distinct);
    const std::vector<COLORREF> original = PixelsOf(a);
    // Copying onto itself has to leave the object alone: a copy that dropped the old bitmap first
    // would lose its own source. The handle is kept to show that it was not replaced.
    HGDIOBJ handle = a.m_hObject;
    a.Copy(&a);
    EXPECT_EQ(a.m_hObject, handle);
    EXPECT_EQ(PixelsOf(a), original);

    CBitmapEx b(a);
    EXPECT_NE(b.m_hObject, a.m_hObject);
    EXPECT_EQ(PixelsOf(b), original);
    {
        // The braces end the DC before b is read and assigned to again, so no context still has it
        // selected.
        CVirtualDC dc(nullptr, b);
        dc.SetPixel(0, 0, kRed);
    }
    EXPECT_EQ(PixelsOf(a), original); // drawing into the copy leaves the source alone
    // Shows that the pixel really was drawn; without this, the check on the source would pass even
    // if SetPixel had done nothing.
    EXPECT_EQ(PixelsOf(b)[0], kRed);

    b = a;
    EXPECT_EQ(PixelsOf(b), original);

    // An empty source and a null one both empty the target instead of leaving its former picture.
    // Both b and a hold a bitmap before the call, so the null handles are the work of Copy.
    CBitmapEx empty;
    b.Copy(&empty);
    EXPECT_EQ(b.m_hObject, nullptr);
    a.Copy(nullptr);
    EXPECT_EQ(a.m_hObject, nullptr);
    EXPECT_EQ(CBitmapEx(static_cast<const CBitmap*>(nullptr)).m_hObject, nullptr);

    // Any platform bitmap can be the source.
    CBitmap plain;
    const COLORREF px[2] = { kGreen, kBlue };
    ASSERT_TRUE(plain.CreateBitmap(2, 1, 1, 32, px));
    CBitmapEx fromPlain(&plain);
    EXPECT_EQ(PixelsOf(fromPlain), (std::vector<COLORREF>{ kGreen, kBlue }));
}

TEST(BitmapCopy, SourceThatIsNoBitmapFails)
{
    CBrush brush(kRed);
    CBitmap notABitmap;
    // The handle is only borrowed: brush still owns it.
    notABitmap.m_hObject = brush.m_hObject; // a handle of the wrong kind
    CBitmapEx target = test::MakeBitmap(2, 2, Distinct);
    try {
        target.Copy(&notABitmap);
        FAIL() << "no exception";
    } catch (const runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not retrieve information of bitmap object !");
    }
    // Copy lets go of the old bitmap before it queries the source, so a failure leaves the target
    // empty, not unchanged.
    EXPECT_EQ(target.m_hObject, nullptr); // the former picture is gone
    // Takes the borrowed handle out again, or both destructors would try to release the brush.
    notABitmap.m_hObject = nullptr;
}

TEST(BitmapSize, EmptyMeasuredAndCached)
{
    CBitmapEx empty;
    EXPECT_EQ(empty.GetSize(), CIntSize(0, 0));

    CBitmapEx bmp = test::MakeBitmap(24, 13, Distinct);
    // Asked before GetSize: creating the bitmap sets no dimension, so the 24 seen below was stored
    // by GetSize.
    EXPECT_EQ(bmp.GetBitmapDimension().cx, 0);
    EXPECT_EQ(bmp.GetSize(), CIntSize(24, 13));
    EXPECT_EQ(bmp.GetBitmapDimension().cx, 24); // remembered with the bitmap object
    EXPECT_EQ(bmp.GetBitmapDimension().cy, 13);

    // The remembered size is trusted; a remembered (0, 0) is measured again.
    bmp.SetBitmapDimension(5, 6);
    EXPECT_EQ(bmp.GetSize(), CIntSize(5, 6));
    bmp.SetBitmapDimension(0, 0);
    EXPECT_EQ(bmp.GetSize(), CIntSize(24, 13));
}

// ---- Read ----

std::vector<std::uint8_t> FileOf(int bpp, const std::vector<std::vector<std::uint32_t>>& rows)
{
    test::Dib d;
    // The first row sets the width, so rows must not be empty and all of them need the same
    // length. They are listed from the top down.
    d.width = int(rows[0].size());
    d.height = int(rows.size());
    d.bitCount = bpp;
    if (bpp <= 8) {
        // One entry for each possible index, black except for 1 to 3. One bit allows just two
        // entries, so 2 and 3 are set only for deeper pictures; a 24-bit one has no palette and
        // its rows hold the colours themselves.
        d.palette.assign(std::size_t(1) << bpp, test::Quad(0, 0, 0));
        d.palette[1] = test::Quad(255, 0, 0);
        if (bpp > 1) {
            d.palette[2] = test::Quad(0, 255, 0);
            d.palette[3] = test::Quad(0, 0, 255);
        }
    }
    d.bits = test::PackRows(bpp, d.width, rows);
    return test::BmpFile(d);
}

CBitmapEx ReadFile(const std::vector<std::uint8_t>& bytes)
{
    // The file object is declared first and so goes last, after f has closed it. An exception from
    // Read unwinds both and reaches the caller, which the tests of bad headers rely on.
    test::TempFile file(bytes);
    CFile f(file.Path(), CFile::modeRead | CFile::typeBinary);
    EXPECT_TRUE(f.IsOpen());
    CBitmapEx bmp;
    bmp.Read(f);
    return bmp;
}

TEST(BitmapRead, EveryDepth)
{
    struct Case {
        int bpp;
        std::vector<std::vector<std::uint32_t>> rows;
        std::vector<COLORREF> want;
    };
    // No row fills a multiple of four bytes, so padding has to be skipped at every depth: three
    // 4-bit pixels take 12 bits of a 4-byte row, two 24-bit pixels 6 bytes of an 8-byte row.
    const Case cases[] = {
        { 1, { { 1, 0, 1 }, { 0, 0, 1 } }, { kRed, 0, kRed, 0, 0, kRed } },
        { 4, { { 1, 2, 3 }, { 3, 2, 1 } }, { kRed, kGreen, kBlue, kBlue, kGreen, kRed } },
        { 8, { { 3, 3 }, { 1, 2 } }, { kBlue, kBlue, kRed, kGreen } },
        { 24, { { 0xFF0000, 0x00FF00 }, { 0x0000FF, 0x102030 } }, { kRed, kGreen, kBlue, RGB(0x10, 0x20, 0x30) } },
    };
    for (const Case& c : cases) {
        CBitmapEx bmp = ReadFile(FileOf(c.bpp, c.rows));
        EXPECT_EQ(bmp.GetSize(), CIntSize(int(c.rows[0].size()), int(c.rows.size()))) << c.bpp << " bits";
        EXPECT_EQ(PixelsOf(bmp), c.want) << c.bpp << " bits";
    }
}

TEST(BitmapRead, ReadsFromTheCurrentPosition)
{
    std::vector<std::uint8_t> bytes = { 'x', 'y', 'z' };
    const std::vector<std::uint8_t> bmp = FileOf(8, { { 1, 2 } });
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    test::TempFile file(bytes);
    CFile f(file.Path(), CFile::modeRead);
    // Skips the three stray bytes. A reader that went back to the beginning of the file would take
    // them for the header.
    f.Seek(3, CFile::begin);
    CBitmapEx picture;
    picture.Read(f);
    EXPECT_EQ(PixelsOf(picture), (std::vector<COLORREF>{ kRed, kGreen }));
}

TEST(BitmapRead, HeadersThatLie)
{
    // Starts from a valid 2 x 2 picture and changes one header field, so a refusal can only come
    // from that field.
    auto withHeader = [](void (*change)(BITMAPINFOHEADER&)) {
        std::vector<std::uint8_t> bytes = FileOf(8, { { 1, 2 }, { 3, 1 } });
        BITMAPINFOHEADER h;
        // The information header follows the 14-byte file header, an offset that does not suit its
        // four-byte fields, hence the copy out and back instead of a cast.
        std::memcpy(&h, bytes.data() + 14, sizeof h);
        change(h);
        std::memcpy(bytes.data() + 14, &h, sizeof h);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The message tells two kinds of refusal apart: a picture that cannot be created, and a
    // request for memory that cannot be met, such as a biSizeImage of 0xFFFFFFF0, almost 4 GB.
    const Case cases[] = {
        { "width 0", withHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), "Could not create bitmap !" },
        { "too wide", withHeader([](BITMAPINFOHEADER& h) { h.biWidth = 40000; }), "Could not create bitmap !" },
        { "gigabytes of pixels", withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 0xFFFFFFF0; }),
          "Could not reserve memory for bitmap bits !" },
        { "a 32-bit palette", withHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 32; }),
          "Could not reserve memory for bitmap bits !" },
        { "16 bits", withHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 16; }), "Could not create bitmap !" },
        { "header size past any palette", withHeader([](BITMAPINFOHEADER& h) { h.biSize = 0x7FFFFFFF; }),
          "Could not reserve memory for bitmap bits !" },
        { "empty file", {}, "Could not create bitmap !" },
    };
    for (const Case& c : cases) {
        try {
            ReadFile(c.bytes);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(BitmapRead, HeaderSizeBelowItsOwnFieldsIsRefused)
{
    // A 2 x 2 picture of 1 bit whose palette, read biSize bytes into the header block, would
    // land on the header: its first entry on biSize (40), its second on biWidth (3000).
    auto withHeaderSize = [](DWORD size) {
        test::Dib d;
        d.width = 2;
        d.height = 2;
        d.bitCount = 1;
        // RGBQUAD starts with blue, then green, so the second entry is stored as B8 0B 00 00,
        // which a little-endian field reads as 0x0BB8, or 3000.
        d.palette = { RGBQUAD{ 40, 0, 0, 0 }, RGBQUAD{ 0xB8, 0x0B, 0, 0 } };
        d.bits = test::PackRows(1, 2, { { 1, 0 }, { 0, 1 } });
        std::vector<std::uint8_t> bytes = test::BmpFile(d);
        // biSize is the first field of the information header, so it sits right behind the 14
        // bytes of the file header.
        std::memcpy(bytes.data() + 14, &size, sizeof size);
        return bytes;
    };
    // 39 is the largest size still too small; 40, the full header, is tried after the loop.
    for (const DWORD size : { 0u, 2u, 12u, 39u }) {
        try {
            CBitmapEx bmp = ReadFile(withHeaderSize(size));
            ADD_FAILURE() << "biSize " << size << ": read as " << bmp.GetSize().GetCX() << " x " << bmp.GetSize().GetCY();
        } catch (const exception& e) {
            EXPECT_STREQ(e.what(), "Could not create bitmap !") << "biSize " << size;
        }
    }
    // The same bytes with the proper size are read, so the refusals above are due to biSize alone.
    EXPECT_EQ(ReadFile(withHeaderSize(40)).GetSize(), CIntSize(2, 2));
}

TEST(BitmapRead, ShortFileGivesThePictureItHolds)
{
    std::vector<std::uint8_t> bytes = FileOf(24, { { 0x0000FF, 0x0000FF }, { 0xFF0000, 0xFF0000 } });
    // Two 24-bit pixels take 6 bytes, padded to 8, so this removes exactly one row. The red row,
    // stored first, stays at the bottom and the missing one reads as black.
    bytes.resize(bytes.size() - 8); // the top row (stored last) is missing
    CBitmapEx bmp = ReadFile(bytes);
    EXPECT_EQ(PixelsOf(bmp), (std::vector<COLORREF>{ 0, 0, kRed, kRed }));
}

TEST(BitmapRead, ShortFileAsksNoMoreThanItCouldDescribe)
{
    // The headers of a 24-bit picture, cut to `size` bytes: the rest reads as zero.
    auto headers = [](int width, int height, std::size_t size, DWORD compression = BI_RGB, int bitCount = 24) {
        test::Dib d;
        d.width = width;
        d.height = height;
        d.bitCount = bitCount;
        d.compression = compression;
        if (bitCount <= 8)
            d.palette.assign(std::size_t(1) << bitCount, test::Quad(0, 0, 0));
        std::vector<std::uint8_t> bytes = test::BmpFile(d);
        // No pixel data was set, so resize either cuts into the headers, as for 37 bytes, or adds
        // zero bytes that count as pixel data.
        bytes.resize(size, 0);
        return bytes;
    };
    const std::size_t kHeaders = 14 + sizeof(BITMAPINFOHEADER);
    // 256 palette entries of four bytes each: 54 + 1024 = 1078 bytes before the first run.
    const std::size_t kRle8Headers = kHeaders + 4 * 256;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool read;
    };
    // With no pixel data, 1024 x 1024 = 1048576 pixels pass and one row more does not. Larger
    // pictures pass if the file could describe them: 262144 bytes hold 2048 x 1024 one-bit pixels,
    // and 8192 pairs of up to 255 pixels give 2088960 = 2040 x 1024. One pair fewer leaves 255
    // pixels uncovered, and the picture is refused.
    const Case cases[] = {
        // 37 bytes: the information header ends inside its image-size field.
        { "37 bytes asking for 7938 x 8749", headers(7938, 8749, 37), false },
        { "headers only, a million pixels", headers(1024, 1024, kHeaders), true },
        { "headers only, one row more", headers(1024, 1025, kHeaders), false },
        { "the bytes of every 1-bit pixel", headers(2048, 1024, kHeaders + 4 * 2 + 2048 * 1024 / 8, BI_RGB, 1), true },
        { "run-length data: 255 pixels per two bytes", headers(2040, 1024, kRle8Headers + 2 * 8192, BI_RLE8, 8), true },
        { "run-length data: two bytes short", headers(2040, 1024, kRle8Headers + 2 * 8192 - 2, BI_RLE8, 8), false },
    };
    for (const Case& c : cases) {
        try {
            CBitmapEx bmp = ReadFile(c.bytes);
            // Each outcome is checked against the flag: reaching this line fails a case that
            // should be refused, and the handler fails one that should be read.
            EXPECT_TRUE(c.read) << c.name << ": read as " << bmp.GetSize().GetCX() << " x " << bmp.GetSize().GetCY();
        } catch (const exception& e) {
            EXPECT_FALSE(c.read) << c.name << ": " << e.what();
            EXPECT_STREQ(e.what(), "Could not create bitmap !") << c.name;
        }
    }
    // A sane short picture is still the picture with its missing rows black.
    CBitmapEx bmp = ReadFile(headers(3, 2, kHeaders));
    EXPECT_EQ(PixelsOf(bmp), std::vector<COLORREF>(6, 0));
}

} // namespace
