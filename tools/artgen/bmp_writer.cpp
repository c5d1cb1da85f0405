/*
 * Turns pictures held in memory into complete BMP files as byte vectors. Each file encoder checks
 * its input, builds the pixel data with the bottom row first, and hands it to one shared function
 * that puts the headers and palette in front. The indexed formats share a check of palette and
 * indexes, which must come before packing because the packing loops rely on it. The run-length
 * stream can also be made by itself, without headers. Input that does not fit is refused with
 * std::invalid_argument.
 */
#include "bmp_writer.h"

#include <stdexcept>

namespace artgen {

namespace {

// Writes the low byte first and drops anything above 16 bits: 0x1234 goes out as 0x34, 0x12.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// The pixel offset follows from the palette length: 54 bytes with none, 54 + 16 × 4 = 118 for 16
// colours and 54 + 256 × 4 = 1078 for 256. The caller must pass bits already padded or compressed
// to match bitCount and compression, as nothing is checked here.
Bytes Assemble(int width, int height, int bitCount, std::uint32_t compression, const std::vector<Rgb>& palette, const Bytes& bits)
{
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size()) * 4;
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    Bytes out;
    out.reserve(offset + bits.size());
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + static_cast<std::uint32_t>(bits.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    // The number of colour planes, which the format fixes at 1.
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, compression);
    Put32(out, static_cast<std::uint32_t>(bits.size()));
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    // Zero important colours means that all of them matter.
    Put32(out, 0);
    // Palette entries are stored blue, green, red and a zero byte, the reverse of Rgb's order.
    for (const Rgb& c : palette) {
        out.push_back(static_cast<std::uint8_t>(c.b));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.r));
        out.push_back(0);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// Rounds a row up to whole 4-byte units, as BMP requires: 3 pixels at 24 bits are 72 bits, (72 +
// 31) / 32 = 3 units, so 12 bytes.
std::size_t RowBytes(int width, int bitCount) { return static_cast<std::size_t>((bitCount * width + 31) / 32 * 4); }

// The palette must have exactly the format's size, since its length decides where the pixels
// start. With 256 entries the index loop can never fail, as a byte goes no higher than 255.
void CheckIndexed(const IndexedImage& image, std::size_t paletteSize)
{
    if (image.palette.size() != paletteSize || image.indexes.size() != static_cast<std::size_t>(image.width * image.height))
        throw std::invalid_argument("indexed image does not fit the format");
    for (std::uint8_t i : image.indexes)
        if (i >= paletteSize)
            throw std::invalid_argument("palette index out of range");
}

} // namespace

Bytes EncodeBmp4(const IndexedImage& image)
{
    CheckIndexed(image, 16);
    const std::size_t rowBytes = RowBytes(image.width, 4);
    Bytes bits(rowBytes * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        // Picture row 0 is the top one and goes into the last row of the buffer.
        std::uint8_t* row = &bits[rowBytes * static_cast<std::size_t>(image.height - 1 - y)];
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t v = image.indexes[static_cast<std::size_t>(y * image.width + x)];
            // The left pixel of a pair takes the high four bits: indexes 3 and 10 give 0x3A. OR
            // works because the buffer starts at zero and the check above keeps each index below
            // 16.
            row[x / 2] |= static_cast<std::uint8_t>((x % 2 == 0) ? (v << 4) : v);
        }
    }
    return Assemble(image.width, image.height, 4, kBiRgb, image.palette, bits);
}

// On each row, tries a run first and otherwise gathers a literal stretch. A single row 5 5 5 1 2 3
// becomes 3 5 (run), 0 3 1 2 3 0 (literal with padding), 0 1 (end of bitmap). The index vector
// must hold width × height entries; EncodeBmpRle8 checks that before calling.
Bytes EncodeRle8Rows(const IndexedImage& image)
{
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = &image.indexes[static_cast<std::size_t>(y * image.width)];
        int x = 0;
        while (x < image.width) {
            int run = 1;
            // The count is a single byte, so a longer run is split at 255.
            while (x + run < image.width && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // A stretch of pixels without repeats goes out in absolute mode (at least 3 pixels,
            // padded to an even byte count); one or two such pixels are cheaper as runs of 1.
            int literal = 1;
            while (x + literal < image.width && literal < 255) {
                // Stops before a pixel that starts a run: in 1 2 3 3 the literal ends after 1 2,
                // leaving 3 3 to be coded as a run.
                if (x + literal + 1 < image.width && row[x + literal] == row[x + literal + 1])
                    break;
                ++literal;
            }
            // After a zero byte, the values 0, 1 and 2 are codes for end of line, end of bitmap
            // and a position jump, so a literal count cannot be below 3.
            if (literal < 3) {
                for (int k = 0; k < literal; ++k) {
                    out.push_back(1);
                    out.push_back(row[x + k]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(literal));
                out.insert(out.end(), row + x, row + x + literal);
                if (literal % 2 != 0)
                    out.push_back(0);
            }
            x += literal;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);  // end of line, or end of bitmap after the top row
    }
    return out;
}

Bytes EncodeBmpRle8(const IndexedImage& image)
{
    CheckIndexed(image, 256);
    return Assemble(image.width, image.height, 8, kBiRle8, image.palette, EncodeRle8Rows(image));
}

Bytes EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels)
{
    if (pixels.size() != static_cast<std::size_t>(width * height))
        throw std::invalid_argument("pixel count does not match the size");
    const std::size_t rowBytes = RowBytes(width, 24);
    // The zero fill also supplies the padding bytes at the end of each row.
    Bytes bits(rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &bits[rowBytes * static_cast<std::size_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const Rgb& c = pixels[static_cast<std::size_t>(y * width + x)];
            row[x * 3 + 0] = static_cast<std::uint8_t>(c.b);
            row[x * 3 + 1] = static_cast<std::uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<std::uint8_t>(c.r);
        }
    }
    return Assemble(width, height, 24, kBiRgb, {}, bits);
}

} // namespace artgen
