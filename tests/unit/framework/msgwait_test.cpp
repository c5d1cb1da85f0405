#include "msgwait.h"

#include "test_game_wnd.h"

namespace {

class MessageWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wait polls the tick count; every reading lets a millisecond pass.
        m_backend.setClockStepPerRead(1);
        m_pWnd = new TestGameWnd(TRUE, &m_bDeleted);
    }
    void TearDown() override
    {
        if (!m_bDeleted)
            m_pWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    qrx::HeadlessBackend m_backend;
    bool m_bDeleted = false;
    TestGameWnd* m_pWnd = nullptr;
};

TEST_F(MessageWaitTest, ZeroReturnsAtOnce)
{
    m_pWnd->PostMessage(WM_USER);
    const DWORD dwStart = GetTickCount();
    CMessageWait wait(0);
    EXPECT_LE(GetTickCount() - dwStart, 3u);
    EXPECT_EQ(m_pWnd->m_nTicks, 0);
}

TEST_F(MessageWaitTest, WaitsTheTimeAndDispatchesWhatArrives)
{
    m_pWnd->PostMessage(WM_USER);
    // Posts WM_USER every 10 ms from the timer while the wait runs.
    UINT nTimer = timeSetEvent(10, 1, CGameWnd::TickCallback,
                               reinterpret_cast<DWORD_PTR>(m_pWnd->GetSafeHwnd()), TIME_PERIODIC);
    ASSERT_NE(nTimer, 0u);
    const DWORD dwStart = GetTickCount();
    CMessageWait wait(100);
    const DWORD dwElapsed = GetTickCount() - dwStart;
    timeKillEvent(nTimer);
    EXPECT_GE(dwElapsed, 100u);
    EXPECT_LE(dwElapsed, 110u);
    // The message posted before and the nine or ten posted during the wait.
    EXPECT_GE(m_pWnd->m_nTicks, 10);
    EXPECT_LE(m_pWnd->m_nTicks, 11);
}

TEST_F(MessageWaitTest, AcceleratorsWorkDuringTheWait)
{
    m_pWnd->ShowWindow(SW_SHOW);
    // Ctrl+N is the game's start command only through the accelerator table.
    m_backend.key('N', qrx::kModCtrl);
    CMessageWait wait(20);
    EXPECT_EQ(m_pWnd->m_nTimerStarts, 1);
}

TEST_F(MessageWaitTest, QuitRequestStaysForTheMainLoop)
{
    m_pWnd->PostMessage(WM_USER);
    PostQuitMessage(3);
    CMessageWait wait(100);
    EXPECT_EQ(m_pWnd->m_nTicks, 1);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageWaitTest, WrapOfTheTickCountNeitherEndsNorLengthensTheWait)
{
    // Start 50 ms before the 32-bit tick count wraps.
    m_backend.advanceTo(0xFFFFFFFFull - 49);
    const DWORD dwStart = GetTickCount();
    CMessageWait wait(100);
    const DWORD dwElapsed = GetTickCount() - dwStart;
    EXPECT_GE(dwElapsed, 100u);
    EXPECT_LE(dwElapsed, 110u);
}

} // namespace
