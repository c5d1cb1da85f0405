/*
 * Finds the overlap or the bounding box of two half-open rectangles, with IsRectEmpty deciding for
 * both what counts as empty.
 */
#include "CIntRect.h"

#include <algorithm>

BOOL IntersectRect(CIntRect* pDst, const CIntRect* pA, const CIntRect* pB)
{
    // Computed aside first, as pDst may be one of the operands.
    const CIntRect rc(std::max(pA->left, pB->left), std::max(pA->top, pB->top),
                      std::min(pA->right, pB->right), std::min(pA->bottom, pB->bottom));
    // Operands that merely touch are caught here too: x spans 0..10 and 10..20 give left 10 and
    // right 10.
    if (IsRectEmpty(&rc)) {
        *pDst = CIntRect(0, 0, 0, 0);
        return FALSE;
    }
    *pDst = rc;
    return TRUE;
}

BOOL UnionRect(CIntRect* pDst, const CIntRect* pA, const CIntRect* pB)
{
    const bool bEmptyA = IsRectEmpty(pA);
    const bool bEmptyB = IsRectEmpty(pB);
    // Stays zero when both are empty; an empty operand never reaches min/max, where its corner
    // would stretch the result.
    CIntRect rc(0, 0, 0, 0);
    if (bEmptyA && !bEmptyB)
        rc = *pB;
    else if (!bEmptyA && bEmptyB)
        rc = *pA;
    else if (!bEmptyA && !bEmptyB)
        rc = CIntRect(std::min(pA->left, pB->left), std::min(pA->top, pB->top),
                      std::max(pA->right, pB->right), std::max(pA->bottom, pB->bottom));
    *pDst = rc;
    return !IsRectEmpty(&rc);
}

BOOL IsRectEmpty(const CIntRect* pRect)
{
    return pRect->right <= pRect->left || pRect->bottom <= pRect->top;
}
