// How the program appears to the desktop around its window: the window manager's clicks and
// compositing, the screensaver, the names the volume mixer shows.

#include "sdl_desktop.h"

#include "sdl_backend_internal.h"
#include "sdl_window.h"

#include <SDL.h>

#include <cstdlib>

namespace qrx {

void SetDesktopHints()
{
    // A click on the window while another has the focus both activates it and is handled, as
    // the desktops the game comes from do: the first click on "Game" opens the menu.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window is never fullscreen: it must not suspend the desktop's compositing (SDL sets
    // _NET_WM_BYPASS_COMPOSITOR by default, and KWin then switches its effects off).
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL holds the screensaver off from its video start unless told otherwise; the program
    // holds it off itself while a game runs (allowScreensaver).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, "Playing a game");
    // The volume mixer's line for the program's sound.
    SDL_SetHint(SDL_HINT_APP_NAME, "Quarrix");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quarrix");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Game sounds");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // SDL's PulseAudio backend passes no role and no icon; libpulse adds the properties named in
    // these variables to the program's stream. A value the user has set is kept.
    setenv("PULSE_PROP_media.role", "game", 0);
    setenv("PULSE_PROP_application.icon_name", "net.quarrix.Quarrix", 0);
}

void SdlBackendImpl::allowScreensaver(bool allowed)
{
    if (allowed == m_screensaverAllowed)
        return;
    m_screensaverAllowed = allowed;
    if (!allowed) {
        SDL_DisableScreenSaver();
        return;
    }
    SDL_EnableScreenSaver();
    // Without a screensaver service on D-Bus SDL suspends the X screensaver itself, and SDL 2.26
    // then never ends that suspension; the program ends it on SDL's connection.
    if (!m_windowOrder.empty())
        ResumeX11Screensaver(m_windowOrder.front()->sdlWindow());
}

} // namespace qrx
