#include "csprarra.h"

#include "CGraphicalObject.h"
#include "exceptions.h"

// The elements are one block of default-constructed sprites. A failed allocation is fatal;
// the report names this file and the line of the allocation, which tells construction and
// assignment apart.

CSpriteArray::CSpriteArray(unsigned nCount, unsigned /*nGrowBy*/)
    : m_pSprites(nullptr), m_nCount(nCount)
{
    // The growth step is accepted for the callers' sake; the array never grows, its size
    // changes only by assignment.
    if (m_nCount == 0)
        return;
    m_pSprites = QRX_NEW(CSprite[m_nCount]);
}

CSpriteArray::CSpriteArray(const CSpriteArray& other)
    : m_pSprites(nullptr), m_nCount(0)
{
    *this = other;
}

CSpriteArray::~CSpriteArray()
{
    delete[] m_pSprites;
}

unsigned CSpriteArray::GetSize() const
{
    return m_nCount;
}

// Storing a sprite is a CSprite assignment: the image is shared, everything else is copied.
CSpriteArray& CSpriteArray::operator=(const CSpriteArray& other)
{
    if (&other == this)
        return *this;

    // The old elements go first; a count of 0 leaves the array without storage.
    delete[] m_pSprites;
    m_pSprites = nullptr;
    m_nCount = other.m_nCount;
    if (m_nCount == 0)
        return *this;

    // New elements are default-constructed, then assigned from the other array's in index
    // order, so each takes the other's image by sharing.
    m_pSprites = QRX_NEW(CSprite[m_nCount]);
    for (unsigned i = 0; i < m_nCount; ++i)
        m_pSprites[i] = other.m_pSprites[i];
    return *this;
}

CSprite& CSpriteArray::GetAt(unsigned nIndex)
{
    if (nIndex >= m_nCount)
        throw out_of_range("Array index out of bounds !");
    return m_pSprites[nIndex];
}

Enumeration CSpriteArray::Elements()
{
    ArrayEnumeration elements(m_nCount);
    for (unsigned i = 0; i < m_nCount; ++i)
        elements.SetAt(i, &m_pSprites[i]);
    return elements;
}

int CSpriteArray::BoundsIntersect(const CGraphicalObject* pObject) const
{
    if (m_nCount == 0)
        return 0;
    const CIntRect rcFirst = m_pSprites[0].GetRect();
    const CIntRect rcLast = m_pSprites[m_nCount - 1].GetRect();
    const CIntRect rcObject = pObject->GetRect();
    CIntRect rcBounds;
    UnionRect(&rcBounds, &rcFirst, &rcLast);
    CIntRect rcCommon;
    IntersectRect(&rcCommon, &rcBounds, &rcObject);
    return IsRectEmpty(&rcCommon) ? 0 : 1;
}

CSpriteArrayIteratorCreate::CSpriteArrayIteratorCreate(const CString& strBitmap, int nColumns, int nRows,
                                                       const CIntPoint& ptOrigin, int nGapX, int nGapY)
    : m_strBitmap(strBitmap), m_nColumns(nColumns), m_nRows(nRows), m_ptOrigin(ptOrigin),
      m_nGapX(nGapX), m_nGapY(nGapY), m_nRow(0), m_nColumn(0), m_pFirst(nullptr)
{
}

CSpriteArrayIteratorCreate::~CSpriteArrayIteratorCreate() = default;

int CSpriteArrayIteratorCreate::Execute(void* pElement)
{
    CSprite* pSprite = static_cast<CSprite*>(pElement);
    if (m_nColumn == 0 && m_nRow == 0) {
        // Only the first element loads the bitmap; the others share its image.
        CSprite sprLoaded(m_strBitmap, FALSE);
        *pSprite = sprLoaded;
        m_pFirst = pSprite;
    } else {
        *pSprite = *m_pFirst;
    }
    const int nY = (pSprite->GetHeight() + m_nGapY) * m_nRow + m_ptOrigin.GetY();
    const int nX = (pSprite->GetWidth() + m_nGapX) * m_nColumn + m_ptOrigin.GetX();
    ++m_nColumn;
    pSprite->SetPosition(CIntPoint(nX, nY));
    m_nColumn = m_nColumn % m_nColumns;
    if (m_nColumn == 0)
        ++m_nRow;
    return 1;
}

CSpriteArrayIteratorCount::CSpriteArrayIteratorCount()
    : m_nCount(0)
{
}

int CSpriteArrayIteratorCount::Execute(void* pElement)
{
    if (static_cast<CSprite*>(pElement)->IsVisible())
        ++m_nCount;
    return 1;
}

CSpriteArrayIteratorMove::CSpriteArrayIteratorMove(const CIntPoint& ptOffset)
    : m_ptOffset(ptOffset)
{
}

int CSpriteArrayIteratorMove::Execute(void* pElement)
{
    CSprite* pSprite = static_cast<CSprite*>(pElement);
    pSprite->SetPosition(pSprite->GetPosition() + m_ptOffset);
    return 1;
}

CSpriteArrayIteratorUpdate::CSpriteArrayIteratorUpdate(CDC* pDC)
    : m_pDC(pDC)
{
}

int CSpriteArrayIteratorUpdate::Execute(void* pElement)
{
    static_cast<CSprite*>(pElement)->Update(m_pDC);
    return 1;
}

CSpriteArrayIteratorRedraw::CSpriteArrayIteratorRedraw(CDC* pDC)
    : m_pDC(pDC)
{
}

int CSpriteArrayIteratorRedraw::Execute(void* pElement)
{
    static_cast<CSprite*>(pElement)->Redraw(m_pDC);
    return 1;
}

CSpriteArrayIteratorDraw::CSpriteArrayIteratorDraw(CDC* pDC)
    : m_pDC(pDC)
{
}

int CSpriteArrayIteratorDraw::Execute(void* pElement)
{
    static_cast<CSprite*>(pElement)->Draw(m_pDC);
    return 1;
}

CSpriteArrayIteratorErase::CSpriteArrayIteratorErase(CDC* pDC)
    : m_pDC(pDC)
{
}

int CSpriteArrayIteratorErase::Execute(void* pElement)
{
    static_cast<CSprite*>(pElement)->Erase(m_pDC);
    return 1;
}
