#pragma once
// BMP files as the game loads them: a 14-byte file header, a 40-byte information header, the
// palette and bottom-up rows.

#include "canvas.h"
#include "palette.h"

#include <cstdint>
#include <vector>

namespace artgen {

using Bytes = std::vector<std::uint8_t>;

// 4 bits per pixel, 16 palette entries, uncompressed.
Bytes EncodeBmp4(const IndexedImage& image);
// 8 bits per pixel, 256 palette entries, run-length encoded (BI_RLE8).
Bytes EncodeBmpRle8(const IndexedImage& image);
// 24 bits per pixel, no palette.
Bytes EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels);

// The RLE8 stream of one picture (rows bottom-up, each ended by an end-of-line code, the last by
// the end-of-bitmap code).
Bytes EncodeRle8Rows(const IndexedImage& image);

} // namespace artgen
