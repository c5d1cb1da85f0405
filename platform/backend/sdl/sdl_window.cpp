#include "sdl_window.h"

#include "display_scale.h"
#include "sdl_desktop.h"
#include "sdl_wayland.h"
#include "scale_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qrx {

namespace {

// SDL's video drivers with a window framebuffer of their own that needs no GL: X11's is a
// shared-memory image. The others (Wayland among them) present a window surface through
// SDL's 2-D renderer, a GL texture, or not at all.
bool HasOwnFramebuffer(const char* driver)
{
    return driver
        && (SDL_strcasecmp(driver, "x11") == 0 || SDL_strcasecmp(driver, "dummy") == 0
            || SDL_strcasecmp(driver, "offscreen") == 0);
}

PackedPixels PackedPixelsOf(const SDL_PixelFormat& format)
{
    return PackedPixels::FromMasks(format.BytesPerPixel, format.Rmask, format.Gmask, format.Bmask);
}

} // namespace

SdlWindow::SdlWindow(SdlBackendImpl& backend, SDL_Window* window, int width, int height, int scale)
    : m_backend(backend)
    , m_window(window)
    , m_width(width)
    , m_height(height)
    , m_scale(scale)
    , m_pixels(static_cast<std::uint32_t*>(std::calloc(std::size_t(width) * std::size_t(height), sizeof(std::uint32_t))))
{
    m_fit.scale = scale;
    if (!m_pixels)
        throw std::bad_alloc();
}

SdlWindow::~SdlWindow()
{
    // Must come before SDL_DestroyWindow: windowGone asks SDL for the window's id to find its
    // entry.
    m_backend.windowGone(this);
    SDL_DestroyWindow(m_window);
}

void SdlWindow::adopt(SDL_Surface* surface)
{
    const std::uint32_t format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        m_kind = SurfaceKind::Rgb;
    } else if (format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888) {
        m_kind = SurfaceKind::Bgr;
    } else {
        m_kind = SurfaceKind::Packed;
        m_packed = SDL_ISPIXELFORMAT_INDEXED(format) ? m_backend.m_staticColorCube : PackedPixelsOf(*surface->format);
    }
    m_surfaceWidth = surface->w;
    m_surfaceHeight = surface->h;
    m_fit = FitPicture(m_width, m_height, surface->w, surface->h);
    // Black around the picture (SDL's palette of an 8-bit surface is not the screen's colours);
    // what the picture covers is left to its copy, which follows.
    const Uint32 black = m_kind == SurfaceKind::Packed ? m_packed.convert(0) : SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect c = coveredBy(*surface);
    const SDL_Rect around[4] = { { 0, 0, surface->w, c.y },
                                 { 0, c.y + c.h, surface->w, surface->h - c.y - c.h },
                                 { 0, c.y, c.x, c.h },
                                 { c.x + c.w, c.y, surface->w - c.x - c.w, c.h } };
    for (const SDL_Rect& r : around)
        if (r.w > 0 && r.h > 0)
            SDL_FillRect(surface, &r, black);
}

SDL_Rect SdlWindow::coveredBy(const SDL_Surface& surface) const
{
    const int scale = m_fit.scale;
    const int columns = std::clamp<int>((surface.w - m_fit.left) / scale, 0, int(m_width));
    const int rows = std::clamp<int>((surface.h - m_fit.top) / scale, 0, int(m_height));
    return SDL_Rect { m_fit.left, m_fit.top, columns * scale, rows * scale };
}

void SdlWindow::present(const RECT* rects, int count)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // A new size (the window manager's) is painted whole: borders, and the picture at its new fit.
    RECT all { 0, 0, m_width, m_height };
    const bool whole = surface->w != m_surfaceWidth || surface->h != m_surfaceHeight;
    if (whole) {
        adopt(surface);
        rects = &all;
        count = 1;
    }
    std::vector<SDL_Rect>& sent = m_sent;
    sent.clear();
    const int scale = m_fit.scale;
    // Only whole blocks inside the surface: a window smaller than the picture shows its top left.
    const LONG visibleRight = std::min(m_width, (surface->w - m_fit.left) / scale);
    const LONG visibleBottom = std::min(m_height, (surface->h - m_fit.top) / scale);
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min(r.right, visibleRight);
        r.bottom = std::min(r.bottom, visibleBottom);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        copyToSurface(surface, r);
        sent.push_back(SDL_Rect { m_fit.left + int(r.left) * scale, m_fit.top + int(r.top) * scale,
                                  int(r.right - r.left) * scale, int(r.bottom - r.top) * scale });
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (whole)
        SDL_UpdateWindowSurface(m_window);
    else if (!sent.empty())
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
        // Sends the whole buffer, so that what was drawn while the window was hidden appears.
        presentAll();
    } else {
        SDL_HideWindow(m_window);
    }
}

