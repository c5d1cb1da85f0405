#pragma once
// The raster loops behind BitBlt, StretchBlt and PatBlt: ternary raster operations over rows of
// 32-bit pixels, the operation chosen once per call.

#include "gdi_internal.h"

#include <cstddef>
#include <cstdint>

namespace gdi {

// The operation's truth table: bit (P·4 + S·2 + D) is the result for pattern P, source S, destination D.
constexpr unsigned RopCode(DWORD rop) { return (rop >> 16) & 0xFF; }
constexpr bool RopUsesSource(DWORD rop) { return ((RopCode(rop) >> 2) & 0x33) != (RopCode(rop) & 0x33); }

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

// rows × n pixels, d[i] = d[i] op s[i], row after row; the two blocks share no memory. Each is
// compiled for the baseline instruction set and for AVX2, and the loader picks the one this
// processor runs.
void XorRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int n, int rows);
void AndRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int n, int rows);
void OrRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int n, int rows);
void CopyRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int n, int rows);

// The common case of Blt, without its clipping and operation dispatch: when the operation is
// SRCCOPY, SRCINVERT or SRCAND, (x, y, w, h) lies inside dst, (xs, ys, w, h) inside src and
// the two blocks share no memory, does what Blt does and returns true (the changed rectangle
// is then exactly (x, y, x + w, y + h)); otherwise touches nothing and returns false. Sprites
// are drawn this way many times a frame, a few hundred pixels each, where a call and its
// checks are a fair part of the cost: BitBlt, its one caller, has it inlined.
[[gnu::always_inline]] inline bool BltInside(const PixelView& dst, int x, int y, int w, int h, const PixelView& src,
                                             int xs, int ys, unsigned code)
{
    if (code != 0xCC && code != 0x66 && code != 0x88)
        return false;
    // Each comparison is written so that it cannot overflow: the sizes are positive and the
    // positions not negative by the time they are subtracted.
    if (w <= 0 || h <= 0 || dst.empty() || src.empty() || x < 0 || y < 0 || xs < 0 || ys < 0 ||
        w > dst.width - x || h > dst.height - y || w > src.width - xs || h > src.height - ys)
        return false;
    std::uint32_t* d = dst.row(y) + x;
    const std::uint32_t* s = src.row(ys) + xs;
    const std::ptrdiff_t dPitch = dst.pitch, sPitch = src.pitch;
    // The blocks' first and one-past-last pixels; blocks whose spans do not meet share no memory.
    const std::uintptr_t d0 = reinterpret_cast<std::uintptr_t>(d);
    const std::uintptr_t d1 = reinterpret_cast<std::uintptr_t>(d + (h - 1) * dPitch + w);
    const std::uintptr_t s0 = reinterpret_cast<std::uintptr_t>(s);
    const std::uintptr_t s1 = reinterpret_cast<std::uintptr_t>(s + (h - 1) * sPitch + w);
    if (s0 < d1 && d0 < s1)
        return false;
    if (code == 0x66) {
        XorRows(d, dPitch, s, sPitch, w, h);
    } else if (code == 0x88) {
        AndRows(d, dPitch, s, sPitch, w, h);
    } else {
        CopyRows(d, dPitch, s, sPitch, w, h);
    }
    return true;
}

// Nearest-pixel stretch of src (xs, ys, ws, hs) onto dst (x, y, w, h); a sign that differs between
// the two sides mirrors that axis.
Changed Stretch(const PixelView& dst, int x, int y, int w, int h, const PixelView* src, int xs, int ys, int ws,
                int hs, DWORD rop, std::uint32_t pattern);

} // namespace gdi
