// The game shown at display scales 2 and 3: the same play as at scale 1, with the mouse given in
// the screen's pixels, shows the scale-1 screen with every pixel an N × N block — the title, a
// running game and an open drop-down menu alike.

#include "gamefixture.h"
#include "headless_backend.h"

#include <cstdint>
#include <vector>

namespace {

struct Screen {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint32_t> aPixels;
    bool operator==(const Screen&) const = default;
};

qrx::HeadlessBackend& Backend()
{
    return *static_cast<qrx::HeadlessBackend*>(qrx::InstalledBackend());
}

Screen ScreenNow()
{
    const qrx::HeadlessWindow* pWindow = Backend().mainWindow();
    Screen screen;
    if (pWindow == nullptr)
        return screen;
    screen.nWidth = pWindow->screenWidth();
    screen.nHeight = pWindow->screenHeight();
    for (int y = 0; y < screen.nHeight; ++y)
        for (int x = 0; x < screen.nWidth; ++x)
            screen.aPixels.push_back(pWindow->screenPixel(x, y));
    return screen;
}

Screen Enlarged(const Screen& screen, int nScale)
{
    Screen big;
    big.nWidth = screen.nWidth * nScale;
    big.nHeight = screen.nHeight * nScale;
    for (int y = 0; y < big.nHeight; ++y)
        for (int x = 0; x < big.nWidth; ++x)
            big.aPixels.push_back(screen.aPixels[std::size_t(y / nScale) * std::size_t(screen.nWidth) + std::size_t(x / nScale)]);
    return big;
}

// The first screen pixel where two screens differ, for the failure message.
std::string FirstDifference(const Screen& a, const Screen& b)
{
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight)
        return "sizes " + std::to_string(a.nWidth) + " x " + std::to_string(a.nHeight) + " and "
            + std::to_string(b.nWidth) + " x " + std::to_string(b.nHeight);
    for (std::size_t i = 0; i < a.aPixels.size(); ++i)
        if (a.aPixels[i] != b.aPixels[i])
            return "at " + std::to_string(i % std::size_t(a.nWidth)) + ", " + std::to_string(i / std::size_t(a.nWidth));
    return "none";
}

class ScaleTest : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        Backend().requestDisplayScale(1);
        GameTest::TearDown();
    }

    // The mouse moves to client point (x, y) of the picture, at the last screen pixel of its
    // block: the division must round down.
    void MouseTo(int nScale, int x, int y)
    {
        Backend().mouseMove(x * nScale + nScale - 1, (y + qrx::HeadlessBackend::kMenuBarHeight) * nScale + nScale - 1);
        m_pSession->Pump();
    }

    // The same play at a scale: the title, then a game with the paddle moved, then the
    // drop-down of the first menu title clicked open.
    std::vector<Screen> Play(int nScale)
    {
        Backend().requestDisplayScale(nScale);
        Restart(Seed());
        std::vector<Screen> aScreens;
        aScreens.push_back(ScreenNow());
        StartGame();
        for (int i = 0; i < 40; ++i) {
            MouseTo(nScale, 100 + 5 * i, 300);
            m_pSession->Advance(25);
        }
        aScreens.push_back(ScreenNow());
        Backend().mouseDown(10 * nScale, 9 * nScale);
        Backend().mouseUp(10 * nScale + nScale - 1, 9 * nScale + nScale - 1);
        m_pSession->Pump();
        aScreens.push_back(ScreenNow());
        return aScreens;
    }
};

TEST_P(ScaleTest, ScreenIsTheUnscaledScreenWithEveryPixelABlock)
{
    const int nScale = GetParam();
    const std::vector<Screen> aSmall = Play(1);
    const std::vector<Screen> aBig = Play(nScale);
    const char* const apszStages[] = {"title", "running game", "open drop-down"};
    ASSERT_EQ(aSmall.size(), 3u);
    ASSERT_EQ(aBig.size(), 3u);
    EXPECT_EQ(aSmall[0].nWidth, 592);
    EXPECT_EQ(aSmall[0].nHeight, 424);
    EXPECT_NE(aSmall[0], aSmall[1]) << "the game changed the screen";
    EXPECT_NE(aSmall[1], aSmall[2]) << "the click opened the menu";
    for (std::size_t i = 0; i < aSmall.size(); ++i) {
        const Screen expected = Enlarged(aSmall[i], nScale);
        EXPECT_TRUE(aBig[i] == expected) << apszStages[i] << ": differs " << FirstDifference(aBig[i], expected);
    }
}

INSTANTIATE_TEST_SUITE_P(, ScaleTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param) + "x"; });

} // namespace