void SdlWindow::fullscreenByWindowManager(bool fullscreen)
{
    if (fullscreen == m_fullscreen)
        return;
    m_fullscreen = fullscreen;
    if (!fullscreen)
        SDL_SetWindowSize(m_window, m_width * m_scale, m_height * m_scale);
    SDL_SetWindowResizable(m_window, fullscreen ? SDL_TRUE : SDL_FALSE);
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
    // On X11 this makes the window transient for its owner; Wayland's parent waits for the show.
    if (!ParentWhenShown(m_window, sdlOwner->m_window))
        SDL_SetWindowModalFor(m_window, sdlOwner->m_window);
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
    const int scale = m_fit.scale;
    const std::uint32_t* src = m_pixels.get() + std::size_t(r.top) * std::size_t(m_width) + std::size_t(r.left);
    const int w = int(r.right - r.left);
    const int h = int(r.bottom - r.top);
    auto* screen = static_cast<std::uint8_t*>(surface->pixels) + (m_fit.top + r.top * scale) * surface->pitch;
    const int x = m_fit.left + int(r.left) * scale;
    if (m_kind == SurfaceKind::Packed) {
        ScaleCopyPacked(src, m_width, w, h, screen + x * m_packed.bytes, surface->pitch, scale, m_packed);
        return;
    }
    // Four bytes a pixel, so the pitch is whole pixels.
    ScaleCopy(src, m_width, w, h, reinterpret_cast<std::uint32_t*>(screen) + x, surface->pitch / 4, scale,
              m_kind == SurfaceKind::Rgb ? ScreenPixels::OpaqueRgb : ScreenPixels::OpaqueBgr);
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
    window = withSurface(window, title ? title : "", x, y, width * scale, height * scale);
    WatchWaylandWindows();
    auto result = std::make_unique<SdlWindow>(*this, window, width, height, scale);
    m_windows[SDL_GetWindowID(window)] = result.get();
    m_windowOrder.push_back(result.get());
    return result;
}

// SDL reads SDL_HINT_FRAMEBUFFER_ACCELERATION once, at the first SDL_GetWindowSurface of its
// video start, and keeps what it chose for every window: "0" is the driver's own framebuffer,
// "1" a texture of SDL's 2-D renderer (GL), falling back to the driver's own when that fails.
// So the first window chooses for all: the driver's own framebuffer where it is known to work
// (X11 on a screen whose pixel format SDL knows: no GL is loaded), SDL's default elsewhere
// (Wayland, an X11 screen of 30 bits). An X11 screen of 8 bits has no GL either; there SDL
// presents a window made on a static colour visual as 8-bit pixels, which the present converts.
SDL_Window* SdlBackendImpl::withSurface(SDL_Window* window, const char* title, int x, int y, int width, int height)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_presentationChosen) {
        m_presentationChosen = true;
        bool own = HasOwnFramebuffer(driver);
        if (SDL_strcasecmp(driver, "x11") == 0 && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_UNKNOWN) {
            unsigned long visual = 0;
            own = FindStaticColorVisual(window, visual, m_staticColorCube);
            if (own) {
                char id[32];
                std::snprintf(id, sizeof id, "0x%lx", visual);
                SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
                SDL_DestroyWindow(window);
                window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN);
            }
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, own ? "0" : "1");
    }
    if (window && SDL_GetWindowSurface(window))
        return window;
    // Without a picture the window would stand there black, or never be shown at all.
    const char* reason = SDL_GetError();
    std::fprintf(stderr, "Cannot show a window on this display (SDL video driver %s): %s\n", driver ? driver : "none",
                 reason && *reason ? reason : "no window surface");
    std::exit(1);
}

void SdlBackendImpl::windowGone(SdlWindow* window)
{
    m_windows.erase(SDL_GetWindowID(window->sdlWindow()));
    m_windowOrder.erase(std::remove(m_windowOrder.begin(), m_windowOrder.end(), window), m_windowOrder.end());
}

} // namespace qrx
