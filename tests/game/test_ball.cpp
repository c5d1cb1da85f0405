// The ball tick: walls, the lost ball, the paddle's deflection, bricks and the bonus item; and
// the paddle steered by mouse and joystick.

#include "gamefixture.h"

#include <cmath>
#include <vector>

class BallTest : public GameTest {
protected:
    enum Box { SCORE_BOX, HIGHSCORE_BOX };

    // Pixels of that panel box that differ from the box as the panel paints it now.
    int BoxDifference(Box box)
    {
        const CIntRect rcBox = box == SCORE_BOX ? CIntRect(423, 100, 473, 124) : CIntRect(423, 160, 473, 184);
        const CIntRect rcExpected(0, 0, 50, 24);
        CVirtualDC expected(m_pSession->Surface(), CIntSize(50, 24));
        if (box == SCORE_BOX)
            m_pWnd->DrawScoreBox(&expected, rcExpected, RGB(64, 0, 255));
        else
            m_pWnd->DrawHighscoreBox(&expected, rcExpected, RGB(64, 0, 255));
        int nDiffer = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 50; ++x)
                nDiffer += m_pSession->Pixel(rcBox.left + x, rcBox.top + y) != expected.GetPixel(x, y);
        return nDiffer;
    }
};

TEST_F(BallTest, ServedBallStartsDownRightAndMovesOneAndAHalfVelocities)
{
    StartGame();
    CSpeedSprite& ball = m_pWnd->GetBall();
    EXPECT_EQ(ball.GetPosition(), CIntPoint(112, 225));
    EXPECT_DOUBLE_EQ(ball.GetSpeedX(), 1.7);
    EXPECT_DOUBLE_EQ(ball.GetSpeedY(), 1.7);
    EXPECT_TRUE(ball.IsVisible());
    // Step count 2, three sub-steps of 0.85.
    EXPECT_EQ(m_pWnd->MoveBall(m_pSession->Surface()), 1);
    EXPECT_NEAR(ball.GetPosX(), 114.55, 1e-9);
    EXPECT_NEAR(ball.GetPosY(), 227.55, 1e-9);
    EXPECT_EQ(m_pSession->Pixel(114 + 9, 227 + 9), testcolours::BALL);
    EXPECT_EQ(m_pSession->Pixel(112, 225), testcolours::BLACK);
    // A fresh ball leaves nothing of the old one behind.
    PlaceBall(300, 300, -3, -3);
    m_pWnd->ResetBall(m_pSession->Surface());
    EXPECT_EQ(m_pSession->Pixel(309, 309), testcolours::BLACK);
    EXPECT_EQ(m_pSession->Pixel(121, 234), testcolours::BALL);
    EXPECT_EQ(ball.GetPosition(), CIntPoint(112, 225));
    EXPECT_DOUBLE_EQ(ball.GetSpeedX(), 1.7);
    EXPECT_DOUBLE_EQ(ball.GetSpeedY(), 1.7);
}

TEST_F(BallTest, BallIsLostOnlyBelowY432)
{
    StartGame();
    struct Case {
        double y;
        int nBallsAfter;
    } aCases[] = {{432.0, 3}, {432.9, 3}, {433.0, 2}};
    for (const Case& c : aCases) {
        m_pWnd->SetBalls(3);
        PlaceBall(200, c.y, 0, 0);
        EXPECT_EQ(m_pWnd->MoveBall(m_pSession->Surface()), 1) << c.y;
        EXPECT_EQ(m_pWnd->GetBalls(), c.nBallsAfter) << c.y;
        if (c.nBallsAfter == 2) {
            EXPECT_EQ(m_pWnd->GetBall().GetPosition(), CIntPoint(112, 225)) << "served again";
            EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedY(), 1.7);
        }
    }
    EXPECT_TRUE(m_pSession->TakeSounds().empty()) << "losing a ball that is not the last is silent";
}

