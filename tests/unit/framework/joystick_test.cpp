/*
 * Drives CJoystick over the headless backend, whose device state the tests set directly, and
 * checks position, buttons and capture. A CJoystick takes its ranges when it is built, so a test
 * that wants a valid one calls attachJoystick first. The capture test also needs a window, which
 * counts the moves that reach it.
 */
#include "joystick.h"

#include "test_game_wnd.h"

namespace {

class JoystickTest : public ::testing::Test {
protected:
    qrx::HeadlessBackend m_backend;

    void SetState(int x, int y, unsigned buttons = 0)
    {
        qrx::JoystickState state;
        state.x = x;
        state.y = y;
        state.buttons = buttons;
        m_backend.setJoystickState(0, state);
    }
};

TEST_F(JoystickTest, PositionInThousandths)
{
    m_backend.attachJoystick();
    CJoystick joystick(0);
    ASSERT_TRUE(joystick.IsValid());
    // The machine reports -32768 .. 32767; the service reads that + 32768 as 0 .. 65535.
    struct Case {
        int axis;       // machine value
        int expected;
    };
    // The expected numbers fit (raw - 32767) * 1000 / 32768 in whole numbers: raw 16384 gives
    // -16383000 / 32768 = -499.97, cut to -499, while raw 65535 gives exactly 1000. Hence the
    // uneven ends, -999 and 1000.
    const Case cases[] = {
        {-1, 0},          // raw 32767, the centre
        {-32768, -999},   // raw 0
        {32767, 1000},    // raw 65535
        {0, 0},           // raw 32768: 1000 / 32768 truncates to 0
        {-16384, -499},   // raw 16384: truncated toward zero
        {16384, 500},     // raw 49152
    };
    // Every x value meets every y value, so swapped or mixed axes show up as well.
    for (const Case& cx : cases) {
        for (const Case& cy : cases) {
            SetState(cx.axis, cy.axis);
            CIntPoint pt = joystick.GetPosition();
            EXPECT_EQ(pt.GetX(), cx.expected) << "x axis " << cx.axis;
            EXPECT_EQ(pt.GetY(), cy.expected) << "y axis " << cy.axis;
        }
    }
}

TEST_F(JoystickTest, ButtonMaskNeedsEveryButton)
{
    m_backend.attachJoystick();
    CJoystick joystick(0);
    const UINT nBoth = JOY_BUTTON1 | JOY_BUTTON2;
    struct Case {
        unsigned held;
        bool first, both;
    };
    // The held values are bit masks: 2 is the second button alone, and 7 adds a third button that
    // must not disturb the answer.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, false}, {3, true, true}, {7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        SetState(-1, -1, c.held);
        EXPECT_EQ(joystick.IsButtonDown(JOY_BUTTON1), c.first);
        EXPECT_EQ(joystick.IsButtonDown(nBoth), c.both);
    }
}

TEST_F(JoystickTest, WithoutADeviceIsInvalidAndReadsTheCentre)
{
    // Built before the attach on purpose; in the other tests joystick 0 is valid because the
    // device comes first.
    CJoystick joystick(0);
    EXPECT_FALSE(joystick.IsValid());
    EXPECT_EQ(joystick.GetPosition(), CIntPoint(0, 0));
    EXPECT_FALSE(joystick.IsButtonDown(JOY_BUTTON1));
    CJoystick second(1);
    m_backend.attachJoystick();
    EXPECT_FALSE(second.IsValid());
    // The ranges are read once: a joystick attached later keeps the object invalid.
    EXPECT_FALSE(joystick.IsValid());
}

TEST_F(JoystickTest, CaptureHandsBackTheServiceResult)
{
    bool bDeleted = false;
    auto* pWnd = new TestGameWnd(TRUE, &bDeleted);
    {
        CJoystick absent(0);
        EXPECT_EQ(absent.SetCapture(pWnd, 10, FALSE), JOYERR_UNPLUGGED);
    }
    m_backend.attachJoystick();
    CJoystick joystick(0);
    EXPECT_EQ(joystick.SetCapture(nullptr, 10, FALSE), JOYERR_PARMS);
    EXPECT_EQ(joystick.SetCapture(pWnd, 10, FALSE), JOYERR_NOERROR);
    // The rejected null window left the joystick free, so the capture before this one succeeded;
    // now it is held, and even the same window is refused.
    EXPECT_EQ(joystick.SetCapture(pWnd, 10, FALSE), JOYERR_NOCANDO);

    // Captured with messages whether or not anything changed: one move every 10 ms.
    RunMessagesFor(100);
    EXPECT_EQ(pWnd->m_nJoyMoves, 10);
    EXPECT_EQ(joystick.ReleaseCapture(), JOYERR_NOERROR);
    RunMessagesFor(100);
    EXPECT_EQ(pWnd->m_nJoyMoves, 10);
    // The window deletes itself here, and its destructor sets bDeleted; pWnd must not be used
    // afterwards.
    pWnd->DestroyWindow();
    EXPECT_TRUE(bDeleted);
}

} // namespace
