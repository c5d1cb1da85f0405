#include "msgwait.h"

#include "user.h"

CMessageWait::CMessageWait(DWORD dwDuration)
    : m_dwStart(GetTickCount()), m_dwDuration(dwDuration)
{
    // Unsigned differences keep the wait exact across a wrap of the tick counter.
    while (GetTickCount() - m_dwStart < m_dwDuration) {
        // The main loop's own step, accelerators included. A quit request stays for the main
        // message loop, and nothing queued behind it could be dispatched anyway.
        MSG msg;
        if (!PumpOneMessage(&msg, FALSE) && msg.message == WM_QUIT)
            return;
    }
}
