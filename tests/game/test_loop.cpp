// The game's clocks and states: ticks, the wall timer, pausing, the end of a game, a new game,
// and the guards that show a failure before passing it on.

#include "gamefixture.h"
#include "resources.h"

#include <vector>

using LoopTest = GameTest;

TEST_F(LoopTest, TicksMoveTheBallEvery25Milliseconds)
{
    StartGame();
    int nTicks = 0;
    m_pWnd->m_fnAfterTick = [&] { ++nTicks; };
    m_pSession->Advance(250);
    EXPECT_GE(nTicks, 9);
    EXPECT_LE(nTicks, 11);
    EXPECT_GT(m_pWnd->GetBall().GetPosX(), 112 + 9 * 2.55 - 1e-6);
}

TEST_F(LoopTest, PausingRestartsTheWallTimerWithAFullPeriod)
{
    StartGame();
    m_pWnd->GetBall().SetSpeedX(0);   // keep the ball out of the way of the timing
    m_pWnd->GetBall().SetSpeedY(0);
    m_pSession->Advance(2700);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -70) << "no wall step before 2800 ms";
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_FALSE(m_pWnd->IsRunning());
    m_pSession->Advance(3000);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -70) << "the wall stands while paused";
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_TRUE(m_pWnd->IsRunning());
    m_pSession->Advance(2790);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -70) << "the step that was nearly due waits a full period";
    m_pSession->Advance(20);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -66);
}

TEST_F(LoopTest, PauseContinueStartsNothingWithoutAGame)
{
    // On the title screen.
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_FALSE(m_pWnd->IsActive());

    // After game over.
    StartGame();
    m_pWnd->SetBalls(1);
    PlaceBall(200, 440, 0, 1);
    m_pSession->Advance(30);
    ASSERT_FALSE(m_pWnd->IsActive());
    int nRowY = m_pWnd->GetNextRowY();
    CIntPoint ptBall = m_pWnd->GetBall().GetPosition();
    int nTicks = 0;
    m_pWnd->m_fnAfterTick = [&] { ++nTicks; };
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_FALSE(m_pWnd->IsRunning());
    m_pSession->Advance(6000);
    EXPECT_EQ(m_pWnd->GetNextRowY(), nRowY);
    EXPECT_EQ(m_pWnd->GetBall().GetPosition(), ptBall);
    EXPECT_EQ(nTicks, 0);
}

TEST_F(LoopTest, TheScreensaverIsHeldOffOnlyWhileAGameRuns)
{
    const qrx::HeadlessBackend& backend = GameSession::Backend();
    EXPECT_TRUE(backend.screensaverAllowed()) << "title screen";
    StartGame();
    EXPECT_FALSE(backend.screensaverAllowed()) << "running";
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_TRUE(backend.screensaverAllowed()) << "paused";
    m_pSession->Command(ID_GAME_PAUSE);
    EXPECT_FALSE(backend.screensaverAllowed()) << "running again";
    m_pWnd->SetBalls(1);
    PlaceBall(200, 440, 0, 1);
    m_pSession->Advance(30);
    ASSERT_FALSE(m_pWnd->IsActive());
    EXPECT_TRUE(backend.screensaverAllowed()) << "game over";

    // Played with the joystick (its capture runs beside the tick), and paused by losing the focus.
    m_pSession->Command(ID_CONTROL_JOYSTICK);
    m_pSession->SetJoystickX(0);
    StartGame();
    EXPECT_FALSE(backend.screensaverAllowed()) << "running with the joystick";
    m_pWnd->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    m_pSession->Pump();
    ASSERT_FALSE(m_pWnd->IsRunning());
    EXPECT_TRUE(backend.screensaverAllowed()) << "paused by deactivation";
}

