// The display scale: the settings entry, the factor chosen for a display, and the way back from
// the screen's pixels to the picture's.

#include "display_scale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int kPictureWidth = 592;   // the game's menu bar and client area
constexpr int kPictureHeight = 424;

struct ScaleCase {
    const char* entry;  // null: no entry
    int usableWidth;
    int usableHeight;
    int expected;
};

TEST(DisplayScale, EntryAndDisplayGiveTheFactor)
{
    const ScaleCase cases[] = {
        // Automatic: the window at most two thirds of the usable height.
        { nullptr, 1920, 1080, 1 },
        { nullptr, 2560, 1440, 2 },
        { nullptr, 3840, 2160, 3 },
        { nullptr, 5120, 2880, 4 },
        { nullptr, 7680, 4320, 4 },
        { nullptr, 1024, 768, 1 },
        { nullptr, 2560, 1400, 2 },  // a panel takes some of the height
        { nullptr, 3840, 2100, 3 },
        // Each factor from the height at which it just fits (424 · N · 3 / 2) and one pixel less.
        { nullptr, 1920, 1272, 2 },
        { nullptr, 1920, 1271, 1 },
        { nullptr, 3840, 1908, 3 },
        { nullptr, 3840, 1907, 2 },
        { nullptr, 5120, 2544, 4 },
        { nullptr, 5120, 2543, 3 },
        { nullptr, 320, 200, 1 },    // smaller than the picture: still 1
        { nullptr, 1080, 1920, 1 },  // portrait: 3 by height, but 1184 is wider than the display
        { nullptr, 1600, 2560, 2 },  // portrait: 4 by height, 2 by width
        { "0", 3840, 2160, 3 },
        { "9", 3840, 2160, 3 },
        { "5", 7680, 4320, 4 },
        { "abc", 3840, 2160, 3 },
        { "", 3840, 2160, 3 },
        { "-1", 3840, 2160, 3 },
        // Only the digit alone counts; nothing is trimmed.
        { " 2", 1920, 1080, 1 },
        { "2 ", 1920, 1080, 1 },
        { "02", 1920, 1080, 1 },
        { "2x", 1920, 1080, 1 },
        // A factor asked for is kept where it fits ...
        { "1", 3840, 2160, 1 },
        { "2", 1920, 1080, 2 },
        { "3", 3840, 2160, 3 },
        { "4", 3840, 2160, 4 },
        { "3", 2560, 1440, 3 },
        // ... and reduced to the largest that does.
        { "4", 2560, 1440, 3 },
        { "4", 1920, 1080, 2 },
        { "3", 1920, 1080, 2 },
        { "2", 1024, 768, 1 },
        { "4", 320, 200, 1 },
    };
    for (const ScaleCase& c : cases) {
        const int requested = qrx::ParseDisplayScale(c.entry);
        EXPECT_EQ(qrx::ChooseDisplayScale(requested, kPictureWidth, kPictureHeight, c.usableWidth, c.usableHeight),
                  c.expected)
            << "Scale=" << (c.entry ? c.entry : "(missing)") << " on " << c.usableWidth << " x " << c.usableHeight;
    }
}

TEST(DisplayScale, TheFirstWindowIsFittedAndTheOthersShareItsFactor)
{
    qrx::DisplayScaleRule rule;
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 3840, 2160), 1) << "unscaled unless asked";
    rule.request(qrx::kAutoDisplayScale);
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 3840, 2160), 3);
    rule.request(4);
    EXPECT_EQ(rule.newWindow(true, 200, 100, 7680, 4320), 3) << "a window made beside one alive";
    EXPECT_EQ(rule.current(), 3);
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 1920, 1080), 2) << "4 does not fit";
    // A display that does not say how big it is: the factor asked for as it is, automatic 1.
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 0, 0), 4);
    rule.request(qrx::kAutoDisplayScale);
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 0, 0), 1);
    rule.request(7);
    EXPECT_EQ(rule.newWindow(false, kPictureWidth, kPictureHeight, 0, 0), 1);
}

TEST(DisplayScale, EntryParsesToTheFactorOrAutomatic)
{
    EXPECT_EQ(qrx::ParseDisplayScale("1"), 1);
    EXPECT_EQ(qrx::ParseDisplayScale("4"), 4);
    EXPECT_EQ(qrx::ParseDisplayScale("0"), qrx::kAutoDisplayScale);
    EXPECT_EQ(qrx::ParseDisplayScale("9"), qrx::kAutoDisplayScale);
    EXPECT_EQ(qrx::ParseDisplayScale("abc"), qrx::kAutoDisplayScale);
    EXPECT_EQ(qrx::ParseDisplayScale(nullptr), qrx::kAutoDisplayScale);
}

TEST(DisplayScale, ScreenPixelsOfABlockMapToItsPicturePixel)
{
    struct Case {
        int screen;
        int scale;
        int picture;
    };
    const Case cases[] = {
        { 0, 2, 0 }, { 1, 2, 0 }, { 2, 2, 1 }, { 199, 2, 99 }, { 200, 2, 100 }, { 201, 2, 100 }, { 202, 2, 101 },
        { 2, 3, 0 }, { 3, 3, 1 }, { 299, 3, 99 }, { 300, 3, 100 }, { 302, 3, 100 },
        { 7, 4, 1 }, { 8, 4, 2 }, { 201, 1, 201 },
        // Left of or above the window (a captured mouse): still rounded down.
        { -1, 2, -1 }, { -2, 2, -1 }, { -3, 2, -2 }, { -1, 3, -1 }, { -4, 3, -2 }, { -1, 1, -1 },
        // The ends of the int range.
        { INT_MIN, 4, INT_MIN / 4 }, { INT_MIN + 1, 4, INT_MIN / 4 }, { INT_MIN, 3, INT_MIN / 3 - 1 },
        { INT_MAX, 4, INT_MAX / 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qrx::ScreenToPicture(c.screen, c.scale), c.picture) << c.screen << " at " << c.scale << "x";
}

} // namespace
