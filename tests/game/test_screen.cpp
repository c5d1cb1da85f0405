// The screens: the title picture over the whole client area, the game screen with its black
// playfield, side panel and sprites, repaints, and the pictures chosen by the random seed.

#include "gamefixture.h"
#include "headless_backend.h"

#include <vector>

namespace {

bool IsGreen(COLORREF c)
{
    return GetGValue(c) > 200 && GetRValue(c) < 80 && GetBValue(c) < 80;
}

bool IsNumberColour(COLORREF c)
{
    return GetBValue(c) > 200 && GetGValue(c) < 80 && GetRValue(c) < 120;
}

} // namespace

using ScreenTest = GameTest;

TEST_F(ScreenTest, TitleFillsTheClientArea)
{
    PixelImage image = m_pSession->ClientImage();
    ASSERT_EQ(image.nWidth, 592);
    ASSERT_EQ(image.nHeight, 405);
    int nOther = 0;
    for (std::uint32_t c : image.aPixels)
        nOther += c != testcolours::TITLE;
    EXPECT_EQ(nOther, 0);
}

TEST_F(ScreenTest, GameScreenShowsPlayfieldPanelAndSprites)
{
    StartGame();
    // Background outside the playfield and panel texts; the playfield black where nothing stands.
    EXPECT_EQ(m_pSession->Pixel(10, 200), testcolours::BACKGROUND);
    EXPECT_EQ(m_pSession->Pixel(500, 300), testcolours::BACKGROUND);
    EXPECT_EQ(m_pSession->Pixel(32, 300), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(417, 300), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(418, 300), testcolours::BACKGROUND);
    EXPECT_EQ(m_pSession->Pixel(31, 300), testcolours::BACKGROUND);
    EXPECT_EQ(m_pSession->Pixel(200, 404), testcolours::BLACK);
    // Labels in green at (423, 80), (423, 140), (423, 200).
    for (int y : {80, 140, 200})
        EXPECT_TRUE(AnyPixel(CIntRect(423, y, 520, y + 20), IsGreen)) << "label at " << y;
    // Three white boxes with a number in the number colour; white fills up to the right edge.
    for (int y : {100, 160, 220}) {
        EXPECT_EQ(m_pSession->Pixel(472, y + 23), testcolours::WHITE) << "box at " << y;
        EXPECT_EQ(m_pSession->Pixel(423, y), testcolours::WHITE) << "box at " << y;
        EXPECT_EQ(m_pSession->Pixel(473, y + 10), testcolours::BACKGROUND) << "box at " << y;
        EXPECT_TRUE(AnyPixel(CIntRect(425, y + 2, 473, y + 24), IsNumberColour)) << "box at " << y;
    }
    // The paddle at (225, 358), 40 x 22; the served ball at (112, 225).
    EXPECT_EQ(m_pSession->Pixel(225, 358), testcolours::PADDLE[2]);
    EXPECT_EQ(m_pSession->Pixel(264, 379), testcolours::PADDLE[2]);
    EXPECT_EQ(m_pSession->Pixel(224, 358), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(225, 357), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(112, 225), testcolours::BALL);
    // The first rows: brick 0 of slot 0 at (37, 39).
    EXPECT_NE(m_pSession->Pixel(38, 40), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(36, 40), testcolours::BLACK);
}

TEST_F(ScreenTest, RepaintWhilePausedRebuildsTheSamePicture)
{
    StartGame();
    m_pSession->Advance(200);
    m_pSession->Command(ID_GAME_PAUSE);
    PlaceBonus("diamond", 500, CIntPoint(300, 200));
    PixelImage before = m_pSession->ClientImage();
    m_pWnd->Invalidate();
    m_pSession->Pump();
    PixelImage after = m_pSession->ClientImage();
    ASSERT_EQ(before.aPixels.size(), after.aPixels.size());
    int nDiffer = 0;
    CIntRect rcDiffer(592, 405, 0, 0);
    for (std::size_t i = 0; i < before.aPixels.size(); ++i) {
        if (before.aPixels[i] != after.aPixels[i]) {
            ++nDiffer;
            int x = int(i % 592), y = int(i / 592);
            rcDiffer = CIntRect(std::min(rcDiffer.left, x), std::min(rcDiffer.top, y), std::max(rcDiffer.right, x + 1), std::max(rcDiffer.bottom, y + 1));
        }
    }
    EXPECT_EQ(nDiffer, 0) << rcDiffer.left << "," << rcDiffer.top << " .. " << rcDiffer.right << "," << rcDiffer.bottom;
}

