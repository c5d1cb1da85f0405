#include "sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace qrx {

namespace {

using InternAtomFn = Atom (*)(Display*, const char*, Bool);
using GetPropertyFn = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
using FreeFn = int (*)(void*);

// The functions of the libX11 that SDL has loaded, and the atoms of the server.
struct X11Calls {
    GetPropertyFn getProperty = nullptr;
    FreeFn free = nullptr;
    Atom state = None;
    Atom fullscreen = None;
};
X11Calls s_x11;

// Every X event is copied into SDL's queue while SDL_SYSWMEVENT is on: only the changes of
// _NET_WM_STATE are kept.
int KeepStateChanges(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg* msg = event->syswm.msg;
    return msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == PropertyNotify
        && msg->msg.x11.event.xproperty.atom == s_x11.state;
}

} // namespace

void WatchWindowManagerState(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // Loaded for good: SDL keeps libX11 loaded until the program ends. The atoms are the
    // server's, asked again for each connection.
    static void* x11 = SDL_LoadObject("libX11.so.6");
    auto internAtom = x11 ? reinterpret_cast<InternAtomFn>(SDL_LoadFunction(x11, "XInternAtom")) : nullptr;
    s_x11.getProperty = x11 ? reinterpret_cast<GetPropertyFn>(SDL_LoadFunction(x11, "XGetWindowProperty")) : nullptr;
    s_x11.free = x11 ? reinterpret_cast<FreeFn>(SDL_LoadFunction(x11, "XFree")) : nullptr;
    if (!internAtom || !s_x11.getProperty || !s_x11.free) {
        s_x11.getProperty = nullptr;
        return;
    }
    s_x11.state = internAtom(info.info.x11.display, "_NET_WM_STATE", False);
    s_x11.fullscreen = internAtom(info.info.x11.display, "_NET_WM_STATE_FULLSCREEN", False);
    // Setting a filter drops the events waiting. At the first window none of them is one the
    // program reads: a wake from another thread ends no wait while the loop's thread is making
    // the window, and that thread looks at its queue before it sleeps.
    SDL_SetEventFilter(KeepStateChanges, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowManagerState(const SDL_Event& event, SDL_Window* window, bool& fullscreen)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const SDL_SysWMmsg* msg = event.syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || !s_x11.getProperty || !SDL_GetWindowWMInfo(window, &info)
        || info.subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.xproperty.window != info.info.x11.window)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    fullscreen = false;
    if (s_x11.getProperty(info.info.x11.display, info.info.x11.window, s_x11.state, 0, 64, False, XA_ATOM, &type,
                          &format, &count, &after, &data)
            == Success
        && data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                fullscreen = fullscreen || atoms[i] == s_x11.fullscreen;
        }
        s_x11.free(data);
    }
    return true;
}

} // namespace qrx
