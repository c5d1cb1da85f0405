#pragma once
// A window of the SDL backend: the platform's picture in our own buffer, copied to the window
// surface only where it changed.

#include "sdl_backend_internal.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qrx {

class SdlWindow final : public BackendWindow {
public:
    // The SDL window is width·scale × height·scale.
    SdlWindow(SdlBackendImpl& backend, SDL_Window* window, int width, int height, int scale);
    ~SdlWindow() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    std::uint32_t* pixels() override { return m_pixels.data(); }
    int pitch() const override { return m_width; }
    void present(const RECT* rects, int count) override;
    void presentAll();
    void setIcon(const IconImage* images, int count) override;
    void show(bool visible) override;
    void placeOver(BackendWindow* owner) override;
    void activate() override;

    SDL_Window* sdlWindow() const { return m_window; }
    int scale() const { return m_scale; }
    // The side in pixels of the window icon that suits the display: 32 at scale 1.
    int iconSize() const;

private:
    void copyToSurface(SDL_Surface* surface, const RECT& r);

    SdlBackendImpl& m_backend;
    SDL_Window* m_window;
    int m_width;
    int m_height;
    int m_scale;
    std::vector<std::uint32_t> m_pixels;
    std::vector<SDL_Rect> m_sent;  // present's rectangles for SDL, kept to reuse its storage
};

// Under SDL's X11 driver, once: stops the screen-wide raw input that SDL selects, and keeps a
// message to a window gone from ending the program. Nothing under other drivers.
void AdjustX11Connection(SDL_Window* window);

} // namespace qrx
