#include "scale_copy.h"

#include <cstring>

namespace qrx {

namespace {

template <ScreenPixels Pixels>
inline std::uint32_t Convert(std::uint32_t c)
{
    if constexpr (Pixels == ScreenPixels::OpaqueRgb)
        return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    else if constexpr (Pixels == ScreenPixels::OpaqueBgr)
        return 0xFF000000u | c;
    else
        return c;
}

// A block width known at compile time lets the compiler unroll the inner stores.
template <int N, ScreenPixels Pixels>
void WidenRow(const std::uint32_t* src, int w, std::uint32_t* dst)
{
    for (int x = 0; x < w; ++x) {
        const std::uint32_t c = Convert<Pixels>(src[x]);
        for (int k = 0; k < N; ++k)
            dst[x * N + k] = c;
    }
}

template <ScreenPixels Pixels>
void WidenRowBy(const std::uint32_t* src, int w, std::uint32_t* dst, int scale)
{
    switch (scale) {
    case 1: WidenRow<1, Pixels>(src, w, dst); return;
    case 2: WidenRow<2, Pixels>(src, w, dst); return;
    case 3: WidenRow<3, Pixels>(src, w, dst); return;
    case 4: WidenRow<4, Pixels>(src, w, dst); return;
    default:
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = Convert<Pixels>(src[x]);
            for (int k = 0; k < scale; ++k)
                dst[x * scale + k] = c;
        }
    }
}

template <ScreenPixels Pixels>
void ScaleRows(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale)
{
    const std::size_t rowBytes = std::size_t(w) * std::size_t(scale) * sizeof(std::uint32_t);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* first = dst + std::ptrdiff_t(y) * scale * dstPitch;
        if (Pixels == ScreenPixels::AsPicture && scale == 1)
            std::memcpy(first, src + std::ptrdiff_t(y) * srcPitch, rowBytes);
        else
            WidenRowBy<Pixels>(src + std::ptrdiff_t(y) * srcPitch, w, first, scale);
        // The other rows of the blocks repeat the first.
        for (int k = 1; k < scale; ++k)
            std::memcpy(first + std::ptrdiff_t(k) * dstPitch, first, rowBytes);
    }
}

} // namespace

void ScaleCopy(const std::uint32_t* src, int srcPitch, int w, int h, std::uint32_t* dst, int dstPitch, int scale,
               ScreenPixels pixels)
{
    if (w <= 0 || h <= 0 || scale < 1)
        return;
    switch (pixels) {
    case ScreenPixels::AsPicture: ScaleRows<ScreenPixels::AsPicture>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    case ScreenPixels::OpaqueBgr: ScaleRows<ScreenPixels::OpaqueBgr>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    case ScreenPixels::OpaqueRgb: ScaleRows<ScreenPixels::OpaqueRgb>(src, srcPitch, w, h, dst, dstPitch, scale); return;
    }
}

} // namespace qrx
