/*
 * Drives a TestGameWnd through a headless backend and checks how it reacts to keys, menus, focus,
 * timers, closing and painting. The fixture provides the window and the backend: a test injects
 * input, calls Deliver so that the queued messages reach the window, and then reads its state and
 * counters. RunMessagesFor lets a given number of milliseconds pass, and the tests count on exact
 * ticks within that time. A window deletes itself when it is destroyed, so its pointer must not be
 * used after that.
 */
#include "test_game_wnd.h"

#include "exceptions.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Line feeds are dropped and blank lines kept as empty strings; a line feed at the very end adds
// no further entry.
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine))
        lines.push_back(strLine);
    return lines;
}

TEST_F(GameWndTest, IsBuiltHiddenWithAFixedFrame)
{
    // Lives outside the window, so it can still be read when the object is gone.
    bool bDeleted = false;
    auto* pWnd = new TestGameWnd(TRUE, &bDeleted);
    EXPECT_FALSE(pWnd->IsWindowVisible());
    CString strTitle;
    pWnd->GetWindowText(strTitle);
    EXPECT_EQ(strTitle, "Test Game");
    RECT rc;
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 15);
    // Left 20 plus a width of 600; the bottom is 15 plus a height of 450.
    EXPECT_EQ(rc.right, 620);
    EXPECT_EQ(rc.bottom, 465);
    const DWORD dwStyle = pWnd->GetStyle();
    const DWORD dwWanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    // Masked, because other style bits may be set as well.
    EXPECT_EQ(dwStyle & dwWanted, dwWanted);
    EXPECT_EQ(dwStyle & WS_MAXIMIZEBOX, 0u);
    EXPECT_EQ(pWnd->GetMenu(), nullptr);
    EXPECT_EQ(pWnd->GetControl(), CONTROL_MOUSE);
    // Two windows with the high-resolution tick: the fixture's and this one.
    EXPECT_EQ(timeOpenPeriodRequests(6), 2);
    // Destroys the window and deletes the object, so there is no delete here.
    pWnd->DestroyWindow();
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(timeOpenPeriodRequests(6), 1);

    // With FALSE the window makes no request for the fine tick, and the count stays at the
    // fixture's one.
    auto* pWindowTimed = new TestGameWnd(FALSE);
    EXPECT_EQ(timeOpenPeriodRequests(6), 1);
    pWindowTimed->DestroyWindow();
}

TEST_F(GameWndTest, RefusesEveryNewSize)
{
    // Asks for a move and a new size with no flags set. The handler answers by adding SWP_NOSIZE
    // alone, so a move stays allowed. The message is sent by hand, and the answer is read from the
    // structure.
    WINDOWPOS pos { m_pWnd->m_hWnd, nullptr, 40, 50, 800, 600, 0 };
    m_pWnd->SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(pos.flags, SWP_NOSIZE);
    RECT rcClient;
    m_pWnd->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.right, 592);
    EXPECT_EQ(rcClient.bottom, 405);
}

TEST_F(GameWndTest, FirstPaintShowsTheTitle)
{
    // A lower limit, since the title may be painted more than once before the test looks.
    EXPECT_GE(m_pWnd->m_nTitlePaints, 1);
    EXPECT_EQ(m_pWnd->m_nGamePaints, 0);
    EXPECT_EQ(m_backend.mainWindow()->presentedClientPixel(300, 200), TestGameWnd::kTitleColour);
}

TEST_F(GameWndTest, CtrlNStartsTheGameAndItsClocks)
{
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    EXPECT_TRUE(m_pWnd->IsActive());
    EXPECT_TRUE(m_pWnd->IsRunning());
    EXPECT_EQ(m_pWnd->m_nTimerStarts, 1);
    EXPECT_NE(m_pWnd->TickTimerID(), 0u);

    // The 25 ms tick posts WM_USER, which reaches OnTick; the wall timer comes every second.
    RunMessagesFor(1000);
    // 1000 ms divided by 25 ms gives 40 ticks.
    EXPECT_EQ(m_pWnd->m_nTicks, 40);
    EXPECT_EQ(m_pWnd->m_nWallSteps, 1);

    // A new game while one runs starts again at once with score 0, the highscore kept.
    m_pWnd->AddScore(70);
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    EXPECT_EQ(m_pWnd->GetScore(), 0);
    EXPECT_EQ(m_pWnd->GetHighscore(), 70);
    EXPECT_TRUE(m_pWnd->IsRunning());
}

