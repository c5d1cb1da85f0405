// Window timers: each is a mark in the backend's deadline list, so the loop wakes for it.
#include "window_internal.h"

#include <algorithm>

using namespace user_internal;

// Takes the window's marks out of the backend's shared deadline list first, because the records
// cleared afterwards hold the handles needed to remove them.
void user_internal::ForgetTimers(WindowObject& window)
{
    if (window.timers.empty())
        return;
    qrx::DeadlineList& deadlines = qrx::CurrentBackend().deadlines();
    for (const WindowTimer& timer : window.timers)
        deadlines.remove(timer.deadline);
    window.timers.clear();
}

// Keeps one timer per id within a window; returns 0 when the handle is not live or the id is 0.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window || nIDEvent == 0)
        return 0;
    UINT period = std::max(nElapse, USER_TIMER_MINIMUM);
    std::uint64_t due = Now() + period;
    qrx::DeadlineList& deadlines = qrx::CurrentBackend().deadlines();
    auto it = std::find_if(window->timers.begin(), window->timers.end(),
                           [nIDEvent](const WindowTimer& t) { return t.id == nIDEvent; });
    // A known id is re-armed, not added twice: set at 1000 for 50, then at 1020 for 100, its mark
    // moves from 1050 to 1120 (periods above the minimum).
    if (it != window->timers.end()) {
        deadlines.rearm(it->deadline, due);
        it->period = period;
    } else {
        window->timers.push_back(WindowTimer { nIDEvent, period, deadlines.addMark(due) });
    }
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    auto it = std::find_if(window->timers.begin(), window->timers.end(),
                           [nIDEvent](const WindowTimer& t) { return t.id == nIDEvent; });
    if (it == window->timers.end())
        return FALSE;
    // The mark goes first, since erasing the record invalidates the iterator that leads to it.
    qrx::CurrentBackend().deadlines().remove(it->deadline);
    window->timers.erase(it);
    return TRUE;
}
