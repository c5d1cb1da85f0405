#pragma once
// Reducing a picture to a palette: the game's bitmaps are stored with 16 or 256 colours.

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace artgen {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indexes;  // top row first
    std::vector<Rgb> palette;           // exactly 16 or 256 entries
};

// The colour each pixel is stored with: pixels with less than `opaqueAlpha` coverage become pure
// black (the sprites' transparent colour); the others are composed over black, and any that would
// then be pure black are lifted to a near-black, so only transparent pixels are (0, 0, 0).
std::vector<Rgb> FlattenOverBlack(const Canvas& canvas, int opaqueAlpha);

// Median cut with a few refinement passes. Palette entry 0 is pure black and used only by pure
// black pixels; the other colours share the remaining entries. Deterministic: ties are broken by
// the colour values.
IndexedImage Quantize(int width, int height, const std::vector<Rgb>& pixels, int paletteSize);

} // namespace artgen
