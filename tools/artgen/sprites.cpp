#include "sprites.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace artgen {

namespace {

constexpr int kLightX = -115, kLightY = -141, kLightZ = 179;  // Q8, about unit length

void Cover(Canvas& canvas, int x, int y, const Rgb& c, int coverage)
{
    if (coverage > 0)
        canvas.Set(x, y, c, coverage * 255 / 256);
}

} // namespace

Normal SphereNormal(std::int64_t dx, std::int64_t dy, std::int64_t r)
{
    const std::int64_t d2 = std::min(dx * dx + dy * dy, r * r);
    const std::int64_t dz = static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(r * r - d2)));
    return { static_cast<int>(dx * 256 / r), static_cast<int>(dy * 256 / r), static_cast<int>(dz * 256 / r) };
}

int DiffuseOf(const Normal& n)
{
    return std::max(0, (n.x * kLightX + n.y * kLightY + n.z * kLightZ) / 256);
}

int HighlightOf(const Normal& n, int sharpness)
{
    // Reflection of the light about the normal, seen from straight ahead: 2 (n.l) n_z - l_z.
    const int dot = (n.x * kLightX + n.y * kLightY + n.z * kLightZ) / 256;
    int v = std::clamp((2 * dot * n.z / 256) - kLightZ, 0, 256);
    for (int i = 0; i < sharpness; ++i)
        v = v * v / 256;
    return v;
}

Canvas MakeBall()
{
    Canvas ball(18, 18, {}, false);
    const std::int64_t c = 9 * kOne, r = 9 * kOne;
    const Rgb steel { 204, 212, 230 };
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const int coverage = CoverageOf(SdCircle(px, py, c, c, r - kOne / 4));
            if (coverage == 0)
                continue;
            const Normal n = SphereNormal(px - c, py - c, r);
            const int diffuse = DiffuseOf(n);
            // Polished steel: a dark body, a broad sheen, a sharp highlight and blue light thrown
            // back from below.
            Rgb colour = Mix({ 46, 52, 70 }, steel, diffuse);
            const int bounce = std::max(0, n.y) * std::max(0, 200 - diffuse) / 256;
            colour = ClampRgb({ colour.r + bounce * 40 / 256, colour.g + bounce * 70 / 256, colour.b + bounce * 130 / 256 });
            colour = Mix(colour, { 235, 240, 250 }, HighlightOf(n, 2) / 2);
            colour = Mix(colour, { 255, 255, 255 }, HighlightOf(n, 4));
            Cover(ball, x, y, colour, coverage);
        }
    return ball;
}

namespace {

// Chrome reflects a bright sky above its horizon and a dark ground below it.
Rgb ChromeAt(const Normal& n)
{
    const int t = -n.y;  // 256 facing up .. -256 facing down
    if (t > 40)
        return Mix({ 120, 150, 190 }, { 245, 250, 255 }, (t - 40) * 256 / 216);
    if (t > -10)
        return Mix({ 50, 56, 70 }, { 120, 150, 190 }, (t + 10) * 256 / 50);
    return Mix({ 50, 56, 70 }, { 150, 140, 130 }, (-t - 10) * 256 / 246);
}

// A 40 × 22 capsule (a bar with half-round ends), each covered pixel coloured by shade(x, normal).
template <typename Shade>
Canvas MakeCapsulePaddle(Shade shade)
{
    Canvas paddle(40, 22, {}, false);
    const std::int64_t r = 11 * kOne, cy = 11 * kOne, ax0 = 11 * kOne, ax1 = 29 * kOne;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const std::int64_t ax = Clamp64(px, ax0, ax1);
            const int coverage = CoverageOf(SdCircle(px, py, ax, cy, r - kOne / 4));
            if (coverage == 0)
                continue;
            Cover(paddle, x, y, shade(x, SphereNormal(px - ax, py - cy, r)), coverage);
        }
    return paddle;
}

Canvas MakeChromePaddle()
{
    return MakeCapsulePaddle([](int x, const Normal& n) {
        if (x < 9 || x > 30) {
            // The red caps: glossy lacquer.
            const Rgb colour = Scale({ 220, 30, 30 }, 50 + DiffuseOf(n) * 220 / 256);
            return Mix(colour, { 255, 230, 230 }, HighlightOf(n, 4));
        }
        if (x == 9 || x == 30)
            return Scale({ 40, 34, 38 }, 80 + DiffuseOf(n));  // the seam between cap and body
        return Mix(ChromeAt(n), { 255, 255, 255 }, HighlightOf(n, 5));
    });
}

