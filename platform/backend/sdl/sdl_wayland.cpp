#include "sdl_wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "xdg-shell-client-protocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qrx {

namespace {

// The SDL window data that holds the id of the window to be the parent once shown.
constexpr const char* kParentKey = "quarrix.parent";

bool OnWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "wayland") == 0;
}

// SDL 2.26 sends no size limits for a window that cannot be resized, and refuses a parent for a
// window not yet shown. SDL_ShowWindow gives the window its xdg toplevel and then sends
// SDL_WINDOWEVENT_SHOWN, which reaches this watch at once, before anything is drawn: the first
// picture's commit takes these requests with it, so the compositor knows them when it maps the
// window. SDL calls a watch on the thread that pushes the event: the window events come from
// SDL_ShowWindow on the loop's thread, while the wake event that wake() pushes comes from the
// signal thread, and the watch returns at once for it, on its type, touching nothing.
int OnWindowEvent(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN)
        return 0;
    SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return 0;
    if (xdg_toplevel* toplevel = info.info.wl.xdg_toplevel; toplevel
        && !(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        xdg_toplevel_set_min_size(toplevel, w, h);
        xdg_toplevel_set_max_size(toplevel, w, h);
    }
    const auto parentId = std::uint32_t(reinterpret_cast<std::uintptr_t>(SDL_GetWindowData(window, kParentKey)));
    if (SDL_Window* parent = parentId ? SDL_GetWindowFromID(parentId) : nullptr)
        SDL_SetWindowModalFor(window, parent);
    wl_display_flush(info.info.wl.display);
    return 0;
}

} // namespace

bool VideoStartTriesX11First()
{
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (named && *named) {
        // SDL tries the names of the comma-separated list in order. X11 named after another
        // driver may still serve (when that one cannot start), but then X11's adjustments are
        // only a lost saving, while the Compose file set on another driver would be noise there.
        const std::size_t first = std::strcspn(named, ",");
        return first == 3 && SDL_strncasecmp(named, "x11", 3) == 0;
    }
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

void WatchWaylandWindows()
{
    if (!OnWayland())
        return;
    // Called for every window created, as SDL_Quit forgets its watches and a later start needs the
    // watch again: removing it first keeps it there once (removing a watch that is not there does
    // nothing).
    SDL_DelEventWatch(OnWindowEvent, nullptr);
    SDL_AddEventWatch(OnWindowEvent, nullptr);
}

bool ParentWhenShown(SDL_Window* window, SDL_Window* owner)
{
    if (!OnWayland())
        return false;
    // The owner's id rather than the owner: a window gone by then is simply not found.
    SDL_SetWindowData(window, kParentKey, reinterpret_cast<void*>(std::uintptr_t(SDL_GetWindowID(owner))));
    return true;
}

} // namespace qrx
