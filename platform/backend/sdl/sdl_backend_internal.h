#pragma once
// The SDL backend's private state, shared by its files (window, events, loop, audio, joystick,
// X11). Only the SDL backend's own sources include it.

#include "scale_copy.h"
#include "sdl_backend.h"

#include <SDL.h>

#include <csignal>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qrx {

class SdlWindow;

// SDL's joystick lock, so that the joysticks opened stay those SDL lists while they are used.
class JoystickLock {
public:
    JoystickLock() { SDL_LockJoysticks(); }
    ~JoystickLock() { SDL_UnlockJoysticks(); }
    JoystickLock(const JoystickLock&) = delete;
    JoystickLock& operator=(const JoystickLock&) = delete;
};

// A file as stat sees it: which file the name stands for, its size and last change.
struct SoundFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const SoundFileIdentity&) const = default;
};

// The sound device, opened by the first sound and closed again after a silence.
struct SdlAudio {
    bool initialised = false;  // the audio subsystem started
    bool failed = false;       // no device can be had: silence for good
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec output {};  // what the device plays
    std::map<std::string, std::vector<std::uint8_t>> cache;  // converted samples by file path
    // Files that could not be played, as they were then: not read again until they change.
    std::map<std::string, SoundFileIdentity> rejected;

    bool open();
    // An open device keeps SDL's audio thread running even in silence: it is closed once no
    // sound has played for a while (a deadline), and opened again by the next sound. False while
    // a sound still plays.
    bool closeWhenIdle();
};

// Starts SDL's joystick subsystem unless it runs: the scan of the machine's input devices is paid
// by a program that asks for a joystick, not by every start. False when it cannot start.
bool StartJoysticks();

// CLOCK_MONOTONIC in nanoseconds: the clock poll() and SDL's waits sleep on.
std::uint64_t MonotonicNs();

class SdlBackendImpl final : public SdlBackend {
public:
    SdlBackendImpl();
    ~SdlBackendImpl() override;

    std::string describe() const override;
    std::uint64_t now() override;
    std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height, const char* title) override;
    void pump(bool wait) override;
    bool pollInput(InputEvent& out) override;
    void wake() override;
    bool playSound(const char* name, const char* path) override;
    void stopSound() override;
    bool soundPlaying() override;
    int joystickCount() override;
    bool joystickState(int index, JoystickState& out) override;
    int audioBufferFrames() const override;
    void allowScreensaver(bool allowed) override;  // sdl_desktop.cpp

    void windowGone(SdlWindow* window);
    // The usable area of the display that point (x, y) is on; 0 × 0 when the display does not say.
    void usableArea(int x, int y, int& width, int& height) const;
    // The window, or one made again in its place, with its window surface; ends the program
    // with a line on stderr when no surface can be had (sdl_window.cpp).
    SDL_Window* withSurface(SDL_Window* window, const char* title, int x, int y, int width, int height);
    bool translate(const SDL_Event& ev, InputEvent& out);
    SDL_Joystick* openJoystick(int index);  // with the joystick lock held
    bool startJoysticks();                  // StartJoysticks once; false when it failed

    // The milliseconds until `due` on now()'s clock, rounded up so that the wait never ends before
    // the deadline; -1 for none.
    int timeoutUntil(std::uint64_t due) const;
    // Sleeps until input arrives, wake() is called or timeoutMs (-1: no limit) have passed.
    void sleepUntilEvent(int timeoutMs);
    void waitOnWakeFd(int timeoutMs);
    void startSignalThread();
    void stopSignalThread();
    void armAudioClose(std::uint64_t at);

    std::uint64_t m_clockStartNs = 0;  // CLOCK_MONOTONIC at start: now() counts from here
    std::uint32_t m_wakeEvent = 0;
    // wake() writes this eventfd. The loop sleeps in poll() on it while a tick runs, and always
    // for drivers without an event wait of their own (offscreen, dummy; they have no input to
    // wait for), which SDL would poll every 1 ms.
    bool m_ownWait = false;
    int m_wakeFd = -1;
    std::map<std::uint32_t, SdlWindow*> m_windows;  // by SDL window id
    std::vector<SdlWindow*> m_windowOrder;
    bool m_presentationChosen = false;  // the first window surface was asked for
    PackedPixels m_staticColorCube;     // the pixel values of the static colour visual, if in use
    // SIGTERM, SIGINT and SIGHUP are blocked in every thread and read from a signalfd by one
    // thread, which only sets this and wakes the loop: the loop turns it into a close request.
    std::atomic<bool> m_signalled { false };
    int m_signalFd = -1;
    int m_signalStopFd = -1;
    std::thread m_signalThread;
    sigset_t m_savedSignalMask {};
    int m_audioCloseDeadline = 0;
    std::unique_ptr<SdlAudio> m_audio;
    std::map<int, SDL_Joystick*> m_joysticks;  // by device index
    bool m_screensaverAllowed = true;
    bool m_joysticksFailed = false;  // the joystick subsystem could not start: none, for good
};

} // namespace qrx
