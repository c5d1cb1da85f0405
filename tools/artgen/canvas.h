#pragma once
// A picture being drawn: 8-bit red, green and blue per pixel plus coverage (alpha), and the
// signed-distance shapes the pictures are built from. Distances and coordinates are Q8 pixels
// (see fixed_math.h); a pixel's centre is at (x + 0.5, y + 0.5).

#include "fixed_math.h"

#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// a + (b - a) * t / 256, t in 0..256.
Rgb Mix(const Rgb& a, const Rgb& b, int t);
// Each channel scaled by f / 256 and clamped to 0..255.
Rgb Scale(const Rgb& c, int f);
// Channels clamped to 0..255.
Rgb ClampRgb(const Rgb& c);
// Adds d to every channel, clamped.
Rgb Lighten(const Rgb& c, int d);

class Canvas {
public:
    Canvas() = default;
    // A picture of w × h pixels, all `fill` and fully covered (alpha 255) or not (alpha 0).
    Canvas(int w, int h, Rgb fill = {}, bool covered = true);

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }

    const Rgb& At(int x, int y) const { return m_px[Index(x, y)]; }
    int AlphaAt(int x, int y) const { return m_alpha[Index(x, y)]; }
    void Set(int x, int y, const Rgb& c, int alpha = 255);
    // Paints c over the pixel with coverage t (0..256); the pixel's alpha grows accordingly.
    void Blend(int x, int y, const Rgb& c, int t);
    void FillRect(int x0, int y0, int x1, int y1, const Rgb& c);  // right and bottom outside
    // Copies src with its alpha onto this picture at (x, y), blending by the source's coverage.
    void Draw(const Canvas& src, int x, int y);
    // Nearest-pixel enlargement by an integer factor.
    Canvas Enlarged(int factor) const;
    // Nearest-pixel stretch to w × h, as the game's block transfer does it.
    Canvas Stretched(int w, int h) const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(x); }
    int m_w = 0;
    int m_h = 0;
    std::vector<Rgb> m_px;
    std::vector<std::uint8_t> m_alpha;
};

// Centre of pixel index i in Q8.
constexpr std::int64_t PixelCentre(int i) { return static_cast<std::int64_t>(i) * kOne + kOne / 2; }

// Coverage 0..256 of a pixel from the signed distance of its centre to a shape's edge
// (negative inside): a one-pixel ramp across the edge.
int CoverageOf(std::int64_t signedDistance);

// Signed distances (Q8, negative inside) of point (px, py).
std::int64_t SdCircle(std::int64_t px, std::int64_t py, std::int64_t cx, std::int64_t cy, std::int64_t r);
std::int64_t SdRoundRect(std::int64_t px, std::int64_t py, std::int64_t x0, std::int64_t y0,
                         std::int64_t x1, std::int64_t y1, std::int64_t radius);
// Convex polygon given clockwise on screen (y downward); distance of the nearest edge line.
struct PointQ8 {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
std::int64_t SdConvexPolygon(std::int64_t px, std::int64_t py, const std::vector<PointQ8>& poly);
// Distance (not signed) to the segment a..b.
std::int64_t DistanceToSegment(std::int64_t px, std::int64_t py, const PointQ8& a, const PointQ8& b);

} // namespace artgen
