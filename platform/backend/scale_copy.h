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

// A screen whose pixels are not 32-bit RGB: 1 to 4 bytes a pixel, stored little-endian, each
// channel at its shift with its width in bits (a 16-bit RGB565 screen, a 30-bit one, the
// colour cube of an 8-bit static colour map). Bits no channel uses are 0.
struct PackedPixels {
    int bytes = 4;
    int redShift = 16, redBits = 8;
    int greenShift = 8, greenBits = 8;
    int blueShift = 0, blueBits = 8;

    // The screen value of a picture pixel 0x00BBGGRR: each channel to its width (the nearest
    // level when narrower, its top bits repeated below when wider, so white stays white).
    std::uint32_t convert(std::uint32_t picture) const;

    // The layout of `bytes`-byte pixels whose channels occupy these bit masks.
    static PackedPixels FromMasks(int bytes, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
};

// As ScaleCopy, to a screen of `format` pixels whose rows are dstPitchBytes apart; dst is the
// first byte of the first picture pixel's block.
void ScaleCopyPacked(const std::uint32_t* src, int srcPitch, int w, int h, std::uint8_t* dst, int dstPitchBytes,
                     int scale, const PackedPixels& format);

} // namespace qrx
