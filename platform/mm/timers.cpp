#include "mm.h"

#include "backend.h"
#include "user.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

struct EventTimer {
    UINT id = 0;
    LPTIMECALLBACK proc = nullptr;
    DWORD_PTR user = 0;
    bool periodic = false;
    std::atomic<int> backendId { 0 };
    std::atomic<bool> fired { false };
};

std::mutex s_mutex;
std::map<UINT, std::shared_ptr<EventTimer>>& Timers()
{
    static std::map<UINT, std::shared_ptr<EventTimer>> timers;
    return timers;
}
std::map<UINT, int>& PeriodRequests()
{
    static std::map<UINT, int> requests;
    return requests;
}
UINT s_nextId = 1;

// Takes the timer out of the table; the one who takes it stops it. False when it was gone.
bool Forget(UINT id)
{
    std::lock_guard lock(s_mutex);
    return Timers().erase(id) != 0;
}

} // namespace

DWORD timeGetTime()
{
    return GetTickCount();
}

MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc)
{
    if (!ptc || cbtc != sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    ptc->wPeriodMin = kPeriodMin;
    ptc->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT uPeriod)
{
    if (uPeriod < kPeriodMin || uPeriod > kPeriodMax)
        return TIMERR_NOCANDO;
    std::lock_guard lock(s_mutex);
    ++PeriodRequests()[uPeriod];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod)
{
    std::lock_guard lock(s_mutex);
    auto it = PeriodRequests().find(uPeriod);
    if (it == PeriodRequests().end())
        return TIMERR_NOCANDO;
    if (--it->second == 0)
        PeriodRequests().erase(it);
    return TIMERR_NOERROR;
}

int timeOpenPeriodRequests(UINT uPeriod)
{
    std::lock_guard lock(s_mutex);
    auto it = PeriodRequests().find(uPeriod);
    return it == PeriodRequests().end() ? 0 : it->second;
}

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent)
{
    if (!lpTimeProc || uDelay == 0 || uDelay > kPeriodMax)
        return 0;
    auto timer = std::make_shared<EventTimer>();
    timer->proc = lpTimeProc;
    timer->user = dwUser;
    timer->periodic = (fuEvent & TIME_PERIODIC) != 0;
    {
        std::lock_guard lock(s_mutex);
        timer->id = s_nextId++;
        if (s_nextId == 0)
            s_nextId = 1;
        Timers()[timer->id] = timer;
    }
    qrx::Backend& backend = qrx::CurrentBackend();
    int backendId = backend.startPeriodicTimer(uDelay, [timer, &backend] {
        if (!timer->periodic && timer->fired.exchange(true))
            return;
        timer->proc(timer->id, 0, timer->user, 0, 0);
        // A one-shot timer ends by itself after its call.
        if (!timer->periodic && Forget(timer->id))
            backend.stopPeriodicTimer(timer->backendId.load());
    });
    if (backendId == 0) {
        Forget(timer->id);
        return 0;
    }
    timer->backendId.store(backendId);
    // A one-shot call that came before its id was stored could not stop its backend timer.
    if (!timer->periodic && timer->fired.load()) {
        bool gone = false;
        {
            std::lock_guard lock(s_mutex);
            gone = Timers().count(timer->id) == 0;
        }
        if (gone)
            backend.stopPeriodicTimer(backendId);
    }
    return timer->id;
}

MMRESULT timeKillEvent(UINT uTimerID)
{
    std::shared_ptr<EventTimer> timer;
    {
        std::lock_guard lock(s_mutex);
        auto it = Timers().find(uTimerID);
        if (it == Timers().end())
            return MMSYSERR_INVALPARAM;
        timer = it->second;
        Timers().erase(it);
    }
    // Waits for a call running on the timer thread: afterwards none runs or starts.
    qrx::CurrentBackend().stopPeriodicTimer(timer->backendId.load());
    return TIMERR_NOERROR;
}
