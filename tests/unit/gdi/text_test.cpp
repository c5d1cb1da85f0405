// Fonts and text: face lookup, sizes, colour and background mode, UTF-8, the built-in fallback.

#include "gdi_fonts.h"
#include "gdi_internal.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::Surface;

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBack = RGB(10, 20, 30);

bool MakeFont(CFont& font, int height, int width, const char* face = "TmsRmn")
{
    return font.CreateFont(height, width, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face) != FALSE;
}

gdi::FontData& DataOf(CFont& font)
{
    return gdi::FontOf(*font.m_hObject);
}

// Pixels of the surface that differ from kBack, and how many are exactly the colour.
struct Ink {
    int changed = 0;
    int exact = 0;
    RECT box{ 1 << 20, 1 << 20, -1, -1 };
};

Ink InkOf(Surface& s, COLORREF colour)
{
    Ink ink;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const COLORREF c = s.At(x, y);
            if (c == kBack)
                continue;
            ++ink.changed;
            ink.exact += c == colour;
            ink.box = { std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                        std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1) };
        }
    return ink;
}

TEST(FaceLookup, NamesMapToFamilies)
{
    struct Case {
        const char* name;
        const char* first;
        const char* generic;
    };
    const Case cases[] = {
        { "TmsRmn", "Times New Roman", "serif" }, { "tmsrmn", "Times New Roman", "serif" },
        { "Times New Roman", "Times New Roman", "serif" }, { "Helv", "Arial", "sans-serif" },
        { "MS Sans Serif", "Arial", "sans-serif" }, { "", "Arial", "sans-serif" },
        { "Courier New", "Courier New", "monospace" }, { "Quux Grotesk", "Quux Grotesk", "sans-serif" },
    };
    for (const Case& c : cases) {
        const gdi::FaceRequest r = gdi::RequestForFaceName(c.name);
        ASSERT_FALSE(r.families.empty()) << c.name;
        EXPECT_EQ(r.families.front(), c.first) << c.name;
        EXPECT_EQ(r.generic, c.generic) << c.name;
    }
    const gdi::FaceRequest times = gdi::RequestForFaceName("TmsRmn");
    EXPECT_EQ(times.families, (std::vector<std::string>{ "Times New Roman", "Times", "Liberation Serif" }));
}

TEST(Font, HeightIsTheCellAndWidthTheAverage)
{
    CFont small, natural, big;
    ASSERT_TRUE(MakeFont(small, 20, 7));
    ASSERT_TRUE(MakeFont(natural, 20, 0));
    ASSERT_TRUE(MakeFont(big, 65, 0));
    EXPECT_FALSE(DataOf(small).isBuiltin()) << "no font found; is fonts-liberation2 installed?";
    EXPECT_NE(DataOf(small).filePath().find("Serif"), std::string::npos) << DataOf(small).filePath();

    Surface s(400, 100, kBack);
    TEXTMETRIC tm{};
    s.DC().SelectObject(&small);
    ASSERT_TRUE(s.DC().GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 20);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    const SIZE condensed = s.DC().GetTextExtent("Highscore:", -1);
    EXPECT_EQ(condensed.cy, 20);

    // Width 7 is a touch below the face's own average at this height, which whole-pixel advances
    // mostly swallow; a much smaller width shows the horizontal scaling.
    s.DC().SelectObject(&natural);
    const SIZE wide = s.DC().GetTextExtent("Highscore:", -1);
    EXPECT_LE(condensed.cx, wide.cx);
    EXPECT_GT(condensed.cx, wide.cx * 9 / 10);
    CFont narrow;
    ASSERT_TRUE(MakeFont(narrow, 20, 4));
    s.DC().SelectObject(&narrow);
    EXPECT_LT(s.DC().GetTextExtent("Highscore:", -1).cx, wide.cx * 7 / 10);

    s.DC().SelectObject(&big);
    s.DC().GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 65);
    EXPECT_EQ(s.DC().GetTextExtent("Game Over", -1).cy, 65);
}

TEST(TextOut, TransparentDrawsOnlyInkInsideTheCell)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 20, 7));
    Surface s(120, 40, kBack);
    s.DC().SelectObject(&font);
    s.DC().SetTextColor(kGreen);
    s.DC().SetBkMode(TRANSPARENT);
    ASSERT_TRUE(s.DC().TextOut(10, 5, "Score:", -1));
    const SIZE extent = s.DC().GetTextExtent("Score:", -1);

    const Ink ink = InkOf(s, kGreen);
    EXPECT_GT(ink.exact, 40);
    EXPECT_EQ(ink.changed, ink.exact); // no blending: ink or untouched
    EXPECT_GE(ink.box.left, 10);
    EXPECT_GE(ink.box.top, 5);
    EXPECT_LE(ink.box.right, 10 + extent.cx + 2);
    EXPECT_LE(ink.box.bottom, 5 + 20);
    EXPECT_EQ(s.At(10, 5), kBack); // the cell's corner holds no ink: the background was left alone
}

// The game draws its labels again over themselves; that must not change a pixel.
TEST(TextOut, DrawingTwiceGivesTheSamePixels)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 20, 7));
    Surface s(120, 30, kBack);
    s.DC().SelectObject(&font);
    s.DC().SetTextColor(kGreen);
    s.DC().SetBkMode(TRANSPARENT);
    s.DC().TextOut(3, 2, "Spielstand:", -1);
    ASSERT_GT(InkOf(s, kGreen).exact, 0); // something was drawn to compare
    const std::vector<COLORREF> once = s.Pixels();
    s.DC().TextOut(3, 2, "Spielstand:", -1);
    EXPECT_EQ(s.Pixels(), once);
}

