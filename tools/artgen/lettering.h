#pragma once
// The generator's own lettering: a stroke font whose letters are centre lines (lines and elliptic
// arcs) drawn with round pens of any width. A distance field of the strokes lets the title give its
// letters bevels, outlines, glows and shadows.

#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Segment {
    PointQ8 a;
    PointQ8 b;
};

struct TextStyle {
    std::int64_t capHeight = 10 * kOne;  // pixels from the top of capitals to the baseline (Q8)
    std::int64_t penRadius = kOne;       // half the stroke width (Q8)
    std::int64_t tracking = 0;           // extra space between letters (Q8)
    int slant = 0;                       // horizontal shift per pixel of height, /256 (italics)
};

// The centre lines of a text, with the top of its capitals at y = 0 and its left ink edge at x = 0.
struct TextLayout {
    std::vector<Segment> segments;
    std::int64_t width = 0;  // from the left ink edge to the right ink edge, pen included (Q8)
};

// Lays the text out; characters the font does not have throw std::invalid_argument.
TextLayout LayoutText(const std::string& text, const TextStyle& style);

// Distance (Q8) from each pixel centre of a w × h grid to the nearest centre line of the layout
// placed at (x, y); pixels farther than maxDistance hold maxDistance.
struct DistanceField {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> distance;
    std::int64_t At(int x, int y) const;  // maxDistance-like large value outside the grid
};
DistanceField FieldOf(const TextLayout& layout, std::int64_t x, std::int64_t y, int w, int h, std::int64_t maxDistance);

// Plain anti-aliased text in one colour, top of the capitals at y (pixels).
void DrawText(Canvas& canvas, const std::string& text, const TextStyle& style, std::int64_t x, std::int64_t y, const Rgb& colour);
// The same, centred horizontally on centreX.
void DrawTextCentred(Canvas& canvas, const std::string& text, const TextStyle& style, std::int64_t centreX, std::int64_t y, const Rgb& colour);

} // namespace artgen
