/*
 * Does rectangle arithmetic on half-open rectangles, whose right and bottom edges lie outside, so
 * every function agrees that a rectangle without width or height is empty.
 */
#include "user.h"

#include <algorithm>

BOOL IsRectEmpty(LPCRECT lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    // The overlap runs from the larger left and top to the smaller right and bottom: 0..10 and
    // 6..20 give 6..10, while 0..10 and 10..20 give 10..10, which is empty.
    RECT r { std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
             std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom) };
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT { 0, 0, 0, 0 };
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    bool empty1 = IsRectEmpty(lprcSrc1);
    bool empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2) {
        *lprcDst = RECT { 0, 0, 0, 0 };
        return FALSE;
    }
    // An empty rectangle must not stretch the union towards its position, so the other one is
    // copied alone.
    if (empty1) {
        *lprcDst = *lprcSrc2;
        return TRUE;
    }
    if (empty2) {
        *lprcDst = *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT { std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                      std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom) };
    return TRUE;
}

BOOL PtInRect(LPCRECT lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

