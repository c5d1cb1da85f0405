#include "icon.h"

#include "sprites.h"

#include <algorithm>

namespace artgen {

Canvas MakeIcon(int size)
{
    Canvas icon(size, size, {}, false);
    // The scene is laid out on a 256-unit square and scaled to the icon's size. Brick edges are
    // rounded to whole pixels, so the gaps between bricks stay sharp at sizes such as 22 and 24
    // where 16 units are not a whole number of pixels.
    auto unit = [size](int u) { return static_cast<std::int64_t>(u) * size * kOne / 256; };
    auto edge = [size](int u) { return (static_cast<std::int64_t>(u) * size + 128) / 256 * kOne; };
    struct Brick {
        int x0, y0, x1, y1, colour;
    };
    const Brick bricks[] = {
        { 16, 144, 80, 192, 1 }, { 96, 144, 160, 192, 3 }, { 176, 144, 240, 192, 4 },
        { 16, 208, 48, 240, 6 }, { 64, 208, 128, 240, 2 }, { 144, 208, 208, 240, 7 }, { 224, 208, 240, 240, 5 },
    };
    const std::int64_t corner = size >= 32 ? unit(10) : 0;
    const std::int64_t ballX = unit(144), ballY = unit(70), ballR = unit(60);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            for (const Brick& b : bricks) {
                const std::int64_t x0 = edge(b.x0), y0 = edge(b.y0), x1 = edge(b.x1), y1 = edge(b.y1);
                const std::int64_t sd = SdRoundRect(px, py, x0, y0, x1, y1, corner);
                const int coverage = CoverageOf(sd);
                if (coverage == 0)
                    continue;
                const Rgb base = BrickColour(b.colour);
                // Bevel: light along the top, shadow along the bottom, over an eighth of the height.
                const std::int64_t band = std::max<std::int64_t>(kOne, unit(9));
                Rgb colour = base;
                if (py - y0 < band)
                    colour = Mix(base, { 255, 255, 255 }, 110);
                else if (y1 - py < band)
                    colour = Scale(base, 150);
                icon.Blend(x, y, colour, coverage);
            }
            const std::int64_t sd = SdCircle(px, py, ballX, ballY, ballR);
            const int coverage = CoverageOf(sd);
            if (coverage > 0) {
                const Normal n = SphereNormal(px - ballX, py - ballY, ballR);
                Rgb colour = Scale({ 180, 190, 210 }, 50 + DiffuseOf(n) * 220 / 256);
                colour = Mix(colour, { 255, 255, 255 }, HighlightOf(n, 3));
                // A dark rim keeps the ball apart from any background.
                if (size >= 32 && sd > -unit(8))
                    colour = Mix(colour, { 30, 34, 50 }, 150);
                icon.Blend(x, y, colour, coverage);
            }
        }
    return icon;
}

} // namespace artgen
