#include "sdl_backend_internal.h"

#include <SDL.h>

#include <csignal>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrx {

SdlBackend::Impl::Impl(SdlBackend& owner)
    : m_owner(owner)
    , m_clockStartNs(MonotonicNs())
    , m_audio(std::make_unique<SdlAudio>())
{
}

SdlBackend::SdlBackend()
    : m_impl(std::make_unique<Impl>(*this))
{
}

std::unique_ptr<SdlBackend> SdlBackend::Create()
{
    // No GL at all for the window surface: it costs time and memory and a window surface is all
    // the program needs.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Joystick messages must come also when another window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Closing the window is the program's decision (it pauses and ends 500 ms later).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The backend reads SIGTERM, SIGINT and SIGHUP itself (startSignalThread).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's X11 video start opens an input method, and Xlib's built-in one parses the locale's
    // whole compose table there (thousands of lines, each keysym name looked up, the keysym
    // database read with it): 10–15 ms of every start, more than half of SDL's video start. The
    // program takes no composed text — its only typed input is the "p" accelerator, besides
    // keys — so unless the user has named a compose file of their own, Xlib gets an empty one.
    // An input method server named in XMODIFIERS is not affected.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    Impl& impl = *backend->m_impl;
    impl.startSignalThread();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    // Joysticks are read when the capture deadline asks (joystickState); with their events off,
    // the event wait needs no polling and a waiting program sleeps.
    SDL_JoystickEventState(SDL_IGNORE);
    impl.m_mainThread = std::this_thread::get_id();
    impl.m_wakeEvent = SDL_RegisterEvents(1);
    const char* driver = SDL_GetCurrentVideoDriver();
    impl.m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl.m_wakeFd < 0) {
        std::fprintf(stderr, "Cannot start the event loop: %s\n", std::strerror(errno));
        return nullptr;
    }
    impl.m_ownWait = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return backend;
}

SdlBackend::~SdlBackend() = default;

SdlBackend::Impl::~Impl()
{
    {
        JoystickLock lock(m_joystickMutex);
        for (auto& [index, joystick] : m_joysticks)
            SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick));
        m_joysticks.clear();
    }
    if (m_audio->device)
        SDL_CloseAudioDevice(m_audio->device);
    SDL_Quit();
    stopSignalThread();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

std::string SdlBackend::describe() const
{
    SDL_version v;
    SDL_GetVersion(&v);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", v.major, v.minor, v.patch);
    return text;
}

std::uint64_t SdlBackend::now()
{
    return m_impl->now();
}

std::unique_ptr<BackendWindow> SdlBackend::createWindow(int x, int y, int width, int height, const char* title)
{
    return m_impl->createWindow(x, y, width, height, title);
}

void SdlBackend::requestDisplayScale(int factor) { m_impl->m_requestedScale = factor; }

bool SdlBackend::pollInput(InputEvent& out) { return m_impl->pollInput(out); }
void SdlBackend::waitForEvent() { m_impl->waitForEvent(); }
void SdlBackend::wake() { m_impl->wake(); }
bool SdlBackend::playSound(const char* name, const char* path) { return m_impl->playSound(name, path); }
void SdlBackend::stopSound() { m_impl->stopSound(); }
bool SdlBackend::soundPlaying() { return m_impl->soundPlaying(); }
int SdlBackend::joystickCount() { return m_impl->joystickCount(); }
bool SdlBackend::joystickInfo(int index, JoystickInfo& out) { return m_impl->joystickInfo(index, out); }
bool SdlBackend::joystickState(int index, JoystickState& out) { return m_impl->joystickState(index, out); }

int SdlBackend::messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType)
{
    return m_impl->messageBox(owner, text, caption, uType);
}

int SdlBackend::attachVirtualJoystick() { return m_impl->attachVirtualJoystick(); }

bool SdlBackend::setVirtualJoystickAxis(int index, int axis, int value)
{
    return m_impl->setVirtualJoystickAxis(index, axis, value);
}

bool SdlBackend::setVirtualJoystickButton(int index, int button, bool down)
{
    return m_impl->setVirtualJoystickButton(index, button, down);
}

void SdlBackend::detachVirtualJoystick(int index) { m_impl->detachVirtualJoystick(index); }
COLORREF SdlBackend::surfacePixel(BackendWindow* window, int x, int y) { return m_impl->surfacePixel(window, x, y); }
int SdlBackend::audioBufferFrames() const { return m_impl->audioBufferFrames(); }

} // namespace qrx