TEST_F(GameWndTest, TypedLowerCasePPausesAndContinues)
{
    m_backend.key('N', qrx::kModCtrl);
    Deliver();

    m_backend.typeChar('p');
    Deliver();
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_TRUE(m_pWnd->IsActive());
    // An ID of 0 means that no tick timer is running.
    EXPECT_EQ(m_pWnd->TickTimerID(), 0u);
    // Without the pause, the 2000 ms would add 80 ticks and 2 wall steps.
    const int nTicks = m_pWnd->m_nTicks;
    RunMessagesFor(2000);
    EXPECT_EQ(m_pWnd->m_nTicks, nTicks);
    EXPECT_EQ(m_pWnd->m_nWallSteps, 0);

    m_backend.typeChar('p');
    Deliver();
    EXPECT_TRUE(m_pWnd->IsRunning());
    // Continuing restarts the wall timer with a full period.
    RunMessagesFor(999);
    // The period is 1000 ms, so 999 ms bring no step and one more millisecond brings the first.
    EXPECT_EQ(m_pWnd->m_nWallSteps, 0);
    RunMessagesFor(1);
    EXPECT_EQ(m_pWnd->m_nWallSteps, 1);
}

TEST_F(GameWndTest, OtherKeysChangeNothing)
{
    struct Case {
        const char* label;
        void (*press)(qrx::HeadlessBackend&);
    };
    const Case cases[] = {
        {"typed P", [](qrx::HeadlessBackend& b) { b.typeChar('P'); }},
        {"key P without text", [](qrx::HeadlessBackend& b) { b.key('P'); }},
        {"typed x", [](qrx::HeadlessBackend& b) { b.typeChar('x'); }},
        {"N without Ctrl", [](qrx::HeadlessBackend& b) { b.typeChar('n'); }},
        {"Ctrl+Shift+N", [](qrx::HeadlessBackend& b) { b.key('N', qrx::kModCtrl | qrx::kModShift); }},
        {"space", [](qrx::HeadlessBackend& b) { b.key(VK_SPACE); }},
    };
    // The second round starts a game in the same window and repeats the keys, so both states are
    // covered.
    for (bool bRunning : {false, true}) {
        if (bRunning) {
            m_backend.key('N', qrx::kModCtrl);
            Deliver();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (bRunning ? " while running" : " on the title"));
            // Taken anew before the key is pressed, because starting the game already counts.
            // Unchanged counters also rule out a pause followed at once by a continue, which the
            // flags alone would not show.
            const int nStarts = m_pWnd->m_nTimerStarts;
            const int nStops = m_pWnd->m_nTimerStops;
            c.press(m_backend);
            Deliver();
            EXPECT_EQ(m_pWnd->IsActive(), bRunning);
            EXPECT_EQ(m_pWnd->IsRunning(), bRunning);
            EXPECT_EQ(m_pWnd->m_nTimerStarts, nStarts);
            EXPECT_EQ(m_pWnd->m_nTimerStops, nStops);
        }
    }
}

TEST_F(GameWndTest, PauseContinueWithoutAGameStartsNothing)
{
    m_backend.typeChar('p');
    Deliver();
    EXPECT_FALSE(m_pWnd->IsActive());
    EXPECT_FALSE(m_pWnd->IsRunning());
    // Continuing needs an active game; without one no timer may start, or ticks would arrive on
    // the title.
    EXPECT_EQ(m_pWnd->m_nTimerStarts, 0);
    RunMessagesFor(1000);
    EXPECT_EQ(m_pWnd->m_nTicks, 0);
    EXPECT_EQ(m_pWnd->m_nWallSteps, 0);
}

