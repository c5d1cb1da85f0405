// Decoding of device-independent bitmaps (BMP data) into the display format.
//
// Every read is checked against the bytes the caller vouched for; a header that lies about sizes
// yields a refusal or a picture clipped to what the data holds, never a read outside it.

#include "gdi_internal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

static_assert(std::endian::native == std::endian::little, "BMP headers are read in place as little-endian");

namespace gdi {
namespace {

struct DibFormat {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
};

bool ReadFormat(const BITMAPINFOHEADER& h, DibFormat& f)
{
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    if (h.biWidth <= 0 || h.biWidth > kMaxBitmapDimension)
        return false;
    if (h.biHeight == 0 || h.biHeight < -kMaxBitmapDimension || h.biHeight > kMaxBitmapDimension)
        return false;
    f.width = h.biWidth;
    f.topDown = h.biHeight < 0;
    f.height = f.topDown ? -h.biHeight : h.biHeight;
    f.bitCount = h.biBitCount;
    f.compression = h.biCompression;
    switch (f.compression) {
    case BI_RGB:
        return f.bitCount == 1 || f.bitCount == 4 || f.bitCount == 8 || f.bitCount == 24 || f.bitCount == 32;
    case BI_RLE8:
        return f.bitCount == 8 && !f.topDown;
    case BI_RLE4:
        return f.bitCount == 4 && !f.topDown;
    default:
        return false;
    }
}

// Palette entries the layout holds: biClrUsed, or 2^bpp when it is 0 (none above 8 bits).
std::size_t PaletteEntries(const BITMAPINFOHEADER& h)
{
    if (h.biClrUsed != 0)
        return h.biClrUsed;
    return h.biBitCount <= 8 ? (std::size_t(1) << h.biBitCount) : 0;
}

class Decoder {
public:
    Decoder(const DibFormat& f, const RGBQUAD* palette, std::size_t paletteCount, const BYTE* bits, std::size_t size)
        : m_f(f), m_bits(bits), m_size(size)
    {
        const std::size_t usable = (f.bitCount <= 8) ? std::min(paletteCount, std::size_t(1) << f.bitCount) : 0;
        // Indices the palette does not cover are black.
        m_palette.assign(f.bitCount <= 8 ? (std::size_t(1) << f.bitCount) : 0, 0u);
        for (std::size_t i = 0; i < usable; ++i)
            m_palette[i] = RGB(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
    }

    // Into width × height pixels, top row first, all 0 beforehand.
    void Decode(std::uint32_t* out)
    {
        m_out = out;
        switch (m_f.compression) {
        case BI_RLE8: DecodeRle(false); break;
        case BI_RLE4: DecodeRle(true); break;
        default: DecodeRows(); break;
        }
    }

private:
    // Row y of the file (0 is the first stored row) in the output, which is top row first.
    std::uint32_t* OutRow(int fileRow) const
    {
        const int y = m_f.topDown ? fileRow : m_f.height - 1 - fileRow;
        return m_out + std::size_t(y) * std::size_t(m_f.width);
    }

    void DecodeRows()
    {
        const std::size_t rowSize = ((std::size_t(m_f.bitCount) * std::size_t(m_f.width) + 31) / 32) * 4;
        std::vector<BYTE> row(rowSize);
        for (int r = 0; r < m_f.height; ++r) {
            // Bytes the data does not hold read as 0, as from a zero-filled block.
            const std::size_t start = std::size_t(r) * rowSize;
            const std::size_t have = start < m_size ? std::min(rowSize, m_size - start) : 0;
            if (have != 0)
                std::memcpy(row.data(), m_bits + start, have);
            std::fill(row.begin() + std::ptrdiff_t(have), row.end(), BYTE(0));
            DecodeRow(row.data(), OutRow(r));
        }
    }

    void DecodeRow(const BYTE* src, std::uint32_t* dst) const
    {
        const int w = m_f.width;
        switch (m_f.bitCount) {
        case 1:
            for (int x = 0; x < w; ++x)
                dst[x] = m_palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                dst[x] = m_palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                dst[x] = m_palette[src[x]];
            break;
        case 24:
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = RGB(src[2], src[1], src[0]);
            break;
        case 32:
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = RGB(src[2], src[1], src[0]);
            break;
        default:
            break;
        }
    }

    // Run-length encoded rows: (count, value) runs; 0 escapes: 0 end of line, 1 end of picture,
    // 2 delta (dx, dy), n >= 3 a literal run of n pixels padded to an even number of bytes.
    // Pixels a run or delta would put outside the picture are dropped.
    void DecodeRle(bool nibbles)
    {
        std::size_t i = 0;
        long long x = 0, y = 0;
        auto put = [&](int index) {
            if (x >= 0 && x < m_f.width && y < m_f.height)
                OutRow(int(y))[x] = m_palette[std::size_t(index)];
            ++x;
        };
        while (i + 1 < m_size && y < m_f.height) {
            const int count = m_bits[i];
            const int value = m_bits[i + 1];
            i += 2;
            if (count > 0) {
                // A run never needs to go past the row: the excess is dropped without looping over it.
                const int n = int(std::min<long long>(count, std::max(0LL, m_f.width - x)));
                if (!nibbles && n > 0) {
                    // One colour: the row's pixels are filled at once (x and y are within the
                    // picture here: x < width for n > 0, y < height by the loop).
                    std::fill_n(OutRow(int(y)) + x, n, m_palette[std::size_t(value)]);
                    x += n;
                } else {
                    for (int k = 0; k < n; ++k)
                        put((k & 1) ? (value & 0x0F) : (value >> 4));
                }
                x += count - n;
                continue;
            }
            if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                if (i + 1 >= m_size)
                    return;
                x += m_bits[i];
                y += m_bits[i + 1];
                i += 2;
            } else {
                const std::size_t bytes = nibbles ? (std::size_t(value) + 1) / 2 : std::size_t(value);
                const std::size_t have = std::min(bytes, m_size - i);
                for (int k = 0; k < value; ++k) {
                    const std::size_t b = nibbles ? std::size_t(k) / 2 : std::size_t(k);
                    if (b >= have)
                        return; // the literal run is cut off by the end of the data
                    put(nibbles ? ((k & 1) ? (m_bits[i + b] & 0x0F) : (m_bits[i + b] >> 4)) : m_bits[i + b]);
                }
                i += bytes + (bytes & 1);
            }
        }
    }