TEST_F(ScreenTest, AfterGameOverTheNextPaintShowsTheTitle)
{
    StartGame();
    m_pWnd->SetBalls(1);
    PlaceBall(200, 440, 0, 1);
    m_pWnd->MoveBall(m_pSession->Surface());
    ASSERT_FALSE(m_pWnd->IsActive());
    // The bricks stay under the game-over text until the window is painted.
    EXPECT_NE(m_pSession->Pixel(38, 40), testcolours::TITLE);
    m_pWnd->Invalidate();
    m_pSession->Pump();
    EXPECT_EQ(m_pSession->Pixel(38, 40), testcolours::TITLE);
    EXPECT_EQ(m_pSession->Pixel(450, 110), testcolours::TITLE) << "no panel on the title screen";
}

TEST_F(ScreenTest, AfterGameOverAnExposedWindowShowsTheTitleWithOrWithoutTheFocus)
{
    auto& backend = static_cast<qrx::HeadlessBackend&>(*qrx::InstalledBackend());
    for (bool bFocus : {true, false}) {
        SCOPED_TRACE(bFocus ? "focused" : "not focused");
        Restart(1);
        StartGame();
        m_pWnd->SetBalls(1);
        PlaceBall(200, 440, 0, 1);
        m_pWnd->MoveBall(m_pSession->Surface());
        ASSERT_FALSE(m_pWnd->IsActive());
        if (!bFocus)
            backend.focus(false);
        m_pSession->Pump();
        auto presented = [this](int x, int y) {
            PixelImage image = m_pSession->PresentedImage();
            return image.aPixels[std::size_t(y + qrx::HeadlessBackend::kMenuBarHeight) * std::size_t(image.nWidth) + std::size_t(x)];
        };
        EXPECT_NE(presented(38, 40), testcolours::TITLE);
        backend.expose();
        m_pSession->Pump();
        EXPECT_EQ(presented(38, 40), testcolours::TITLE);
        EXPECT_EQ(presented(450, 110), testcolours::TITLE);
    }
}

TEST_F(ScreenTest, TheSameSeedGivesTheSamePaddleAndBrickColours)
{
    auto colours = [this](unsigned int nSeed) {
        Restart(nSeed);
        StartGame();
        std::vector<COLORREF> a = {m_pSession->Pixel(230, 365)};
        for (int k = 0; k < 4; ++k) {
            // A brick of the row that the bonus item has not replaced.
            CBrick& row = m_pWnd->GetRow(k);
            for (unsigned i = 0; i < 15; ++i) {
                CSprite& brick = row.GetAt(i);
                if (brick.IsVisible() && brick.GetY() + 5 >= 0) {
                    a.push_back(m_pSession->Pixel(brick.GetX() + 5, brick.GetY() + 8));
                    break;
                }
            }
        }
        return a;
    };
    std::vector<COLORREF> aFirst = colours(1766000000u);
    std::vector<COLORREF> aSecond = colours(1766000000u);
    EXPECT_EQ(aFirst, aSecond);
    EXPECT_EQ(aFirst.size(), 5u);
    // Seed 1 draws 16838 first: 16838 % 3 = 2 picks the third paddle.
    EXPECT_EQ(colours(1)[0], testcolours::PADDLE[2]);
    // Across seeds all three paddles turn up.
    std::vector<bool> abSeen(3, false);
    for (unsigned int nSeed = 1; nSeed <= 12; ++nSeed) {
        COLORREF c = colours(nSeed)[0];
        for (int i = 0; i < 3; ++i)
            abSeen[std::size_t(i)] = abSeen[std::size_t(i)] || c == testcolours::PADDLE[i];
    }
    EXPECT_EQ(abSeen, std::vector<bool>(3, true));
}
