#pragma once
// A window of the SDL backend: the platform's picture in our own buffer, copied to the window
// surface only where it changed, at the place and factor the window's real size gives it.

#include "picture_fit.h"
#include "scale_copy.h"
#include "sdl_backend_internal.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qrx {

class SdlWindow final : public BackendWindow {
public:
    // The SDL window is width·scale × height·scale, and has a window surface already.
    SdlWindow(SdlBackendImpl& backend, SDL_Window* window, int width, int height, int scale);
    ~SdlWindow() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    std::uint32_t* pixels() override { return m_pixels.get(); }
    int pitch() const override { return m_width; }
    void present(const RECT* rects, int count) override;
    void presentAll();
    void setIcon(const IconImage* images, int count) override;
    void show(bool visible) override;
    void placeOver(BackendWindow* owner) override;
    void activate() override;

    SDL_Window* sdlWindow() const { return m_window; }
    // The display scale the window was made at.
    int scale() const { return m_scale; }
    // The side in pixels of the window icon that suits the display: 32 at scale 1.
    int iconSize() const;
    // The window's size changed: the next present paints the whole window, at the new fit.
    void sizeChanged() { m_surfaceWidth = -1; }
    // The window manager made the window fullscreen, or gave it back its place. A window manager
    // that honours the window's fixed size would leave it small on the screen: while fullscreen
    // the window lets it take any size, and afterwards it has its own again.
    void fullscreenByWindowManager(bool fullscreen);
    // A mouse position on the window, in its screen pixels, as a position in its picture.
    int pictureX(int screenX) const { return ScreenToPicture(screenX, m_fit.left, m_fit.scale); }
    int pictureY(int screenY) const { return ScreenToPicture(screenY, m_fit.top, m_fit.scale); }

private:
    struct FreeDeleter {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    // What the surface's pixels are, from its format.
    enum class SurfaceKind { Rgb, Bgr, Packed };

    // Takes a new or resized surface: its kind, the fit of the picture in it, black outside.
    void adopt(SDL_Surface* surface);
    // The part of the surface that the picture's copy covers: whole blocks inside it.
    SDL_Rect coveredBy(const SDL_Surface& surface) const;
    void copyToSurface(SDL_Surface* surface, const RECT& r);

    SdlBackendImpl& m_backend;
    SDL_Window* m_window;
    int m_width;
    int m_height;
    int m_scale;
    // Zeroed by calloc: a large block comes straight from the kernel's zero pages, which are
    // not touched before the platform draws into them.
    std::unique_ptr<std::uint32_t, FreeDeleter> m_pixels;
    int m_surfaceWidth = -1;  // the surface size the fit is for; -1 when a whole repaint is due
    int m_surfaceHeight = -1;
    SurfaceKind m_kind = SurfaceKind::Rgb;
    PackedPixels m_packed;
    PictureFit m_fit;
    bool m_fullscreen = false;  // as the window manager has it
    std::vector<SDL_Rect> m_sent;  // present's rectangles for SDL, kept to reuse its storage
};

// Under SDL's X11 driver, for each window created: stops the screen-wide raw input that SDL
// selects on the window's connection, and (set once) keeps a message to a window gone from ending
// the program. Nothing under other drivers.
void AdjustX11Connection(SDL_Window* window);

// Under SDL's X11 driver: whether the window manager has the window fullscreen now (its
// _NET_WM_STATE, one round trip to the server). False under other drivers.
bool IsFullscreenByWindowManager(SDL_Window* window);

// Under SDL's X11 driver on a screen of at most 8 bits a pixel: a static colour visual of the
// screen (its id, and the colour cube its pixel values are), whose windows SDL presents as
// 8-bit surfaces. False when there is none, or under other drivers.
bool FindStaticColorVisual(SDL_Window* window, unsigned long& visualId, PackedPixels& cube);

} // namespace qrx
