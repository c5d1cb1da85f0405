#pragma once
// For tests of the SDL backend: what the screen gets from a window, read from its SDL surface,
// and pointer moves queued for it as SDL queues them.

#include "backend.h"

namespace qrx {

// The pixel at (x, y) of the window's surface (the screen's pixels, not the picture's) as
// 0x00BBGGRR; 0xFFFFFFFF outside, without a surface or for a window of another backend.
COLORREF SurfacePixel(BackendWindow* window, int x, int y);
// A pointer move to (x, y) of the window's screen pixels, queued as SDL queues one.
void PushPointerMove(BackendWindow* window, int x, int y);
// Gives the window another size, as a window manager does (fullscreen, a tiling layout).
void ResizeWindow(BackendWindow* window, int width, int height);

} // namespace qrx
