#pragma once
// A small PNG encoder (8-bit RGB or RGBA, zlib stream of one fixed-Huffman deflate block) for the
// desktop icon and the contact sheet.

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace artgen {

// RGB when withAlpha is false (coverage ignored), else RGBA with the canvas's coverage.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, bool withAlpha);

// The parts, exposed for checking against known values.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& data);

} // namespace artgen
