#pragma once
// For tests of the SDL backend: what the screen gets from a window, read from its SDL surface.

#include "backend.h"

namespace qrx {

// The pixel at (x, y) of the window's surface (the screen's pixels, not the picture's) as
// 0x00BBGGRR; 0xFFFFFFFF outside, without a surface or for a window of another backend.
COLORREF SurfacePixel(BackendWindow* window, int x, int y);

} // namespace qrx
