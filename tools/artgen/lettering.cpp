/*
 * Turns text into strokes and strokes into pixels. ParsePath breaks a glyph's path into short
 * straight lines, LayoutText scales them and sets the letters side by side, FieldOf records how
 * far each pixel is from the nearest line, and DrawText converts that distance into coverage. The
 * pen radius affects the layout only as spacing; the stroke gets its thickness at the end, when
 * the radius is subtracted from the distance. Units change on the way: tenths when parsed,
 * hundredths of a grid unit in paths, Q8 pixels in layouts.
 */
#include "lettering.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace artgen {

namespace {

// Letters are drawn on a grid where capitals stand from y = 0 to the baseline at y = 10, small
// letters from y = 4, and descenders reach y = 13. Each path is a list of commands:
//   M x y               move the pen
//   L x y               line from the pen
//   A cx cy rx ry a0 a1 elliptic arc from angle a0 to a1 (degrees, 0 = right, 90 = down)
// The advance is the width of the letter's centre lines.
struct Glyph {
    char ch;
    // Written in the same decimal notation as the path and parsed at layout time. A zero suits
    // letters that are a single upright, whose width comes from the pen alone.
    const char* advance;
    const char* path;
};

// An arc does not draw a line from the pen to its start, so a joined shape has to begin the arc
// where the pen already is: D reaches (2.5, 10) and its arc starts there at 90 degrees. When a1 is
// below a0 the arc runs the other way round, as in C, from 315 back to 45. Dots are very short
// lines that the round pen widens.
const Glyph kGlyphs[] = {
    { 'A', "7", "M0 10 L3.5 0 L7 10 M1.4 6.6 L5.6 6.6" },
    { 'B', "6.2", "M0 10 L0 0 L3.4 0 A3.4 2.5 2.5 2.5 -90 90 L0 5 M3.4 5 L3.7 5 A3.7 7.5 2.5 2.5 -90 90 L0 10" },
    { 'C', "7.4", "A4 5 3.8 5 315 45" },
    { 'D', "7", "M0 0 L0 10 L2.5 10 A2.5 5 4.5 5 90 -90 L0 0" },
    { 'E', "5.8", "M5.8 0 L0 0 L0 10 L5.8 10 M0 5 L4.6 5" },
    { 'F', "5.5", "M0 10 L0 0 L5.5 0 M0 5 L4.4 5" },
    { 'G', "7.8", "A4 5 3.8 5 315 0 L4.6 5" },
    { 'H', "7", "M0 0 L0 10 M7 0 L7 10 M0 5 L7 5" },
    { 'I', "0", "M0 0 L0 10" },
    { 'K', "6.2", "M0 0 L0 10 M6 0 L0 6.4 M2.2 4.6 L6.2 10" },
    { 'L', "5.5", "M0 0 L0 10 L5.5 10" },
    { 'M', "8", "M0 10 L0 0 L4 7 L8 0 L8 10" },
    { 'N', "7", "M0 10 L0 0 L7 10 L7 0" },
    { 'O', "8", "A4 5 4 5 0 360" },
    { 'P', "6", "M0 10 L0 0 L3.3 0 A3.3 2.75 2.75 2.75 -90 90 L0 5.5" },
    { 'Q', "8.2", "A4 5 4 5 0 360 M4.8 7.4 L8.2 10.6" },
    { 'R', "6.2", "M0 10 L0 0 L3.3 0 A3.3 2.75 2.75 2.75 -90 90 L0 5.5 M3.2 5.5 L6.2 10" },
    { 'S', "6.2", "A3.1 2.5 2.9 2.5 -25 -270 A3.1 7.5 3.1 2.5 -90 155" },
    { 'T', "7", "M0 0 L7 0 M3.5 0 L3.5 10" },
    { 'U', "6.6", "M0 0 L0 6.7 A3.3 6.7 3.3 3.3 180 0 L6.6 0" },
    { 'V', "7", "M0 0 L3.5 10 L7 0" },
    { 'W', "9.5", "M0 0 L2.2 10 L4.75 2.2 L7.3 10 L9.5 0" },
    { 'X', "6.6", "M0 0 L6.6 10 M6.6 0 L0 10" },
    { 'Y', "7", "M0 0 L3.5 5 L7 0 M3.5 5 L3.5 10" },
    { 'a', "6", "A3 7 3 3 0 360 M6 4 L6 10" },
    { 'b', "6", "M0 0 L0 10 A3 7 3 3 0 360" },
    { 'c', "5.6", "A3.1 7 3 3 315 45" },
    { 'd', "6", "A3 7 3 3 0 360 M6 0 L6 10" },
    { 'e', "6", "M0 7 L6 7 A3 7 3 3 0 -315" },
    { 'f', "3.8", "M1.5 10 L1.5 2.4 A3.3 2.4 1.8 1.8 180 300 M0 4 L3.8 4" },
    { 'g', "6", "A3 7 3 3 0 360 M6 4 L6 10.8 A3 10.8 3 2.2 0 145" },
    { 'h', "6", "M0 0 L0 10 M0 7 A3 7 3 3 180 360 L6 10" },
    { 'i', "0", "M0 4 L0 10 M0 1.6 L0 1.8" },
    { 'k', "5.4", "M0 0 L0 10 M5.2 4 L0 8 M2 6.6 L5.4 10" },
    { 'l', "0", "M0 0 L0 10" },
    { 'm', "9", "M0 4 L0 10 M0 6.8 A2.25 6.8 2.25 2.8 180 360 L4.5 10 M4.5 6.8 A6.75 6.8 2.25 2.8 180 360 L9 10" },
    { 'n', "6", "M0 4 L0 10 M0 7 A3 7 3 3 180 360 L6 10" },
    { 'o', "6.4", "A3.2 7 3.2 3 0 360" },
    { 'p', "6", "M0 4 L0 13 A3 7 3 3 0 360" },
    { 'r', "4.2", "M0 4 L0 10 M0 7.4 A3.4 7.4 3.4 3.4 180 285" },
    { 's', "5.2", "A2.6 5.5 2.4 1.5 -20 -270 A2.6 8.5 2.6 1.5 -90 160" },
    { 't', "4.4", "M1.6 1.2 L1.6 8.4 A3.4 8.4 1.8 1.6 180 90 L4.4 10 M0 4 L4.2 4" },
    { 'u', "6", "M0 4 L0 7 A3 7 3 3 180 0 M6 4 L6 10" },
    { 'v', "6", "M0 4 L3 10 L6 4" },
    { 'w', "8.4", "M0 4 L2 10 L4.2 5 L6.4 10 L8.4 4" },
    { 'x', "5.6", "M0 4 L5.6 10 M5.6 4 L0 10" },
    { 'y', "6", "M0 4 L3.1 10 M6 4 L2.2 12.8" },
    { 'z', "5.4", "M0 4 L5.4 4 L0 10 L5.4 10" },
    { '0', "6", "A3 5 3 5 0 360" },
    { '1', "3", "M0 2 L3 0 L3 10" },
    { '2', "6", "A3 3 3 3 200 380 L0 10 L6 10" },
    { '3', "6", "A2.9 2.5 2.9 2.5 210 450 A3 7.5 3 2.5 -90 150" },
    { '4', "6.5", "M5 10 L5 0 L0 7 L6.5 7" },
    { '5', "6", "M5.8 0 L0.6 0 L0.2 4.8 A3 7 3 3 -135 150" },
    { '6', "6", "A3 7 3 3 0 360 M0.1 6.6 A5.6 6.6 5.5 6.6 180 255" },
    { '7', "6", "M0 0 L6 0 L2 10" },
    { '8', "6", "A3 2.5 2.7 2.5 0 360 A3 7.5 3 2.5 0 360" },
    { '9', "6", "A3 3 3 3 0 360 M6 3 L4.8 10" },
    { 'J', "5", "M5 0 L5 7 A2.5 7 2.5 3 0 160" },
    { 'Z', "6.5", "M0 0 L6.5 0 L0 10 L6.5 10" },
    { 'j', "1.5", "M1.5 4 L1.5 11.5 A-0.5 11.5 2 1.5 0 120 M1.5 1.6 L1.5 1.8" },
    { 'q', "6", "A3 7 3 3 0 360 M6 4 L6 13" },
    { ',', "0", "M0.3 9.6 L-0.6 11.6" },
    { '(', "2.5", "A3.5 5 3.5 6.5 235 125" },
    { ')', "2.5", "A-1 5 3.5 6.5 -55 55" },
    { '+', "5", "M0 7 L5 7 M2.5 4.5 L2.5 9.5" },
    { '>', "4.4", "M0 4 L4.4 7 L0 10" },
    { '-', "3.6", "M0 7 L3.6 7" },
    { '=', "5", "M0 5.6 L5 5.6 M0 8.4 L5 8.4" },
    { '.', "0", "M0 9.9 L0 10" },
    { ':', "0", "M0 5 L0 5.1 M0 9.9 L0 10" },
    { '!', "0", "M0 0 L0 7 M0 9.9 L0 10" },
    { ' ', "3.5", "" },
};

// Searches the table in order for an exact match, so case matters. Any text drawn, including
// sprite and sound file names in captions, may use only characters listed above; an underscore,
// for example, throws.
const Glyph& GlyphOf(char ch)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch)
            return g;
    throw std::invalid_argument(std::string("the lettering has no letter '") + ch + "'");
}