TEST_F(GameWndTest, BrowsingTheMenuPausesARunningGame)
{
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    // Sent by hand as the menu would send it: the entry's ID in the low word, the flags in the
    // high word and the menu's handle in the second parameter.
    m_pWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_GAME_START, WORD(MF_HILITE)),
                        reinterpret_cast<LPARAM>(m_pWnd->MainMenu()->GetSafeHmenu()));
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_TRUE(m_pWnd->IsActive());
    EXPECT_EQ(m_pWnd->TickTimerID(), 0u);

    // Browsing on while paused does not continue, and nothing resumes by itself.
    m_pWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_GAME_PAUSE, WORD(MF_HILITE)),
                        reinterpret_cast<LPARAM>(m_pWnd->MainMenu()->GetSafeHmenu()));
    RunMessagesFor(500);
    EXPECT_FALSE(m_pWnd->IsRunning());
    // No time passed between start and pause, so the count is still 0; a running game would have
    // had 20 ticks in these 500 ms.
    EXPECT_EQ(m_pWnd->m_nTicks, 0);
}

TEST_F(GameWndTest, OpeningTheMenuBarWithTheMousePausesAndStartNewGameRunsAtOnce)
{
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    // "Game" is the first title of the bar strip above the client area.
    m_backend.mouseDown(12, 9);
    m_backend.mouseUp(12, 9);
    Deliver();
    // Opening the menu is enough to pause, before an entry is chosen.
    EXPECT_FALSE(m_pWnd->IsRunning());
    // Its first entry is "Start new game".
    m_backend.key(VK_DOWN);
    m_backend.key(VK_RETURN);
    Deliver();
    EXPECT_TRUE(m_pWnd->IsActive());
    // The pause caused by the menu does not carry over to the new game, which needs no further key
    // to run.
    EXPECT_TRUE(m_pWnd->IsRunning());
}

TEST_F(GameWndTest, DeactivationPausesAndActivationRepaintsAllStillPaused)
{
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    // The start has painted already, so the repaint is counted from here.
    const int nPaints = m_pWnd->m_nGamePaints;

    m_backend.focus(false);
    Deliver();
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_TRUE(m_pWnd->IsActive());

    m_backend.focus(true);
    Deliver();
    EXPECT_FALSE(m_pWnd->IsRunning());
    // Exactly one more paint, and its rectangle covers the whole 592 x 405 client area.
    EXPECT_EQ(m_pWnd->m_nGamePaints, nPaints + 1);
    EXPECT_EQ(m_pWnd->m_rcLastPaint.left, 0);
    EXPECT_EQ(m_pWnd->m_rcLastPaint.top, 0);
    EXPECT_EQ(m_pWnd->m_rcLastPaint.right, 592);
    EXPECT_EQ(m_pWnd->m_rcLastPaint.bottom, 405);
    EXPECT_EQ(m_backend.mainWindow()->presentedClientPixel(0, 0), TestGameWnd::kGameColour);
    // The last pixel inside the client area, as right and bottom are exclusive.
    EXPECT_EQ(m_backend.mainWindow()->presentedClientPixel(591, 404), TestGameWnd::kGameColour);
    RunMessagesFor(1000);
    EXPECT_EQ(m_pWnd->m_nTicks, 0);
}

