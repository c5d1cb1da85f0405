#pragma once
// The SDL backend's manners on the desktop: the hints it sets before SDL starts, and what it
// tells an X11 window manager and X server itself where SDL 2.26 does not (sdl_x11.cpp).

#include "backend.h"

#include <SDL.h>

#include <cstdint>

namespace qrx {

// Before SDL_Init: focus clicks handled, compositing left on, the screensaver left to the program,
// the names and role the volume mixer shows.
void SetDesktopHints();

// A window icon pixel (0x00BBGGRR, pure black transparent) as 0xAARRGGBB.
constexpr std::uint32_t IconArgb(std::uint32_t pixel)
{
    const std::uint32_t c = pixel & 0xFFFFFF;
    return c == 0 ? 0 : 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
}

// Under SDL's X11 driver (nothing under others; false then):
// offers every size of the window's icon to the window manager (_NET_WM_ICON), which SDL sets in
// one size only;
bool SetX11WindowIcons(SDL_Window* window, const IconImage* images, int count);
// makes the window a dialog (_NET_WM_WINDOW_TYPE_DIALOG); call it before the window is shown;
void MarkX11Dialog(SDL_Window* window);
// ends a suspension of the X screensaver that SDL made on its connection and left in place.
void ResumeX11Screensaver(SDL_Window* window);

} // namespace qrx
