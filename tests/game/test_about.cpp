// The About box: the version it names is the one the build, the package and the AppStream release
// carry; run for real over the game window it is owned by it, and the game goes on painting while
// it is open.

#include "gamefixture.h"
#include "headless_backend.h"

namespace {

class AboutTest : public GameTest {
protected:
    qrx::HeadlessBackend& Backend() { return static_cast<qrx::HeadlessBackend&>(*qrx::InstalledBackend()); }
    void TearDown() override
    {
        Backend().setWhenIdle(nullptr);
        Backend().setRunMessageBoxes(false);
        GameTest::TearDown();
    }
};

TEST_F(AboutTest, FirstLineNamesTheProgramAndItsPackagedVersion)
{
    m_pSession->Command(ID_HELP_ABOUT);
    std::vector<std::string> aBoxes = m_pSession->TakeMessageBoxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    const std::string strFirst = aBoxes[0].substr(0, aBoxes[0].find('\n'));
    EXPECT_EQ(strFirst, "Velmor's Quarrix v" QRX_VERSION " (Linux)");
}

TEST_F(AboutTest, AfterGameOverTheGameWindowExposedUnderTheOpenBoxPaintsTheTitle)
{
    StartGame();
    m_pWnd->SetBalls(1);
    PlaceBall(200, 440, 0, 1);
    m_pWnd->MoveBall(m_pSession->Surface());
    ASSERT_FALSE(m_pWnd->IsActive());
    m_pSession->Pump();
    qrx::HeadlessWindow* game = Backend().mainWindow();
    ASSERT_NE(game->presentedClientPixel(38, 40), testcolours::TITLE);

    int step = 0;
    Backend().setRunMessageBoxes(true);
    Backend().setWhenIdle([&] {
        switch (step++) {
        case 0: {
            auto windows = Backend().windows();
            ASSERT_EQ(windows.size(), 2u);
            EXPECT_EQ(windows.back()->owner(), game);
            EXPECT_EQ(windows.back()->title(), "About");
            Backend().expose(game);
            break;
        }
        case 1:
            EXPECT_EQ(game->presentedClientPixel(38, 40), testcolours::TITLE);
            EXPECT_EQ(game->presentedClientPixel(450, 110), testcolours::TITLE);
            Backend().key(VK_RETURN);
            break;
        default:
            ADD_FAILURE() << "the box stayed open";
            Backend().key(VK_ESCAPE);
            break;
        }
    });
    m_pSession->Command(ID_HELP_ABOUT);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(Backend().windows().size(), 1u);
}

} // namespace
