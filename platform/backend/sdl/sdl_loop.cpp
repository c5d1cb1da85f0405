#include "sdl_backend_internal.h"

#include <SDL.h>

#include <csignal>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <thread>

namespace qrx {

namespace {

// Set by the signal handler: SDL turns SIGINT/SIGTERM into SDL_QUIT only when events are pumped.
volatile sig_atomic_t s_signalArrived = 0;
int s_signalWakeFd = -1;
struct sigaction s_sdlSigInt {};
struct sigaction s_sdlSigTerm {};

void OnSignal(int sig)
{
    const struct sigaction& sdl = sig == SIGINT ? s_sdlSigInt : s_sdlSigTerm;
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
        sdl.sa_handler(sig);
    s_signalArrived = 1;
    if (s_signalWakeFd >= 0) {
        std::uint64_t one = 1;
        ssize_t put = write(s_signalWakeFd, &one, sizeof one);
        (void)put;
    }
}

} // namespace

void InstallSignalWake(int wakeFd)
{
    s_signalWakeFd = wakeFd;
    struct sigaction ours {};
    ours.sa_handler = &OnSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGINT, &ours, &s_sdlSigInt);
    sigaction(SIGTERM, &ours, &s_sdlSigTerm);
}

void RemoveSignalWake(int wakeFd)
{
    if (s_signalWakeFd == wakeFd)
        s_signalWakeFd = -1;
}

namespace {

Uint32 TimerCallback(Uint32, void* param)
{
    auto* timer = static_cast<SdlTimer*>(param);
    std::unique_lock lock(timer->mutex);
    if (timer->stopped) {
        timer->finished = true;
        return 0;
    }
    timer->running = true;
    timer->runner = std::this_thread::get_id();
    lock.unlock();
    timer->onTick();
    lock.lock();
    timer->running = false;
    timer->idle.notify_all();
    if (timer->stopped) {
        timer->finished = true;
        return 0;
    }
    // SDL reschedules from when the callback ran; aiming at the next point of the grid
    // start + k × period keeps the calls from drifting late.
    ++timer->calls;
    std::uint64_t next = timer->start + (timer->calls + 1) * timer->period;
    std::uint64_t now = SDL_GetTicks64();
    return next > now ? Uint32(next - now) : 1;
}

} // namespace

