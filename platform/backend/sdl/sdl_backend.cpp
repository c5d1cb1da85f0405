#include "sdl_backend_internal.h"
#include "sdl_desktop.h"
#include "sdl_startup.h"
#include "sdl_wayland.h"

#include <SDL.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrx {

SdlBackendImpl::SdlBackendImpl()
    : m_clockStartNs(MonotonicNs())
    , m_audio(std::make_unique<SdlAudio>())
{
}

namespace {

// SDL's video drivers that show nothing and take no input.
bool IsInvisibleDriver(const char* driver)
{
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// SDL falls back to a video driver that shows nothing when no display answers. Such a driver
// serves only whoever names it in SDL_VIDEODRIVER (a comma-separated list, as SDL reads it).
bool ChoseAnUnnamedInvisibleDriver()
{
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (!IsInvisibleDriver(chosen))
        return false;
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::size_t length = std::strlen(chosen);
    for (const char* at = named; at && *at;) {
        const char* end = std::strchr(at, ',');
        const std::size_t nameLength = end ? std::size_t(end - at) : std::strlen(at);
        if (nameLength == length && SDL_strncasecmp(at, chosen, length) == 0)
            return false;
        at = end ? end + 1 : nullptr;
    }
    return true;
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create()
{
    // SDL_HINT_FRAMEBUFFER_ACCELERATION is chosen with the first window, for the driver SDL
    // picked (SdlBackendImpl::withSurface).
    // Joystick messages must come also when another window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Closing the window is the program's decision (it pauses and ends 500 ms later).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The backend reads SIGTERM, SIGINT and SIGHUP itself (startSignalThread).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Wayland's app id names the desktop file, so that docks show its icon and name. SDL 2.26
    // reads it from the environment; an app id the user has set there stays, and so does an X11
    // class (SDL_VIDEO_X11_WMCLASS), which SDL takes for the app id when none is set.
    if (!std::getenv("SDL_VIDEO_X11_WMCLASS"))
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWaylandAppId, 0);
    // SDL's X11 video start opens an input method, and Xlib's built-in one parses the locale's
    // whole compose table there (thousands of lines, each keysym name looked up, the keysym
    // database read with it): 10–15 ms of every start, more than half of SDL's video start. The
    // program takes no composed text — its only typed input is the "p" accelerator, besides
    // keys — so unless the user has named a compose file of their own, Xlib gets an empty one.
    // An input method server named in XMODIFIERS is not affected. Only for X11: xkbcommon reads
    // the variable too, on Wayland, and complains of the empty file.
    if (VideoStartTriesX11First())
        setenv("XCOMPOSEFILE", "/dev/null", 0);
    SetDesktopHints();
    auto backend = std::make_unique<SdlBackendImpl>();
    SdlBackendImpl& impl = *backend;
    impl.startSignalThread();
    // Joysticks start when first asked for (StartJoysticks).
    if (StartSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    if (ChoseAnUnnamedInvisibleDriver()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
        return nullptr;
    }
    impl.m_wakeEvent = SDL_RegisterEvents(1);
    impl.m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl.m_wakeFd < 0) {
        std::fprintf(stderr, "Cannot start the event loop: %s\n", std::strerror(errno));
        return nullptr;
    }
    impl.m_ownWait = IsInvisibleDriver(SDL_GetCurrentVideoDriver());
    return backend;
}

SdlBackendImpl::~SdlBackendImpl()
{
    {
        JoystickLock lock;
        for (auto& [index, joystick] : m_joysticks)
            SDL_JoystickClose(joystick);
        m_joysticks.clear();
    }
    if (m_audio->device)
        SDL_CloseAudioDevice(m_audio->device);
    SDL_Quit();
    stopSignalThread();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

std::string SdlBackendImpl::describe() const
{
    SDL_version v;
    SDL_GetVersion(&v);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", v.major, v.minor, v.patch);
    return text;
}

} // namespace qrx
