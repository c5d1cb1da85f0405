#include "scale_copy.h"

#include <bit>
#include <cstring>

namespace qrx {

namespace {

// Four pixels at once, in the compiler's generic vector type (SSE2 on x86-64, NEON on ARM, plain
// words elsewhere): no instruction set beyond the baseline is assumed.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// One pixel or four: the same expression serves both.
template <ScreenPixels Pixels, typename T>
inline T Convert(T c)
{
    if constexpr (Pixels == ScreenPixels::OpaqueRgb)
        return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    else if constexpr (Pixels == ScreenPixels::OpaqueBgr)
        return 0xFF000000u | c;
    else
        return c;
}

// Four converted pixels as 4·N screen pixels, each repeated N times.
template <int N>
inline void Spread(Pixels4 c, std::uint32_t* dst)
{
    auto store = [&dst](Pixels4 v) {
        std::memcpy(dst, &v, sizeof v);
        dst += 4;
    };
    if constexpr (N == 1) {
        store(c);
    } else if constexpr (N == 2) {
        store(__builtin_shufflevector(c, c, 0, 0, 1, 1));
        store(__builtin_shufflevector(c, c, 2, 2, 3, 3));
    } else if constexpr (N == 3) {
        store(__builtin_shufflevector(c, c, 0, 0, 0, 1));
        store(__builtin_shufflevector(c, c, 1, 1, 2, 2));
        store(__builtin_shufflevector(c, c, 2, 3, 3, 3));
    } else {
        static_assert(N == 4);
        store(__builtin_shufflevector(c, c, 0, 0, 0, 0));
        store(__builtin_shufflevector(c, c, 1, 1, 1, 1));
        store(__builtin_shufflevector(c, c, 2, 2, 2, 2));
        store(__builtin_shufflevector(c, c, 3, 3, 3, 3));
    }
}

// One row of w picture pixels as w·N screen pixels: four at a time, then the rest one by one.
template <int N, ScreenPixels Pixels>
void WidenRow(const std::uint32_t* __restrict src, int w, std::uint32_t* __restrict dst)
{
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        Pixels4 c;
        std::memcpy(&c, src + x, sizeof c);
        Spread<N>(Convert<Pixels>(c), dst + x * N);
    }
    for (; x < w; ++x) {
        const std::uint32_t c = Convert<Pixels>(src[x]);
        for (int k = 0; k < N; ++k)
            dst[x * N + k] = c;
    }
}

// Any other factor, pixel by pixel.
template <ScreenPixels Pixels>
void WidenRowBy(const std::uint32_t* __restrict src, int w, std::uint32_t* __restrict dst, int scale)
{
    for (int x = 0; x < w; ++x) {
        const std::uint32_t c = Convert<Pixels>(src[x]);
        for (int k = 0; k < scale; ++k)
            dst[x * scale + k] = c;
    }
}

// N = 0: any factor. The factor and the conversion are chosen once per call, not per row: the
// ball's rows are only 18 pixels long.
template <int N, ScreenPixels Pixels>
void ScaleRows(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale)
{
    const std::size_t rowBytes = std::size_t(w) * std::size_t(scale) * sizeof(std::uint32_t);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* first = dst + std::ptrdiff_t(y) * scale * dstPitch;
        const std::uint32_t* row = src + std::ptrdiff_t(y) * srcPitch;
        if constexpr (N == 1 && Pixels == ScreenPixels::AsPicture)
            std::memcpy(first, row, rowBytes);
        else if constexpr (N == 0)
            WidenRowBy<Pixels>(row, w, first, scale);
        else
            WidenRow<N, Pixels>(row, w, first);
        // The other rows of the blocks repeat the first.
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + std::ptrdiff_t(k) * dstPitch, first, rowBytes);
    }
}

template <ScreenPixels Pixels>
void ScaleRowsBy(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale)
{
    switch (scale) {
    case 1: ScaleRows<1, Pixels>(src, srcPitch, w, h, dst, dstPitch, 1); return;
    case 2: ScaleRows<2, Pixels>(src, srcPitch, w, h, dst, dstPitch, 2); return;
    case 3: ScaleRows<3, Pixels>(src, srcPitch, w, h, dst, dstPitch, 3); return;
    case 4: ScaleRows<4, Pixels>(src, srcPitch, w, h, dst, dstPitch, 4); return;
    default: ScaleRows<0, Pixels>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    }
}

// One channel of 8 bits as `bits` bits (up to 16): the nearest level of a narrower channel (an
// 8-bit screen has 4 to 8 of them), the top bits repeated below in a wider one.
std::uint32_t Channel(std::uint32_t value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits <= 8) {
        const std::uint32_t top = (1u << bits) - 1;
        return (value * top + 127) / 255;
    }
    bits = bits > 16 ? 16 : bits;
    return value << (bits - 8) | value >> (16 - bits);
}

} // namespace

std::uint32_t PackedPixels::convert(std::uint32_t picture) const
{
    return Channel(picture & 0xFF, redBits) << redShift | Channel((picture >> 8) & 0xFF, greenBits) << greenShift
        | Channel((picture >> 16) & 0xFF, blueBits) << blueShift;
}

void ScaleCopyPacked(const std::uint32_t* src, int srcPitch, int w, int h, std::uint8_t* dst, int dstPitchBytes,
                     int scale, const PackedPixels& format)
{
    if (w <= 0 || h <= 0 || scale < 1 || format.bytes < 1 || format.bytes > 4)
        return;
    const std::size_t bytes = std::size_t(format.bytes);
    const std::size_t rowBytes = std::size_t(w) * std::size_t(scale) * bytes;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* first = dst + std::ptrdiff_t(y) * scale * dstPitchBytes;
        const std::uint32_t* row = src + std::ptrdiff_t(y) * srcPitch;
        std::uint8_t* out = first;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t value = format.convert(row[x]);
            std::uint8_t le[4] = { std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24) };
            for (int k = 0; k < scale; ++k, out += bytes)
                std::memcpy(out, le, bytes);
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + std::ptrdiff_t(k) * dstPitchBytes, first, rowBytes);
    }
}

void ScaleCopy(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale,
               ScreenPixels pixels)
{
    if (w <= 0 || h <= 0 || scale < 1)
        return;
    switch (pixels) {
    case ScreenPixels::AsPicture: ScaleRowsBy<ScreenPixels::AsPicture>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    case ScreenPixels::OpaqueBgr: ScaleRowsBy<ScreenPixels::OpaqueBgr>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    case ScreenPixels::OpaqueRgb: ScaleRowsBy<ScreenPixels::OpaqueRgb>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    }
}

PackedPixels PackedPixels::FromMasks(int bytes, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
{
    auto shift = [](std::uint32_t mask) { return mask ? std::countr_zero(mask) : 0; };
    PackedPixels packed;
    packed.bytes = bytes;
    packed.redShift = shift(redMask);
    packed.redBits = std::popcount(redMask);
    packed.greenShift = shift(greenMask);
    packed.greenBits = std::popcount(greenMask);
    packed.blueShift = shift(blueMask);
    packed.blueBits = std::popcount(blueMask);
    return packed;
}

} // namespace qrx
