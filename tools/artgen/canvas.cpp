/*
 * Stores and mixes the pixels of a picture and measures how far a point lies from simple shapes. A
 * drawing loop takes a pixel's centre, gets a distance from one of the shape functions, turns it
 * into coverage with CoverageOf and passes that to Blend, which gives smooth edges. Everything is
 * integer arithmetic, with 256 standing for one pixel or for full strength. Set and Blend ignore
 * points outside the picture, so shapes may hang over its edges.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace artgen {

// Does not clamp; t = 256 gives exactly b. Going from 200 to 100 with t = 64 gives 200 - 100 × 64
// / 256 = 175.
Rgb Mix(const Rgb& a, const Rgb& b, int t)
{
    return { a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256 };
}

Rgb ClampRgb(const Rgb& c) { return { Clamp(c.r, 0, 255), Clamp(c.g, 0, 255), Clamp(c.b, 0, 255) }; }

Rgb Scale(const Rgb& c, int f) { return ClampRgb({ c.r * f / 256, c.g * f / 256, c.b * f / 256 }); }

Rgb Lighten(const Rgb& c, int d) { return ClampRgb({ c.r + d, c.g + d, c.b + d }); }

Canvas::Canvas(int w, int h, Rgb fill, bool covered)
    : m_w(w), m_h(h), m_px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill),
      m_alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), covered ? 255 : 0)
{
    if (w <= 0 || h <= 0)
        throw std::invalid_argument("canvas size must be positive");
}

// Replaces both colour and alpha, whereas Blend mixes with what is there.
void Canvas::Set(int x, int y, const Rgb& c, int alpha)
{
    if (!Contains(x, y))
        return;
    m_px[Index(x, y)] = ClampRgb(c);
    m_alpha[Index(x, y)] = static_cast<std::uint8_t>(Clamp(alpha, 0, 255));
}

void Canvas::Blend(int x, int y, const Rgb& c, int t)
{
    if (!Contains(x, y) || t <= 0)
        return;
    t = t > 256 ? 256 : t;
    const std::size_t i = Index(x, y);
    const int a = m_alpha[i];
    if (a == 0) {
        // Nothing below: the colour is the paint's own, only the coverage is partial.
        m_px[i] = ClampRgb(c);
    } else {
        m_px[i] = ClampRgb(Mix(m_px[i], c, t));
    }
    // Each layer covers its share of what was still open: t = 128 on an empty pixel gives alpha
    // 127, and the same again gives 127 + 128 × 128 / 256 = 191.
    m_alpha[i] = static_cast<std::uint8_t>(Clamp(a + (255 - a) * t / 256, 0, 255));
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, const Rgb& c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Set(x, y, c);
}

void Canvas::Draw(const Canvas& src, int x, int y)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) {
            const int a = src.AlphaAt(sx, sy);
            // Alpha ends at 255 but Blend's full strength is 256; without this step an opaque
            // source pixel would let a trace of the old colour through.
            if (a > 0)
                Blend(x + sx, y + sy, src.At(sx, sy), a == 255 ? 256 : a);
        }
}

// A factor of zero or less ends in the constructor's exception.
Canvas Canvas::Enlarged(int factor) const
{
    return Stretched(m_w * factor, m_h * factor);
}

Canvas Canvas::Stretched(int w, int h) const
{
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rounds down, so the source index stays below m_w: 3 pixels stretched to 5 read
            // columns 0, 0, 1, 1, 2. The 64-bit product avoids overflow.
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * m_w / w);
            const int sy = static_cast<int>(static_cast<std::int64_t>(y) * m_h / h);
            out.Set(x, y, At(sx, sy), AlphaAt(sx, sy));
        }
    return out;
}

// An edge through the centre (distance 0) gives 128; half a pixel inside gives 256, half a pixel
// outside gives 0.
int CoverageOf(std::int64_t signedDistance)
{
    return static_cast<int>(Clamp64(kOne / 2 - signedDistance, 0, kOne));
}

std::int64_t SdCircle(std::int64_t px, std::int64_t py, std::int64_t cx, std::int64_t cy, std::int64_t r)
{
    const std::int64_t dx = px - cx;
    const std::int64_t dy = py - cy;
    return static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(dx * dx + dy * dy))) - r;
}

std::int64_t SdRoundRect(std::int64_t px, std::int64_t py, std::int64_t x0, std::int64_t y0,
                         std::int64_t x1, std::int64_t y1, std::int64_t radius)
{
    // Distance to the inner rectangle shrunk by the radius, less the radius.
    const std::int64_t ix0 = x0 + radius, iy0 = y0 + radius, ix1 = x1 - radius, iy1 = y1 - radius;
    const std::int64_t dx = px < ix0 ? ix0 - px : (px > ix1 ? px - ix1 : 0);
    const std::int64_t dy = py < iy0 ? iy0 - py : (py > iy1 ? py - iy1 : 0);
    // Within the shrunken rectangle the nearest side counts, and the radius is added to the depth.
    // Elsewhere the distance to that rectangle less the radius rounds the corners.
    if (dx == 0 && dy == 0) {
        const std::int64_t inside = std::min(std::min(px - ix0, ix1 - px), std::min(py - iy0, iy1 - py));
        return -inside - radius;
    }
    return static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(dx * dx + dy * dy))) - radius;
}

// Takes the largest of the distances to the edge lines, so a point is inside when it lies behind
// all of them. Beyond a corner this falls short of the true distance: one pixel past both sides of
// a right angle gives 256, not 362.
std::int64_t SdConvexPolygon(std::int64_t px, std::int64_t py, const std::vector<PointQ8>& poly)
{
    std::int64_t worst = INT64_MIN;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const PointQ8& a = poly[i];
        const PointQ8& b = poly[(i + 1) % poly.size()];
        const std::int64_t ex = b.x - a.x;
        const std::int64_t ey = b.y - a.y;
        const std::int64_t len = static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(ex * ex + ey * ey)));
        // Two equal neighbouring points make an edge with no direction, and dividing by its length
        // would fail.
        if (len == 0)
            continue;
        // Outward normal of a clockwise (y-down) polygon is (ey, -ex).
        const std::int64_t d = ((px - a.x) * ey - (py - a.y) * ex) / len;
        worst = std::max(worst, d);
    }
    return worst;
}

std::int64_t DistanceToSegment(std::int64_t px, std::int64_t py, const PointQ8& a, const PointQ8& b)
{
    const std::int64_t ex = b.x - a.x;
    const std::int64_t ey = b.y - a.y;
    const std::int64_t wx = px - a.x;
    const std::int64_t wy = py - a.y;
    const std::int64_t len2 = ex * ex + ey * ey;
    std::int64_t cx = a.x;
    std::int64_t cy = a.y;
    if (len2 > 0) {
        // Clamping keeps the nearest point on the segment. For a segment from x = 0 to 1024 and a
        // point at 1536, the nearest point becomes 1024 and the distance 512. With equal ends this
        // step is skipped and the distance is to a.
        const std::int64_t dot = Clamp64(wx * ex + wy * ey, 0, len2);
        cx = a.x + ex * dot / len2;
        cy = a.y + ey * dot / len2;
    }
    const std::int64_t dx = px - cx;
    const std::int64_t dy = py - cy;
    return static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
}

} // namespace artgen
