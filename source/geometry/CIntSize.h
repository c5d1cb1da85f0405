#pragma once
// An integer extent: width and height in pixels.

#include <cstdint>

class CIntSize {
public:
    CIntSize() : m_nCX(0), m_nCY(0) {}
    CIntSize(std::int32_t cx, std::int32_t cy) : m_nCX(cx), m_nCY(cy) {}

    std::int32_t GetCX() const { return m_nCX; }
    std::int32_t GetCY() const { return m_nCY; }

    bool operator==(const CIntSize& s) const { return m_nCX == s.m_nCX && m_nCY == s.m_nCY; }
    bool operator!=(const CIntSize& s) const { return !(*this == s); }

    // cx * cy; an area of 0 means there is nothing to draw or copy.
    std::int32_t GetArea() const { return std::int32_t(std::uint32_t(m_nCX) * std::uint32_t(m_nCY)); }

    std::int32_t m_nCX;
    std::int32_t m_nCY;
};
