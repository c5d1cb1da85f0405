#include "mm.h"

#include "backend.h"
#include "screensaver.h"

#include <map>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

// An event timer is an entry of the loop's deadline list; its callback runs on the loop's thread.
// A periodic one is a game's tick: it holds off the screensaver while it runs.
struct EventTimer {
    int deadline = 0;
    bool periodic = false;
};
std::map<UINT, EventTimer>& Timers()  // by event id
{
    static std::map<UINT, EventTimer> timers;
    return timers;
}
std::map<UINT, int>& PeriodRequests()
{
    static std::map<UINT, int> requests;
    return requests;
}
UINT s_nextId = 1;

} // namespace

MMRESULT timeBeginPeriod(UINT uPeriod)
{
    if (uPeriod < kPeriodMin || uPeriod > kPeriodMax)
        return TIMERR_NOCANDO;
    ++PeriodRequests()[uPeriod];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod)
{
    auto it = PeriodRequests().find(uPeriod);
    if (it == PeriodRequests().end())
        return TIMERR_NOCANDO;
    if (--it->second == 0)
        PeriodRequests().erase(it);
    return TIMERR_NOERROR;
}

int timeOpenPeriodRequests(UINT uPeriod)
{
    auto it = PeriodRequests().find(uPeriod);
    return it == PeriodRequests().end() ? 0 : it->second;
}

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent)
{
    if (!lpTimeProc || uDelay == 0 || uDelay > kPeriodMax)
        return 0;
    const UINT id = s_nextId++;
    if (s_nextId == 0)
        s_nextId = 1;
    const bool periodic = (fuEvent & TIME_PERIODIC) != 0;
    qrx::Backend& backend = qrx::CurrentBackend();
    // A one-shot entry is gone from the list before its call; its id goes with it.
    const int deadline = backend.deadlines().add(backend.now() + uDelay, periodic ? uDelay : 0, [=] {
        if (!periodic)
            Timers().erase(id);
        lpTimeProc(id, 0, dwUser, 0, 0);
    });
    Timers()[id] = EventTimer { deadline, periodic };
    if (periodic)
        HoldScreensaver();
    return id;
}

MMRESULT timeKillEvent(UINT uTimerID)
{
    auto it = Timers().find(uTimerID);
    if (it == Timers().end())
        return MMSYSERR_INVALPARAM;
    qrx::CurrentBackend().deadlines().remove(it->second.deadline);
    const bool periodic = it->second.periodic;
    Timers().erase(it);
    if (periodic)
        ReleaseScreensaver();
    return TIMERR_NOERROR;
}
