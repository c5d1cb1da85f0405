// The application's start-up, CQRXApp::InitInstance, as both programs run it.

#include "gamefixture.h"
#include "resources.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// A start-up whose window object cannot be had at all.
class CNoMemoryApp : public CSimApp {
public:
    CNoMemoryApp() : CSimApp(1) {}

protected:
    CQRXWnd* NewMainWindow(HICON) override { return nullptr; }
};

// Drives the application object directly, with no game session around it. The backend is shared
// beyond one test, so whatever a test switches on there is undone in TearDown.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder;
        // a leftover folder with the same id is emptied first.
        m_pathConfig = std::filesystem::temp_directory_path() / ("quarrix-startup-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_pathConfig);
        std::filesystem::create_directories(m_pathConfig);
        ::setenv("XDG_CONFIG_HOME", m_pathConfig.c_str(), 1);
        RegisterTestPictures();
        m_backend.clearMessageBoxes();
    }
    void TearDown() override
    {
        m_backend.setAutoAdvance(false);
        m_backend.setWindowCreationFails(false);
        m_backend.clearMessageBoxes();
        MSG msg;
        // A message left in the queue, above all a quit, would reach the message loop of the next
        // test.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ClearRegisteredResources();
        std::filesystem::remove_all(m_pathConfig);
    }

    qrx::HeadlessBackend& m_backend = GameSession::Backend();
    std::filesystem::path m_pathConfig;
};

TEST_F(StartupTest, AFailedStartEndsAtOnceWithStatusOne)
{
    struct Case {
        const char* pszLabel;
        bool bNoObject;
        std::vector<std::string> aBoxes;
    };
    const Case aCases[] = {
        {"the platform window cannot be created", false, {"The game window could not be created."}},
        // The Part's own failure: the program ends without showing anything.
        {"no window object", true, {}},
    };
    for (const Case& c : aCases) {
        // Just one thing fails per case: where the window object is missing, window creation
        // itself is left working.
        m_backend.setWindowCreationFails(!c.bNoObject);
        CSimApp simApp(1);
        CNoMemoryApp noMemoryApp;
        CQRXApp& app = c.bNoObject ? static_cast<CQRXApp&>(noMemoryApp) : simApp;
        // Were the loop entered, it would end at once on this instead of waiting for ever.
        ::PostQuitMessage(0);
        // The queued quit carries code 0, so a result of 1 can only come from the failed start and
        // not from the loop.
        EXPECT_EQ(RunApplication(app, SW_SHOWNORMAL), 1) << c.pszLabel;
        EXPECT_EQ(app.m_pMainWnd, nullptr) << c.pszLabel;
        EXPECT_TRUE(m_backend.windows().empty()) << c.pszLabel;
        std::vector<std::string> aBoxes;
        for (const auto& box : m_backend.messageBoxes()) {
            aBoxes.push_back(box.text);
            EXPECT_EQ(box.caption, "Quarrix") << c.pszLabel;
        }
        EXPECT_EQ(aBoxes, c.aBoxes) << c.pszLabel;
        m_backend.clearMessageBoxes();
        MSG msg;
        // The loop never ran, so the quit posted above is still queued and must not reach the next
        // case.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(StartupTest, TheProgramsStartAndLoopPlayAGameInVirtualTime)
{
    CSimApp app(1);
    // The clock is not reset between tests, so every time below is counted from here.
    const std::uint64_t start = m_backend.now();
    bool bRanAGame = false;
    qrx::DeadlineList& deadlines = m_backend.deadlines();
    deadlines.add(start + 100, 0, [&] { m_backend.key('N', qrx::kModCtrl); });
    deadlines.add(start + 1000, 0, [&] {
        // The window exists only once RunApplication has made it, so the pointer is read when the
        // deadline fires.
        auto* pWnd = static_cast<CQRXWnd*>(app.m_pMainWnd);
        bRanAGame = pWnd != nullptr && pWnd->IsRunning() && pWnd->GetRow(0).GetSize() > 0;
        ::PostMessage(pWnd->GetSafeHwnd(), WM_COMMAND, ID_GAME_QUIT, 0);
    });
    // The limit is far off: the game's own quit ends the loop, 500 ms after the command.
    m_backend.setAutoAdvance(true, start + 60000);
    EXPECT_EQ(RunApplication(app, SW_SHOWNORMAL), 0);
    EXPECT_TRUE(bRanAGame);
    // Quit command at 1000 plus 500 until the end gives 1500; stopping at the limit would give
    // 60000.
    EXPECT_EQ(m_backend.now(), start + 1500);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(m_backend.windows().empty());
}

TEST_F(StartupTest, AMessageBoxBeforeAnyWindowHasTheProgramsNameAsCaption)
{
    // Constructed but never run, so there is no main window to take a caption from.
    CQRXApp app;
    EXPECT_EQ(AfxMessageBox("A picture is missing.", MB_OK), IDOK);
    ASSERT_EQ(m_backend.messageBoxes().size(), 1u);
    EXPECT_EQ(m_backend.messageBoxes()[0].caption, "Quarrix");
    EXPECT_EQ(m_backend.messageBoxes()[0].text, "A picture is missing.");
}

} // namespace
