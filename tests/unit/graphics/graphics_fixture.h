#pragma once
// Helpers for the picture tests: bitmaps from pixel functions, pixel reads, temporary files.

#include "CBitmapEx.h"
#include "CVirtDC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace test {

template <typename Fill>
CBitmapEx MakeBitmap(int width, int height, Fill fill)
{
    std::vector<COLORREF> px(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[std::size_t(y * width + x)] = fill(x, y);
    CBitmapEx bmp;
    EXPECT_TRUE(bmp.CreateBitmap(width, height, 1, 32, px.data()));
    return bmp;
}

inline COLORREF Distinct(int x, int y)
{
    return RGB(BYTE(x * 9 + 1), BYTE(y * 9 + 1), 0x40);
}

// The pixels of a picture, top row first; empty for an empty picture.
inline std::vector<COLORREF> PixelsOf(const CBitmap& bmp)
{
    BITMAP bm{};
    if (bmp.GetBitmap(&bm) == 0)
        return {};
    std::vector<COLORREF> px(std::size_t(bm.bmWidth) * std::size_t(bm.bmHeight));
    bmp.GetBitmapBits(DWORD(px.size() * 4), px.data());
    return px;
}

// A file in the temporary folder, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
        : m_path(std::string(::testing::TempDir()) + "graphics-" + std::to_string(getpid()) + "-" +
                 std::to_string(s_count++) + ".bmp")
    {
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const char* Path() const { return m_path.c_str(); }

private:
    static inline int s_count = 0;
    std::string m_path;
};

} // namespace test