namespace {

// How long to wait at most so that an idle sound device is closed on time.
int WaitLimit(int timeoutMs, const SdlAudio& audio)
{
    if (!audio.device)
        return timeoutMs;
    std::uint64_t now = SDL_GetTicks64();
    int left = audio.closeAt > now ? int(std::min<std::uint64_t>(audio.closeAt - now, 60000)) : 0;
    return timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

} // namespace

bool SdlBackend::Impl::xInputWaiting()
{
    if (s_signalArrived) {
        s_signalArrived = 0;
        return true;
    }
    if (!m_xEventsQueued)
        return true;  // no way to look: pump
    // Events Xlib has read already (a present's round trip reads them with the replies) do not
    // make the connection readable.
    if (m_xEventsQueued(m_xDisplay, 0 /* QueuedAlready */) > 0)
        return true;
    pollfd fd { m_xfd, POLLIN, 0 };
    return poll(&fd, 1, 0) > 0;
}

void SdlBackend::Impl::waitForEvent(int timeoutMs)
{
    if (!m_pending.empty())
        return;
    m_audio->closeWhenIdle(SDL_GetTicks64());
    timeoutMs = WaitLimit(timeoutMs, *m_audio);
    if (m_xfd >= 0) {
        waitOnX(timeoutMs);
        return;
    }
    SDL_Event ev;
    // Without an X connection to watch (the dummy driver, Wayland) SDL's own wait: it blocks
    // (no polling while no joystick events are asked for), and wake() pushes an event.
    int got = SDL_WaitEventTimeout(&ev, timeoutMs < 0 ? -1 : timeoutMs);
    m_lastPump = SDL_GetTicks64();
    if (got == 1) {
        InputEvent e;
        if (translate(&ev, e))
            m_pending.push_back(e);
    }
}

void SdlBackend::Impl::waitOnX(int timeoutMs)
{
    // A readable connection ends the poll below at once; only what Xlib holds already, or a
    // signal, needs a pump first.
    bool buffered = !m_xEventsQueued || m_xEventsQueued(m_xDisplay, 0 /* QueuedAlready */) > 0;
    if (buffered || s_signalArrived) {
        s_signalArrived = 0;
        SDL_PumpEvents();
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return;
    if (m_xFlush)
        m_xFlush(m_xDisplay);
    pollfd fds[2 + kMaxMainTimers];
    fds[0] = { m_xfd, POLLIN, 0 };
    fds[1] = { m_wakeFd, POLLIN, 0 };
    nfds_t watched = 2;
    {
        std::lock_guard lock(m_timerMutex);
        for (int fd : m_retiredTimerFds)
            close(fd);
        m_retiredTimerFds.clear();
        for (const MainTimer& timer : m_mainTimers)
            fds[watched++] = { timer.fd, POLLIN, 0 };
    }
    m_polling = true;
    int ready = poll(fds, watched, timeoutMs < 0 ? -1 : timeoutMs);
    m_polling = false;
    // The poll has just looked at the connection: pollInput need not look again so soon.
    m_lastPump = SDL_GetTicks64();
    if (ready > 0 && watched > 2)
        runMainTimers();
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        ssize_t got = read(m_wakeFd, &count, sizeof count);
        (void)got;
    }
    if ((ready > 0 && (fds[0].revents & POLLIN)) || s_signalArrived) {
        s_signalArrived = 0;
        SDL_PumpEvents();
    }
}

void SdlBackend::Impl::wake()
{
    if (m_xfd >= 0) {
        // A post by the main thread itself while nobody sleeps (a tick's callback run from the
        // main thread's wait, a message posted while handling one) needs no wake: the message
        // loop looks at its queue before it waits again.
        if (!m_polling && std::this_thread::get_id() == m_mainThread)
            return;
        // A wake of the waiting thread costs one write; SDL's own wake goes through the X server.
        std::uint64_t one = 1;
        ssize_t put = write(m_wakeFd, &one, sizeof one);
        (void)put;
        return;
    }
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = m_wakeEvent;
    SDL_PushEvent(&ev);
}

void SdlBackend::Impl::runMainTimers()
{
    // A callback may stop its own timer or another (a one-shot timer stops itself), or start
    // one: each timer is looked up again before its call, and none runs inside another's call.
    if (m_inMainTimers)
        return;
    m_inMainTimers = true;
    int ids[kMaxMainTimers];
    std::size_t due = 0;
    {
        // Only a timer whose period has ended by the clock costs a read.
        const std::uint64_t now = SDL_GetTicks64();
        std::lock_guard lock(m_timerMutex);
        for (const MainTimer& timer : m_mainTimers)
            if (now >= timer.due)
                ids[due++] = timer.id;
    }
    if (due == 0) {
        m_inMainTimers = false;
        return;
    }
    for (int id : std::span(ids, due)) {
        std::shared_ptr<const std::function<void()>> onTick;
        std::uint64_t expirations = 0;
        {
            std::lock_guard lock(m_timerMutex);
            auto it = std::find_if(m_mainTimers.begin(), m_mainTimers.end(),
                                   [id](const MainTimer& t) { return t.id == id; });
            if (it == m_mainTimers.end())
                continue;
            // Non-blocking: nothing to read until a period has passed.
            if (read(it->fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations))
                continue;
            it->due += expirations * it->period;
            onTick = it->onTick;
        }
        // One call per period that has passed, as a timer thread would have made them.
        for (std::uint64_t k = 0; k < expirations; ++k) {
            {
                std::lock_guard lock(m_timerMutex);
                if (std::none_of(m_mainTimers.begin(), m_mainTimers.end(), [id](const MainTimer& t) { return t.id == id; }))
                    break;
                m_runningMainTimer = id;
            }
            (*onTick)();
            std::lock_guard lock(m_timerMutex);
            m_runningMainTimer = 0;
            m_mainTimerIdle.notify_all();
        }
    }
    m_inMainTimers = false;
}

int SdlBackend::Impl::startPeriodicTimer(unsigned periodMs, std::function<void()> onTick)
{
    if (periodMs == 0 || !onTick)
        return 0;
    if (m_xfd >= 0 && std::this_thread::get_id() == m_mainThread) {
        std::lock_guard lock(m_timerMutex);
        if (m_mainTimers.size() < kMaxMainTimers) {
            int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
            if (fd >= 0) {
                // The kernel keeps the periods on the grid start + k × period: no drift.
                itimerspec period {};
                period.it_interval.tv_sec = time_t(periodMs / 1000);
                period.it_interval.tv_nsec = long(periodMs % 1000) * 1000000L;
                period.it_value = period.it_interval;
                // Read before the kernel's clock starts, so that this count of whole
                // milliseconds never runs ahead of the kernel's periods.
                const std::uint64_t start = SDL_GetTicks64();
                if (timerfd_settime(fd, 0, &period, nullptr) == 0) {
                    int id = m_nextTimerId++;
                    m_mainTimers.push_back(
                        MainTimer { id, fd, periodMs, start + periodMs,
                                    std::make_shared<const std::function<void()>>(std::move(onTick)) });
                    return id;
                }
                close(fd);
            }
        }
        // Otherwise SDL's timer thread, as below.
    }
    auto timer = std::make_unique<SdlTimer>();
    timer->onTick = std::move(onTick);
    timer->period = periodMs;
    timer->start = SDL_GetTicks64();
    std::lock_guard lock(m_timerMutex);
    // Timers SDL has let go of are freed here.
    m_stoppedTimers.erase(std::remove_if(m_stoppedTimers.begin(), m_stoppedTimers.end(),
                                         [](const std::unique_ptr<SdlTimer>& t) {
                                             std::lock_guard timerLock(t->mutex);
                                             return t->finished;
                                         }),
                          m_stoppedTimers.end());
    SdlTimer* raw = timer.get();
    if (SDL_AddTimer(periodMs, &TimerCallback, raw) == 0)
        return 0;
    int id = m_nextTimerId++;
    m_timers.emplace(id, std::move(timer));
    return id;
}

void SdlBackend::Impl::stopPeriodicTimer(int id)
{
    std::unique_ptr<SdlTimer> timer;
    {
        std::unique_lock lock(m_timerMutex);
        auto main = std::find_if(m_mainTimers.begin(), m_mainTimers.end(), [id](const MainTimer& t) { return t.id == id; });
        if (main != m_mainTimers.end()) {
            // Its calls are made by the main thread: once this returns, none is made. Stopped
            // from the main thread no call can be running (or it is this one); another thread
            // waits for a running call to end, and leaves the closing of the descriptor to the
            // main thread, which may be watching it in its poll.
            const bool onMainThread = std::this_thread::get_id() == m_mainThread;
            if (onMainThread)
                close(main->fd);
            else
                m_retiredTimerFds.push_back(main->fd);
            m_mainTimers.erase(main);
            if (!onMainThread)
                m_mainTimerIdle.wait(lock, [&] { return m_runningMainTimer != id; });
            return;
        }
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        timer = std::move(it->second);
        m_timers.erase(it);
    }
    {
        std::unique_lock timerLock(timer->mutex);
        timer->stopped = true;
        // A call running on the timer thread ends first, unless this is that call.
        timer->idle.wait(timerLock, [&] { return !timer->running || timer->runner == std::this_thread::get_id(); });
    }
    std::lock_guard lock(m_timerMutex);
    m_stoppedTimers.push_back(std::move(timer));
}

} // namespace qrx
