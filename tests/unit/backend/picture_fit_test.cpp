// Where a window shows its picture at a size the window manager imposes, and the way back.

#include "picture_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureFit, LargestWholeFactorThatFitsCentred)
{
    struct Case {
        const char* label;
        int windowWidth, windowHeight;
        qrx::PictureFit expected;
    } cases[] = {
        { "its own size", 592, 424, { 1, 0, 0 } },
        { "its own size at scale 2", 1184, 848, { 2, 0, 0 } },
        { "larger, not twice", 800, 600, { 1, 104, 88 } },
        { "1920 x 1080 fullscreen: the height decides", 1920, 1080, { 2, 368, 116 } },
        { "3840 x 2160 fullscreen", 3840, 2160, { 5, 440, 20 } },
        { "a tall tiling column: the width decides", 600, 1400, { 1, 4, 488 } },
        { "odd margins: the spare pixel right and below", 595, 427, { 1, 1, 1 } },
        { "smaller than the picture: top left at 1", 500, 300, { 1, 0, 0 } },
        { "narrower only: no horizontal centring", 500, 1000, { 1, 0, 288 } },
        { "no size", 0, 0, { 1, 0, 0 } },
    };
    for (const Case& c : cases) {
        const qrx::PictureFit fit = qrx::FitPicture(592, 424, c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.scale, c.expected.scale) << c.label;
        EXPECT_EQ(fit.left, c.expected.left) << c.label;
        EXPECT_EQ(fit.top, c.expected.top) << c.label;
    }
}

TEST(PictureFit, ScreenPositionsMapBackThroughOffsetAndFactor)
{
    struct Case {
        int screen, offset, scale, picture;
    } cases[] = {
        { 368, 368, 2, 0 },     // the first pixel of the first block
        { 369, 368, 2, 0 },     // its last
        { 370, 368, 2, 1 },
        { 367, 368, 2, -1 },    // the black margin left of the picture: outside it
        { 0, 368, 2, -184 },
        { 1552, 368, 2, 592 },  // right of the picture
        { 50, 0, 1, 50 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qrx::ScreenToPicture(c.screen, c.offset, c.scale), c.picture)
            << c.screen << " at offset " << c.offset << ", factor " << c.scale;
}

} // namespace
