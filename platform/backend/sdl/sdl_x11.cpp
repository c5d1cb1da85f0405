#include "sdl_desktop.h"
#include "sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <vector>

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

// The few Xlib calls the backend makes itself, from the libX11 that SDL's X11 driver has loaded.
struct Xlib {
    using InternAtomFn = Atom (*)(Display*, const char*, Bool);
    using ChangePropertyFn = int (*)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
    using FlushFn = int (*)(Display*);
    InternAtomFn internAtom = nullptr;
    ChangePropertyFn changeProperty = nullptr;
    FlushFn flush = nullptr;
};

const Xlib* LoadXlib()
{
    static Xlib xlib;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (void* x11 = SDL_LoadObject("libX11.so.6")) {
            xlib.internAtom = reinterpret_cast<Xlib::InternAtomFn>(SDL_LoadFunction(x11, "XInternAtom"));
            xlib.changeProperty = reinterpret_cast<Xlib::ChangePropertyFn>(SDL_LoadFunction(x11, "XChangeProperty"));
            xlib.flush = reinterpret_cast<Xlib::FlushFn>(SDL_LoadFunction(x11, "XFlush"));
        }
    }
    return xlib.internAtom && xlib.changeProperty && xlib.flush ? &xlib : nullptr;
}

// SDL's connection to the X server and the window's X id; false under other drivers.
bool X11Window(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

} // namespace

bool SetX11WindowIcons(SDL_Window* window, const IconImage* images, int count)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, display, xwindow))
        return false;
    const Xlib* xlib = LoadXlib();
    if (!xlib)
        return false;
    // _NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, for each size in turn. Xlib
    // takes 32-bit property items as longs.
    std::vector<long> data;
    for (int i = 0; i < count; ++i) {
        const IconImage& image = images[i];
        if (image.size <= 0 || !image.pixels)
            continue;
        data.push_back(image.size);
        data.push_back(image.size);
        const std::size_t pixels = std::size_t(image.size) * std::size_t(image.size);
        for (std::size_t p = 0; p < pixels; ++p)
            data.push_back(long(IconArgb(image.pixels[p])));
    }
    const Atom icon = xlib->internAtom(display, "_NET_WM_ICON", False);
    xlib->changeProperty(display, xwindow, icon, XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    xlib->flush(display);
    return true;
}

void MarkX11Dialog(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, display, xwindow))
        return;
    const Xlib* xlib = LoadXlib();
    if (!xlib)
        return;
    // Window managers that honour the type give a dialog no minimise or maximise button (openbox
    // still offers to minimise it) and keep it over its owner.
    const Atom type = xlib->internAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const long dialog = long(xlib->internAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    xlib->changeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(&dialog), 1);
}

void ResumeX11Screensaver(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Window(window, display, xwindow))
        return;
    // SDL loads the screensaver extension's library when the system has it; without it SDL
    // suspended nothing. A resume without a suspension on this connection does nothing. The
    // library is looked up once and kept, as this runs at every pause.
    using SuspendFn = void (*)(Display*, Bool);
    static const SuspendFn suspend = [] {
        void* xss = SDL_LoadObject("libXss.so.1");
        return xss ? reinterpret_cast<SuspendFn>(SDL_LoadFunction(xss, "XScreenSaverSuspend")) : nullptr;
    }();
    if (!suspend)
        return;
    suspend(display, False);
    if (const Xlib* xlib = LoadXlib())
        xlib->flush(display);
}

void AdjustX11Connection(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // Xlib's error handler belongs to the process: set once, so that it never calls itself.
    static bool handlerSet = false;
    using SetHandlerFn = XErrorHandler (*)(XErrorHandler);
    if (!handlerSet) {
        handlerSet = true;
        void* x11 = SDL_LoadObject("libX11.so.6");
        if (auto setHandler = x11 ? reinterpret_cast<SetHandlerFn>(SDL_LoadFunction(x11, "XSetErrorHandler")) : nullptr)
            s_previousHandler = setHandler(OnXError);
    }
    // SDL's X11 driver asks for the raw pointer and button events of the whole screen (on the
    // root window) for a relative mouse mode, which this program never uses. With them every
    // pointer move over any other window wakes the program. The window's own pointer events are
    // selected on the window and stay. Other drivers (Wayland) send no such events.
    // SDL asks on each connection it opens, at each start of SDL, and a connection cannot be told
    // from the one before by its Display* (the freed block may come back for the next): the request
    // goes out for every window created, a few bytes in the connection's buffer, no round trip.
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
