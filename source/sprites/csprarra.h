#pragma once
// A fixed-size array of sprites held by value (a row of bricks), and the action objects that
// the game runs over its Elements enumeration instead of writing loops over sprites.

#include "CIntPoint.h"
#include "CSprite.h"
#include "cstring.h"
#include "enumerat.h"

class CDC;
class CGraphicalObject;

class CSpriteArray {
public:
    // nCount default-constructed (empty, invisible) sprites. The array never grows, so
    // nGrowBy has no effect.
    CSpriteArray(unsigned nCount = 0, unsigned nGrowBy = 16);
    CSpriteArray(const CSpriteArray& other);        // empty, then assignment
    ~CSpriteArray();

    // Replaces the elements by new ones assigned from the other array's, in index order.
    CSpriteArray& operator=(const CSpriteArray& other);

    unsigned GetSize() const;                       // the count
    // Throws out_of_range "Array index out of bounds !" for nIndex >= GetSize().
    CSprite& GetAt(unsigned nIndex);

    // Pointers to the elements in index order, valid until the array is reassigned or
    // destroyed.
    Enumeration Elements();

    // Coarse pre-test: 1 when pObject's rectangle meets the union of the first and the last
    // element's rectangles. Visibility is not looked at.
    int BoundsIntersect(const CGraphicalObject* pObject) const;

protected:
    CSprite* m_pSprites;
    unsigned m_nCount;
};

// Fills an array with a grid of identical XOR sprites, row by row, left to right. The bitmap
// is loaded once, by the first element; the others share its image.
class CSpriteArrayIteratorCreate : public EnumerationAction {
public:
    // nColumns must be at least 1.
    CSpriteArrayIteratorCreate(const CString& strBitmap, int nColumns, int nRows,
                               const CIntPoint& ptOrigin, int nGapX, int nGapY);
    ~CSpriteArrayIteratorCreate() override;
    int Execute(void* pElement) override;

protected:
    CString m_strBitmap;
    int m_nColumns;
    int m_nRows;                    // kept for the caller; Execute does not use it
    CIntPoint m_ptOrigin;
    int m_nGapX;
    int m_nGapY;
    int m_nRow;
    int m_nColumn;
    CSprite* m_pFirst;
};

// Counts the visible sprites; read GetCount afterwards.
class CSpriteArrayIteratorCount : public EnumerationAction {
public:
    CSpriteArrayIteratorCount();
    int Execute(void* pElement) override;
    int GetCount() const { return m_nCount; }

protected:
    int m_nCount;
};

// Shifts every sprite by an offset through its virtual SetPosition; nothing is redrawn.
class CSpriteArrayIteratorMove : public EnumerationAction {
public:
    // ptOffset is referred to, not copied: it must outlive the walk.
    explicit CSpriteArrayIteratorMove(const CIntPoint& ptOffset);
    int Execute(void* pElement) override;

protected:
    const CIntPoint& m_ptOffset;
};

// Update of every sprite on a surface.
class CSpriteArrayIteratorUpdate : public EnumerationAction {
public:
    explicit CSpriteArrayIteratorUpdate(CDC* pDC);
    int Execute(void* pElement) override;

protected:
    CDC* m_pDC;
};

// Redraw of every sprite on a surface.
class CSpriteArrayIteratorRedraw : public EnumerationAction {
public:
    explicit CSpriteArrayIteratorRedraw(CDC* pDC);
    int Execute(void* pElement) override;

protected:
    CDC* m_pDC;
};

// Draw of every sprite on a surface.
class CSpriteArrayIteratorDraw : public EnumerationAction {
public:
    explicit CSpriteArrayIteratorDraw(CDC* pDC);
    int Execute(void* pElement) override;

protected:
    CDC* m_pDC;
};

// Erase of every sprite on a surface.
class CSpriteArrayIteratorErase : public EnumerationAction {
public:
    explicit CSpriteArrayIteratorErase(CDC* pDC);
    int Execute(void* pElement) override;

protected:
    CDC* m_pDC;
};
