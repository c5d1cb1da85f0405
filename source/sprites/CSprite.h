#pragma once
// A graphical object with an image that it puts on a drawing surface, takes off again and
// moves, touching only the pixels concerned. Two modes, chosen when the image is loaded:
// XOR (the image is XOR-ed onto the surface; drawing twice restores it) and masked (the
// surface under the sprite is saved and painted back).

#include "CBitmapEx.h"
#include "CGraphicalObject.h"
#include "CPtrListEx.h"
#include "RefObjT.h"
#include "arrayt.h"
#include "collision.h"
#include "cstring.h"

class CDC;

class CSprite : public CGraphicalObject {
public:
    CSprite();                                          // no image, invisible, at (0, 0)
    // Loads the named bitmap resource (a missing one throws) and makes it the image;
    // bMask chooses the masked mode.
    CSprite(const CString& strBitmap, BOOL bMask);
    CSprite(const CSprite& other);                      // default construction, then assignment
    ~CSprite() override;                                // does not take the image off any surface

    // Shares image and mask with the source; copies the saved background, the opacity
    // table, the drawn position and the contact list.
    CSprite& operator=(const CSprite& other);

    // Moving along one axis ends every contact found at the old place.
    void SetX(int nX) override;
    void SetY(int nY) override;

    // Takes a display-format copy of pBitmap as the image, takes its extent and builds the
    // opacity table (and the mask when bMask).
    void SetImage(CBitmapEx* pBitmap, BOOL bMask);
    // Rebuilds the opacity table from the image; with bMask also a new mask bitmap.
    ArrayT<ArrayT<int>> BuildPixelMask(BOOL bMask);
    void ClearPixelMask();                              // the table becomes empty
    BOOL HasMask() const;
    CBitmapEx& GetImage();                              // throws runtime_error without an image

    const CIntPoint& GetDrawnPosition() const { return m_ptDrawn; }
    void SetDrawnPosition(const CIntPoint& pt) { m_ptDrawn = pt; }
    // Opacity table indexed [x][y]: 1 where the image pixel is not black.
    const ArrayT<ArrayT<int>>& GetPixelMask() const { return m_arrPixelMask; }
    void SetPixelMask(const ArrayT<ArrayT<int>>& arr) { m_arrPixelMask = arr; }
    // Sprites found touching this one by Collide; not owned.
    const CPtrListEx& GetContacts() const { return m_listContacts; }

    // Puts the image on pDC at the position, whatever the visible flag says, and marks the
    // sprite visible.
    void Draw(CDC* pDC);
    void Redraw(CDC* pDC);                              // Draw, if visible
    void Erase(CDC* pDC);                               // takes a visible image off pDC
    // Moves a visible image from the drawn position to the position; an overlapping move
    // reaches pDC as one transfer of the union.
    void Update(CDC* pDC);

    // Background of masked sprites; pDC shows the target from ptOrigin on (target point p
    // is pDC's point p - ptOrigin).
    void SaveBackground(CDC* pDC, const CIntPoint& ptOrigin);
    void RestoreBackground(CDC* pDC, const CIntPoint& ptOrigin);

    // Pixel-exact test against pOther: the HIT_ bits of the quarters of this sprite where
    // opaque pixels overlap, 0 for none. A contact is recorded in both contact lists.
    int Collide(CSprite* pOther);

protected:
    RefObjT<CBitmapEx> m_refImage;
    RefObjT<CBitmapEx> m_refMask;
    CBitmapEx m_bmpBackground;
    ArrayT<ArrayT<int>> m_arrPixelMask;
    CIntPoint m_ptDrawn;
    CPtrListEx m_listContacts;
};