TEST_F(LoopTest, NewGameKeepsTheHighscore)
{
    StartGame();
    m_pWnd->AddScore(120);
    m_pWnd->SetBalls(2);
    PlaceBonus("ruby", 250, CIntPoint(300, 200));
    // Browsing the menu pauses; "Start new game" chosen there runs the new game at once.
    m_pWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_GAME_START, MF_HILITE), 0);
    EXPECT_FALSE(m_pWnd->IsRunning());
    m_pSession->Command(ID_GAME_START);
    EXPECT_EQ(m_pWnd->GetScore(), 0);
    EXPECT_EQ(m_pWnd->GetHighscore(), 120);
    EXPECT_EQ(m_pWnd->GetBalls(), 3);
    EXPECT_TRUE(m_pWnd->IsRunning());
    EXPECT_EQ(m_pWnd->GetNextRow(), 5);
    EXPECT_EQ(m_pWnd->GetNextRowY(), -70);
    // The earlier game's bonus item is gone (a new one would stand in the grid of the new rows).
    EXPECT_FALSE(m_pWnd->GetBonus().IsVisible() && m_pWnd->GetBonus().GetX() == 300);
    EXPECT_EQ(m_pSession->Pixel(305, 205), testcolours::BLACK);
    // The rows of the earlier game were replaced or erased: only the new block stands.
    for (int k = 5; k < CQRXWnd::ROW_SLOTS; ++k)
        for (unsigned i = 0; i < m_pWnd->GetRow(k).GetSize(); ++i)
            EXPECT_FALSE(m_pWnd->GetRow(k).GetAt(i).IsVisible());
}

TEST_F(LoopTest, RowsOfAnEarlierGameCostNothingWhenTheirSlotsAreReused)
{
    StartGame();
    for (int i = 0; i < 200; ++i)
        m_pWnd->AdvanceWall(m_pSession->Surface());   // every slot holds a row with bricks standing
    m_pSession->Command(ID_GAME_START);
    EXPECT_EQ(m_pWnd->GetScore(), 0);
    EXPECT_TRUE(m_pWnd->IsRunning());
    // Slots 5..14 still hold the earlier game's rows, erased; reusing them charges nothing.
    while (m_pWnd->GetNextRow() < 15)
        m_pWnd->AdvanceWall(m_pSession->Surface());
    EXPECT_EQ(m_pWnd->GetScore(), 0);
}

TEST_F(LoopTest, DeactivationPausesAndActivationRepaintsStayingPaused)
{
    StartGame();
    m_pWnd->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    m_pSession->Pump();
    EXPECT_FALSE(m_pWnd->IsRunning());
    // Scribble over the playfield; the repaint on activation puts the game screen back.
    m_pSession->Surface()->FillSolidRect(100, 300, 20, 20, RGB(1, 2, 3));
    m_pWnd->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    m_pSession->Pump();
    EXPECT_EQ(m_pSession->Pixel(105, 305), testcolours::BLACK);
    EXPECT_FALSE(m_pWnd->IsRunning());
}

TEST_F(LoopTest, FailureInAWallStepIsShownAndLeavesTheMessageHandling)
{
    StartGame();
    m_pWnd->GetBall().SetSpeedX(0);
    m_pWnd->GetBall().SetSpeedY(0);
    // Brick pictures that cannot be decoded make the next row's creation fail.
    const unsigned char abBroken[4] = {1, 2, 3, 4};
    for (int n = 1; n <= 9; ++n)
        RegisterResource("BITMAP", ("brick" + std::to_string(n)).c_str(), abBroken, sizeof abBroken);
    std::string strWhat;
    try {
        m_pSession->Advance(60000);
    } catch (const exception& e) {
        strWhat = e.what();
    }
    EXPECT_EQ(strWhat.rfind("Bitmap could not be loaded from resource: brick", 0), 0u) << strWhat;
    std::vector<std::string> aBoxes = m_pSession->TakeMessageBoxes();
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_EQ(aBoxes[0], strWhat);
    // The step stopped where it failed: the clocks stay stopped, the game is still on.
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_TRUE(m_pWnd->IsActive());
}

TEST_F(LoopTest, QuitEndsTheWindowHalfASecondLater)
{
    StartGame();
    m_pSession->Command(ID_GAME_QUIT);
    EXPECT_FALSE(m_pWnd->IsRunning());
    m_pSession->Advance(490);
    EXPECT_TRUE(m_pSession->IsWindowAlive());
    m_pSession->Advance(20);
    EXPECT_FALSE(m_pSession->IsWindowAlive());
    m_pWnd = nullptr;
}
