#pragma once
// The off-screen drawing surface: a memory DC with one bitmap selected into it, either one it
// created and owns or a caller's CBitmapEx that it borrows. The same module holds the block
// transfer and bitmap drawing operations every picture goes through, valid on any CDC (a
// surface or the window's own DC), and the window measurement helpers.

#include "CBitmapEx.h"
#include "CIntPoint.h"
#include "CIntRect.h"
#include "CIntSize.h"
#include "gdi.h"
#include "wintypes.h"

class CWnd;

class CVirtualDC : public CDC {
public:
    CVirtualDC();                                   // no context, no bitmap
    // A memory DC compatible with pDC (null: the screen) with an owned bitmap of the size,
    // none when the size's area is 0. Throws runtime_error "Could not create compatible DC !",
    // "Could not create compatible Bitmap !" or "Could not select Bitmap into DC !".
    CVirtualDC(CDC* pDC, const CIntSize& size);
    // A memory DC compatible with pDC (null: the screen) showing the caller's bitmap, which it
    // borrows (none when the bitmap's area is 0). The bitmap must outlive the surface.
    CVirtualDC(CDC* pDC, CBitmapEx& bitmap);
    // Context compatible with the other, owned bitmap of the other's size, content copied.
    CVirtualDC(const CVirtualDC& other);
    CVirtualDC& operator=(const CVirtualDC&) = delete;
    ~CVirtualDC() override;                         // ReleaseBitmap, then the context is deleted

    CIntSize GetSize() const;                       // (0, 0) without a bitmap
    // When the size differs: ReleaseBitmap, then a new owned bitmap (content undefined).
    void SetSize(const CIntSize& size);
    CBitmapEx GetBitmap() const;                    // deep copy of the bitmap, or an empty one
    void CopyBitmapTo(CBitmapEx& bitmap) const;     // bitmap becomes a deep copy (or empty)
    // SetSize to the bitmap's size, then draws it at (0, 0) without mask.
    void SetBitmap(CBitmapEx& bitmap);
    // Reselects the context's placeholder, deletes an owned bitmap, forgets the bitmap.
    // A borrowed bitmap keeps what was drawn into it.
    void ReleaseBitmap();

    // Transfers the source rectangle onto the destination rectangle of pDC with the raster
    // operation: pixel for pixel when the sizes are equal, stretched otherwise. pSrcDC may be
    // null for operations that need no source. Returns the platform's success flag.
    static BOOL Blt(CDC* pDC, const CIntPoint& ptDst, const CIntSize& sizeDst, const CIntPoint& ptSrc,
                    const CIntSize& sizeSrc, CDC* pSrcDC, DWORD dwRop);
    // Draws the whole image at pt, opaque, or through pMask (white where the background shows,
    // black where the image covers) so that pDC changes in a single transfer. An image of
    // area 0 draws nothing.
    static void DrawBitmap(CDC* pDC, const CIntPoint& pt, CBitmapEx& image, CBitmapEx* pMask);
    // A copy of that rectangle of pDC; empty for an empty rectangle or when no bitmap can be made.
    static CBitmapEx GetBitmap(CDC* pDC, const CIntRect& rc);
    // Copies that rectangle of pDC into bitmap, giving it the rectangle's size first when its
    // size differs (its former picture is dropped). An empty rectangle does nothing.
    static void CopyRectToBitmap(CDC* pDC, const CIntRect& rc, CBitmapEx& bitmap);

    static CIntSize GetWindowSize(CWnd* pWnd);      // outer width and height
    static CIntSize GetClientSize(CWnd* pWnd);      // client area width and height
    static CIntPoint GetWindowPosition(CWnd* pWnd); // screen position of the top-left corner

protected:
    void CreateContext(CDC* pDC);
    void CreateOwnedBitmap(const CIntSize& size);
    void AttachBitmap(CBitmapEx& bitmap);
    // ReleaseBitmap for destructors and failed constructors, which must not throw.
    void ReleaseQuietly() noexcept;

    CBitmapEx* m_pBitmap = nullptr;     // selected bitmap, owned or borrowed
    CGdiObject* m_pOldBitmap = nullptr; // selected before m_pBitmap, set exactly while one is selected
    BOOL m_bOwnsBitmap = FALSE;         // TRUE when m_pBitmap was created here and is deleted here
};
