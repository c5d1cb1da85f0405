#pragma once
// The SDL backend under SDL's Wayland driver, and which of SDL's drivers the start-up will try
// first: what SDL 2.26 leaves out on Wayland, and X11's adjustments kept off it.

struct SDL_Window;

namespace qrx {

// The id a desktop finds the game's desktop file, icon and name by (the file
// net.quarrix.Quarrix.desktop): the window's app id on Wayland.
inline constexpr const char* kWaylandAppId = "net.quarrix.Quarrix";

// Before SDL_Init: whether SDL's video start will try its X11 driver first, as SDL 2.26 chooses:
// the first driver named in SDL_VIDEODRIVER when it is set, otherwise X11 whenever DISPLAY is set
// (X11 comes before Wayland in SDL's list).
bool VideoStartTriesX11First();

// Under SDL's Wayland driver, from the first window created on: every window that cannot be
// resized tells the compositor, when it is shown, its size as both its least and its greatest, so
// a tiling compositor floats it at that size instead of stretching it. Nothing under other drivers.
void WatchWaylandWindows();

// Under SDL's Wayland driver, which refuses a parent for a hidden window: makes `owner` the
// parent of `window` when `window` is shown, and returns true. Under other drivers nothing, and
// false: the caller sets the parent itself.
bool ParentWhenShown(SDL_Window* window, SDL_Window* owner);

} // namespace qrx