// Parses a decimal number with at most one fraction digit into tenths.
std::int64_t ParseTenths(const char*& p)
{
    while (*p == ' ')
        ++p;
    // The sign is kept apart from the value because the whole part of "-0.6" is 0 and could not
    // carry it; the result is -6.
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    std::int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        v = v * 10 + (*p++ - '0');
    v *= 10;
    if (*p == '.') {
        ++p;
        std::int64_t scale = 10;
        std::int64_t frac = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // The scale goes from 10 to 1 and then to 0, so only the first fraction digit counts
            // and later ones are merely skipped: "2.75" gives 27.
            scale /= 10;
            frac += (*p++ - '0') * scale;
        }
        v += frac;
    }
    return negative ? -v : v;
}

// Despite the name, the coordinates are hundredths; ParsePath multiplies the parsed tenths by 10.
struct PointTenths {
    std::int64_t x, y;  // hundredths of a grid unit, for arcs' precision
};

// The path's centre lines in hundredths of a grid unit.
std::vector<std::pair<PointTenths, PointTenths>> ParsePath(const char* p)
{
    std::vector<std::pair<PointTenths, PointTenths>> lines;
    PointTenths pen { 0, 0 };
    while (*p) {
        const char command = *p++;
        if (command == ' ')
            continue;
        if (command == 'M' || command == 'L') {
            // Braces guarantee that x is parsed before y. As arguments of an ordinary function
            // call the two could be evaluated in either order, and each one moves p.
            const PointTenths to { ParseTenths(p) * 10, ParseTenths(p) * 10 };
            if (command == 'L')
                lines.push_back({ pen, to });
            pen = to;
        } else if (command == 'A') {
            const std::int64_t cx = ParseTenths(p) * 10, cy = ParseTenths(p) * 10;
            const std::int64_t rx = ParseTenths(p) * 10, ry = ParseTenths(p) * 10;
            const std::int64_t a0 = ParseTenths(p), a1 = ParseTenths(p);  // tenths of a degree
            const std::int64_t sweep = a1 - a0;
            // One piece per 7.5 degrees, but at least 4: a full circle of 3600 tenths gives 48
            // pieces, and a sweep of 20 degrees gives 4 instead of 2.
            const std::int64_t steps = std::max<std::int64_t>(4, (sweep < 0 ? -sweep : sweep) / 75);
            PointTenths previous {};
            // Step 0 only sets the starting point. The last step computes a0 + sweep = a1 exactly,
            // so a full circle closes on itself.
            for (std::int64_t k = 0; k <= steps; ++k) {
                const std::uint32_t phase = PhaseOfDeciDegrees(a0 + sweep * k / steps);
                // Rows grow downwards, so adding the sine makes 90 degrees point down, as the path
                // notation expects.
                const PointTenths point { cx + ((rx * CosQ30(phase)) >> 30), cy + ((ry * SinQ30(phase)) >> 30) };
                if (k > 0)
                    lines.push_back({ previous, point });
                previous = point;
            }
            // The pen moves to the arc's end so that a following L continues from there, as the
            // right leg of h does.
            pen = previous;
        } else {
            throw std::invalid_argument("bad letter path");
        }
    }
    return lines;
}

} // namespace

