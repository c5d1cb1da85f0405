// DIB decoding: every depth, run-length encodings, and data whose header lies.

#include "bmp_builder.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Dib;
using test::Quad;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::vector<RGBQUAD> Palette(int entries)
{
    std::vector<RGBQUAD> p(std::size_t(entries), Quad(0, 0, 0));
    const RGBQUAD first[] = { Quad(0, 0, 0), Quad(255, 0, 0), Quad(0, 255, 0), Quad(0, 0, 255), Quad(255, 255, 255) };
    for (int i = 0; i < entries && i < 5; ++i)
        p[std::size_t(i)] = first[i];
    return p;
}

// Decodes and returns the pixels top row first; empty when decoding failed.
std::vector<COLORREF> Decode(const std::vector<std::uint8_t>& data, int& w, int& h)
{
    HBITMAP hbm = DecodeDib(data.data(), data.size());
    if (hbm == nullptr)
        return {};
    std::vector<COLORREF> px = test::PixelsOf(hbm, w, h);
    DeleteObject(hbm);
    return px;
}

TEST(DecodeDib, EveryUncompressedDepth)
{
    // Palette indices 0 black, 1 red, 2 green, 3 blue, 4 white; 24 bits hold 0x00RRGGBB.
    const std::vector<std::vector<std::uint32_t>> indices = { { 1, 0, 1 }, { 0, 1, 1 } };
    const std::vector<std::vector<std::uint32_t>> rgb = { { 0xFF0000, 0x00FF00, 0x0000FF }, { 0xFFFFFF, 0, 0x102030 } };
    struct Case {
        int bpp;
        bool fileHeader;
        bool topDown;
    };
    const Case cases[] = { { 1, false, false }, { 4, false, false }, { 8, false, false }, { 24, false, false },
                           { 4, true, false },  { 8, false, true },   { 24, true, false } };
    for (const Case& c : cases) {
        Dib d;
        d.width = 3;
        d.height = c.topDown ? -2 : 2;
        d.bitCount = c.bpp;
        if (c.bpp <= 8)
            d.palette = Palette(1 << c.bpp);
        auto rows = c.bpp == 24 ? rgb : indices;
        if (c.topDown)
            std::swap(rows[0], rows[1]); // PackRows stores bottom-up; top-down data is the reverse
        d.bits = test::PackRows(c.bpp, 3, rows);
        int w = 0, h = 0;
        const std::vector<COLORREF> px = Decode(c.fileHeader ? test::BmpFile(d) : test::PackedDib(d), w, h);
        ASSERT_EQ(px.size(), 6u) << c.bpp << " bits";
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        const std::vector<COLORREF> want = c.bpp == 24
            ? std::vector<COLORREF>{ kRed, kGreen, kBlue, kWhite, 0, RGB(0x10, 0x20, 0x30) }
            : std::vector<COLORREF>{ kRed, 0, kRed, 0, kRed, kRed };
        EXPECT_EQ(px, want) << c.bpp << " bits, file header " << c.fileHeader << ", top-down " << c.topDown;
    }
}

TEST(DecodeDib, Rle8RunsLiteralsEndOfLineDeltaAndEnd)
{
    // 6 × 4, stored from the bottom row up.
    Dib d;
    d.width = 6;
    d.height = 4;
    d.bitCount = 8;
    d.compression = BI_RLE8;
    d.palette = Palette(256);
    d.bits = {
        3, 1,             // run of three reds
        0, 3, 2, 3, 1, 0, // literal green, blue, red, padded to an even length
        0, 0,             // end of line
        0, 2, 2, 1,       // delta: two right, one up (skips the rest of row 1 and two pixels of row 2)
        2, 3,             // two blues
        0, 0,             // end of line
        6, 4,             // six whites
        0, 1,             // end of picture
        9, 1,             // never read
    };
    int w = 0, h = 0;
    const std::vector<COLORREF> px = Decode(test::PackedDib(d), w, h);
    ASSERT_EQ(px.size(), 24u);
    const std::vector<COLORREF> want = {
        kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, // top: stored row 3
        0, 0, kBlue, kBlue, 0, 0,                        // stored row 2
        0, 0, 0, 0, 0, 0,                                // stored row 1: skipped by the delta
        kRed, kRed, kRed, kGreen, kBlue, kRed,           // bottom: stored row 0
    };
    EXPECT_EQ(px, want);
}

TEST(DecodeDib, Rle4RunsAndLiterals)
{
    Dib d;
    d.width = 5;
    d.height = 2;
    d.bitCount = 4;
    d.compression = BI_RLE4;
    d.palette = Palette(16);
    d.bits = {
        5, 0x12,       // red, green alternating
        0, 0,          // end of line
        0, 3, 0x34, 0x10, // literal blue, white, red (two bytes: already even)
        2, 0x22,       // two greens
        0, 1,
    };
    int w = 0, h = 0;
    const std::vector<COLORREF> px = Decode(test::PackedDib(d), w, h);
    ASSERT_EQ(px.size(), 10u);
    const std::vector<COLORREF> want = { kBlue, kWhite, kRed, kGreen, kGreen, kRed, kGreen, kRed, kGreen, kRed };
    EXPECT_EQ(px, want);
}

