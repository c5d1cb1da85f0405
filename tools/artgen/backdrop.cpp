#include "backdrop.h"

#include "lettering.h"
#include "screen_layout.h"
#include "sprites.h"

#include <algorithm>

namespace artgen {

namespace {

constexpr Rgb kPlateColour { 16, 20, 31 };

// Brushed steel, its grain running down the pillar.
Rgb SteelAt(int x, int y)
{
    const int grain = static_cast<int>(Hash(static_cast<std::uint32_t>(x), 77) & 15) - 8;
    const int cloud = ValueNoise(static_cast<std::int64_t>(x) * kOne, static_cast<std::int64_t>(y) * kOne, 40, 11) / 10;
    return ClampRgb({ 58 + grain + cloud, 64 + grain + cloud, 80 + grain + cloud });
}

void DrawPillar(Canvas& c)
{
    // x 0..27 the pillar, 28..31 its chrome rail along the playfield.
    for (int y = 0; y < kBackdropHeight; ++y)
        for (int x = 0; x < 28; ++x) {
            Rgb colour = SteelAt(x, y);
            if (x == 0)
                colour = Lighten(colour, 40);
            else if (x == 1)
                colour = Lighten(colour, 18);
            else if (x == 26)
                colour = Scale(colour, 170);
            else if (x == 27)
                colour = Scale(colour, 110);
            // A groove down the middle.
            if (x == 12)
                colour = Scale(colour, 150);
            else if (x == 13)
                colour = Scale(colour, 110);
            else if (x == 14)
                colour = Lighten(colour, 22);
            c.Set(x, y, colour);
        }
    // Rivets down the pillar, one every 45 pixels, on both sides of the groove.
    for (int ry = 22; ry < kBackdropHeight; ry += 45)
        for (int rx : { 6, 20 }) {
            for (int y = ry - 4; y <= ry + 4; ++y)
                for (int x = rx - 4; x <= rx + 4; ++x) {
                    const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
                    const std::int64_t cx = rx * kOne + kOne / 2, cy = ry * kOne + kOne / 2;
                    const int coverage = CoverageOf(SdCircle(px, py, cx, cy, 3 * kOne));
                    const int shadow = CoverageOf(SdCircle(px, py, cx + kOne, cy + kOne, 3 * kOne));
                    c.Blend(x, y, { 20, 22, 30 }, shadow * 3 / 4);
                    if (coverage > 0) {
                        const Normal n { static_cast<int>((px - cx) * 256 / (3 * kOne)), static_cast<int>((py - cy) * 256 / (3 * kOne)), 180 };
                        const int lit = std::clamp(DiffuseOf(n), 0, 256);
                        c.Blend(x, y, Mix({ 50, 56, 72 }, { 200, 210, 228 }, lit), coverage);
                    }
                }
        }
}

void DrawRail(Canvas& c, int x0)
{
    // Four pixels of chrome: a dark edge, a bright line, a mid tone and a shadow.
    static const Rgb shades[4] = { { 40, 44, 56 }, { 220, 228, 240 }, { 140, 150, 170 }, { 60, 66, 82 } };
    for (int y = 0; y < kBackdropHeight; ++y) {
        // A slow shimmer along the rail keeps it from looking flat.
        const int shimmer = ValueNoise(0, static_cast<std::int64_t>(y) * kOne, 60, 23) / 8 - 16;
        for (int i = 0; i < 4; ++i)
            c.Set(x0 + i, y, Lighten(shades[i], i == 1 ? shimmer / 2 : shimmer));
    }
}

// The panel's stone wall: bricks of the playfield's size in dark slate, each a little different.
Rgb WallAt(int x, int y)
{
    const int row = y / 14;
    const int shift = (row % 2) * 12;
    const int col = (x - 423 + shift + 250) / 25;
    const int bx = (x - 423 + shift + 250) % 25;
    const int by = y % 14;
    const int base = 40 - y / 30;  // a little darker towards the bottom
    const int vary = static_cast<int>(Hash(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row), 5) % 9) - 4;
    Rgb colour { base + vary, base + 4 + vary, base + 16 + vary };
    if (bx == 24 || by == 13)
        return Scale(colour, 130);  // mortar
    if (bx == 0 || by == 0)
        return Lighten(colour, 12);
    if (bx == 23 || by == 12)
        return Scale(colour, 210);
    return colour;
}

// A recessed plate with rounded corners: shadow on the upper and left inner edges, light below.
void DrawPlate(Canvas& c, int x0, int y0, int x1, int y1, int radius)
{
    for (int y = y0 - 3; y < y1 + 3; ++y)
        for (int x = x0 - 3; x < x1 + 3; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const std::int64_t sd = SdRoundRect(px, py, x0 * kOne, y0 * kOne, x1 * kOne, y1 * kOne, radius * kOne);
            // A bright lip around the plate, 2 pixels wide.
            const int lip = CoverageOf(sd - 2 * kOne);
            if (lip > 0) {
                // The lip's lower right half catches the light; the diagonal between the other two
                // corners divides it.
                const bool lower = (x - (x0 + x1) / 2) * (y1 - y0) + (y - (y0 + y1) / 2) * (x1 - x0) > 0;
                c.Blend(x, y, lower ? Rgb { 120, 130, 150 } : Rgb { 30, 33, 44 }, lip);
            }
            const int coverage = CoverageOf(sd);
            if (coverage > 0) {
                Rgb colour = kPlateColour;
                // Inner shadow along the top and left: the plate lies deeper than the wall.
                const std::int64_t fromTop = py - y0 * kOne, fromLeft = px - x0 * kOne;
                const std::int64_t edge = std::min(fromTop, fromLeft);
                if (edge < 4 * kOne)
                    colour = Mix({ 6, 8, 12 }, colour, static_cast<int>(edge * 256 / (4 * kOne)));
                c.Blend(x, y, colour, coverage);
            }
        }
}

void DrawPanel(Canvas& c)
{
    for (int y = 0; y < kBackdropHeight; ++y)
        for (int x = 422; x < kBackdropWidth; ++x)
            c.Set(x, y, WallAt(x, y));

    // The display plate behind the labels and boxes: the labels begin at the panel's left edge, so
    // the plate runs in under the rail, level with the playfield.
    DrawPlate(c, 421, 66, 588, 256, 8);

    // The game's name above the plate: gold on a dark band.
    DrawPlate(c, 430, 14, 580, 52, 8);
    TextStyle logo { 22 * kOne, Q8Of(28), kOne / 2, 0 };
    const TextLayout layout = LayoutText("Quarrix", logo);
    const std::int64_t left = (505 * kOne) - layout.width / 2;
    const DistanceField field = FieldOf(layout, left, 21 * kOne, kBackdropWidth, 60, logo.penRadius + 3 * kOne);
    for (int y = 14; y < 56; ++y)
        for (int x = 430; x < 582; ++x) {
            const std::int64_t d = field.At(x, y);
            const int shadow = CoverageOf(field.At(x - 1, y - 1) - logo.penRadius - kOne / 2);
            c.Blend(x, y, { 0, 0, 0 }, shadow * 2 / 3);
            const int coverage = CoverageOf(d - logo.penRadius);
            if (coverage > 0) {
                const int t = std::clamp((y - 21) * 256 / 24, 0, 256);
                const Rgb gold = t < 128 ? Mix({ 255, 244, 180 }, { 245, 190, 50 }, t * 2) : Mix({ 205, 130, 25 }, { 245, 185, 60 }, (t - 128) * 2);
                c.Blend(x, y, gold, coverage);
            }
        }

    // Below the plate, a legend of the bonus items and what they are worth.
    DrawPlate(c, 430, 276, 580, 380, 8);
    const TextStyle small { 10 * kOne, Q8Of(9), kOne, 0 };
    DrawTextCentred(c, "Bonus", small, 505, 286, { 150, 200, 255 });
    const Canvas items[] = { MakeCoin(), MakeRuby(), MakeDiamond() };
    const char* values[] = { "100", "250", "500" };
    for (int i = 0; i < 3; ++i) {
        const int y = 306 + 24 * i;
        c.Draw(items[i], 458, y);
        DrawText(c, values[i], small, 500, y + 2, { 230, 232, 240 });
    }
}

} // namespace

Canvas MakeBackdrop()
{
    Canvas c(kBackdropWidth, kBackdropHeight, { 0, 0, 0 });
    DrawPillar(c);
    DrawRail(c, 28);
    DrawPanel(c);
    DrawRail(c, kPlayfieldRight);
    return c;
}

} // namespace artgen
