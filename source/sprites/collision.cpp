#include "CSprite.h"

#include <algorithm>

namespace {

// Column nColumn of an opacity table as plain memory holding at least nRows entries. The
// table's own indexing checks the column and the last entry used, so a table shorter than
// the sprite throws out_of_range instead of being read past its end.
const int* ColumnEntries(const ArrayT<ArrayT<int>>& table, int nColumn, int nRows)
{
    const ArrayT<int>& column = table[static_cast<std::uint32_t>(nColumn)];
    static_cast<void>(column[static_cast<std::uint32_t>(nRows - 1)]);
    return &column[0];
}

} // namespace

int CSprite::Collide(CSprite* pOther)
{
    CSprite& a = *this;
    CSprite& b = *pOther;
    if (!a.IsVisible() || !b.IsVisible())
        return 0;

    // Rectangles that only touch along an edge have no pixel in common.
    const CIntRect rcA = a.GetRect();
    const CIntRect rcB = b.GetRect();
    CIntRect rcCommon;
    if (!IntersectRect(&rcCommon, &rcA, &rcB))
        return 0;

    const int nWidthA = a.GetWidth();
    const int nHeightA = a.GetHeight();
    const int nQuarterX = nWidthA >> 2;
    const int nQuarterY = nHeightA >> 2;
    const int nRowA0 = std::max(0, b.GetY() - a.GetY());
    const int nRowB0 = std::max(0, a.GetY() - b.GetY());
    const int nRows = std::min(nHeightA - nRowA0, b.GetHeight() - nRowB0);

    // Read through constant references: a writing access would separate the tables that
    // copies of a sprite share.
    const ArrayT<ArrayT<int>>& tableA = a.m_arrPixelMask;
    const ArrayT<ArrayT<int>>& tableB = b.m_arrPixelMask;

    // The tables hold columns, so the overlap is scanned column by column and each column is
    // looked up once. Every overlapping pair is visited and the bits are their union, so
    // the order of the scan does not change the result. The other sprite's table is read only
    // where this sprite is opaque, entry by entry: a part of it that no opaque pixel of this
    // sprite meets is never looked at.
    int nBits = 0;
    for (int nColA = std::max(0, b.GetX() - a.GetX()), nColB = std::max(0, a.GetX() - b.GetX());
         nColA < nWidthA && nColB < b.GetWidth(); ++nColA, ++nColB) {
        const int* pColumnA = ColumnEntries(tableA, nColA, nRowA0 + nRows);
        const ArrayT<int>* pColumnB = nullptr;
        for (int i = 0; i < nRows; ++i) {
            const int nRowA = nRowA0 + i;
            if (pColumnA[nRowA] == 0)
                continue;
            if (pColumnB == nullptr)
                pColumnB = &tableB[static_cast<std::uint32_t>(nColB)];
            if ((*pColumnB)[static_cast<std::uint32_t>(nRowB0 + i)] == 0)
                continue;
            nBits |= HIT_ANY;
            if (nRowA < nQuarterY)
                nBits |= HIT_TOP;
            if (nRowA >= nHeightA - nQuarterY)
                nBits |= HIT_BOTTOM;
            if (nColA < nQuarterX)
                nBits |= HIT_LEFT;
            if (nColA >= nWidthA - nQuarterX)
                nBits |= HIT_RIGHT;
        }
    }

    if (nBits != 0) {
        a.m_listContacts.AppendTail(&b);
        b.m_listContacts.AppendTail(&a);
    }
    return nBits;
}