    DibFormat m_f;
    const BYTE* m_bits;
    std::size_t m_size;
    std::vector<std::uint32_t> m_palette;
    std::uint32_t* m_out = nullptr;
};

// Builds the bitmap object for a DIB whose header, palette and bits have been located and bounded.
HBITMAP Build(const BITMAPINFOHEADER& h, const RGBQUAD* palette, std::size_t paletteCount, const BYTE* bits,
              std::size_t bitsSize)
{
    DibFormat f;
    if (!ReadFormat(h, f))
        return nullptr;
    GdiObjectData* p = NewBitmap(f.width, f.height);
    if (p == nullptr)
        return nullptr;
    Decoder(f, palette, paletteCount, bits, bitsSize).Decode(p->pixels.data());
    p->decoded = true;
    return p;
}

// Where a DIB's header, palette and bits lie in data (a bare DIB or a whole BMP file): false
// when they cannot all be there.
struct DibLayout {
    BITMAPINFOHEADER header {};
    std::vector<RGBQUAD> palette;
    const BYTE* bits = nullptr;
    std::size_t bitsSize = 0;
};

bool Locate(const void* data, std::size_t size, DibLayout& out)
{
    if (data == nullptr)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::size_t offset = 0;
    std::size_t bitsOffset = 0;
    if (size >= sizeof(BITMAPFILEHEADER) && bytes[0] == 'B' && bytes[1] == 'M') {
        BITMAPFILEHEADER fh;
        std::memcpy(&fh, bytes, sizeof fh);
        offset = sizeof(BITMAPFILEHEADER);
        bitsOffset = fh.bfOffBits;
    }
    if (size - offset < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER& h = out.header;
    std::memcpy(&h, bytes + offset, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size - offset)
        return false;
    const std::size_t paletteAt = offset + h.biSize;
    const std::size_t entries = PaletteEntries(h);
    if (entries > (size - paletteAt) / sizeof(RGBQUAD))
        return false;
    const std::size_t paletteEnd = paletteAt + entries * sizeof(RGBQUAD);
    // A file header's pixel offset counts when it points past the palette and into the data.
    if (bitsOffset < paletteEnd || bitsOffset > size)
        bitsOffset = paletteEnd;
    out.palette.resize(entries);
    if (entries != 0)
        std::memcpy(out.palette.data(), bytes + paletteAt, entries * sizeof(RGBQUAD));
    out.bits = bytes + bitsOffset;
    out.bitsSize = size - bitsOffset;
    return true;
}

// The layout and the format of a DIB that can be decoded.
bool Inspect(const void* data, std::size_t size, DibLayout& layout, DibFormat& f)
{
    return Locate(data, size, layout) && ReadFormat(layout.header, f);
}

// Decodes into pixels, which become width × height (their buffer reused where it is large enough).
bool DecodeInto(const void* data, std::size_t size, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    DibLayout layout;
    DibFormat f;
    if (!Inspect(data, size, layout, f))
        return false;
    try {
        pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0u);
    } catch (const std::bad_alloc&) {
        pixels.clear();
        return false;
    }
    Decoder(f, layout.palette.data(), layout.palette.size(), layout.bits, layout.bitsSize).Decode(pixels.data());
    width = f.width;
    height = f.height;
    return true;
}

} // namespace

bool DecodeDibPixels(const void* data, std::size_t size, DecodedPicture& out)
{
    out = DecodedPicture {};
    if (DecodeInto(data, size, out.pixels, out.width, out.height))
        return true;
    out = DecodedPicture {};
    return false;
}

GdiObjectData* LoadDibWhenDrawn(const unsigned char* data, std::size_t size)
{
    DibLayout layout;
    DibFormat f;
    if (!Inspect(data, size, layout, f))
        return nullptr;
    GdiObjectData* p = NewObject(ObjectKind::Bitmap);
    if (p == nullptr)
        return nullptr;
    p->width = f.width;
    p->height = f.height;
    std::vector<std::uint32_t>().swap(p->pixels);  // a retired object's buffer is not held meanwhile
    p->decoded = true;
    p->undecoded = data;
    p->undecodedSize = size;
    return p;
}

} // namespace gdi