TEST_F(BallTest, LosingTheLastBallEndsTheGame)
{
    StartGame();
    m_pWnd->SetBalls(1);
    PlaceBonus("coin", 100, CIntPoint(300, 200));
    PlaceBall(200, 440, 0, 3);
    EXPECT_EQ(m_pWnd->MoveBall(m_pSession->Surface()), 0);
    EXPECT_EQ(m_pWnd->GetBalls(), 0);
    EXPECT_FALSE(m_pWnd->IsActive());
    EXPECT_FALSE(m_pWnd->IsRunning());
    EXPECT_EQ(m_pSession->TakeSounds(), std::vector<std::string>{"dead.wav"});
    // No further sub-step ran: the ball stayed where it was lost, taken off the screen.
    EXPECT_NEAR(m_pWnd->GetBall().GetPosY(), 441.0, 1e-9);
    EXPECT_FALSE(m_pWnd->GetBall().IsVisible());
    EXPECT_FALSE(m_pWnd->GetPaddle().IsVisible());
    EXPECT_FALSE(m_pWnd->GetBonus().IsVisible());
    EXPECT_EQ(m_pSession->Pixel(305, 205), testcolours::BLACK);
    // The game-over text in yellow (220, 220, 0) near (190, 225).
    EXPECT_TRUE(AnyPixel(CIntRect(190, 225, 418, 300), [](COLORREF c) {
        return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) < 60;
    }));
    // The balls box was repainted with 0 before the game ended.
    CVirtualDC expected(m_pSession->Surface(), CIntSize(50, 24));
    m_pWnd->DrawBallsBox(&expected, CIntRect(0, 0, 50, 24), RGB(64, 0, 255));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(m_pSession->Pixel(423 + x, 220 + y), expected.GetPixel(x, y)) << x << "," << y;
}

TEST_F(BallTest, PaddleDeflectsByWhereTheBallMeetsIt)
{
    StartGame();
    CSprite& paddle = m_pWnd->GetPaddle();
    ASSERT_EQ(paddle.GetPosition(), CIntPoint(225, 358));
    struct Case {
        const char* pszName;
        double x, vx, vy;
        double vxAfter, vyAfter;
    } aCases[] = {
        // Centre 245 under ball centre 236 + 9: no sideways part, full speed up.
        {"dead centre", 236, 0, 0.5, 0.0, -7.5},
        // Moved to x 256 by the first sub-step: centre 20 right, 2 + 5 = 7, limited to 5.
        {"20 px right", 255, 2, 0, 5.0, -std::sqrt(7.5 * 7.5 - 25.0)},
        // Ball centre 8 left of the paddle's: 0 - 8 / 40 * 10 = -2.
        {"8 px left", 228, 0, 0.5, -2.0, -std::sqrt(7.5 * 7.5 - 4.0)},
    };
    for (const Case& c : aCases) {
        PlaceBall(c.x, 341, c.vx, c.vy);
        m_pWnd->MoveBall(m_pSession->Surface());
        EXPECT_NEAR(m_pWnd->GetBall().GetSpeedX(), c.vxAfter, 1e-9) << c.pszName;
        EXPECT_NEAR(m_pWnd->GetBall().GetSpeedY(), c.vyAfter, 1e-9) << c.pszName;
        EXPECT_EQ(m_pSession->TakeSounds(), std::vector<std::string>{"base.wav"}) << c.pszName;
    }
    EXPECT_NEAR(-std::sqrt(7.5 * 7.5 - 25.0), -5.5901699, 1e-7);
}

TEST_F(BallTest, PaddleTouchingTheBallsTopQuarterOnlyReversesVx)
{
    StartGame();
    // The ball hangs below the paddle's top edge, its right column inside the paddle.
    PlaceBall(207, 356, 3, 0);
    m_pWnd->MoveBall(m_pSession->Surface());
    EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedX(), -3.0);
    EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedY(), 0.0);
    EXPECT_TRUE(m_pSession->TakeSounds().empty());
}

