#pragma once
// A memory DC with a bitmap of known pixels, for exact pixel checks.

#include "gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class Surface {
public:
    // Every pixel gets fill(x, y).
    template <typename Fill>
    Surface(int width, int height, Fill fill) : m_width(width), m_height(height)
    {
        std::vector<COLORREF> px(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                px[std::size_t(y * width + x)] = fill(x, y);
        EXPECT_TRUE(m_bitmap.CreateBitmap(width, height, 1, 32, px.data()));
        EXPECT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        EXPECT_NE(m_dc.SelectObject(&m_bitmap), nullptr);
    }
    Surface(int width, int height, COLORREF c) : Surface(width, height, [c](int, int) { return c; }) {}

    CDC& DC() { return m_dc; }
    CBitmap& Bitmap() { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }
    std::vector<COLORREF> Pixels()
    {
        std::vector<COLORREF> px(std::size_t(m_width) * std::size_t(m_height));
        m_bitmap.GetBitmapBits(DWORD(px.size() * 4), px.data());
        return px;
    }

private:
    int m_width;
    int m_height;
    CBitmap m_bitmap; // declared before the DC: the DC lets go of it first
    CDC m_dc;
};

// A distinct colour per pixel, so that a wrong source pixel shows.
inline COLORREF Distinct(int x, int y, int salt = 0)
{
    return RGB(BYTE(x * 16 + salt), BYTE(y * 16 + salt), BYTE(0x80 + salt));
}

} // namespace test
