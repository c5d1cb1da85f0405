#pragma once
// The raster loops behind BitBlt, StretchBlt and PatBlt: ternary raster operations over rows of
// 32-bit pixels, the operation chosen once per call.

#include "gdi_internal.h"

namespace gdi {

// The operation's truth table: bit (P·4 + S·2 + D) is the result for pattern P, source S, destination D.
constexpr unsigned RopCode(DWORD rop) { return (rop >> 16) & 0xFF; }
constexpr bool RopUsesSource(DWORD rop) { return ((RopCode(rop) >> 2) & 0x33) != (RopCode(rop) & 0x33); }
constexpr bool RopUsesPattern(DWORD rop) { return ((RopCode(rop) >> 4) & 0x0F) != (RopCode(rop) & 0x0F); }

// The operation applied bitwise to whole pixels (the unused top byte is cleared).
std::uint32_t EvaluateRop(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d);

// Result of a raster call: whether pixels were written, and where.
struct Changed {
    bool any = false;
    RECT rect{ 0, 0, 0, 0 };
};

// dst (x, y, w, h) ← rop(pattern, src (xs, ys), dst). src may be null when the operation uses no
// source. Clipped to both views; src and dst may share storage.
Changed Blt(const PixelView& dst, int x, int y, int w, int h, const PixelView* src, int xs, int ys, DWORD rop,
            std::uint32_t pattern);

// The common case of Blt, without its clipping and operation dispatch: when the operation is
// SRCCOPY, SRCINVERT or SRCAND, (x, y, w, h) lies inside dst, (xs, ys, w, h) inside src and
// the two blocks share no memory, does what Blt does and returns true (the changed rectangle
// is then exactly (x, y, x + w, y + h)); otherwise touches nothing and returns false.
bool BltInside(const PixelView& dst, int x, int y, int w, int h, const PixelView& src, int xs, int ys, unsigned code);

// Nearest-pixel stretch of src (xs, ys, ws, hs) onto dst (x, y, w, h); a sign that differs between
// the two sides mirrors that axis.
Changed Stretch(const PixelView& dst, int x, int y, int w, int h, const PixelView* src, int xs, int ys, int ws,
                int hs, DWORD rop, std::uint32_t pattern);

} // namespace gdi
