// Every bitmap resource, loaded by name through the platform's loader as the game loads it, has
// its size and the shape the game relies on: transparent (pure black) exactly where the background
// must show, solid where the ball must bounce, and a panel that keeps the labels readable.

#include "gdi.h"
#include "resources.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Bitmap resources are loaded through the game's loader, copied into a plain array of colours and
// then measured: size, number of colours, transparent pixels, average colour and distance between
// colours. Pure black stands for transparent throughout, so the shape checks ask whether a pixel
// is zero. A failed load yields an empty picture of size 0 by 0, and the tests assert a dimension
// before they read single pixels, because pixel access has no bounds check. The last test compares
// the loader's pixels with those of an independent reader.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> px;
    // Rows are stored one after another from the top, without padding.
    COLORREF At(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

Pixels PixelsOf(CBitmap& bitmap)
{
    BITMAP info {};
    Pixels p;
    if (!bitmap.GetBitmap(&info))
        return p;
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    // The array must have its full size before the copy, which writes four bytes per pixel
    // straight into it.
    p.px.resize(static_cast<std::size_t>(p.width * p.height));
    bitmap.GetBitmapBits(static_cast<DWORD>(p.px.size() * 4), p.px.data());
    return p;
}

// Loads a bitmap resource by the name the game uses (in the game's own spelling).
Pixels Load(const char* name)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(name))
        return {};
    return PixelsOf(bitmap);
}

// A COLORREF keeps red in the lowest byte, then green, then blue.
int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Straight-line distance in RGB space, rounded down by counting up to the integer root.
// Differences of 3, 4 and 0 give 5; black to white, the largest possible, gives 441.
int Distance(COLORREF a, COLORREF b)
{
    const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
    int d = 0;
    while ((d + 1) * (d + 1) <= dr * dr + dg * dg + db * db)
        ++d;
    return d;
}

// Transparent black counts as a colour too.
std::size_t ColourCount(const Pixels& p) { return std::set<COLORREF>(p.px.begin(), p.px.end()).size(); }

// Averages only the pixels that are not transparent, so the amount of empty border does not darken
// the result. A picture with no such pixel gives 0 instead of dividing by zero.
COLORREF Average(const Pixels& p)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (COLORREF c : p.px)
        if (c != 0) {
            r += Red(c);
            g += Green(c);
            b += Blue(c);
            ++n;
        }
    return n == 0 ? 0 : RGB(static_cast<BYTE>(r / n), static_cast<BYTE>(g / n), static_cast<BYTE>(b / n));
}

constexpr COLORREF kTransparent = 0;

} // namespace

