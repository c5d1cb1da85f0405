#include "title.h"

#include "lettering.h"
#include "screen_layout.h"
#include "sprites.h"

#include <algorithm>

namespace artgen {

namespace {

void DrawSky(Canvas& c)
{
    // Deep blue at the top to violet at the bottom, with a faint wall of bricks that fades out
    // towards the middle, where the name stands.
    for (int y = 0; y < kTitleHeight; ++y) {
        const Rgb sky = Mix({ 8, 12, 44 }, { 44, 14, 64 }, y * 256 / kTitleHeight);
        for (int x = 0; x < kTitleWidth; ++x) {
            const int row = y / 18;
            const int shift = (row % 2) * 20;
            const int bx = (x + shift) % 40, by = y % 18;
            const int dx = (x - kTitleWidth / 2) * 256 / (kTitleWidth / 2);
            const int dy = (y - 120) * 256 / 200;
            const int far = std::clamp(static_cast<int>(ISqrt(static_cast<std::uint64_t>(dx * dx + dy * dy))) - 80, 0, 256);
            Rgb colour = sky;
            if (bx == 39 || by == 17)
                colour = Scale(sky, 256 - far / 3);
            else if (bx == 0 || by == 0)
                colour = Lighten(sky, far / 14);
            c.Set(x, y, colour);
        }
    }
}

Rgb GoldAt(int t)  // t 0..256 from the top of the capitals to the baseline
{
    if (t < 110)
        return Mix({ 255, 250, 210 }, { 252, 208, 70 }, t * 256 / 110);
    if (t < 130)
        return Mix({ 252, 208, 70 }, { 196, 118, 18 }, (t - 110) * 256 / 20);
    return Mix({ 196, 118, 18 }, { 250, 186, 64 }, std::min(256, (t - 130) * 256 / 126));
}

void DrawName(Canvas& c)
{
    const TextStyle style { 78 * kOne, Q8Of(85), 0, 0 };
    const TextLayout layout = LayoutText("Quarrix", style);
    const std::int64_t top = 30 * kOne;
    const std::int64_t left = (kTitleWidth * kOne - layout.width) / 2;
    const std::int64_t reach = 24 * kOne;
    const DistanceField field = FieldOf(layout, left, top, kTitleWidth, kTitleHeight, style.penRadius + reach);
    const std::int64_t r = style.penRadius;
    const std::int64_t outline = 3 * kOne;
    const std::int64_t bevel = 4 * kOne;
    for (int y = 0; y < kTitleHeight; ++y)
        for (int x = 0; x < kTitleWidth; ++x) {
            const std::int64_t d = field.At(x, y);
            // A cool glow around the letters and a shadow cast down to the right.
            const std::int64_t beyond = d - r - outline;
            if (beyond > 0 && beyond < 20 * kOne) {
                const int g = static_cast<int>(256 - beyond * 256 / (20 * kOne));
                c.Blend(x, y, { 70, 150, 255 }, g * g / 256 * 110 / 256);
            }
            const int shadow = CoverageOf(field.At(x - 5, y - 6) - r - outline);
            c.Blend(x, y, { 4, 2, 12 }, shadow * 3 / 4);
            const int coverage = CoverageOf(d - r - outline);
            if (coverage == 0)
                continue;
            const std::int64_t depth = r - d;  // inside the stroke, larger towards its centre line
            Rgb colour;
            if (depth < 0) {
                colour = { 40, 18, 6 };
            } else {
                const int t = static_cast<int>(Clamp64((PixelCentre(y) - top) * 256 / style.capHeight, 0, 256));
                const Rgb face = GoldAt(t);
                if (depth < bevel) {
                    // The bevel faces outward from the centre line: the gradient of the distance.
                    const std::int64_t gx = field.At(x - 1, y) - field.At(x + 1, y);
                    const std::int64_t gy = field.At(x, y - 1) - field.At(x, y + 1);
                    const std::int64_t len = std::max<std::int64_t>(1, static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(gx * gx + gy * gy))));
                    const int lit = static_cast<int>((gx + gy) * 181 / len);
                    colour = lit > 0 ? Mix(face, { 255, 255, 240 }, lit * 220 / 256) : Mix(face, { 120, 52, 8 }, -lit * 200 / 256);
                    // The inner edge of the bevel gets a fine dark line, which makes it read as cut.
                    if (depth > bevel - kOne)
                        colour = Mix(colour, { 150, 80, 10 }, 90);
                } else {
                    colour = face;
                }
                // Blend the outline into the metal over half a pixel.
                if (depth < kOne / 2)
                    colour = Mix({ 40, 18, 6 }, colour, static_cast<int>(depth * 512 / kOne));
            }
            c.Blend(x, y, colour, coverage);
        }
}