TEST_F(GameWndTest, CloseAndQuitPauseAtOnceAndEndTheProgramHalfASecondLater)
{
    struct Case {
        const char* label;
        // Takes both backend and window, since one case asks from outside and the other posts a
        // menu command.
        void (*ask)(qrx::HeadlessBackend&, TestGameWnd*);
    };
    const Case cases[] = {
        {"close request", [](qrx::HeadlessBackend& b, TestGameWnd*) { b.closeRequest(); }},
        {"Quit game", [](qrx::HeadlessBackend&, TestGameWnd* w) { w->PostMessage(WM_COMMAND, ID_GAME_QUIT, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case destroys its window, so the fixture is rebuilt by hand. The flag is cleared
        // between the two calls, so that the end of the old window is not taken for that of the
        // new one.
        TearDown();
        m_bDeleted = false;
        SetUp();
        m_backend.key('N', qrx::kModCtrl);
        Deliver();

        c.ask(m_backend, m_pWnd);
        Deliver();
        EXPECT_FALSE(m_pWnd->IsRunning());
        EXPECT_EQ(m_pWnd->TickTimerID(), 0u);
        RunMessagesFor(499);
        // Stops the test on failure, because the next line would use a deleted window.
        ASSERT_FALSE(m_bDeleted);
        EXPECT_TRUE(m_pWnd->IsWindowVisible());

        RunMessagesFor(1);
        EXPECT_TRUE(m_bDeleted);
        EXPECT_TRUE(m_backend.windows().empty());
        MSG msg;
        // The quit message is left in the queue for the program's main loop; its wParam is the
        // exit code, 0.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, 0u);
    }
}

TEST_F(GameWndTest, AboutTextInItsOrder)
{
    // Started only so that the last check can show the game running behind the box.
    m_backend.key('N', qrx::kModCtrl);
    Deliver();
    Command(ID_HELP_ABOUT);

    auto boxes = m_backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "About");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(boxes[0].text, std::string(m_pWnd->GetAboutText()));
    std::vector<std::string> lines = Lines(boxes[0].text);
    // Must hold before the lines are read by index.
    ASSERT_EQ(lines.size(), 5u);
    // The first line names the system the program runs on: this build runs on Linux, and
    // calling itself Win32 there would state a falsehood.
    EXPECT_EQ(lines[0], "Test Game v1.5 (Linux)");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Made for the tests");
#if defined(__clang__)
    // rfind with position 0 can match only at the start, so this checks a prefix: the major
    // version is fixed, what follows the dot is open. Clang defines __GNUC__ as well, so it has to
    // be asked for first.
    EXPECT_EQ(lines[3].rfind("Compiler: Clang " + std::to_string(__clang_major__) + ".", 0), 0u) << lines[3];
#else
    EXPECT_EQ(lines[3].rfind("Compiler: GCC " + std::to_string(__GNUC__) + ".", 0), 0u) << lines[3];
#endif
    EXPECT_NE(lines[4].find(GetPlatformLibraryVersion()), std::string::npos) << lines[4];
    // The box does not pause the game.
    EXPECT_TRUE(m_pWnd->IsRunning());
}

TEST_F(GameWndTest, HandlersOfTheTableAnswerOne)
{
    // The tick and three joystick messages; the counters below show that the first two reached
    // their handlers once.
    const UINT messages[] = {WM_USER, MM_JOY1MOVE, MM_JOY1BUTTONDOWN, MM_JOY1BUTTONUP};
    for (UINT nMessage : messages) {
        SCOPED_TRACE(nMessage);
        EXPECT_EQ(m_pWnd->SendMessage(nMessage, 0, 0), 1);
    }
    EXPECT_EQ(m_pWnd->m_nTicks, 1);
    EXPECT_EQ(m_pWnd->m_nJoyMoves, 1);
}

TEST_F(GameWndTest, TickCallbackPostsTheTickToTheWindow)
{
    // Called directly, as the timer would, with the window's handle as the user value. The
    // callback only posts, so the tick itself runs later, in the window's message loop.
    CGameWnd::TickCallback(7, 0, reinterpret_cast<DWORD_PTR>(m_pWnd->GetSafeHwnd()), 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so that Deliver can still hand it to the window.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, m_pWnd->GetSafeHwnd());
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 0);
    Deliver();
    EXPECT_EQ(m_pWnd->m_nTicks, 1);
}

TEST_F(GameWndTest, SurfaceIsTheWindowsOwnDC)
{
    CDC* pDC = m_pWnd->GetSurface();
    ASSERT_NE(pDC, nullptr);
    // A second call returns the same DC, so settings made on it last.
    EXPECT_EQ(m_pWnd->GetSurface(), pDC);
    pDC->SetPixel(5, 6, RGB(200, 100, 50));
    Deliver();
    EXPECT_EQ(m_backend.mainWindow()->presentedClientPixel(5, 6), RGB(200, 100, 50));
}

TEST_F(GameWndTest, SurfaceWithoutADCRaises)
{
    // On only while this one window is built; the fixture's window exists already.
    m_backend.setWindowCreationFails(true);
    auto* pWnd = new TestGameWnd(TRUE);
    m_backend.setWindowCreationFails(false);
    // Stays in place if nothing is thrown, and the comparison then fails with a readable text.
    std::string strWhat = "<nothing raised>";
    try {
        pWnd->GetSurface();
    } catch (const runtime_error& e) {
        strWhat = e.what();
    }
    EXPECT_EQ(strWhat, "Could not get a valid DC !");
    delete pWnd;   // no window was made, so the platform never deletes it
}

} // namespace