TextLayout LayoutText(const std::string& text, const TextStyle& style)
{
    TextLayout layout;
    // One grid unit is a tenth of the capital height; hundredths of a unit map to Q8 pixels by
    // capHeight / 1000.
    auto toPixels = [&style](std::int64_t hundredths) { return hundredths * style.capHeight / 1000; };
    // Starting one pen radius in puts the ink of a stroke at grid x = 0 against the left edge.
    std::int64_t x = style.penRadius;
    bool first = true;
    for (char ch : text) {
        const Glyph& glyph = GlyphOf(ch);
        // The gap is between centre lines, so it includes half a stroke from each letter. For a
        // capHeight of 2560, a penRadius of 230 and a tracking of 128 it is 460 + 128 + 384 = 972,
        // which leaves 512, or two pixels, between the inks.
        if (!first)
            x += 2 * style.penRadius + style.tracking + style.capHeight * 15 / 100;
        first = false;
        for (const auto& [a, b] : ParsePath(glyph.path)) {
            auto place = [&](const PointTenths& p) {
                const std::int64_t py = toPixels(p.y);
                // The slant pivots on the baseline: points there do not move, higher ones go right
                // and descenders go left. With a slant of 64 and a capHeight of 2560, the top of a
                // capital shifts by 640, or 2.5 pixels.
                return PointQ8 { x + toPixels(p.x) + (style.capHeight - py) * style.slant / 256, py };
            };
            layout.segments.push_back({ place(a), place(b) });
        }
        // ParseTenths moves the pointer it is given, so it gets a copy. A space has an empty path
        // and adds only this advance.
        const char* adv = glyph.advance;
        x += toPixels(ParseTenths(adv) * 10);
    }
    layout.width = x + style.penRadius;
    return layout;
}

