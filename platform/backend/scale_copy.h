#pragma once
// Shows a picture N times enlarged: each pixel becomes an N × N block, nothing smoothed. Used by
// both backends to present a window's changed rectangles on a screen N times the picture's size.

#include <cstdint>

namespace qrx {

// What the screen's pixels hold, for a picture pixel 0x00BBGGRR.
enum class ScreenPixels {
    AsPicture,  // the picture's value as it is
    OpaqueBgr,  // 0xFFBBGGRR
    OpaqueRgb,  // 0xFFRRGGBB: red and blue change places (an X11 window surface)
};

// Copies w × h picture pixels, rows srcPitch pixels apart, to (w·scale) × (h·scale) screen
// pixels, rows dstPitch pixels apart, converted as `pixels` says. dst is the screen pixel of the
// first picture pixel's block. scale >= 1; nothing happens for an empty rectangle.
void ScaleCopy(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale,
               ScreenPixels pixels);

} // namespace qrx