TEST(TextOut, OpaqueFillsTheCellWithTheBackground)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 20, 7));
    Surface s(100, 40, kBack);
    s.DC().SelectObject(&font);
    s.DC().SetTextColor(kGreen);
    EXPECT_EQ(s.DC().GetBkMode(), OPAQUE);
    s.DC().TextOut(3, 4, " 120", -1);
    const SIZE extent = s.DC().GetTextExtent(" 120", -1);
    EXPECT_EQ(s.At(3, 4), RGB(255, 255, 255));
    EXPECT_EQ(s.At(3 + extent.cx - 1, 4 + 19), RGB(255, 255, 255));
    EXPECT_EQ(s.At(3 + extent.cx, 4), kBack);
    EXPECT_EQ(s.At(3, 4 + 20), kBack);
    EXPECT_EQ(s.At(2, 4), kBack);
}

// The sequence every caller uses: set, draw, put back; each setter answers the previous value.
TEST(TextOut, AttributesComeBackAsTheyWere)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 20, 7));
    Surface s(60, 30, kBack);
    CDC& dc = s.DC();
    const COLORREF oldColour = dc.SetTextColor(RGB(64, 0, 255));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&font);
    dc.TextOut(2, 2, "-20", -1);
    EXPECT_EQ(dc.SetTextColor(oldColour), RGB(64, 0, 255));
    EXPECT_EQ(dc.SetBkMode(oldMode), TRANSPARENT);
    EXPECT_EQ(dc.SelectObject(oldFont), &font);
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentFont()->m_hObject, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.SetBkMode(7), 0); // not a mode
    // A DC that never had a font selected writes with the system font.
    EXPECT_GT(dc.GetTextExtent("x", 1).cx, 0);
    EXPECT_TRUE(dc.TextOut(2, 2, "x", 1));
}

TEST(TextOut, Utf8Text)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 20, 7));
    Surface s(100, 30, kBack);
    s.DC().SelectObject(&font);
    const SIZE withUmlaut = s.DC().GetTextExtent("Bälle:", -1);
    const SIZE without = s.DC().GetTextExtent("Blle:", -1);
    EXPECT_GT(withUmlaut.cx, without.cx);
    EXPECT_EQ(withUmlaut.cx - without.cx, s.DC().GetTextExtent("ä", -1).cx); // two bytes, one character
    // A lone lead byte or a stray continuation byte stands for "?", and nothing is read past the count.
    EXPECT_EQ(s.DC().GetTextExtent("\xC3", -1).cx, s.DC().GetTextExtent("?", -1).cx);
    EXPECT_EQ(s.DC().GetTextExtent("a\x80" "b", -1).cx, s.DC().GetTextExtent("a?b", -1).cx);
    EXPECT_EQ(s.DC().GetTextExtent("\xC3\xA4", 1).cx, s.DC().GetTextExtent("?", -1).cx);

    s.DC().SetTextColor(kGreen);
    s.DC().SetBkMode(TRANSPARENT);
    s.DC().TextOut(0, 0, "Über", -1);
    EXPECT_GT(InkOf(s, kGreen).exact, 10);
}

TEST(TextOut, BufferDcReportsOneRectangleHoldingEveryChange)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 65, 0));
    std::vector<std::uint32_t> pixels(200 * 80, kBack);
    const std::vector<std::uint32_t> before = pixels;
    std::vector<RECT> damage;
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreateBufferDC(PixelBuffer{ pixels.data(), 200, 80, 200 },
                                         [&](const RECT& r) { damage.push_back(r); })));
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(220, 220, 0));
    dc.TextOut(150, 30, "Game Over", -1); // runs past the right and bottom edges
    ASSERT_EQ(damage.size(), 1u);
    const RECT r = damage[0];
    EXPECT_LE(r.right, 200);
    EXPECT_LE(r.bottom, 80);
    int changed = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixels[std::size_t(y * 200 + x)] != before[std::size_t(y * 200 + x)]) {
                ++changed;
                EXPECT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
}

TEST(BuiltinFont, TextStillDrawsWithoutFontFiles)
{
    gdi::SetSystemFontsEnabled(false);
    CFont font;
    const bool made = MakeFont(font, 20, 7);
    const bool builtin = made && DataOf(font).isBuiltin(); // the face is found on first use
    gdi::SetSystemFontsEnabled(true);
    ASSERT_TRUE(made);
    ASSERT_TRUE(builtin);

    Surface s(160, 30, kBack);
    s.DC().SelectObject(&font);
    TEXTMETRIC tm{};
    s.DC().GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 20);
    s.DC().SetTextColor(kGreen);
    s.DC().SetBkMode(TRANSPARENT);
    s.DC().TextOut(1, 1, "Bälle: 120", -1);
    const Ink ink = InkOf(s, kGreen);
    EXPECT_EQ(ink.changed, ink.exact); // dots, no blending
    EXPECT_GT(ink.exact, 60);
    EXPECT_GE(ink.box.top, 1);
    EXPECT_LE(ink.box.bottom, 21);
    // Every character has its own look: a character the font lacks shows a box, not nothing.
    EXPECT_GT(s.DC().GetTextExtent("\xE2\x82\xAC", -1).cx, 0);
}

} // namespace
