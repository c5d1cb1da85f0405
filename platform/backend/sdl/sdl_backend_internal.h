#pragma once
// The SDL backend's private state, shared by its files (window, events, loop, audio, joystick,
// message boxes). Only the SDL backend's own sources include it.

#include "sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrx {

class SdlWindow;

// The backend's joystick mutex, then SDL's joystick lock; released in reverse order.
class JoystickLock {
public:
    explicit JoystickLock(std::mutex& mutex)
        : m_lock(mutex)
    {
        SDL_LockJoysticks();
    }
    ~JoystickLock() { SDL_UnlockJoysticks(); }
    JoystickLock(const JoystickLock&) = delete;
    JoystickLock& operator=(const JoystickLock&) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

// The sound device, opened by the first sound and closed again after a silence.
struct SdlAudio {
    bool initialised = false;  // the audio subsystem started
    bool failed = false;       // no device can be had: silence for good
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec output {};  // what the device plays
    std::uint64_t closeAt = 0;  // when an open device has been silent long enough to be closed
    std::map<std::string, std::vector<std::uint8_t>> cache;  // converted samples by file path

    bool open();
    // An open device keeps SDL's audio thread running even in silence: it is closed once no
    // sound has played for a while, and opened again by the next sound.
    void closeWhenIdle(std::uint64_t now);
};

// One periodic timer on SDL's timer thread. SDL may call the callback once more after a stop
// (the stop and the timer thread race), so a stopped timer stays alive until SDL has called it a
// last time and it answered 0.
struct SdlTimer {
    std::function<void()> onTick;
    std::uint64_t start = 0;
    std::uint64_t calls = 0;
    unsigned period = 0;
    std::mutex mutex;
    std::condition_variable idle;
    bool stopped = false;
    bool running = false;
    bool finished = false;  // SDL will not call it again
    std::thread::id runner;
};

// Chains after SDL's own SIGINT/SIGTERM handlers, so that a signal also ends a wait in poll()
// whichever thread the kernel gives it to: the handler writes to wakeFd.
void InstallSignalWake(int wakeFd);
void RemoveSignalWake(int wakeFd);

struct SdlBackend::Impl {
    Impl();
    ~Impl();

    std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height, const char* title);
    bool pollInput(InputEvent& out);
    void waitForEvent(int timeoutMs);
    void wake();
    int startPeriodicTimer(unsigned periodMs, std::function<void()> onTick);
    void stopPeriodicTimer(int id);
    bool playSound(const char* name, const char* path);
    void stopSound();
    bool soundPlaying();
    int joystickCount();
    bool joystickInfo(int index, JoystickInfo& out);
    bool joystickState(int index, JoystickState& out);
    int messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType);
    int attachVirtualJoystick();
    bool setVirtualJoystickAxis(int index, int axis, int value);
    bool setVirtualJoystickButton(int index, int button, bool down);
    void detachVirtualJoystick(int index);
    COLORREF surfacePixel(BackendWindow* window, int x, int y);
    int audioBufferFrames() const;

    void windowGone(SdlWindow* window);
    // The display scale for a window of that picture at (x, y), from the display it opens on.
    int fittedScale(int x, int y, int width, int height) const;
    bool translate(const void* sdlEvent, InputEvent& out);
    void* openJoystick(int index);  // SDL_Joystick*, with the joystick lock held

    static constexpr std::uint64_t kPumpIntervalMs = 4;
    static constexpr std::size_t kMaxMainTimers = 8;
    std::uint32_t m_wakeEvent = 0;
    std::uint64_t m_lastPump = 0;
    // On X11 the program waits in poll() on the X connection and an eventfd that wake() writes.
    int m_xfd = -1;
    int m_wakeFd = -1;
    void* m_xDisplay = nullptr;
    using XEventsQueuedFn = int (*)(void*, int);
    using XFlushFn = int (*)(void*);
    XEventsQueuedFn m_xEventsQueued = nullptr;
    XFlushFn m_xFlush = nullptr;
    void waitOnX(int timeoutMs);
    bool xInputWaiting();
    std::vector<InputEvent> m_pending;  // taken by waitForEvent, handed out by pollInput
    std::map<std::uint32_t, SdlWindow*> m_windows;  // by SDL window id
    int m_requestedScale = 1;
    int m_windowScale = 1;  // the display scale of the windows alive
    std::vector<SdlWindow*> m_windowOrder;
    std::mutex m_timerMutex;
    std::map<int, std::unique_ptr<SdlTimer>> m_timers;
    std::vector<std::unique_ptr<SdlTimer>> m_stoppedTimers;  // kept until SDL calls them a last time
    // On X11 a periodic timer started by the main thread is a timerfd in the main thread's wait:
    // each tick then costs the main thread's one wake, not also a wake of SDL's timer thread and
    // the hand-over between the two. Its callback runs on the main thread, in waitForEvent or
    // pollInput.
    struct MainTimer {
        int id = 0;
        int fd = -1;
        unsigned period = 0;
        std::uint64_t due = 0;  // SDL ticks of the next period's end, never later than the kernel's
        std::shared_ptr<const std::function<void()>> onTick;
    };
    std::vector<MainTimer> m_mainTimers;  // guarded by m_timerMutex; callbacks run outside it
    std::thread::id m_mainThread;
    bool m_inMainTimers = false;  // a main-thread timer callback is running
    int m_runningMainTimer = 0;   // the id whose callback runs now, guarded by m_timerMutex
    std::condition_variable m_mainTimerIdle;
    std::vector<int> m_retiredTimerFds;  // stopped by another thread, closed by the main thread
    std::atomic<bool> m_polling { false };  // a thread sleeps in waitOnX's poll
    void runMainTimers();
    int m_nextTimerId = 1;
    std::unique_ptr<SdlAudio> m_audio;
    std::mutex m_joystickMutex;
    std::map<int, void*> m_joysticks;  // device index → SDL_Joystick*
};

} // namespace qrx
