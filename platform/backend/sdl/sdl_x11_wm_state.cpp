/*
 * Asks the X server whether a window's state property lists the fullscreen atom. The Xlib
 * functions are looked up at the first query and kept in one static record with the two atoms,
 * which are requested again only when the display pointer differs. A missing library, function or
 * property gives false.
 */
#include "sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace qrx {

namespace {

using InternAtomFn = Atom (*)(Display*, const char*, Bool);
using GetPropertyFn = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
using FreeFn = int (*)(void*);

// The functions of the libX11 that SDL has loaded, and the atoms of the display they were
// asked from.
struct X11Calls {
    bool loaded = false;
    InternAtomFn internAtom = nullptr;
    GetPropertyFn getProperty = nullptr;
    FreeFn free = nullptr;
    Display* display = nullptr;
    Atom state = None;
    Atom fullscreen = None;
};

X11Calls* Calls(Display* display)
{
    static X11Calls calls;
    if (!calls.loaded) {
        // Set before the attempt, so a failed load is not repeated at every query.
        calls.loaded = true;
        // Loaded for good: SDL keeps libX11 loaded until the program ends.
        if (void* x11 = SDL_LoadObject("libX11.so.6")) {
            calls.internAtom = reinterpret_cast<InternAtomFn>(SDL_LoadFunction(x11, "XInternAtom"));
            calls.getProperty = reinterpret_cast<GetPropertyFn>(SDL_LoadFunction(x11, "XGetWindowProperty"));
            calls.free = reinterpret_cast<FreeFn>(SDL_LoadFunction(x11, "XFree"));
        }
    }
    if (!calls.internAtom || !calls.getProperty || !calls.free)
        return nullptr;
    if (calls.display != display) {
        calls.display = display;
        calls.state = calls.internAtom(display, "_NET_WM_STATE", False);
        calls.fullscreen = calls.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    }
    return &calls;
}

} // namespace

bool IsFullscreenByWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the rest, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    X11Calls* x11 = Calls(info.info.x11.display);
    if (!x11)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool fullscreen = false;
    // Reads from offset 0 at most 64 items of 32 bits, that is 64 atoms; the False keeps the
    // property on the window.
    if (x11->getProperty(info.info.x11.display, info.info.x11.window, x11->state, 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data)
            == Success
        && data) {
        if (type == XA_ATOM && format == 32) {
            // Xlib returns items of format 32 as longs, even where a long has 64 bits, so they can
            // be read as Atoms.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                fullscreen = fullscreen || atoms[i] == x11->fullscreen;
        }
        // Outside the type check, because Xlib can return a block to free even when the type does
        // not match.
        x11->free(data);
    }
    return fullscreen;
}

} // namespace qrx
