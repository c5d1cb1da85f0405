#pragma once
// The look of the classic desktop that the menu bar and the message box share: its colours and
// its interface font.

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

} // namespace qrx::classic