Canvas MakePlatePaddle()
{
    Canvas paddle(40, 22, {}, false);
    const std::int64_t radius = 7 * kOne;
    const std::int64_t bevel = 3 * kOne;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const std::int64_t sd = SdRoundRect(px, py, 0, 0, 40 * kOne, 22 * kOne, radius);
            const int coverage = CoverageOf(sd + kOne / 4);
            if (coverage == 0)
                continue;
            const Rgb body { 44, 78, 150 };
            Rgb colour;
            const std::int64_t depth = -sd;
            if (depth < bevel) {
                // The bevel faces the nearest edge; light from the upper left.
                const std::int64_t ex = Clamp64(px, radius, 40 * kOne - radius);
                const std::int64_t ey = Clamp64(py, radius, 22 * kOne - radius);
                std::int64_t gx = px - ex, gy = py - ey;
                if (gx == 0 && gy == 0) {
                    const std::int64_t left = px, right = 40 * kOne - px, top = py, bottom = 22 * kOne - py;
                    const std::int64_t m = std::min(std::min(left, right), std::min(top, bottom));
                    gx = m == left ? -1 : (m == right ? 1 : 0);
                    gy = m == top ? -1 : (m == bottom ? 1 : 0);
                }
                const std::int64_t len = std::max<std::int64_t>(1, static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(gx * gx + gy * gy))));
                const int facing = static_cast<int>(-(gx + gy) * 181 / len);  // -256 .. 256, lit when > 0
                colour = facing > 0 ? Mix(body, { 190, 215, 255 }, facing * 200 / 256) : Mix(body, { 14, 22, 44 }, -facing * 200 / 256);
            } else {
                colour = Mix({ 58, 96, 172 }, { 30, 54, 112 }, static_cast<int>(py * 256 / (22 * kOne)));
            }
            // The energy core: a bright cyan slot along the middle that glows out into the plate.
            const std::int64_t core = SdRoundRect(px, py, 9 * kOne, 9 * kOne, 31 * kOne, 13 * kOne, 2 * kOne);
            if (core < 0)
                colour = Mix({ 120, 255, 255 }, { 240, 255, 255 }, static_cast<int>(std::min<std::int64_t>(256, -core * 256 / (2 * kOne))));
            else if (core < 3 * kOne && depth >= bevel)
                colour = Mix(colour, { 60, 220, 255 }, static_cast<int>((3 * kOne - core) * 150 / (3 * kOne)));
            // Two small lamps near the ends.
            for (int lamp : { 5, 35 }) {
                const std::int64_t ld = SdCircle(px, py, lamp * kOne, 11 * kOne, Q8Of(17));
                if (ld < 0)
                    colour = Mix({ 255, 190, 60 }, { 255, 250, 210 }, static_cast<int>(std::min<std::int64_t>(256, -ld * 256 / Q8Of(17))));
            }
            Cover(paddle, x, y, colour, coverage);
        }
    return paddle;
}

Canvas MakeGoldPaddle()
{
    return MakeCapsulePaddle([](int x, const Normal& n) {
        const int diffuse = DiffuseOf(n);
        Rgb colour;
        if (x < 7 || x > 32) {
            // Emerald caps.
            colour = Scale({ 30, 200, 90 }, 50 + diffuse * 220 / 256);
            return Mix(colour, { 230, 255, 235 }, HighlightOf(n, 4));
        }
        colour = Scale({ 235, 175, 50 }, 60 + diffuse * 215 / 256);
        // Engraved rings divide the body into three bands.
        if (x == 7 || x == 32)
            colour = Scale(colour, 90);
        else if (x == 16 || x == 23)
            colour = Scale(colour, 120);
        else if (x == 17 || x == 24)
            colour = Lighten(colour, 30);
        return Mix(colour, { 255, 250, 220 }, HighlightOf(n, 3));
    });
}

} // namespace

Canvas MakePaddle(int variant)
{
    switch (variant) {
    case 1: return MakeChromePaddle();
    case 2: return MakePlatePaddle();
    case 3: return MakeGoldPaddle();
    default: throw std::invalid_argument("paddle variants are 1, 2 and 3");
    }
}