std::int64_t DistanceField::At(int x, int y) const
{
    // Positions outside the grid count as very far from any stroke, so a caller may sample at an
    // offset without checking bounds.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return INT32_MAX;
    return distance[static_cast<std::size_t>(y * width + x)];
}

DistanceField FieldOf(const TextLayout& layout, std::int64_t x, std::int64_t y, int w, int h, std::int64_t maxDistance)
{
    // Each cell starts at the limit and can only shrink, so the order of segments does not matter.
    // maxDistance has to fit in 32 bits.
    DistanceField field { w, h, std::vector<std::int32_t>(static_cast<std::size_t>(w * h), static_cast<std::int32_t>(maxDistance)) };
    for (const Segment& s : layout.segments) {
        const PointQ8 a { s.a.x + x, s.a.y + y };
        const PointQ8 b { s.b.x + x, s.b.y + y };
        // Only pixels within maxDistance of the segment's box can come closer than maxDistance.
        const int x0 = static_cast<int>(std::max<std::int64_t>(0, (std::min(a.x, b.x) - maxDistance) / kOne));
        // Division drops the fraction, so 1 is added to keep the last column that could be
        // reached. For a vertical line at 2560 with a limit of 742, the columns are 7 to 13. A
        // segment well outside the grid leaves the range empty.
        const int x1 = static_cast<int>(std::min<std::int64_t>(w - 1, (std::max(a.x, b.x) + maxDistance) / kOne + 1));
        const int y0 = static_cast<int>(std::max<std::int64_t>(0, (std::min(a.y, b.y) - maxDistance) / kOne));
        const int y1 = static_cast<int>(std::min<std::int64_t>(h - 1, (std::max(a.y, b.y) + maxDistance) / kOne + 1));
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const std::int64_t d = DistanceToSegment(PixelCentre(px), PixelCentre(py), a, b);
                std::int32_t& cell = field.distance[static_cast<std::size_t>(py * w + px)];
                if (d < cell)
                    cell = static_cast<std::int32_t>(d);
            }
    }
    return field;
}

void DrawText(Canvas& canvas, const std::string& text, const TextStyle& style, std::int64_t x, std::int64_t y, const Rgb& colour)
{
    const TextLayout layout = LayoutText(text, style);
    // Pixels that no segment reaches keep the limit, which lies two pixels beyond the stroke's
    // edge. That margin leaves room for the soft edge; with a limit of just penRadius, untouched
    // pixels would count as lying on the edge. The field spans the whole canvas, so even a short
    // text costs time in proportion to the canvas area.
    const DistanceField field = FieldOf(layout, x * kOne, y * kOne, canvas.Width(), canvas.Height(), style.penRadius + 2 * kOne);
    for (int py = 0; py < canvas.Height(); ++py)
        for (int px = 0; px < canvas.Width(); ++px) {
            // Subtracting the radius turns the distance from the centre line into one from the
            // stroke's edge, negative inside the ink.
            const int t = CoverageOf(field.At(px, py) - style.penRadius);
            if (t > 0)
                canvas.Blend(px, py, colour, t);
        }
}

void DrawTextCentred(Canvas& canvas, const std::string& text, const TextStyle& style, std::int64_t centreX, std::int64_t y, const Rgb& colour)
{
    const TextLayout layout = LayoutText(text, style);
    // Half the width is cut to whole pixels: a width of 2600 gives 1300 / 256 = 5. The layout here
    // serves only to measure, since DrawText makes its own.
    DrawText(canvas, text, style, centreX - layout.width / 2 / kOne, y, colour);
}

} // namespace artgen
