/*
 * Pairs a memory DC with a selected bitmap and moves pixels between DCs. The constructors taking
 * arguments make the context first, then select either a bitmap created here or the caller's;
 * ReleaseBitmap undoes that selection before an owned bitmap is deleted. The static drawing
 * functions wrap pictures in short-lived surfaces and transfer through Blt.
 */
#include "CVirtDC.h"

#include "exceptions.h"

namespace {

const char* const kNoSelect = "Could not select Bitmap into DC !";

} // namespace

void CVirtualDC::CreateContext(CDC* pDC)
{
    if (!CreateCompatibleDC(pDC))
        throw runtime_error("Could not create compatible DC !");
}

void CVirtualDC::CreateOwnedBitmap(const CIntSize& size)
{
    if (size.GetArea() == 0)
        return;
    // The surface owns it until ReleaseBitmap.
    m_pBitmap = QRX_NEW(CBitmapEx);
    // Set before the steps that can throw, so that ReleaseQuietly in the constructors' catch
    // blocks also deletes a bitmap that was never selected.
    m_bOwnsBitmap = TRUE;
    if (!m_pBitmap->CreateBitmap(size.GetCX(), size.GetCY(), UINT(GetDeviceCaps(PLANES)), UINT(GetDeviceCaps(BITSPIXEL)),
                                 nullptr))
        throw runtime_error("Could not create compatible Bitmap !");
    m_pOldBitmap = SelectObject(m_pBitmap);
    if (m_pOldBitmap == nullptr)
        throw runtime_error(kNoSelect);
}

void CVirtualDC::AttachBitmap(CBitmapEx& bitmap)
{
    if (bitmap.GetSize().GetArea() == 0)
        return;
    m_pBitmap = &bitmap;
    m_bOwnsBitmap = FALSE;
    // GDI selects a bitmap into one DC at a time, so this fails while another surface still shows
    // the picture.
    m_pOldBitmap = SelectObject(&bitmap);
    if (m_pOldBitmap == nullptr) {
        m_pBitmap = nullptr;
        throw runtime_error(kNoSelect);
    }
}

CVirtualDC::CVirtualDC() = default;

CVirtualDC::CVirtualDC(CDC* pDC, const CIntSize& size)
{
    CreateContext(pDC);
    try {
        CreateOwnedBitmap(size);
    } catch (...) {
        // The destructor does not run for a constructor that throws: free what was made.
        ReleaseQuietly();
        throw;
    }
}

CVirtualDC::CVirtualDC(CDC* pDC, CBitmapEx& bitmap)
{
    CreateContext(pDC);
    // Needs no catch block: the bitmap belongs to the caller, so a throw leaves no owned bitmap
    // behind.
    AttachBitmap(bitmap);
}

CVirtualDC::CVirtualDC(const CVirtualDC& other)
    : CDC()
{
    CreateContext(const_cast<CVirtualDC*>(&other));
    const CIntSize size = other.GetSize();
    try {
        CreateOwnedBitmap(size);
    } catch (...) {
        ReleaseQuietly();
        throw;
    }
    Blt(this, CIntPoint(0, 0), size, CIntPoint(0, 0), size, const_cast<CVirtualDC*>(&other), SRCCOPY);
}

CVirtualDC::~CVirtualDC()
{
    ReleaseQuietly();
    // Comes last, since reselecting the placeholder needs a live context.
    DeleteDC();
}

void CVirtualDC::ReleaseQuietly() noexcept
{
    try {
        ReleaseBitmap();
    } catch (const exception&) {
        // Reselecting the placeholder cannot fail for a live context; if it ever did, the
        // context is deleted next anyway, which lets go of every selection.
        if (m_bOwnsBitmap)
            delete m_pBitmap;
        m_pBitmap = nullptr;
        m_pOldBitmap = nullptr;
        m_bOwnsBitmap = FALSE;
    }
}

CIntSize CVirtualDC::GetSize() const
{
    return m_pBitmap != nullptr ? m_pBitmap->GetSize() : CIntSize(0, 0);
}

void CVirtualDC::SetSize(const CIntSize& size)
{
    // An equal size keeps the current bitmap and its content, even a borrowed one, so later
    // drawing still lands in the caller's picture.
    if (size == GetSize())
        return;
    // From here the former bitmap is gone, even if creating the new one throws.
    ReleaseBitmap();
    CreateOwnedBitmap(size);
}

CBitmapEx CVirtualDC::GetBitmap() const
{
    return m_pBitmap != nullptr ? CBitmapEx(*m_pBitmap) : CBitmapEx();
}

void CVirtualDC::CopyBitmapTo(CBitmapEx& bitmap) const
{
    // Without a bitmap this passes null, which empties the target; a surface's own borrowed bitmap
    // comes through unchanged, as Copy skips itself.
    bitmap.Copy(m_pBitmap);
}

void CVirtualDC::SetBitmap(CBitmapEx& bitmap)
{
    SetSize(bitmap.GetSize());
    DrawBitmap(this, CIntPoint(0, 0), bitmap, nullptr);
}