Rgb BrickColour(int variant)
{
    static const Rgb colours[] = {
        { 214, 38, 38 },   // red
        { 240, 128, 24 },  // orange
        { 238, 206, 36 },  // yellow
        { 56, 184, 60 },   // green
        { 36, 196, 206 },  // cyan
        { 44, 92, 226 },   // blue
        { 138, 62, 206 },  // violet
        { 226, 74, 168 },  // pink
        { 172, 178, 190 }, // silver
    };
    if (variant < 1 || variant > 9)
        throw std::invalid_argument("brick variants are 1 .. 9");
    return colours[variant - 1];
}

Canvas MakeBrickOfSize(int w, int h, const Rgb& colour)
{
    Canvas brick(w, h);
    const Rgb rim = Scale(colour, 90);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int left = x, top = y, right = w - 1 - x, bottom = h - 1 - y;
            const int nearest = std::min(std::min(left, top), std::min(right, bottom));
            Rgb c;
            if (nearest == 0) {
                c = rim;
            } else if (nearest <= 2) {
                // Top and left bevels catch the light; bottom and right ones are in shadow.
                // At the corners the diagonal decides.
                const bool lit = (top == nearest || left == nearest) && !((bottom == nearest || right == nearest) && top + left > bottom + right);
                c = lit ? Mix(colour, { 255, 255, 255 }, nearest == 1 ? 150 : 90) : Scale(colour, nearest == 1 ? 130 : 175);
            } else {
                // The face: a little lighter at the top, with a soft gloss across its upper part.
                const int t = (y - 3) * 256 / std::max(1, h - 6);
                c = Mix(Lighten(colour, 18), Scale(colour, 215), t);
                if (y == 3 || y == 4)
                    c = Mix(c, { 255, 255, 255 }, y == 3 ? 60 : 35);
            }
            brick.Set(x, y, c);
        }
    return brick;
}

Canvas MakeBrick(int variant) { return MakeBrickOfSize(24, 13, BrickColour(variant)); }

namespace {

// A small four-pointed glint centred on (cx, cy) pixels.
void Glint(Canvas& canvas, int cx, int cy, int arm, const Rgb& colour)
{
    canvas.Set(cx, cy, { 255, 255, 255 });
    for (int k = 1; k <= arm; ++k) {
        const Rgb c = Mix({ 255, 255, 255 }, colour, k * 256 / (arm + 1));
        canvas.Set(cx - k, cy, c);
        canvas.Set(cx + k, cy, c);
        canvas.Set(cx, cy - k, c);
        canvas.Set(cx, cy + k, c);
    }
}

} // namespace

Canvas MakeCoin()
{
    Canvas coin(24, 13, {}, false);
    const std::int64_t cx = 12 * kOne, cy = Q8Of(65), outer = Q8Of(64), inner = Q8Of(46);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 24; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const std::int64_t sd = SdCircle(px, py, cx, cy, outer);
            const int coverage = CoverageOf(sd);
            if (coverage == 0)
                continue;
            const std::int64_t d = sd + outer;  // distance from the centre
            Rgb colour;
            if (d > inner) {
                // The raised rim, lit like a ring: bright at the upper left, deep at the lower right.
                const Normal n = SphereNormal(px - cx, py - cy, outer);
                colour = Scale({ 250, 196, 40 }, 70 + DiffuseOf(n) * 210 / 256);
            } else {
                // The face is sunk a little: darker at the upper left, where the rim shades it.
                const int t = static_cast<int>(Clamp64(((px - cx) + (py - cy)) * 256 / (2 * inner) + 128, 0, 256));
                colour = Mix({ 190, 130, 20 }, { 248, 200, 70 }, t);
            }
            Cover(coin, x, y, colour, coverage);
        }
    // The embossed mark on the face: a small bright diamond shape with a shadowed lower edge.
    const int mark[][2] = { { 12, 4 }, { 11, 5 }, { 12, 5 }, { 13, 5 }, { 10, 6 }, { 11, 6 }, { 12, 6 }, { 13, 6 }, { 14, 6 }, { 11, 7 }, { 12, 7 }, { 13, 7 }, { 12, 8 } };
    for (const auto& p : mark)
        coin.Set(p[0], p[1], { 255, 238, 150 });
    coin.Set(13, 8, { 150, 96, 12 });
    coin.Set(14, 7, { 150, 96, 12 });
    coin.Set(15, 6, { 170, 110, 16 });
    Glint(coin, 3, 3, 1, { 230, 190, 80 });
    Glint(coin, 20, 9, 1, { 230, 190, 80 });
    return coin;
}

