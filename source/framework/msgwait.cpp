#include "msgwait.h"

#include "user.h"

CMessageWait::CMessageWait(DWORD dwDuration)
    : m_dwStart(GetTickCount()), m_dwDuration(dwDuration)
{
    // Unsigned differences keep the wait exact across a wrap of the tick counter.
    while (GetTickCount() - m_dwStart < m_dwDuration) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            continue;
        // The quit request belongs to the main message loop: taking it here would lose it, and
        // nothing queued behind it could be dispatched anyway.
        if (msg.message == WM_QUIT)
            return;
        GetMessage(&msg, nullptr, 0, 0);
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