TEST(ResourceBitmaps, EveryPictureLoadsByNameWithItsSizeAndMoreThanOneColour)
{
    struct Case {
        const char* name;
        int width, height;
        std::size_t minColours;
    };
    // The last number is the least count of distinct colours; it rules out a blank or
    // single-coloured picture.
    const Case cases[] = {
        { "backgrnd", 600, 450, 32 }, { "QXTitle", 514, 343, 32 }, { "ball", 18, 18, 4 },
        { "base1", 40, 22, 4 },       { "base2", 40, 22, 4 },      { "base3", 40, 22, 4 },
        { "brick1", 24, 13, 4 },      { "brick2", 24, 13, 4 },     { "brick3", 24, 13, 4 },
        { "brick4", 24, 13, 4 },      { "brick5", 24, 13, 4 },     { "brick6", 24, 13, 4 },
        { "brick7", 24, 13, 4 },      { "brick8", 24, 13, 4 },     { "brick9", 24, 13, 4 },
        { "coin", 24, 13, 4 },        { "ruby", 24, 13, 4 },       { "diamond", 24, 13, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels p = Load(c.name);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        EXPECT_GE(ColourCount(p), c.minColours);
    }
}

TEST(ResourceBitmaps, BallIsRoundWithTransparentCornersAndOpaqueCentre)
{
    const Pixels ball = Load("ball");
    ASSERT_EQ(ball.width, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            // Squared distance of the pixel's centre from the ball's centre (9, 9), in half pixels.
            const int dx = 2 * x + 1 - 18, dy = 2 * y + 1 - 18;
            const int d2 = dx * dx + dy * dy;
            // Solid within 14 half pixels (7 pixels) of the centre and transparent from 19 (9.5
            // pixels) outwards. The ring between is left free for the drawn edge: pixel (0, 0) has
            // 17² + 17² = 578, beyond 361, and must be transparent, while (0, 9) has 290 and may
            // be either.
            if (d2 <= 14 * 14) {
                EXPECT_NE(ball.At(x, y), kTransparent) << "inside the ball at " << x << "," << y;
            } else if (d2 >= 19 * 19) {
                EXPECT_EQ(ball.At(x, y), kTransparent) << "outside the ball at " << x << "," << y;
            }
        }
}

TEST(ResourceBitmaps, PaddlesHaveRoundedEndsAndAreSolidAcrossTheMiddle)
{
    std::vector<COLORREF> averages;
    for (const char* name : { "base1", "base2", "base3" }) {
        SCOPED_TRACE(name);
        const Pixels p = Load(name);
        ASSERT_EQ(p.width, 40);
        for (const auto& [x, y] : { std::pair { 0, 0 }, { 39, 0 }, { 0, 21 }, { 39, 21 } })
            EXPECT_EQ(p.At(x, y), kTransparent) << "corner " << x << "," << y;
        // Row 11 must be solid from end to end, and column 20 from top to bottom, so the rounding
        // may only touch the corners.
        for (int x = 0; x < 40; ++x)
            EXPECT_NE(p.At(x, 11), kTransparent) << "middle row at x " << x;
        for (int y = 0; y < 22; ++y)
            EXPECT_NE(p.At(20, y), kTransparent) << "middle column at y " << y;
        // Kept in the order of the names, since the comparisons below use the index.
        averages.push_back(Average(p));
    }
    // Three distinct paddles, not one in three names.
    EXPECT_GE(Distance(averages[0], averages[1]), 30);
    EXPECT_GE(Distance(averages[0], averages[2]), 30);
    EXPECT_GE(Distance(averages[1], averages[2]), 30);
}

TEST(ResourceBitmaps, BricksAreOpaqueToTheEdgesInNineDifferentColours)
{
    std::vector<COLORREF> averages;
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "brick" + std::to_string(i);
        SCOPED_TRACE(name);
        const Pixels p = Load(name.c_str());
        ASSERT_EQ(p.width, 24);
        int transparent = 0;
        // Any pure black pixel counts as a hole, so brick artwork must avoid that colour even for
        // outlines.
        for (COLORREF c : p.px)
            transparent += c == kTransparent;
        EXPECT_EQ(transparent, 0);
        averages.push_back(Average(p));
    }
    // Compares each pair once, 36 pairs for nine bricks. The index starts at 0, hence the + 1 in
    // the message.
    for (std::size_t a = 0; a < averages.size(); ++a)
        for (std::size_t b = a + 1; b < averages.size(); ++b)
            EXPECT_GE(Distance(averages[a], averages[b]), 40) << "brick" << a + 1 << " and brick" << b + 1 << " look alike";
}

TEST(ResourceBitmaps, BonusItemsAreSolidInTheMiddleAndDifferFromEachOther)
{
    std::vector<COLORREF> averages;
    for (const char* name : { "coin", "ruby", "diamond" }) {
        SCOPED_TRACE(name);
        const Pixels p = Load(name);
        ASSERT_EQ(p.width, 24);
        // A patch of 4 by 3 pixels around the centre of the 24 by 13 picture; the outline is left
        // open.
        for (int x = 10; x <= 13; ++x)
            for (int y = 5; y <= 7; ++y)
                EXPECT_NE(p.At(x, y), kTransparent) << x << "," << y;
        averages.push_back(Average(p));
    }
    EXPECT_GE(Distance(averages[0], averages[1]), 60);
    EXPECT_GE(Distance(averages[0], averages[2]), 60);
    EXPECT_GE(Distance(averages[1], averages[2]), 60);
}

