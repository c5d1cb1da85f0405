#pragma once
// Multimedia services: the periodic high-resolution timer, playback of sound files and the
// joystick service.

#include "wintypes.h"

#include <cstdint>

typedef std::uintptr_t UINT_PTR;
typedef std::uintptr_t DWORD_PTR;
#ifndef CALLBACK
#define CALLBACK
#endif

constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Called by the message loop among its deadlines (headless: on the virtual clock). Written as for a timer thread, it only posts messages; the platform makes
// no other promise about where it runs.
typedef void(CALLBACK* LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                       DWORD_PTR dw2);

// Asks for a timer resolution of uPeriod ms (1 .. 1000000, else TIMERR_NOCANDO). Each request is
// ended by a timeEndPeriod with the same value. Timers here are always as exact as the machine
// allows; the requests are counted only.
MMRESULT timeBeginPeriod(UINT uPeriod);
// Ends one timeBeginPeriod(uPeriod); TIMERR_NOCANDO when none of that value is open.
MMRESULT timeEndPeriod(UINT uPeriod);
// The number of timeBeginPeriod(uPeriod) requests still open.
int timeOpenPeriodRequests(UINT uPeriod);
// Starts a timer that calls lpTimeProc(id, 0, dwUser, 0, 0) after uDelay ms (TIME_ONESHOT) or every
// uDelay ms (TIME_PERIODIC; calls stay on the grid start + k × uDelay, a late call does not shift
// the later ones). uResolution is accepted and ignored. Returns the timer id, 0 when uDelay is 0
// or above 1000000 or lpTimeProc is null. A one-shot timer ends by itself.
// The calls are made by the message loop as it serves its deadlines (in
// GetMessage, PeekMessage), before it takes the messages waiting; start and stop the timer there.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                      UINT fuEvent);
// Stops the timer: no call of it runs afterwards (also when stopped from its own call). MMSYSERR_INVALPARAM for an id
// that is not running.
MMRESULT timeKillEvent(UINT uTimerID);

// Plays a WAV file asynchronously (the call returns at once; SND_ASYNC | SND_FILENAME is the only
// way offered, whatever fdwSound says). An absolute path is used as it is; a relative name is
// looked for beside the executable, then in the data folder where an installation puts it relative
// to the executable (../share/quarrix), then in the installed data folder. The sound playing ends
// first, whatever happens next. A file that is missing or cannot be played, a null name or a
// machine without sound is silence: FALSE.
BOOL PlaySound(LPCSTR pszSound, HINSTANCE hmod, DWORD fdwSound);
// Where PlaySound finds a name (see PlaySound), empty when nowhere; a path longer than the buffer
// gives empty too.
const char* PlaySoundResolvedPath(LPCSTR pszSound, char* buffer, std::size_t size);

constexpr UINT JOY_BUTTON1CHG = 0x0100;
constexpr UINT MAXPNAMELEN = 32;
constexpr UINT MAXJOYSTICKOEMVXDNAME = 260;

// The capability record of joyGetDevCaps, 404 bytes.
struct JOYCAPSA {
    WORD wMid;
    WORD wPid;
    char szPname[MAXPNAMELEN];
    UINT wXmin;
    UINT wXmax;
    UINT wYmin;
    UINT wYmax;
    UINT wZmin;
    UINT wZmax;
    UINT wNumButtons;
    UINT wPeriodMin;
    UINT wPeriodMax;
    UINT wRmin;
    UINT wRmax;
    UINT wUmin;
    UINT wUmax;
    UINT wVmin;
    UINT wVmax;
    UINT wCaps;
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    char szRegKey[MAXPNAMELEN];
    char szOEMVxD[MAXJOYSTICKOEMVXDNAME];
};
typedef JOYCAPSA JOYCAPS;
typedef JOYCAPSA* LPJOYCAPS;
static_assert(sizeof(JOYCAPSA) == 404);

struct JOYINFO {
    UINT wXpos;     // 0 .. 65535
    UINT wYpos;
    UINT wZpos;     // 0 (no z axis is reported)
    UINT wButtons;  // JOY_BUTTON1 .. JOY_BUTTON4
};
typedef JOYINFO* LPJOYINFO;

// Joystick numbers count from JOYSTICKID1 = 0, the machine's first joystick; 16 are offered.
// Fills the capabilities: x and y ranges 0 .. 65535, z 0 .. 0, 2 axes, 4 buttons, periods 10 ..
// 1000 ms, no names. JOYERR_PARMS for a bad number, null record or cbjc other than sizeof(JOYCAPS);
// JOYERR_UNPLUGGED when no joystick has that number now.
MMRESULT joyGetDevCaps(UINT_PTR uJoyID, LPJOYCAPS pjc, UINT cbjc);
// Reads position (machine axis value + 32768: 0 .. 65535, resting centre 32768) and buttons now.
// JOYERR_PARMS / JOYERR_UNPLUGGED as above.
MMRESULT joyGetPos(UINT uJoyID, LPJOYINFO pji);
// Sends the joystick's messages to hwnd every uPeriod ms (clamped to 10 .. 1000): MM_JOY1MOVE
// (MM_JOY2MOVE for joystick 1) with wParam = buttons and lParam = MAKELPARAM(x, y) — every period,
// or only when the position or buttons changed if fChanged — and MM_JOY1BUTTONDOWN/UP with wParam =
// JOY_BUTTONnCHG of the changed button | buttons held. JOYERR_PARMS for a null window or bad number,
// JOYERR_UNPLUGGED without joystick, JOYERR_NOCANDO when it is captured already or no timer can be had.
MMRESULT joySetCapture(HWND hwnd, UINT uJoyID, UINT uPeriod, BOOL fChanged);
// Stops the messages; JOYERR_PARMS for a bad number. Releasing a joystick not captured succeeds.
MMRESULT joyReleaseCapture(UINT uJoyID);
