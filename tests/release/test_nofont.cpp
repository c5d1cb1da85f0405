// The game on a machine without any font: fontconfig is pointed at a configuration that lists no
// font folder before anything in this process draws text, so every text the game draws must
// come from the platform's own built-in font.

#include "gamefixture.h"
#include "gamevalues.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr COLORREF LABEL = RGB(0, 255, 0);
constexpr COLORREF NUMBER = RGB(64, 0, 255);

// Whether fontconfig's own tool, if installed, finds any font under the same configuration;
// -1 when the tool is not there.
int FontsListed()
{
    std::FILE* pPipe = ::popen("fc-list 2>/dev/null | wc -l", "r");
    if (pPipe == nullptr)
        return -1;
    int nFonts = -1;
    if (std::fscanf(pPipe, "%d", &nFonts) != 1)
        nFonts = -1;
    int nStatus = ::pclose(pPipe);
    return nStatus == 0 ? nFonts : -1;
}

class NoFontTest : public GameTest {
protected:
    void SetUp() override
    {
        m_pathFonts = fs::temp_directory_path() / ("quarrix-nofont-" + std::to_string(::getpid()) + ".conf");
        std::ofstream(m_pathFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", m_pathFonts.c_str(), 1);
        GameTest::SetUp();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        fs::remove(m_pathFonts);
    }
    int CountPixels(const CIntRect& rc, COLORREF colour) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += m_pSession->Pixel(x, y) == colour ? 1 : 0;
        return n;
    }
    fs::path m_pathFonts;
};

} // namespace

TEST_F(NoFontTest, LabelsAndNumbersAreStillDrawn)
{
    const int nListed = FontsListed();
    if (nListed >= 0) {
        ASSERT_EQ(nListed, 0) << "fc-list lists fonts under the empty configuration";
    }

    StartGame();
    // The three labels of the side panel, each above its number box.
    for (int nTop : {80, 140, 200})
        EXPECT_GT(CountPixels(CIntRect(g_nPanelX, nTop, 592, nTop + 20), LABEL), 20) << "label at y " << nTop;
    // The score, highscore and balls numbers in their white boxes.
    for (int nTop : {100, 160, 220})
        EXPECT_GT(CountPixels(CIntRect(g_nPanelX, nTop, g_nPanelX + 50, nTop + 24), NUMBER), 5) << "box at y " << nTop;

    // The game plays on to its end and shows its game-over text.
    for (int i = 0; i < 600 && m_pWnd->IsActive(); ++i)
        m_pSession->Advance(1000);
    ASSERT_FALSE(m_pWnd->IsActive());
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());
    EXPECT_GT(CountPixels(CIntRect(g_rcPlayfield.left, 200, g_rcPlayfield.right, 300), RGB(220, 220, 0)), 20);
}