TEST_F(BallTest, WallsReflectTheBall)
{
    StartGame();
    struct Case {
        const char* pszName;
        double x, y, vx, vy;
        int nX, nY;
        double vxAfter, vyAfter;
    } aCases[] = {
        {"left", 32.5, 300, -1, 0, 32, 300, 1, 0},
        {"right", 400.5, 300, 1, 0, 400, 300, -1, 0},
        // -1 truncates to -1 (above the top), while -0.5 would truncate to 0 (still inside).
        {"top", 300, 0.0, 0, -1, 300, 0, 0, 1},
    };
    CDC* pDC = m_pSession->Surface();
    for (int k = 0; k < CQRXWnd::ROW_SLOTS; ++k) {
        CSpriteArrayIteratorErase erase(pDC);
        m_pWnd->GetRow(k).Elements().ForEach(erase);
    }
    m_pWnd->GetBonus().Erase(pDC);
    for (const Case& c : aCases) {
        PlaceBall(c.x, c.y, c.vx, c.vy);
        m_pWnd->MoveBall(m_pSession->Surface());
        EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedX(), c.vxAfter) << c.pszName;
        EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedY(), c.vyAfter) << c.pszName;
        // Two sub-steps: reflected on the first, moved back by the second.
        EXPECT_EQ(m_pWnd->GetBall().GetX(), c.nX + int(c.vxAfter)) << c.pszName;
        EXPECT_EQ(m_pWnd->GetBall().GetY(), c.nY + int(c.vyAfter)) << c.pszName;
    }
}

TEST_F(BallTest, TwoBricksInOneSubStepScoreTwiceAndSoundOnce)
{
    StartGame();
    CDC* pDC = m_pSession->Surface();
    m_pWnd->GetBonus().Erase(pDC);
    // Slot 1 stands at y 25..37, slot 0 at 39..51; the ball over the gap touches brick 4 of both.
    CSprite& upper = m_pWnd->GetRow(1).GetAt(4);
    CSprite& lower = m_pWnd->GetRow(0).GetAt(4);
    if (!upper.IsVisible())
        upper.Draw(pDC);
    if (!lower.IsVisible())
        lower.Draw(pDC);
    // Moving down: the upper brick touches the ball's top, the lower one its bottom. One bounce
    // by the union of both sends it up (the bottom bit wins); a bounce per brick, lower row
    // first, would leave it moving down.
    PlaceBall(37 + 25 * 4 + 3, 30, 0, 0.5);
    m_pWnd->MoveBall(pDC);
    EXPECT_EQ(m_pWnd->GetScore(), 20);
    EXPECT_EQ(m_pWnd->GetHighscore(), 20);
    EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedY(), -0.5);
    EXPECT_FALSE(upper.IsVisible());
    EXPECT_FALSE(lower.IsVisible());
    EXPECT_EQ(m_pSession->TakeSounds(), std::vector<std::string>{"brick.wav"});
    EXPECT_EQ(m_pSession->Pixel(37 + 25 * 4 + 1, 26), testcolours::BLACK);
    EXPECT_EQ(BoxDifference(SCORE_BOX), 0) << "score box";
    EXPECT_EQ(BoxDifference(HIGHSCORE_BOX), 0) << "highscore box";
}

TEST_F(BallTest, BrickAndBonusItemInOneSubStep)
{
    StartGame();
    CDC* pDC = m_pSession->Surface();
    m_pWnd->AddScore(1000);
    CScoreSprite& bonus = m_pWnd->GetBonus();
    bonus.Erase(pDC);
    // A diamond in place of brick 6 of slot 0; the ball covers brick 5 and the diamond.
    CSprite& brick6 = m_pWnd->GetRow(0).GetAt(6);
    brick6.Erase(pDC);
    bonus = CScoreSprite(CSprite(CString("diamond"), FALSE), 500);
    bonus.SetPosition(brick6.GetPosition());
    bonus.Draw(pDC);
    CSprite& brick5 = m_pWnd->GetRow(0).GetAt(5);
    if (!brick5.IsVisible())
        brick5.Draw(pDC);
    ASSERT_EQ(m_pSession->Pixel(brick6.GetX() + 5, brick6.GetY() + 5), testcolours::DIAMOND);

    // Below row 0 (lower edge 51), overlapping its bottom rows, straddling bricks 5 and 6, moving
    // up and right. Brick 5 touches the ball's top left: it turns down and right; then the
    // diamond, at its top right, turns it left.
    PlaceBall(37 + 25 * 5 + 15, 45, 0.5, -0.5);
    m_pWnd->MoveBall(pDC);
    EXPECT_EQ(m_pWnd->GetScore(), 1510);
    EXPECT_EQ(m_pWnd->GetHighscore(), 1510);
    EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedX(), -0.5);
    EXPECT_DOUBLE_EQ(m_pWnd->GetBall().GetSpeedY(), 0.5);
    EXPECT_FALSE(brick5.IsVisible());
    EXPECT_FALSE(bonus.IsVisible());
    EXPECT_EQ(m_pSession->TakeSounds(), (std::vector<std::string>{"brick.wav", "special.wav"}));
    EXPECT_EQ(m_pSession->Pixel(brick6.GetX() + 5, brick6.GetY() + 5), testcolours::BLACK);
    EXPECT_EQ(BoxDifference(SCORE_BOX), 0) << "score box";
}

