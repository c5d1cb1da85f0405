#include "sdl_window.h"

#include <SDL.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>

namespace qrx {

std::uint64_t MonotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000u + std::uint64_t(ts.tv_nsec);
}

namespace {

sigset_t EndingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// True when the event after this pointer move in SDL's queue is a move that replaces it.
bool NextReplacesMove(const SDL_Event& move)
{
    // A run of pointer moves over one window with the same buttons held reaches the program as
    // its last move, as the platform's input queue kept only the newest mouse move: a tick finds
    // two or three moves of a 100 Hz mouse waiting, and each would move and redraw the paddle
    // only for the next one to do it again. Whatever else came between ends the run.
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1
        && next.type == SDL_MOUSEMOTION && next.motion.windowID == move.motion.windowID
        && next.motion.state == move.motion.state;
}

} // namespace

// The clock the waits use (poll() and SDL's waits sleep on CLOCK_MONOTONIC): a deadline read on
// it is never seen early after a wait. SDL's own tick counter may run up to a millisecond apart.
std::uint64_t SdlBackendImpl::now()
{
    return (MonotonicNs() - m_clockStartNs) / 1000000u;
}

int SdlBackendImpl::timeoutUntil(std::uint64_t due) const
{
    if (due == DeadlineList::kNever)
        return -1;
    const std::uint64_t nowNs = MonotonicNs() - m_clockStartNs;
    const std::uint64_t dueNs = due * 1000000u;
    if (dueNs <= nowNs)
        return 0;
    return int(std::min<std::uint64_t>((dueNs - nowNs + 999999u) / 1000000u, INT_MAX));
}

void SdlBackendImpl::pump(bool wait)
{
    // A signal waits for pollInput, which hands it out first.
    if (m_signalled)
        return;
    DeadlineList& list = deadlines();
    const bool due = list.nextCall() <= now();
    if (wait && !due) {
        sleepUntilEvent(timeoutUntil(list.next()));
        return;
    }
    // A pump that does not sleep still reads the display connection: where handling a tick takes
    // longer than its period, every pump finds the next one due, and the keys and the window's
    // close would otherwise never be read. Reached after the input that came before these
    // deadlines has been handled; what the read brings waits in SDL's queue behind them.
    SDL_PumpEvents();
    if (due)
        list.runDue(now());
}

void SdlBackendImpl::sleepUntilEvent(int timeout)
{
    if (m_ownWait) {
        // What SDL calls made on this thread queued (a window shown) is there without a wait.
        SDL_PumpEvents();
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            waitOnWakeFd(timeout);
    } else if (deadlines().periodic() && timeout >= 0) {
        // While a tick runs the picture goes out once per tick, so input need not wake the loop
        // sooner either: it sleeps until the tick, and what came meanwhile (a hundred mouse moves a
        // second) is taken at once and handled before the tick, in the order it came.
        waitOnWakeFd(timeout);
    } else {
        // SDL's own wait sleeps in the display connection; a push from another thread wakes it.
        // What it finds stays in SDL's queue for pollInput.
        SDL_WaitEventTimeout(nullptr, timeout);
    }
}

void SdlBackendImpl::waitOnWakeFd(int timeoutMs)
{
    pollfd fd { m_wakeFd, POLLIN, 0 };
    if (poll(&fd, 1, timeoutMs) > 0) {
        std::uint64_t count = 0;
        ssize_t got = read(m_wakeFd, &count, sizeof count);
        (void)got;
    }
    SDL_PumpEvents();
}

bool SdlBackendImpl::pollInput(InputEvent& out)
{
    if (m_signalled.exchange(false)) {
        // A signal ends the program as closing its main window does; with no window, at once.
        out = InputEvent();
        out.kind = m_windowOrder.empty() ? InputKind::Quit : InputKind::CloseRequest;
        out.window = m_windowOrder.empty() ? nullptr : m_windowOrder.front();
        return true;
    }
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (ev.type == SDL_MOUSEMOTION && NextReplacesMove(ev))
            continue;
        if (translate(ev, out))
            return true;
    }
    return false;
}

// The one call another thread makes (the signal watcher): the loop sleeps either on the eventfd or
// in SDL's wait, and both are woken. A wake that finds the loop awake costs one early return of its
// next wait.
void SdlBackendImpl::wake()
{
    std::uint64_t one = 1;
    ssize_t put = write(m_wakeFd, &one, sizeof one);
    (void)put;
    if (m_ownWait)
        return;
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = m_wakeEvent;
    SDL_PushEvent(&ev);
}

void SdlBackendImpl::startSignalThread()
{
    // Blocked before SDL starts any thread, so that every thread inherits the mask and the
    // signals wait in the signalfd; nothing runs in a signal handler.
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &m_savedSignalMask);
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    m_signalStopFd = eventfd(0, EFD_CLOEXEC);
    if (m_signalFd < 0 || m_signalStopFd < 0)
        return;
    m_signalThread = std::thread([this] {
        pollfd fds[2] = { { m_signalFd, POLLIN, 0 }, { m_signalStopFd, POLLIN, 0 } };
        for (;;) {
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents & POLLIN)
                return;
            signalfd_siginfo info {};
            if (read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
                m_signalled = true;
                wake();
            }
        }
    });
}

void SdlBackendImpl::stopSignalThread()
{
    if (m_signalThread.joinable()) {
        std::uint64_t one = 1;
        ssize_t put = write(m_signalStopFd, &one, sizeof one);
        (void)put;
        m_signalThread.join();
    }
    if (m_signalFd >= 0)
        close(m_signalFd);
    if (m_signalStopFd >= 0)
        close(m_signalStopFd);
    m_signalFd = m_signalStopFd = -1;
    pthread_sigmask(SIG_SETMASK, &m_savedSignalMask, nullptr);
}

} // namespace qrx