void DrawShadowedText(Canvas& c, const char* text, const TextStyle& style, int y, const Rgb& colour)
{
    const std::int64_t centre = kTitleWidth / 2;
    DrawTextCentred(c, text, style, centre + 1, y + 1, { 0, 0, 8 });
    DrawTextCentred(c, text, style, centre, y, colour);
}

void DrawScene(Canvas& c)
{
    // One brick of each colour, as the wall brings them, with the ball flying off the paddle.
    const int w = 44, h = 20, gap = 6;
    const int x0 = (kTitleWidth - (9 * w + 8 * gap)) / 2;
    for (int i = 0; i < 9; ++i) {
        const Canvas brick = MakeBrickOfSize(w, h, BrickColour(i + 1));
        c.FillRect(x0 + i * (w + gap) + 3, 172 + 3, x0 + i * (w + gap) + w + 3, 172 + h + 3, { 4, 4, 14 });
        c.Draw(brick, x0 + i * (w + gap), 172);
    }
    // The paddle, and the ball just struck off it with a fading trail.
    c.Draw(MakePaddle(1), 196, 238);
    // The trail: a streak from the paddle to the ball that widens and brightens towards the ball.
    const PointQ8 from { 218 * kOne, 236 * kOne }, to { 309 * kOne, 213 * kOne };
    const std::int64_t ex = to.x - from.x, ey = to.y - from.y, len2 = ex * ex + ey * ey;
    for (int y = 200; y < 240; ++y)
        for (int x = 210; x < 312; ++x) {
            const std::int64_t px = PixelCentre(x), py = PixelCentre(y);
            const std::int64_t t = Clamp64(((px - from.x) * ex + (py - from.y) * ey) * 256 / len2, 0, 256);
            const std::int64_t width = kOne + 6 * kOne * t / 256;
            const int coverage = CoverageOf(DistanceToSegment(px, py, from, to) - width);
            c.Blend(x, y, { 120, 170, 255 }, static_cast<int>(coverage * t * t / 65536 * 150 / 256));
        }
    const Canvas ball = MakeBall();
    c.Draw(ball, 300, 204);
}

} // namespace

Canvas MakeTitle()
{
    Canvas c(kTitleWidth, kTitleHeight);
    DrawSky(c);
    DrawName(c);
    DrawShadowedText(c, "THE ENDLESS BRICK WALL", { 13 * kOne, Q8Of(14), 3 * kOne, 0 }, 136, { 150, 215, 255 });
    DrawScene(c);
    DrawShadowedText(c, "Press Ctrl+N or choose Game > Start new game", { 12 * kOne, Q8Of(13), kOne / 2, 0 }, 272, { 250, 250, 255 });
    DrawShadowedText(c, "Ctrl+N oder Spiel > Neues Spiel starten", { 11 * kOne, Q8Of(12), kOne / 2, 0 }, 298, { 190, 196, 220 });
    DrawShadowedText(c, "P = Pause", { 9 * kOne, Q8Of(10), kOne / 2, 0 }, 324, { 130, 136, 176 });
    return c;
}

} // namespace artgen