namespace {

// A cut stone: a convex outline and an inner table; the facets between them are shaded by the
// direction they face, the table by a soft gradient with a glint.
void DrawFacetedStone(Canvas& canvas, const std::vector<PointQ8>& outline, const std::vector<PointQ8>& table,
                      const Rgb& lit, const Rgb& mid, const Rgb& deep)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const int coverage = CoverageOf(SdConvexPolygon(px, py, outline));
            if (coverage == 0)
                continue;
            Rgb colour;
            if (SdConvexPolygon(px, py, table) < 0) {
                const int t = static_cast<int>(Clamp64((py - table[0].y) * 256 / std::max<std::int64_t>(1, table[table.size() / 2].y - table[0].y), 0, 256));
                colour = Mix(Mix(lit, mid, 110), Mix(mid, deep, 90), t);
            } else {
                // Which outline edge is nearest decides the facet; its outward normal its light.
                std::int64_t best = INT64_MIN;
                int facing = 0;
                for (std::size_t i = 0; i < outline.size(); ++i) {
                    const PointQ8& a = outline[i];
                    const PointQ8& b = outline[(i + 1) % outline.size()];
                    const std::int64_t ex = b.x - a.x, ey = b.y - a.y;
                    const std::int64_t len = std::max<std::int64_t>(1, static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(ex * ex + ey * ey))));
                    const std::int64_t d = ((px - a.x) * ey - (py - a.y) * ex) / len;
                    if (d > best) {
                        best = d;
                        // Outward normal (ey, -ex); lit when it points to the upper left.
                        facing = static_cast<int>((-ey + ex) * 181 / len);
                    }
                }
                colour = facing > 0 ? Mix(mid, lit, facing) : Mix(mid, deep, -facing);
            }
            Cover(canvas, x, y, colour, coverage);
        }
}

std::vector<PointQ8> Points(std::initializer_list<std::pair<int, int>> tenths)
{
    std::vector<PointQ8> points;
    for (const auto& [x, y] : tenths)
        points.push_back({ Q8Of(x), Q8Of(y) });
    return points;
}

} // namespace

Canvas MakeRuby()
{
    Canvas ruby(24, 13, {}, false);
    DrawFacetedStone(ruby, Points({ { 15, 65 }, { 65, 5 }, { 175, 5 }, { 225, 65 }, { 175, 125 }, { 65, 125 } }),
                     Points({ { 70, 40 }, { 170, 40 }, { 190, 65 }, { 170, 90 }, { 70, 90 }, { 50, 65 } }),
                     { 255, 120, 150 }, { 200, 20, 50 }, { 90, 0, 24 });
    Glint(ruby, 8, 4, 1, { 255, 200, 210 });
    ruby.Set(15, 4, { 255, 190, 200 });
    return ruby;
}

Canvas MakeDiamond()
{
    Canvas diamond(24, 13, {}, false);
    const Rgb lit { 240, 252, 255 }, mid { 140, 204, 240 }, deep { 44, 96, 180 };
    const auto outline = Points({ { 55, 5 }, { 185, 5 }, { 235, 45 }, { 120, 128 }, { 5, 45 } });
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 24; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const int coverage = CoverageOf(SdConvexPolygon(px, py, outline));
            if (coverage == 0)
                continue;
            Rgb colour;
            if (py < Q8Of(45)) {
                // Crown: a bright table in the middle between darker side facets.
                const std::int64_t rel = px - 12 * kOne;
                const std::int64_t halfTable = Q8Of(40) + (py - Q8Of(5)) * 5 / 10;
                if (rel > -halfTable && rel < halfTable)
                    colour = Mix(lit, mid, static_cast<int>((py - Q8Of(5)) * 200 / Q8Of(40)));
                else
                    colour = rel < 0 ? Mix(lit, mid, 120) : Mix(mid, deep, 70);
                if (y == 4)
                    colour = Mix(colour, lit, 160);  // the girdle catches the light
            } else {
                // Pavilion: facets fanning out of the point at the bottom, alternately lit and dark.
                const std::int64_t fx = (px - 12 * kOne) * Q8Of(83) / std::max<std::int64_t>(1, Q8Of(128) - py);
                const int facet = static_cast<int>((fx + 12 * kOne) / Q8Of(60));
                static const int shades[] = { 60, 200, 110, 230, 150 };
                const int s = shades[std::clamp(facet, 0, 4)];
                colour = Mix(lit, deep, s);
            }
            Cover(diamond, x, y, colour, coverage);
        }
    Glint(diamond, 19, 2, 2, { 200, 240, 255 });
    return diamond;
}

} // namespace artgen
