// The pumps: waiting for messages (GetMessage), looking for one (PeekMessage), the class library's
// pumping of one message or of all that wait, and running the loop for a stretch of virtual time.
#include "window_internal.h"

#include <algorithm>

using namespace user_internal;

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    MessageQueue& queue = CurrentQueue();
    qrx::Backend& backend = qrx::CurrentBackend();
    for (;;) {
        queue.postedWhileLooking = false;
        if (Take(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
            return lpMsg->message != WM_QUIT;
        // Nothing is there: sleep in the backend until input or the next deadline, unless what
        // was routed posted a message.
        PresentBeforeWait(queue, backend.deadlines());
        backend.pump(!queue.postedWhileLooking);
    }
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    MessageQueue& queue = CurrentQueue();
    PresentAll(queue);
    qrx::CurrentBackend().pump(false);
    return Take(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0);
}

BOOL PumpOneMessage(MSG* pMsg, BOOL bWait)
{
    MSG& msg = *pMsg;
    if (bWait) {
        if (!GetMessage(&msg, nullptr, 0, 0))
            return FALSE;
    } else if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        msg = MSG {};
        return FALSE;
    } else if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return FALSE;
    }
    bool handled = false;
    if (CWinApp* app = AfxGetApp())
        handled = app->PreTranslateMessage(&msg);
    else if (CWnd* wnd = CWnd::FromHandle(msg.hwnd))
        handled = wnd->PreTranslateMessage(&msg);
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

int PumpWaitingMessages()
{
    int count = 0;
    MSG msg;
    while (PumpOneMessage(&msg, FALSE))
        ++count;
    return count;
}

BOOL RunMessagesFor(DWORD ms)
{
    qrx::Backend& backend = qrx::CurrentBackend();
    qrx::VirtualClock* clock = backend.virtualClock();
    if (!clock)
        return FALSE;
    MessageQueue& queue = CurrentQueue();
    const std::uint64_t target = backend.now() + ms;
    PumpWaitingMessages();
    for (;;) {
        if (queue.quit)
            return FALSE;
        std::uint64_t next = std::min(backend.deadlines().next(), target);
        clock->advanceTo(next);
        PumpWaitingMessages();
        if (next >= target)
            break;
    }
    return !queue.quit;
}
