#pragma once
// Small pictures drawn as ASCII art, surfaces filled with a known pattern, and pixel
// snapshots, shared by the sprite tests.

#include "CBitmapEx.h"
#include "CSprite.h"
#include "CVirtDC.h"
#include "gdi.h"

#include <sstream>
#include <string>
#include <vector>

namespace sprite_test {

// '.' is black (transparent); letters are colours; any other character is white.
inline COLORREF ColourOf(char c)
{
    switch (c) {
    case '.': return RGB(0, 0, 0);
    case 'r': return RGB(1, 0, 0);       // the darkest colour that is still opaque
    case 'R': return RGB(255, 0, 0);
    case 'G': return RGB(0, 255, 0);
    case 'B': return RGB(0, 0, 255);
    case 'Y': return RGB(255, 255, 0);
    default: return RGB(255, 255, 255);
    }
}

using Art = std::vector<std::string>;

// A screen-format bitmap of the art's extent; every row must be equally long.
inline CBitmapEx MakeBitmap(const Art& art)
{
    const int nHeight = static_cast<int>(art.size());
    const int nWidth = nHeight == 0 ? 0 : static_cast<int>(art[0].size());
    CVirtualDC dc(nullptr, CIntSize(nWidth, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            dc.SetPixel(x, y, ColourOf(art[y][x]));
    return dc.GetBitmap();
}

// A solid rectangle of one colour, for sprites too large to draw as art.
inline CBitmapEx MakeSolidBitmap(int nWidth, int nHeight, COLORREF colour)
{
    CVirtualDC dc(nullptr, CIntSize(nWidth, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            dc.SetPixel(x, y, colour);
    return dc.GetBitmap();
}

inline CSprite MakeSprite(const Art& art, BOOL bMask = FALSE)
{
    CBitmapEx bmp = MakeBitmap(art);
    CSprite sprite;
    sprite.SetImage(&bmp, bMask);
    return sprite;
}

// Every pixel different from its neighbours, so that a misplaced or missing pixel shows.
inline COLORREF PatternAt(int x, int y)
{
    return RGB(static_cast<BYTE>(x * 37 + y * 11 + 5), static_cast<BYTE>(x * 13 + y * 51 + 7),
               static_cast<BYTE>(x * 3 + y * 29 + 90));
}

inline void FillPattern(CDC& dc, int nWidth, int nHeight)
{
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            dc.SetPixel(x, y, PatternAt(x, y));
}

inline std::vector<COLORREF> Snapshot(CDC& dc, int nWidth, int nHeight)
{
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// The first differing pixel as "(x, y): expected e, actual a", or empty when equal.
inline std::string FirstDifference(const std::vector<COLORREF>& expected, const std::vector<COLORREF>& actual,
                                   int nWidth)
{
    if (expected.size() != actual.size())
        return "sizes differ";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            std::ostringstream text;
            text << "(" << static_cast<int>(i) % nWidth << ", " << static_cast<int>(i) / nWidth << "): expected "
                 << expected[i] << ", actual " << actual[i];
            return text.str();
        }
    }
    return {};
}

} // namespace sprite_test

namespace sprite_test {

// A drawing target over an outside pixel buffer, like the window's own DC, that records every
// rectangle a drawing call changed: one entry per transfer that reached it.
class CountingTarget {
public:
    CountingTarget(int nWidth, int nHeight)
        : m_pixels(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 0),
          m_nWidth(nWidth), m_nHeight(nHeight)
    {
        PixelBuffer buffer;
        buffer.pixels = m_pixels.data();
        buffer.width = nWidth;
        buffer.height = nHeight;
        buffer.pitch = nWidth;
        m_dc.Attach(CreateBufferDC(buffer, [this](const RECT& rc) { m_damage.push_back(rc); }));
    }

    CDC* DC() { return &m_dc; }
    const std::vector<RECT>& Damage() const { return m_damage; }
    void ClearDamage() { m_damage.clear(); }
    std::vector<COLORREF> Pixels() const { return m_pixels; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    void FillPattern()
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                m_pixels[static_cast<std::size_t>(y * m_nWidth + x)] = PatternAt(x, y);
    }

private:
    std::vector<COLORREF> m_pixels;
    int m_nWidth;
    int m_nHeight;
    std::vector<RECT> m_damage;
    CDC m_dc;  // declared last: deleted before the buffer it draws on
};

// pixels with the art combined at pt: XOR-ed (bMask false) or its opaque pixels copied over.
inline std::vector<COLORREF> WithArt(std::vector<COLORREF> pixels, int nWidth, int nHeight, const Art& art,
                                     CIntPoint pt, bool bMasked)
{
    for (int y = 0; y < static_cast<int>(art.size()); ++y) {
        for (int x = 0; x < static_cast<int>(art[y].size()); ++x) {
            const int sx = pt.GetX() + x;
            const int sy = pt.GetY() + y;
            if (sx < 0 || sy < 0 || sx >= nWidth || sy >= nHeight)
                continue;
            COLORREF& px = pixels[static_cast<std::size_t>(sy * nWidth + sx)];
            const COLORREF image = ColourOf(art[y][x]);
            if (!bMasked)
                px ^= image;
            else if (image != 0)
                px = image;
        }
    }
    return pixels;
}

} // namespace sprite_test
