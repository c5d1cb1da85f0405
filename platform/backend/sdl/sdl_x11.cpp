#include "sdl_window.h"

#include <SDL_syswm.h>

namespace qrx {

namespace {

// libXi's XIEventMask and device ids (X11/extensions/XInput2.h, not a build dependency here).
struct XiEventMask {
    int deviceid;
    int mask_len;
    unsigned char* mask;
};
constexpr int kXiAllDevices = 0;
constexpr int kXiAllMasterDevices = 1;
constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent

XErrorHandler s_previousHandler = nullptr;

// SDL ends its event wait by sending a message to its newest window over a second connection to
// the server, which may take that message only after the first connection has destroyed the
// window (a message box closing at that moment). Xlib's default handler would end the program
// for it; that one error is harmless and is ignored.
int OnXError(Display* display, XErrorEvent* error)
{
    if (error->request_code == kSendEventRequest && error->error_code == BadWindow)
        return 0;
    return s_previousHandler ? s_previousHandler(display, error) : 0;
}

} // namespace

void AdjustX11Connection(SDL_Window* window)
{
    static bool done = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (done || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    done = true;
    using SetHandlerFn = XErrorHandler (*)(XErrorHandler);
    if (void* x11 = SDL_LoadObject("libX11.so.6")) {
        if (auto setHandler = reinterpret_cast<SetHandlerFn>(SDL_LoadFunction(x11, "XSetErrorHandler")))
            s_previousHandler = setHandler(OnXError);
    }
    // SDL's X11 driver asks for the raw pointer and button events of the whole screen (on the
    // root window) for a relative mouse mode, which this program never uses. With them every
    // pointer move over any other window wakes the program. The window's own pointer events are
    // selected on the window and stay. Other drivers (Wayland) send no such events.
    // The libXi that SDL has loaded already, if it has.
    void* xi = SDL_LoadObject("libXi.so.6");
    if (!xi)
        return;
    using SelectFn = int (*)(Display*, ::Window, XiEventMask*, int);
    auto select = reinterpret_cast<SelectFn>(SDL_LoadFunction(xi, "XISelectEvents"));
    if (select) {
        Display* display = info.info.x11.display;
        XiEventMask none[2] = { { kXiAllMasterDevices, 0, nullptr }, { kXiAllDevices, 0, nullptr } };
        select(display, DefaultRootWindow(display), none, 2);
    }
    SDL_UnloadObject(xi);
}

} // namespace qrx
