/*
 * Serves tests of the SDL backend by reading back what a window shows, queueing pointer motion for
 * it and resizing it, each after a cast that ignores a window of another backend.
 */
#include "sdl_test_window.h"

#include "sdl_window.h"

#include <algorithm>
#include <cstring>

namespace qrx {

COLORREF SurfacePixel(BackendWindow* window, int x, int y)
{
    auto* sdl = dynamic_cast<SdlWindow*>(window);
    SDL_Surface* surface = sdl ? SDL_GetWindowSurface(sdl->sdlWindow()) : nullptr;
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return 0xFFFFFFFF;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // The pitch counts bytes and may include padding, so the offset is taken on a byte pointer:
    // with pitch 2560 and 4 bytes a pixel, (3, 2) lies at 2 * 2560 + 12 = 5132.
    const std::uint8_t* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch
        + x * surface->format->BytesPerPixel;
    std::uint32_t value = 0;
    // Copies just the bytes the pixel has, as a fixed four could run past the last pixel of a
    // narrower format.
    std::memcpy(&value, p, std::min<int>(4, surface->format->BytesPerPixel));
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return RGB(r, g, b);
}

void PushPointerMove(BackendWindow* window, int x, int y)
{
    auto* sdl = dynamic_cast<SdlWindow*>(window);
    if (!sdl)
        return;
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(sdl->sdlWindow());
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
}

void ResizeWindow(BackendWindow* window, int width, int height)
{
    if (auto* sdl = dynamic_cast<SdlWindow*>(window))
        SDL_SetWindowSize(sdl->sdlWindow(), width, height);
}

} // namespace qrx
