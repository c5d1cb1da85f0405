#pragma once
// A half-open integer rectangle (left <= x < right, top <= y < bottom) laid out as the
// platform's RECT, so it can be handed to the platform rectangle functions directly.

#include "CIntPoint.h"
#include "wintypes.h"

#include <cstdint>

// Two coordinates of a rectangle seen as a point; writes go straight into the rectangle.
class CIntPointRef {
public:
    CIntPointRef(std::int32_t& x, std::int32_t& y) : m_rX(x), m_rY(y) {}
    CIntPointRef(const CIntPointRef&) = default;
    CIntPointRef& operator=(const CIntPointRef& ref) { return *this = CIntPoint(ref); }
    CIntPointRef& operator=(const CIntPoint& pt)
    {
        m_rX = pt.m_nX;
        m_rY = pt.m_nY;
        return *this;
    }
    operator CIntPoint() const { return CIntPoint(m_rX, m_rY); }

    std::int32_t GetX() const { return m_rX; }
    std::int32_t GetY() const { return m_rY; }
    void SetX(std::int32_t x) { m_rX = x; }
    void SetY(std::int32_t y) { m_rY = y; }
    CIntPointRef& operator+=(const CIntPoint& pt) { return *this = CIntPoint(*this) += pt; }
    CIntPointRef& operator-=(const CIntPoint& pt) { return *this = CIntPoint(*this) -= pt; }
    bool operator==(const CIntPoint& pt) const { return CIntPoint(*this) == pt; }
    bool operator!=(const CIntPoint& pt) const { return CIntPoint(*this) != pt; }

private:
    std::int32_t& m_rX;
    std::int32_t& m_rY;
};

// Derived from the platform's RECT, so a CIntRect* is a RECT* without any cast.
class CIntRect : public RECT {
public:
    CIntRect() : RECT { 0, 0, 0, 0 } {}
    CIntRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : RECT { l, t, r, b } {}
    // The rectangle of an object at pt with extent (cx, cy).
    CIntRect(const CIntPoint& pt, std::int32_t cx, std::int32_t cy)
        : RECT { pt.m_nX, pt.m_nY, pt.m_nX + cx, pt.m_nY + cy } {}
    CIntRect(const RECT& rc) : RECT(rc) {}

    // (left, top) and (right, bottom) as points, readable and writable in place.
    CIntPointRef TopLeft() { return CIntPointRef(left, top); }
    CIntPoint TopLeft() const { return CIntPoint(left, top); }
    CIntPointRef BottomRight() { return CIntPointRef(right, bottom); }
    CIntPoint BottomRight() const { return CIntPoint(right, bottom); }

    bool operator==(const CIntRect& rc) const
    {
        return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
    }
    bool operator!=(const CIntRect& rc) const { return !(*this == rc); }
};

static_assert(sizeof(CIntRect) == sizeof(RECT) && sizeof(LONG) == sizeof(std::int32_t));

// dst = the overlap of a and b, or {0, 0, 0, 0} when they do not overlap; returns whether it is
// non-empty. dst may be a or b.
BOOL IntersectRect(CIntRect* pDst, const CIntRect* pA, const CIntRect* pB);
// dst = the smallest rectangle holding both; an empty one is ignored, both empty give
// {0, 0, 0, 0}. Returns whether the result is non-empty. dst may be a or b.
BOOL UnionRect(CIntRect* pDst, const CIntRect* pA, const CIntRect* pB);
// True when right <= left or bottom <= top.
BOOL IsRectEmpty(const CIntRect* pRect);