void GdiObjectData::decodeNow()
{
    const unsigned char* data = undecoded;
    undecoded = nullptr;
    int w = 0, h = 0;
    // Checked when loaded: only memory can fail here, and then the picture stays empty.
    if (!gdi::DecodeInto(data, undecodedSize, pixels, w, h) || w != width || h != height)
        pixels.clear();
    undecodedSize = 0;
}

HBITMAP DecodeDib(const void* data, std::size_t size)
{
    gdi::DibLayout layout;
    if (!gdi::Locate(data, size, layout))
        return nullptr;
    return gdi::Build(layout.header, layout.palette.data(), layout.palette.size(), layout.bits, layout.bitsSize);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFO* pInfo, std::size_t infoSize, DWORD fdwInit, const void* pBits,
                       std::size_t bitsSize, UINT iUsage)
{
    (void)hdc; // every DC has the display's format
    if (pInfo == nullptr || infoSize < sizeof(BITMAPINFOHEADER) || (fdwInit & CBM_INIT) == 0 || iUsage != DIB_RGB_COLORS)
        return nullptr;
    if (pBits == nullptr && bitsSize != 0)
        return nullptr;
    const BYTE* info = reinterpret_cast<const BYTE*>(pInfo);
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > infoSize)
        return nullptr;
    // Only the entries the caller's block holds are used; the others are black.
    const std::size_t entries = std::min(gdi::PaletteEntries(h), (infoSize - h.biSize) / sizeof(RGBQUAD));
    std::vector<RGBQUAD> palette(entries);
    if (entries != 0)
        std::memcpy(palette.data(), info + h.biSize, entries * sizeof(RGBQUAD));
    return gdi::Build(h, palette.data(), entries, static_cast<const BYTE*>(pBits), bitsSize);
}
