/*
 * Puts an image on a device context, moves it and takes it off, with m_ptDrawn recording where it
 * was last put. SetImage prepares the display copy, the opacity table and, if asked, the mask;
 * HasMask then decides how Draw, Update and Erase work. The position setters leave the surface
 * alone, so the picture lags behind until Update brings both places level. In masked mode the
 * background is saved before the image goes down, because RestoreBackground paints back exactly
 * what was stored.
 */
#include "CSprite.h"

#include "CVirtDC.h"
#include "gdi.h"

#include <optional>

namespace {

// Black plays two parts: see-through in an image, opaque in a mask.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CSprite::CSprite()
    : m_arrPixelMask(0, 16), m_ptDrawn(0, 0)
{
}

CSprite::CSprite(const CString& strBitmap, BOOL bMask)
    : CSprite()
{
    CBitmapEx bmpLoaded(strBitmap);
    SetImage(&bmpLoaded, bMask);
}

CSprite::CSprite(const CSprite& other)
    : CSprite()
{
    *this = other;
}

CSprite::~CSprite()
{
    ClearPixelMask();
}

CSprite& CSprite::operator=(const CSprite& other)
{
    if (&other == this)
        return *this;
    ClearPixelMask();
    CGraphicalObject::operator=(other);
    m_refImage = other.m_refImage;
    m_refMask = other.m_refMask;
    m_bmpBackground = other.m_bmpBackground;
    m_arrPixelMask = other.m_arrPixelMask;
    m_ptDrawn = other.m_ptDrawn;
    // Copied after the base assignment, because in a CSpeedSprite that one reaches SetX and SetY,
    // which empty this list.
    m_listContacts = other.m_listContacts;
    return *this;
}

void CSprite::SetX(int nX)
{
    m_listContacts.RemoveAll();
    CGraphicalObject::SetX(nX);
}

void CSprite::SetY(int nY)
{
    m_listContacts.RemoveAll();
    CGraphicalObject::SetY(nY);
}

void CSprite::SetImage(CBitmapEx* pBitmap, BOOL bMask)
{
    // Drawing the caller's bitmap onto a screen-compatible surface gives the image the
    // display's pixel format and makes it independent of the caller's bitmap.
    const CIntSize size = pBitmap->GetSize();
    CVirtualDC dcImage(nullptr, size);
    CVirtualDC::DrawBitmap(&dcImage, CIntPoint(0, 0), *pBitmap, nullptr);
    m_refImage = RefObjT<CBitmapEx>(dcImage.GetBitmap());
    // BuildPixelMask takes its loop bounds from the size, so this comes first.
    SetSize(size);
    BuildPixelMask(bMask);
}

ArrayT<ArrayT<int>> CSprite::BuildPixelMask(BOOL bMask)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    m_arrPixelMask = ArrayT<ArrayT<int>>(nWidth, 16);

    CVirtualDC dcImage(nullptr, GetImage());
    std::optional<CVirtualDC> dcMask;
    if (bMask)
        dcMask.emplace(nullptr, m_size);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const int nOpaque = dcImage.GetPixel(x, y) != kBlack ? 1 : 0;
            // Each pass over a row adds one entry to every column, so the entry for row y lands at
            // [x][y].
            m_arrPixelMask[x].Add(nOpaque);
            if (dcMask)
                dcMask->SetPixel(x, y, nOpaque ? kBlack : kWhite);
        }
    }
    if (dcMask)
        m_refMask = RefObjT<CBitmapEx>(dcMask->GetBitmap());
    return m_arrPixelMask;
}

void CSprite::ClearPixelMask()
{
    m_arrPixelMask = ArrayT<ArrayT<int>>(0, 16);
}

BOOL CSprite::HasMask() const
{
    return m_refMask.GetData() != nullptr;
}

CBitmapEx& CSprite::GetImage()
{
    return m_refImage.Get();
}

// A second XOR at the same place cancels the first, so an XOR sprite needs a surface that does not
// show it yet.
void CSprite::Draw(CDC* pDC)
{
    if (HasMask()) {
        SaveBackground(pDC, CIntPoint(0, 0));
        CVirtualDC::DrawBitmap(pDC, m_ptPosition, GetImage(), &m_refMask.Get());
    } else {
        CVirtualDC dcImage(pDC, GetImage());
        CVirtualDC::Blt(pDC, m_ptPosition, m_size, CIntPoint(0, 0), m_size, &dcImage, SRCINVERT);
    }
    m_ptDrawn = m_ptPosition;
    SetVisible(1);
}

void CSprite::Redraw(CDC* pDC)
{
    if (IsVisible())
        Draw(pDC);
}

void CSprite::Erase(CDC* pDC)
{
    if (!IsVisible())
        return;
    if (HasMask()) {
        RestoreBackground(pDC, CIntPoint(0, 0));
        // The empty bitmap makes a touching sprite's SaveBackground skip this one.
        m_bmpBackground = CBitmapEx();
    } else {
        CVirtualDC dcImage(pDC, GetImage());
        // The position may have changed since drawing; only an XOR at m_ptDrawn removes the image.
        CVirtualDC::Blt(pDC, m_ptDrawn, m_size, CIntPoint(0, 0), m_size, &dcImage, SRCINVERT);
    }
    SetVisible(0);
}

