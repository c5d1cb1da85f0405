#pragma once
// Builds small BMP data for tests: bare DIBs (as resources hold them) and whole BMP files.

#include "gdi.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test {

struct Dib {
    int width = 0;
    int height = 0;                 // negative: top-down rows
    int bitCount = 8;
    DWORD compression = BI_RGB;
    std::vector<RGBQUAD> palette;   // written as it is
    std::vector<std::uint8_t> bits; // the pixel data as stored
    DWORD clrUsed = 0;
    DWORD sizeImage = 0;
};

inline RGBQUAD Quad(BYTE r, BYTE g, BYTE b)
{
    return RGBQUAD{ b, g, r, 0 };
}

inline BITMAPINFOHEADER HeaderOf(const Dib& d)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = d.width;
    h.biHeight = d.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(d.bitCount);
    h.biCompression = d.compression;
    h.biSizeImage = d.sizeImage;
    h.biClrUsed = d.clrUsed;
    return h;
}

template <typename T>
void Append(std::vector<std::uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// Header, palette, pixels: the layout of a bitmap resource.
inline std::vector<std::uint8_t> PackedDib(const Dib& d)
{
    std::vector<std::uint8_t> out;
    Append(out, HeaderOf(d));
    for (const RGBQUAD& q : d.palette)
        Append(out, q);
    out.insert(out.end(), d.bits.begin(), d.bits.end());
    return out;
}

// A BMP file: 14-byte file header, then the packed DIB.
inline std::vector<std::uint8_t> BmpFile(const Dib& d)
{
    const std::vector<std::uint8_t> dib = PackedDib(d);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = DWORD(sizeof fh + dib.size());
    fh.bfOffBits = DWORD(sizeof fh + sizeof(BITMAPINFOHEADER) + d.palette.size() * sizeof(RGBQUAD));
    std::vector<std::uint8_t> out;
    Append(out, fh);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// Uncompressed rows from palette indices (or 0x00RRGGBB values for 24 bits) given top row first:
// stored bottom-up and padded to 4 bytes, as the format lays them out.
inline std::vector<std::uint8_t> PackRows(int bitCount, int width, const std::vector<std::vector<std::uint32_t>>& rows)
{
    const std::size_t rowSize = ((std::size_t(bitCount) * std::size_t(width) + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        std::vector<std::uint8_t> row(rowSize, 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = (*it)[std::size_t(x)];
            switch (bitCount) {
            case 1: row[std::size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: row[std::size_t(x / 2)] |= std::uint8_t((v & 0xF) << ((x % 2) ? 0 : 4)); break;
            case 8: row[std::size_t(x)] = std::uint8_t(v); break;
            case 24:
                row[std::size_t(x) * 3 + 0] = std::uint8_t(v);       // blue
                row[std::size_t(x) * 3 + 1] = std::uint8_t(v >> 8);  // green
                row[std::size_t(x) * 3 + 2] = std::uint8_t(v >> 16); // red
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The pixels of a bitmap, top row first.
inline std::vector<COLORREF> PixelsOf(HBITMAP h, int& width, int& height)
{
    CBitmap bmp;
    bmp.Attach(h);
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
    std::vector<COLORREF> px(std::size_t(width) * std::size_t(height));
    bmp.GetBitmapBits(DWORD(px.size() * 4), px.data());
    bmp.Detach();
    return px;
}

} // namespace test
