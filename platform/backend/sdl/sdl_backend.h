#pragma once
// The backend of the real program: SDL2 windows presented through their window surfaces (no GL,
// no vsync, only changed rectangles sent), SDL's event queue, SDL's timer thread, audio out and
// joysticks. No SDL type appears here.

#include "backend.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrx {

class SdlWindow;

class SdlBackend final : public Backend {
public:
    // Starts SDL (video, events, timers, joysticks; audio when the first sound plays). Null, with
    // the reason on the error output, when there is no display; SDL's offscreen and dummy video
    // drivers count as a display only when SDL_VIDEODRIVER names them.
    static std::unique_ptr<SdlBackend> Create();
    ~SdlBackend() override;

    std::string describe() const override;
    std::uint64_t now() override;
    std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height, const char* title) override;
    bool pollInput(InputEvent& out) override;
    void waitForEvent(int timeoutMs) override;
    void wake() override;
    int startPeriodicTimer(unsigned periodMs, std::function<void()> onTick) override;
    void stopPeriodicTimer(int id) override;
    bool playSound(const char* name, const char* path) override;
    void stopSound() override;
    bool soundPlaying() override;
    int joystickCount() override;
    bool joystickInfo(int index, JoystickInfo& out) override;
    bool joystickState(int index, JoystickState& out) override;
    int messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType) override;

    // For tests: attaches one of SDL's virtual joysticks (2 axes, 4 buttons) as the next
    // joystick; returns its index, -1 on failure.
    int attachVirtualJoystick();
    bool setVirtualJoystickAxis(int index, int axis, int value);    // value -32768 .. 32767
    bool setVirtualJoystickButton(int index, int button, bool down);
    void detachVirtualJoystick(int index);
    // For tests: the pixel at (x, y) of the window's surface as the screen gets it, as 0x00BBGGRR;
    // 0xFFFFFFFF outside or without a surface.
    COLORREF surfacePixel(BackendWindow* window, int x, int y);
    // The sound device opened (after the first sound): its sample frames per buffer, 0 when none.
    int audioBufferFrames() const;

    struct Timer;
    struct Audio;

private:
    SdlBackend();
    friend class SdlWindow;
    void windowGone(SdlWindow* window);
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
    std::vector<SdlWindow*> m_windowOrder;
    std::mutex m_timerMutex;
    std::map<int, std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<Timer>> m_stoppedTimers;  // kept until SDL calls them a last time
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
    std::unique_ptr<Audio> m_audio;
    std::mutex m_joystickMutex;
    std::map<int, void*> m_joysticks;  // device index → SDL_Joystick*
};

} // namespace qrx
