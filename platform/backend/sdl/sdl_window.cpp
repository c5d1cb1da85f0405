#include "sdl_window.h"

#include "display_scale.h"
#include "sdl_desktop.h"
#include "sdl_wayland.h"
#include "scale_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qrx {

SdlWindow::SdlWindow(SdlBackendImpl& backend, SDL_Window* window, int width, int height, int scale)
    : m_backend(backend)
    , m_window(window)
    , m_width(width)
    , m_height(height)
    , m_scale(scale)
    , m_pixels(std::size_t(width) * std::size_t(height), 0)
{
}

SdlWindow::~SdlWindow()
{
    m_backend.windowGone(this);
    SDL_DestroyWindow(m_window);
}

void SdlWindow::present(const RECT* rects, int count)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    std::vector<SDL_Rect>& sent = m_sent;
    sent.clear();
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, std::min(m_width, surface->w / m_scale));
        r.bottom = std::min<LONG>(r.bottom, std::min(m_height, surface->h / m_scale));
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        copyToSurface(surface, r);
        sent.push_back(SDL_Rect { int(r.left) * m_scale, int(r.top) * m_scale, int(r.right - r.left) * m_scale,
                                  int(r.bottom - r.top) * m_scale });
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(m_window, sent.data(), int(sent.size()));
}

void SdlWindow::presentAll()
{
    RECT all { 0, 0, m_width, m_height };
    present(&all, 1);
}

void SdlWindow::setIcon(const IconImage* images, int count)
{
    if (!images || count <= 0)
        return;
    // SDL takes one size: the one that suits the display or the next bigger, which the desktop
    // shrinks cleanly, else the biggest. Under X11 every size is offered besides.
    const IconImage* shown = &images[count - 1];
    for (int i = 0; i < count; ++i) {
        if (images[i].size >= iconSize()) {
            shown = &images[i];
            break;
        }
    }
    if (!shown->pixels || shown->size <= 0)
        return;
    const int side = shown->size;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < side; ++x)
            row[x] = IconArgb(shown->pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)]);
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
    SetX11WindowIcons(m_window, images, count);
}

// 32 pixels for each pixel of the picture on the screen: where the window is shown enlarged, the
// desktop shows its icons enlarged too.
int SdlWindow::iconSize() const
{
    return 32 * m_scale;
}

void SdlWindow::show(bool visible)
{
    if (visible) {
        SDL_ShowWindow(m_window);
        presentAll();
    } else {
        SDL_HideWindow(m_window);
    }
}

void SdlWindow::placeOver(BackendWindow* owner)
{
    // A dialog: window managers that honour the type give it no minimise or maximise button.
    MarkX11Dialog(m_window);
    auto* sdlOwner = dynamic_cast<SdlWindow*>(owner);
    if (!sdlOwner) {
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    // On X11 this makes the window transient for its owner.
    SDL_SetWindowModalFor(m_window, sdlOwner->m_window);
    ParentWhenShown(m_window, sdlOwner->m_window);
    int ownerX = 0, ownerY = 0, ownerW = 0, ownerH = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdlOwner->m_window, &ownerX, &ownerY);
    SDL_GetWindowSize(sdlOwner->m_window, &ownerW, &ownerH);
    SDL_GetWindowSize(m_window, &w, &h);
    // A decorating window manager puts the frame of a window not yet shown where the window is
    // asked to go, so its content would sit a title bar low: the position asked for is moved by
    // the frame edges of the owner, which the dialog gets too. Without a frame they are 0.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(sdlOwner->m_window, &top, &left, &bottom, &right) != 0)
        top = left = 0;
    SDL_SetWindowPosition(m_window, ownerX + (ownerW - w) / 2 - left, ownerY + (ownerH - h) / 2 - top);
}

void SdlWindow::activate()
{
    SDL_RaiseWindow(m_window);
    // Without a window manager nobody hands the focus back when a dialog closes.
    SDL_SetWindowInputFocus(m_window);
}

void SdlWindow::copyToSurface(SDL_Surface* surface, const RECT& r)
{
    const std::uint32_t format = surface->format->format;
    const bool rgb = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    const bool bgr = format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
    auto* screen = static_cast<std::uint8_t*>(surface->pixels);
    if (rgb || bgr) {
        // Four bytes a pixel, so the pitch is whole pixels.
        ScaleCopy(m_pixels.data() + std::size_t(r.top) * std::size_t(m_width) + std::size_t(r.left), m_width,
                  int(r.right - r.left), int(r.bottom - r.top),
                  reinterpret_cast<std::uint32_t*>(screen + r.top * m_scale * surface->pitch) + r.left * m_scale,
                  surface->pitch / 4, m_scale, rgb ? ScreenPixels::OpaqueRgb : ScreenPixels::OpaqueBgr);
        return;
    }
    // Any other surface format: slow but right.
    const int bpp = surface->format->BytesPerPixel;
    for (LONG y = r.top * m_scale; y < r.bottom * m_scale; ++y) {
        const std::uint32_t* src = m_pixels.data() + std::size_t(y / m_scale) * std::size_t(m_width);
        auto* row = screen + y * surface->pitch;
        for (LONG x = r.left * m_scale; x < r.right * m_scale; ++x) {
            std::uint32_t c = src[x / m_scale];
            std::uint32_t v = SDL_MapRGB(surface->format, GetRValue(c), GetGValue(c), GetBValue(c));
            std::memcpy(row + x * bpp, &v, std::size_t(std::min(bpp, 4)));
        }
    }
}

void SdlBackendImpl::usableArea(int x, int y, int& width, int& height) const
{
    SDL_Point corner { x, y };
    int display = SDL_GetPointDisplayIndex(&corner);
    if (display < 0)
        display = 0;
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        usable = SDL_Rect {};
    width = usable.w;
    height = usable.h;
}

std::unique_ptr<BackendWindow> SdlBackendImpl::createWindow(int x, int y, int width, int height, const char* title)
{
    int usableWidth = 0, usableHeight = 0;
    usableArea(x, y, usableWidth, usableHeight);
    const int scale = displayScaleRule().newWindow(!m_windowOrder.empty(), width, height, usableWidth, usableHeight);
    // Not resizable: the window keeps the enlarged picture's size.
    SDL_Window* window
        = SDL_CreateWindow(title ? title : "", x, y, width * scale, height * scale, SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "Cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    AdjustX11Connection(window);
    WatchWaylandWindows();
    auto result = std::make_unique<SdlWindow>(*this, window, width, height, scale);
    m_windows[SDL_GetWindowID(window)] = result.get();
    m_windowOrder.push_back(result.get());
    return result;
}

void SdlBackendImpl::windowGone(SdlWindow* window)
{
    m_windows.erase(SDL_GetWindowID(window->sdlWindow()));
    m_windowOrder.erase(std::remove(m_windowOrder.begin(), m_windowOrder.end(), window), m_windowOrder.end());
}

} // namespace qrx
