#include "sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>


namespace qrx {

bool FindStaticColorVisual(SDL_Window* window, unsigned long& visualId, PackedPixels& cube)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const int screen = DefaultScreen(display);
    const int depth = DefaultDepth(display, screen);
    if (depth > 8)
        return false;
    // The libX11 that SDL has loaded already.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11)
        return false;
    using MatchFn = Status (*)(Display*, int, int, int, XVisualInfo*);
    auto match = reinterpret_cast<MatchFn>(SDL_LoadFunction(x11, "XMatchVisualInfo"));
    XVisualInfo visual {};
    const bool found = match && match(display, screen, depth, StaticColor, &visual) != 0;
    SDL_UnloadObject(x11);
    if (!found)
        return false;
    // A static colour map holds fixed colours: on the servers that offer one, a colour cube
    // laid out as the visual's channel masks say.
    visualId = visual.visualid;
    cube = PackedPixels::FromMasks(1, std::uint32_t(visual.red_mask), std::uint32_t(visual.green_mask),
                                   std::uint32_t(visual.blue_mask));
    return cube.redBits > 0 && cube.greenBits > 0 && cube.blueBits > 0;
}

} // namespace qrx