void CVirtualDC::ReleaseBitmap()
{
    // The placeholder must go back first, because GDI does not delete a bitmap that is still
    // selected. A throw here leaves the members as they were, for ReleaseQuietly to clear.
    if (m_pOldBitmap != nullptr) {
        if (SelectObject(m_pOldBitmap) == nullptr)
            throw runtime_error(kNoSelect);
        m_pOldBitmap = nullptr;
    }
    if (m_bOwnsBitmap) {
        delete m_pBitmap;
        m_bOwnsBitmap = FALSE;
    }
    m_pBitmap = nullptr;
}

BOOL CVirtualDC::Blt(CDC* pDC, const CIntPoint& ptDst, const CIntSize& sizeDst, const CIntPoint& ptSrc,
                     const CIntSize& sizeSrc, CDC* pSrcDC, DWORD dwRop)
{
    if (pDC == nullptr)
        return FALSE;
    if (sizeDst == sizeSrc)
        return pDC->BitBlt(ptDst.GetX(), ptDst.GetY(), sizeDst.GetCX(), sizeDst.GetCY(), pSrcDC, ptSrc.GetX(),
                           ptSrc.GetY(), dwRop);
    return pDC->StretchBlt(ptDst.GetX(), ptDst.GetY(), sizeDst.GetCX(), sizeDst.GetCY(), pSrcDC, ptSrc.GetX(),
                           ptSrc.GetY(), sizeSrc.GetCX(), sizeSrc.GetCY(), dwRop);
}

void CVirtualDC::DrawBitmap(CDC* pDC, const CIntPoint& pt, CBitmapEx& image, CBitmapEx* pMask)
{
    const CIntSize size = image.GetSize();
    if (size.GetArea() == 0)
        return;
    const CIntPoint ptOrigin(0, 0);
    if (pMask == nullptr) {
        CVirtualDC dcImage(pDC, image);
        Blt(pDC, pt, size, ptOrigin, size, &dcImage, SRCCOPY);
        return;
    }
    // Composed off-screen so that the target changes in a single transfer, without flicker.
    CVirtualDC dcScratch(pDC, size);
    CVirtualDC dcMask(pDC, *pMask);
    Blt(&dcScratch, ptOrigin, size, pt, size, pDC, SRCCOPY);
    // AND keeps the background under white mask pixels and clears it to 0 under black ones, where
    // XOR then puts the image colour. The image must be black wherever the mask is white:
    // background 0x404040 stays 0x404040 with image 0, but would become 0x4040BF with image
    // 0x0000FF.
    Blt(&dcScratch, ptOrigin, size, ptOrigin, size, &dcMask, SRCAND);
    // Reusing this DC pushes the mask out of it. m_pBitmap still names the mask, yet the
    // destructor reselects the placeholder and so frees the image.
    dcMask.SelectObject(&image);
    Blt(&dcScratch, ptOrigin, size, ptOrigin, size, &dcMask, SRCINVERT);
    Blt(pDC, pt, size, ptOrigin, size, &dcScratch, SRCCOPY);
}

namespace {

// The format of pDC, or of the screen when there is none.
int Caps(CDC* pDC, int nIndex)
{
    if (pDC != nullptr)
        return pDC->GetDeviceCaps(nIndex);
    CDC dcScreen;
    dcScreen.CreateCompatibleDC(nullptr);
    return dcScreen.GetDeviceCaps(nIndex);
}

} // namespace

CBitmapEx CVirtualDC::GetBitmap(CDC* pDC, const CIntRect& rc)
{
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    CBitmapEx bmp;
    if (w <= 0 || h <= 0 || !bmp.CreateBitmap(w, h, UINT(Caps(pDC, PLANES)), UINT(Caps(pDC, BITSPIXEL)), nullptr))
        return bmp; // empty: a failed CreateBitmap leaves it so
    {
        // The inner block destroys this surface, and so deselects bmp, before the caller receives
        // it.
        CVirtualDC dc(pDC, bmp);
        const CIntSize size(w, h);
        Blt(&dc, CIntPoint(0, 0), size, rc.TopLeft(), size, pDC, SRCCOPY);
    }
    return bmp;
}

void CVirtualDC::CopyRectToBitmap(CDC* pDC, const CIntRect& rc, CBitmapEx& bitmap)
{
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return;
    const CIntSize size(w, h);
    // A bitmap of the right size is reused with its own colour format; only its pixels are
    // replaced.
    if (bitmap.GetSize() != size) {
        // Made first, so that a failure leaves the caller's bitmap object in place.
        CBitmap bmpNew;
        if (bmpNew.CreateBitmap(w, h, UINT(Caps(pDC, PLANES)), UINT(Caps(pDC, BITSPIXEL)), nullptr)) {
            bitmap.DeleteObject();
            // Detach hands the handle over, so bmpNew's destructor does not delete it. The
            // remembered size went with the old bitmap object, so GetSize measures anew.
            bitmap.Attach(bmpNew.Detach());
        }
    }
    CVirtualDC dc(pDC, bitmap);
    Blt(&dc, CIntPoint(0, 0), size, rc.TopLeft(), size, pDC, SRCCOPY);
}
