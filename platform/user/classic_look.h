#pragma once
// The look of the classic desktop that the menu bar and the message box share: its colours, its
// interface font and its 3-D edges.

#include "gdi.h"

namespace qrx::classic {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kLight = RGB(223, 223, 223);
constexpr COLORREF kHilight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDarkShadow = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kSelection = RGB(0, 0, 128);
constexpr COLORREF kSelectionText = RGB(255, 255, 255);

// 8 points of a plain sans-serif face at 96 dots per inch.
inline BOOL CreateInterfaceFont(CFont& font)
{
    return font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

// A one-pixel frame just inside r: lit on the top and left, shaded on the bottom and right.
inline void Edge(CDC& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    dc.FillSolidRect(r.left, r.top, r.right - r.left, 1, topLeft);
    dc.FillSolidRect(r.left, r.top, 1, r.bottom - r.top, topLeft);
    dc.FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, bottomRight);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, bottomRight);
}

inline RECT Inset(const RECT& r, int by)
{
    return RECT { r.left + by, r.top + by, r.right - by, r.bottom - by };
}

} // namespace qrx::classic
