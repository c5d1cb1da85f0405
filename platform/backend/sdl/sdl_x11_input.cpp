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

} // namespace

void DeselectScreenWideRawInput(SDL_Window* window)
{
    // SDL's X11 driver asks for the raw pointer and button events of the whole screen (on the
    // root window) for a relative mouse mode, which this program never uses. With them every
    // pointer move over any other window wakes the program. The window's own pointer events are
    // selected on the window and stay. Other drivers (Wayland) send no such events.
    static bool done = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (done || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    done = true;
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
