/*
 * Reads joysticks through the installed backend and offers them in two ways: on request, as
 * capabilities or a current position, and by capture, which posts messages to a window. A capture
 * is a slot in a static table plus a repeating backend deadline; each time it runs, the state is
 * compared with the slot's last reading and the differences are posted. Setting a capture also
 * takes a screensaver hold, which releasing it gives back.
 */
#include "mm.h"

#include "backend.h"
#include "screensaver.h"
#include "user.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kDevices = 16;
constexpr UINT kCapturable = 2;  // the move and button messages exist for two joysticks
constexpr UINT kPeriodMin = 10;
constexpr UINT kPeriodMax = 1000;

// Shifts a signed axis value into the unsigned 16-bit range: -32768 gives 0, 0 gives 32768 and
// 32767 gives 65535. Clamping first keeps the result within a WORD, as MAKELPARAM in Poll needs.
UINT Position(int axis)
{
    return UINT(std::clamp(axis, -32768, 32767) + 32768);
}

struct Capture {
    HWND hwnd = nullptr;
    UINT joystick = 0;
    bool changedOnly = false;
    int deadline = 0;
    bool haveLast = false;
    UINT lastX = 0;
    UINT lastY = 0;
    UINT lastButtons = 0;
};

Capture s_captures[kCapturable];  // deadline 0: not captured

// One period of a capture, run by the message loop as a deadline: it reads the joystick and posts.
void Poll(Capture& capture)
{
    qrx::JoystickState state;
    if (!qrx::CurrentBackend().joystickState(int(capture.joystick), state))
        return;
    UINT x = Position(state.x);
    UINT y = Position(state.y);
    UINT buttons = state.buttons & 0xF;
    const UINT move = capture.joystick == 0 ? MM_JOY1MOVE : MM_JOY2MOVE;
    const UINT down = capture.joystick == 0 ? MM_JOY1BUTTONDOWN : MM_JOY2BUTTONDOWN;
    const UINT up = capture.joystick == 0 ? MM_JOY1BUTTONUP : MM_JOY2BUTTONUP;
    LPARAM where = MAKELPARAM(WORD(x), WORD(y));
    // The first reading has nothing to compare with, so buttons already held then give no
    // button-down message.
    UINT changed = capture.haveLast ? (buttons ^ capture.lastButtons) : 0;
    for (UINT bit = 0; bit < 4; ++bit) {
        UINT mask = 1u << bit;
        // One message goes out per changed button, carrying the full new state too. Going from
        // buttons 1 to 3 leaves changed at 2, so one down message is posted with JOY_BUTTON1CHG <<
        // 1 combined with 3.
        if (changed & mask)
            PostMessage(capture.hwnd, (buttons & mask) ? down : up, WPARAM((JOY_BUTTON1CHG << bit) | buttons), where);
    }
    // The first reading counts as a move, so a changes-only capture still learns the starting
    // position.
    bool moved = !capture.haveLast || x != capture.lastX || y != capture.lastY || changed;
    if (!capture.changedOnly || moved)
        PostMessage(capture.hwnd, move, WPARAM(buttons), where);
    capture.haveLast = true;
    capture.lastX = x;
    capture.lastY = y;
    capture.lastButtons = buttons;
}

} // namespace

MMRESULT joyGetDevCaps(UINT_PTR uJoyID, LPJOYCAPS pjc, UINT cbjc)
{
    if (uJoyID >= kDevices || !pjc || cbjc != sizeof(JOYCAPSA))
        return JOYERR_PARMS;
    qrx::JoystickState state;
    if (!qrx::CurrentBackend().joystickState(int(uJoyID), state))
        return JOYERR_UNPLUGGED;
    std::memset(pjc, 0, sizeof *pjc);  // minima 0, no z axis, no name
    pjc->wXmax = 65535;
    pjc->wYmax = 65535;
    pjc->wNumButtons = pjc->wMaxButtons = 4;  // as many as joyGetPos reports
    pjc->wNumAxes = pjc->wMaxAxes = 2;
    pjc->wPeriodMin = kPeriodMin;
    pjc->wPeriodMax = kPeriodMax;
    return JOYERR_NOERROR;
}

MMRESULT joyGetPos(UINT uJoyID, LPJOYINFO pji)
{
    if (uJoyID >= kDevices || !pji)
        return JOYERR_PARMS;
    qrx::JoystickState state;
    if (!qrx::CurrentBackend().joystickState(int(uJoyID), state))
        return JOYERR_UNPLUGGED;
    pji->wXpos = Position(state.x);
    pji->wYpos = Position(state.y);
    pji->wZpos = 0;
    pji->wButtons = state.buttons & 0xF;
    return JOYERR_NOERROR;
}

MMRESULT joySetCapture(HWND hwnd, UINT uJoyID, UINT uPeriod, BOOL fChanged)
{
    if (uJoyID >= kCapturable || !IsWindow(hwnd))
        return JOYERR_PARMS;
    qrx::Backend& backend = qrx::CurrentBackend();
    qrx::JoystickState probe;
    if (!backend.joystickState(int(uJoyID), probe))
        return JOYERR_UNPLUGGED;
    Capture& capture = s_captures[uJoyID];
    // A capture whose window is gone has ended with its window; its hold on the screensaver
    // passes to the new one.
    if (capture.deadline && IsWindow(capture.hwnd))
        return JOYERR_NOCANDO;
    // Must be read before the slot is overwritten below, or a taken-over capture would add a
    // second hold that one release cannot undo.
    const bool held = capture.deadline != 0;
    backend.deadlines().remove(capture.deadline);
    capture = Capture { hwnd, uJoyID, fChanged != FALSE };
    UINT period = std::clamp(uPeriod, kPeriodMin, kPeriodMax);
    // The callback may keep a reference because the slot is static. The first poll comes one full
    // period from now.
    capture.deadline = backend.deadlines().add(backend.now() + period, period, [&capture] { Poll(capture); });
    // Joystick play gives the desktop no input that would keep the screensaver away.
    if (!held)
        HoldScreensaver();
    return JOYERR_NOERROR;
}

MMRESULT joyReleaseCapture(UINT uJoyID)
{
    if (uJoyID >= kDevices)
        return JOYERR_PARMS;
    // Joysticks 2 to 15 are valid numbers but have no slot, so there is nothing to release.
    if (uJoyID >= kCapturable)
        return JOYERR_NOERROR;
    Capture& capture = s_captures[uJoyID];
    if (capture.deadline) {
        qrx::CurrentBackend().deadlines().remove(capture.deadline);
        ReleaseScreensaver();
    }
    capture = Capture {};
    return JOYERR_NOERROR;
}