TEST_F(BallTest, MouseSteersThePaddleWithinThePlayfield)
{
    struct Case {
        int x;
        int nPaddleX;
    } aCases[] = {{500, 378}, {378, 378}, {377, 377}, {200, 200}, {33, 33}, {10, 32}};
    // Over the title screen the invisible paddle follows too.
    for (const Case& c : aCases) {
        m_pSession->MouseMove(c.x, 100);
        EXPECT_EQ(m_pWnd->GetPaddle().GetX(), c.nPaddleX) << "title, mouse at " << c.x;
        EXPECT_EQ(m_pWnd->GetPaddle().GetY(), 358);
    }
    StartGame();
    EXPECT_EQ(m_pSession->Pixel(33, 360), testcolours::PADDLE[2]) << "it reappears where it was left";
    for (const Case& c : aCases) {
        m_pSession->MouseMove(c.x, 400);
        EXPECT_EQ(m_pWnd->GetPaddle().GetX(), c.nPaddleX) << "mouse at " << c.x;
        EXPECT_EQ(m_pSession->Pixel(c.nPaddleX + 20, 370), testcolours::PADDLE[2]) << "mouse at " << c.x;
    }
}

TEST_F(BallTest, JoystickMovesThePaddleOutsideTheDeadZone)
{
    m_pSession->Command(ID_CONTROL_JOYSTICK);
    StartGame();
    struct Case {
        int nDeflection;
        int nMove;
    } aCases[] = {{0, 0}, {199, 0}, {-199, 0}, {200, 4}, {-200, -4}, {500, 10}, {1000, 20}};
    for (const Case& c : aCases) {
        m_pSession->MouseMove(200, 300);   // no effect in joystick control
        int nX = m_pWnd->GetPaddle().GetX();
        m_pSession->SetJoystickX(c.nDeflection);
        m_pWnd->OnJoyMove(0, 0);
        EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX + c.nMove) << c.nDeflection;
    }
    // The capture sends a message every 10 ms while the game runs.
    m_pWnd->GetBall().SetSpeedX(0);
    m_pWnd->GetBall().SetSpeedY(0);
    int nX = m_pWnd->GetPaddle().GetX();
    // Full left reads -999 on a 0 .. 65535 axis: 19 pixels a message.
    m_pSession->SetJoystickX(-1000);
    m_pSession->Advance(100);
    EXPECT_LE(m_pWnd->GetPaddle().GetX(), nX - 9 * 19);
    EXPECT_GE(m_pWnd->GetPaddle().GetX(), nX - 11 * 19);
    m_pSession->Advance(1000);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), 32);
    // Paused: no capture, no movement.
    m_pSession->Command(ID_GAME_PAUSE);
    m_pSession->SetJoystickX(1000);
    m_pSession->Advance(100);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), 32);
}

class KeyboardControlTest : public GameTest {
protected:
    std::string SettingsText() const override { return "[Options]\nControl=2\nLanguage=1\n"; }
};

TEST_F(KeyboardControlTest, ControlValueTwoLeavesThePaddleStill)
{
    EXPECT_EQ(m_pWnd->GetControl(), CONTROL_KEYBOARD);
    StartGame();
    int nX = m_pWnd->GetPaddle().GetX();
    m_pSession->MouseMove(300, 300);
    m_pSession->SetJoystickX(1000);
    m_pWnd->OnJoyMove(0, 0);
    m_pSession->Advance(50);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX);
}
