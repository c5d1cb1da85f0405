// Pictures decoded ahead on a worker (gdi::StartPictureDecoding): the first load of each takes the
// same pixels as decoding it there would give, later loads decode anew, and whatever the worker
// could not decode is left to the load. A picture of the program's own resources is decoded only
// when its pixels are first needed.

#include "bmp_builder.h"
#include "gdi_internal.h"
#include "picture_start.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Dib;
using test::Quad;

// An 8-bit run-length picture with a run, a skip (its pixel stays black) and a literal run.
std::vector<std::uint8_t> RunLengthPicture()
{
    Dib d;
    d.width = 4;
    d.height = 2;
    d.bitCount = 8;
    d.compression = BI_RLE8;
    d.palette = { Quad(0, 0, 0), Quad(255, 0, 0), Quad(0, 255, 0), Quad(0, 0, 255), Quad(255, 255, 255) };
    d.clrUsed = 5;
    d.bits = { 2, 1, 0, 2, 1, 0, 0, 0, 0, 3, 2, 3, 4, 0, 0, 1 };
    return test::PackedDib(d);
}

std::vector<std::uint8_t> TrueColourPicture()
{
    Dib d;
    d.width = 3;
    d.height = -2;
    d.bitCount = 24;
    d.bits = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0 };
    return test::PackedDib(d);
}

struct Loaded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
};

Loaded Load(const char* name)
{
    Loaded l;
    CBitmap bitmap;
    l.ok = bitmap.LoadBitmap(name) != FALSE;
    if (l.ok)
        l.pixels = test::PixelsOf(static_cast<HBITMAP>(bitmap.m_hObject), l.width, l.height);
    return l;
}

// What the load's own decoding gives.
Loaded Decoded(const std::vector<std::uint8_t>& data)
{
    Loaded l;
    HBITMAP h = DecodeDib(data.data(), data.size());
    l.ok = h != nullptr;
    if (l.ok)
        l.pixels = test::PixelsOf(h, l.width, l.height);
    DeleteObject(h);
    return l;
}

void ExpectSame(const Loaded& a, const Loaded& b)
{
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(PictureStart, TheFirstLoadTakesThePictureDecodedAheadAndLaterLoadsDecodeAnew)
{
    const std::vector<std::uint8_t> runs = RunLengthPicture();
    const std::vector<std::uint8_t> colours = TrueColourPicture();
    RegisterResource("BITMAP", "AheadRuns", runs.data(), runs.size());
    RegisterResource("BITMAP", "AheadColours", colours.data(), colours.size());
    const Loaded expectRuns = Decoded(runs);
    ASSERT_EQ(expectRuns.pixels.size(), 8u);
    EXPECT_EQ(expectRuns.pixels[6], RGB(0, 0, 0)) << "the skipped pixel is black";

    gdi::StartPictureDecoding({ "AheadRuns", "NoSuchPicture", "AheadColours" });
    ExpectSame(Load("AheadColours"), Decoded(colours));
    // The worker is done now (the load waited for it): a picture put in the place of the first
    // one shows which load decodes and which takes the picture decoded ahead.
    RegisterResource("BITMAP", "AheadRuns", colours.data(), colours.size());
    // The names compare without regard to case, as resources do.
    ExpectSame(Load("aheadruns"), expectRuns);
    ExpectSame(Load("AheadRuns"), Decoded(colours));
    EXPECT_FALSE(Load("NoSuchPicture").ok);
}

TEST(PictureStart, APictureTheWorkerCannotDecodeIsLeftToTheLoad)
{
    std::vector<std::uint8_t> broken = RunLengthPicture();
    broken[4] = 0xFF;  // biWidth far beyond any bitmap
    broken[5] = 0xFF;
    broken[6] = 0xFF;
    broken[7] = 0x7F;
    RegisterResource("BITMAP", "AheadBroken", broken.data(), broken.size());
    const std::vector<std::uint8_t> runs = RunLengthPicture();
    RegisterResource("BITMAP", "AheadLater", runs.data(), runs.size());
    gdi::StartPictureDecoding({ "AheadBroken" });
    EXPECT_FALSE(Load("AheadBroken").ok);
    // A second start replaces the first.
    gdi::StartPictureDecoding({ "AheadLater" });
    ExpectSame(Load("AheadLater"), Decoded(runs));
}

TEST(PictureStart, AProgramsOwnPictureIsDecodedWhenItsPixelsAreFirstNeeded)
{
    ResourceData res;
    ASSERT_TRUE(FindResourceData("BITMAP", "backgrnd", res)) << "the game's backdrop is compiled in";
    ASSERT_TRUE(res.lasting);
    const Loaded expected = Decoded(std::vector<std::uint8_t>(res.data, res.data + res.size));
    ASSERT_TRUE(expected.ok);

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap("backgrnd"));
    const GdiObjectData* p = static_cast<const GdiObjectData*>(bitmap.m_hObject);
    EXPECT_TRUE(p->pixels.empty()) << "nothing decoded at the load";
    BITMAP info {};
    ASSERT_NE(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, expected.width) << "the size is known all the same";
    EXPECT_EQ(info.bmHeight, expected.height);
    EXPECT_TRUE(p->pixels.empty());

    // Drawn from: the picture is there, as decoding it at the load would have given it.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    EXPECT_EQ(dc.GetPixel(expected.width / 2, expected.height / 2),
              expected.pixels[std::size_t(expected.height / 2) * std::size_t(expected.width) + std::size_t(expected.width / 2)]);
    dc.SelectObject(old);
    EXPECT_FALSE(p->pixels.empty());
    int w = 0, h = 0;
    EXPECT_EQ(test::PixelsOf(static_cast<HBITMAP>(bitmap.m_hObject), w, h), expected.pixels);

    // A resource registered at run time (whose bytes may go) is decoded at once.
    const std::vector<std::uint8_t> runs = RunLengthPicture();
    RegisterResource("BITMAP", "AheadRegistered", runs.data(), runs.size());
    CBitmap registered;
    ASSERT_TRUE(registered.LoadBitmap("AheadRegistered"));
    EXPECT_FALSE(static_cast<const GdiObjectData*>(registered.m_hObject)->pixels.empty());
}

} // namespace
