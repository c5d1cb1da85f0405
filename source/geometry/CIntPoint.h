#pragma once
// An integer point, used both as a position and as an offset between positions.

#include <cstdint>

class CIntPoint {
public:
    CIntPoint() : m_nX(0), m_nY(0) {}
    CIntPoint(std::int32_t x, std::int32_t y) : m_nX(x), m_nY(y) {}

    std::int32_t GetX() const { return m_nX; }
    std::int32_t GetY() const { return m_nY; }
    void SetX(std::int32_t x) { m_nX = x; }
    void SetY(std::int32_t y) { m_nY = y; }
    std::int32_t& X() { return m_nX; }
    std::int32_t& Y() { return m_nY; }

    bool operator==(const CIntPoint& pt) const { return m_nX == pt.m_nX && m_nY == pt.m_nY; }
    bool operator!=(const CIntPoint& pt) const { return !(*this == pt); }

    CIntPoint& operator+=(const CIntPoint& pt)
    {
        m_nX += pt.m_nX;
        m_nY += pt.m_nY;
        return *this;
    }
    CIntPoint& operator-=(const CIntPoint& pt)
    {
        m_nX -= pt.m_nX;
        m_nY -= pt.m_nY;
        return *this;
    }
    CIntPoint operator+(const CIntPoint& pt) const { return CIntPoint(m_nX + pt.m_nX, m_nY + pt.m_nY); }
    CIntPoint operator-(const CIntPoint& pt) const { return CIntPoint(m_nX - pt.m_nX, m_nY - pt.m_nY); }

    // Public so that CIntRect can lay its corners out as two points.
    std::int32_t m_nX;
    std::int32_t m_nY;
};