void CSprite::Update(CDC* pDC)
{
    if (!IsVisible() || m_ptPosition == m_ptDrawn)
        return;

    const CIntRect rcNew(m_ptPosition, m_size.GetCX(), m_size.GetCY());
    const CIntRect rcOld(m_ptDrawn, m_size.GetCX(), m_size.GetCY());
    CIntRect rcUnion;
    UnionRect(&rcUnion, &rcNew, &rcOld);
    CIntRect rcCommon;
    const bool bOverlap = IntersectRect(&rcCommon, &rcNew, &rcOld);
    // For a 16 x 16 sprite going from (10, 10) to (13, 12), the union starts at (10, 10) and
    // measures 19 x 18; the new image sits at (3, 2) within it.
    const CIntPoint ptOrigin(rcUnion.left, rcUnion.top);
    const CIntSize sizeUnion(rcUnion.right - rcUnion.left, rcUnion.bottom - rcUnion.top);

    if (!HasMask()) {
        CVirtualDC dcImage(pDC, GetImage());
        if (!bOverlap) {
            // Apart, the two places can change separately without showing a wrong picture.
            CVirtualDC::Blt(pDC, m_ptDrawn, m_size, CIntPoint(0, 0), m_size, &dcImage, SRCINVERT);
            CVirtualDC::Blt(pDC, m_ptPosition, m_size, CIntPoint(0, 0), m_size, &dcImage, SRCINVERT);
        } else {
            // Overlapping, the move is composed off-screen so the target never shows the
            // image at both places or at neither.
            CVirtualDC dcScratch(pDC, sizeUnion);
            CVirtualDC::Blt(&dcScratch, CIntPoint(0, 0), sizeUnion, ptOrigin, sizeUnion, pDC, SRCCOPY);
            CVirtualDC::Blt(&dcScratch, m_ptDrawn - ptOrigin, m_size, CIntPoint(0, 0), m_size, &dcImage,
                            SRCINVERT);
            CVirtualDC::Blt(&dcScratch, m_ptPosition - ptOrigin, m_size, CIntPoint(0, 0), m_size, &dcImage,
                            SRCINVERT);
            CVirtualDC::Blt(pDC, ptOrigin, sizeUnion, CIntPoint(0, 0), sizeUnion, &dcScratch, SRCCOPY);
        }
    } else if (!bOverlap) {
        // Erase needs the old background, which Draw replaces, and it clears the visible flag that
        // Draw sets again.
        Erase(pDC);
        Draw(pDC);
    } else {
        CVirtualDC dcScratch(pDC, sizeUnion);
        CVirtualDC::Blt(&dcScratch, CIntPoint(0, 0), sizeUnion, ptOrigin, sizeUnion, pDC, SRCCOPY);
        // The old image must be gone before SaveBackground copies the new place, or the overlap
        // would be stored as background.
        RestoreBackground(&dcScratch, ptOrigin);
        SaveBackground(&dcScratch, ptOrigin);
        const CIntPoint ptAt = m_ptPosition - ptOrigin;
        CVirtualDC dcMask(pDC, m_refMask.Get());
        // The AND blackens the opaque pixels and keeps the rest; the XOR then fills in the image,
        // whose black pixels change nothing.
        CVirtualDC::Blt(&dcScratch, ptAt, m_size, CIntPoint(0, 0), m_size, &dcMask, SRCAND);
        dcMask.SelectObject(&GetImage());
        CVirtualDC::Blt(&dcScratch, ptAt, m_size, CIntPoint(0, 0), m_size, &dcMask, SRCINVERT);
        CVirtualDC::Blt(pDC, ptOrigin, sizeUnion, CIntPoint(0, 0), sizeUnion, &dcScratch, SRCCOPY);
    }
    m_ptDrawn = m_ptPosition;
}

void CSprite::SaveBackground(CDC* pDC, const CIntPoint& ptOrigin)
{
    // Touching masked sprites are taken off first, so that the saved pixels hold only
    // what lies under this sprite. A contact without a saved background (an XOR sprite,
    // or one that was erased) has nothing to paint back and is skipped.
    for (POSITION pos = m_listContacts.GetHeadPosition(); pos != nullptr;) {
        CSprite* pContact = static_cast<CSprite*>(m_listContacts.GetNext(pos));
        const CIntSize sizeSaved = pContact->m_bmpBackground.GetSize();
        if (sizeSaved.GetCX() <= 0 || sizeSaved.GetCY() <= 0)
            continue;
        CVirtualDC dcSaved(pDC, pContact->m_bmpBackground);
        CVirtualDC::Blt(pDC, pContact->m_ptDrawn - ptOrigin, pContact->m_size, CIntPoint(0, 0),
                        pContact->m_size, &dcSaved, SRCCOPY);
    }
    // Saved at the new position, while RestoreBackground paints at m_ptDrawn; Draw and Update make
    // the two equal afterwards, so the next restore fits.
    const CIntRect rcUnder(m_ptPosition - ptOrigin, m_size.GetCX(), m_size.GetCY());
    CVirtualDC::CopyRectToBitmap(pDC, rcUnder, m_bmpBackground);
}

void CSprite::RestoreBackground(CDC* pDC, const CIntPoint& ptOrigin)
{
    CVirtualDC::DrawBitmap(pDC, m_ptDrawn - ptOrigin, m_bmpBackground, nullptr);
}