// Headers that lie are refused, or the picture is clipped to what the data holds; nothing is read
// or written outside the buffers (the sanitizer build checks that).
TEST(DecodeDib, RefusesUnusableHeaders)
{
    struct Case {
        const char* name;
        void (*changeHeader)(Dib&);
        void (*changeData)(std::vector<std::uint8_t>&);
    };
    auto keepHeader = [](Dib&) {};
    auto keepData = [](std::vector<std::uint8_t>&) {};
    const Case cases[] = {
        { "width 0", [](Dib& d) { d.width = 0; }, keepData },
        { "height 0", [](Dib& d) { d.height = 0; }, keepData },
        { "too wide", [](Dib& d) { d.width = kMaxBitmapDimension + 1; }, keepData },
        { "too high", [](Dib& d) { d.height = -kMaxBitmapDimension - 1; }, keepData },
        { "16 bits", [](Dib& d) { d.bitCount = 16; }, keepData },
        { "RLE8 at 4 bits", [](Dib& d) { d.compression = BI_RLE8, d.bitCount = 4; }, keepData },
        { "RLE top-down", [](Dib& d) { d.compression = BI_RLE8, d.height = -2; }, keepData },
        { "bit fields", [](Dib& d) { d.compression = BI_BITFIELDS; }, keepData },
        { "palette past the data", [](Dib& d) { d.clrUsed = 0x40000000; }, keepData },
        { "header size past the data", keepHeader, [](std::vector<std::uint8_t>& raw) { raw[0] = 0xFF, raw[1] = 0xFF; } },
        { "header size below 40", keepHeader, [](std::vector<std::uint8_t>& raw) { raw[0] = 12; } },
        { "cut inside the header", keepHeader, [](std::vector<std::uint8_t>& raw) { raw.resize(30); } },
        { "cut inside the palette", keepHeader, [](std::vector<std::uint8_t>& raw) { raw.resize(40 + 100); } },
    };
    for (const Case& c : cases) {
        Dib d;
        d.width = 2;
        d.height = 2;
        d.bitCount = 8;
        d.palette = Palette(256);
        d.bits = test::PackRows(8, 2, { { 1, 2 }, { 3, 4 } });
        c.changeHeader(d);
        std::vector<std::uint8_t> raw = test::PackedDib(d);
        c.changeData(raw);
        EXPECT_EQ(DecodeDib(raw.data(), raw.size()), nullptr) << c.name;
    }
    EXPECT_EQ(DecodeDib(nullptr, 100), nullptr);
}

TEST(DecodeDib, ClipsToWhatTheDataHolds)
{
    struct Case {
        const char* name;
        DWORD compression;
        std::vector<std::uint8_t> bits;
        std::vector<COLORREF> want; // 4 × 2, top row first
    };
    const Case cases[] = {
        // Uncompressed rows missing from the data read as index 0 (here: blue).
        { "one row of two", BI_RGB, { 1, 1, 1, 1 }, { kBlue, kBlue, kBlue, kBlue, kRed, kRed, kRed, kRed } },
        { "half a row", BI_RGB, { 1, 1 }, { kBlue, kBlue, kBlue, kBlue, kRed, kRed, kBlue, kBlue } },
        // A run longer than the row stops at its end; the next row is not touched.
        { "run past the row", BI_RLE8, { 200, 1, 0, 1 }, { 0, 0, 0, 0, kRed, kRed, kRed, kRed } },
        // A delta out of the picture ends the drawing.
        { "delta past the picture", BI_RLE8, { 0, 2, 1, 9, 4, 1, 0, 0, 4, 1 }, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        // A delta past the row's end drops what follows on that row.
        { "delta past the row", BI_RLE8, { 0, 2, 250, 0, 3, 1, 0, 0, 1, 2 }, { kGreen, 0, 0, 0, 0, 0, 0, 0 } },
        // A literal run the data cuts off draws what is there.
        { "cut literal", BI_RLE8, { 0, 4, 2, 2 }, { 0, 0, 0, 0, kGreen, kGreen, 0, 0 } },
        { "literal past the row", BI_RLE8, { 0, 6, 1, 1, 1, 1, 2, 2, 0, 1 }, { 0, 0, 0, 0, kRed, kRed, kRed, kRed } },
        { "cut escape", BI_RLE8, { 2, 2, 0 }, { 0, 0, 0, 0, kGreen, kGreen, 0, 0 } },
        { "no data", BI_RLE8, {}, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        Dib d;
        d.width = 4;
        d.height = 2;
        d.bitCount = 8;
        d.compression = c.compression;
        d.palette = { Quad(0, 0, 255), Quad(255, 0, 0), Quad(0, 255, 0) };
        d.clrUsed = 3;
        d.bits = c.bits;
        int w = 0, h = 0;
        std::vector<COLORREF> px = Decode(test::PackedDib(d), w, h);
        EXPECT_EQ(px, c.want) << c.name;
    }
}

TEST(DecodeDib, IndicesBeyondThePaletteAreBlack)
{
    Dib d;
    d.width = 2;
    d.height = 1;
    d.bitCount = 8;
    d.palette = { Quad(255, 0, 0), Quad(0, 255, 0) };
    d.clrUsed = 2;
    d.bits = { 1, 200, 0, 0 };
    int w = 0, h = 0;
    EXPECT_EQ(Decode(test::PackedDib(d), w, h), (std::vector<COLORREF>{ kGreen, 0 }));
}

TEST(LoadBitmap, FindsResourcesWithoutRegardToCase)
{
    Dib d;
    d.width = 2;
    d.height = 1;
    d.bitCount = 24;
    d.bits = test::PackRows(24, 2, { { 0x0000FF, 0xFF0000 } });
    const std::vector<std::uint8_t> data = test::PackedDib(d);
    RegisterResource("BITMAP", "QXTITLE", data.data(), data.size());

    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap("QXTitle"));
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 2);
    COLORREF px[2] = {};
    bmp.GetBitmapBits(sizeof px, px);
    EXPECT_EQ(px[0], kBlue);
    EXPECT_EQ(px[1], kRed);

    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap("nosuchbitmap"));
    EXPECT_EQ(missing.m_hObject, nullptr);
    ClearRegisteredResources();
}

} // namespace