TEST(ResourceBitmaps, PanelKeepsLabelsAndNumbersReadable)
{
    const Pixels bg = Load("backgrnd");
    ASSERT_EQ(bg.width, 600);
    // Both text colours are tested against all six areas, whichever of them is drawn there.
    const COLORREF labelGreen = RGB(0, 255, 0);
    const COLORREF numberColour = RGB(64, 0, 255);
    // Where the panel's texts stand: the three labels (small font, 20 pixels high; "Highscore:"
    // and "Spielstand:" reach about 80 pixels) and the three number boxes.
    struct Area {
        const char* what;
        int x0, y0, x1, y1;
    };
    // The right and bottom edges are exclusive: the score box covers x 423 to 472 and y 100 to
    // 123.
    const Area areas[] = {
        { "score label", 423, 80, 523, 100 },     { "score box", 423, 100, 473, 124 },
        { "highscore label", 423, 140, 523, 160 }, { "highscore box", 423, 160, 473, 184 },
        { "balls label", 423, 200, 523, 220 },     { "balls box", 423, 220, 473, 244 },
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.what);
        // Starts above 441, the largest distance possible, so the first pixel always replaces it.
        int closestToGreen = 1000, closestToNumber = 1000;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                closestToGreen = std::min(closestToGreen, Distance(bg.At(x, y), labelGreen));
                closestToNumber = std::min(closestToNumber, Distance(bg.At(x, y), numberColour));
            }
        // The minimum decides, so a single background pixel too close to a text colour fails the
        // area.
        EXPECT_GE(closestToGreen, 150);
        EXPECT_GE(closestToNumber, 150);
    }
}

TEST(ResourceBitmaps, IconsDecodeWithTransparentCornersAndAPicture)
{
    for (const auto& [name, size] : { std::pair { "QRXIcon-16", 16 }, { "QRXIcon-32", 32 }, { "QRXIcon-48", 48 },
                                        { "QRXIcon-64", 64 }, { "QRXIcon-128", 128 } }) {
        SCOPED_TRACE(name);
        ResourceData data;
        // Icons are found by type and name and decoded directly, not through LoadBitmap.
        ASSERT_TRUE(FindResourceData("ICON", name, data));
        CBitmap icon;
        ASSERT_TRUE(icon.Attach(DecodeDib(data.data, data.size)));
        const Pixels p = PixelsOf(icon);
        ASSERT_EQ(p.width, size);
        ASSERT_EQ(p.height, size);
        EXPECT_EQ(p.At(0, 0), kTransparent);
        EXPECT_EQ(p.At(size - 1, 0), kTransparent);
        int opaque = 0;
        for (COLORREF c : p.px)
            opaque += c != kTransparent;
        // At least a third must be visible, in whole numbers: 85 of the 256 pixels at size 16.
        EXPECT_GE(opaque, size * size / 3);
        EXPECT_GE(ColourCount(p), 6u);
    }
}

// A standard reader (ImageMagick) sees the same pixels in every bitmap file as the game's loader.
TEST(ResourceBitmaps, LoaderAgreesWithAStandardBmpReader)
{
    // A non-zero status means the tool cannot be run, and the test is skipped instead of failing.
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    namespace fs = std::filesystem;
    const TempFolder tmp("qrx-bitmaps");
    // One scratch file serves every bitmap; each conversion overwrites it.
    const fs::path raw = tmp.Path() / "bitmap.rgb";
    for (const auto& entry : fs::directory_iterator(fs::path(QRX_RESOURCES_DIR) / "bitmaps")) {
        // The file's stem is the resource name. It may be spelled in capitals, as in BACKGRND,
        // while the tests above ask for "backgrnd"; both have to load.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const Pixels p = Load(name.c_str());
        ASSERT_GT(p.width, 0);
        // The "rgb:" prefix asks for bare samples, three bytes per pixel with no header. The
        // quotes keep paths with spaces in one piece.
        const std::string command = "convert \"" + entry.path().string() + "\" -depth 8 \"rgb:" + raw.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(raw, std::ios::binary);
        const std::vector<unsigned char> rgb { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        // Has to hold before the loop, which reads three bytes for every pixel of the loaded
        // picture.
        ASSERT_EQ(rgb.size(), p.px.size() * 3);
        int wrong = 0;
        // Whole values are compared. RGB leaves the top byte zero, so a stray value there counts
        // as wrong, as does a different row order or swapped red and blue.
        for (std::size_t i = 0; i < p.px.size(); ++i)
            wrong += p.px[i] != RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        EXPECT_EQ(wrong, 0);
    }
}
