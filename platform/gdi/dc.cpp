// Drawing contexts: memory DCs and DCs on outside buffers, selection, pixels, fills, blits.

#include "gdi_internal.h"
#include "gdi_raster.h"

#include <new>
#include <utility>
#include <vector>

using gdi::ObjectKind;

namespace gdi {
namespace {

// Deleted DCs, for reuse. Never destroyed: a CDC in static storage may delete its DC at exit.
std::vector<DcObject*>& Retired()
{
    static auto* s_retired = new std::vector<DcObject*>();
    return *s_retired;
}

// A new DC with the stock brush and font selected; its bitmap slot is empty.
DcObject* NewDc()
{
    DcObject* p = nullptr;
    std::vector<DcObject*>& retired = Retired();
    if (!retired.empty()) {
        // DeleteDC has reset this DC before retiring it, so only the alive flag and the two stock
        // objects below need setting.
        p = retired.back();
        retired.pop_back();
        p->alive = true;
    } else {
        p = new (std::nothrow) DcObject();
        if (p == nullptr)
            return nullptr;
    }
    p->brush = GetStockObject(WHITE_BRUSH);
    p->font = GetStockObject(SYSTEM_FONT);
    return p;
}

bool ValidBuffer(const PixelBuffer& b)
{
    // With a pitch smaller than the width, neighbouring rows would overlap.
    return b.pixels != nullptr && b.width > 0 && b.height > 0 && b.pitch >= b.width;
}

} // namespace

} // namespace gdi

void DcObject::reset()
{
    // Gives up the DC's references, then restores the defaults that NewDc counts on when it hands
    // the object out again. The pointers must end up null, or the next reset would release the
    // same objects twice.
    gdi::Release(bitmap);
    gdi::Release(brush);
    gdi::Release(font);
    for (GdiObjectData*& p : previous) {
        gdi::Release(p);
        p = nullptr;
    }
    bitmap = brush = font = nullptr;
    isBuffer = false;
    buffer = PixelBuffer{};
    onDamage = nullptr;
    textColor = 0;
    bkColor = 0x00FFFFFF;
    bkMode = OPAQUE;
}

HDC CreateBufferDC(const PixelBuffer& buffer, DamageListener onDamage)
{
    if (!gdi::ValidBuffer(buffer))
        return nullptr;
    DcObject* p = gdi::NewDc();
    if (p == nullptr)
        return nullptr;
    // The bitmap slot stays null: this DC draws on the given buffer, and SelectObject refuses
    // bitmaps for it.
    p->isBuffer = true;
    p->buffer = buffer;
    p->onDamage = std::move(onDamage);
    return p;
}

BOOL DeleteDC(HDC hdc)
{
    if (!gdi::IsLiveDc(hdc))
        return FALSE;
    hdc->reset();
    hdc->alive = false;
    // The object is kept for reuse instead of being freed. A handle must not be used after this,
    // as NewDc may give the same object to another owner.
    gdi::Retired().push_back(hdc);
    return TRUE;
}

namespace {

DcObject* Dc(HDC h)
{
    return gdi::HeldDc(h);
}

// The address of pixel (x, y) of the DC's bitmap; null outside it.
std::uint32_t* PixelAddress(const DcObject& dc, int x, int y)
{
    const gdi::PixelView v = dc.view();
    if (v.empty() || x < 0 || y < 0 || x >= v.width || y >= v.height)
        return nullptr;
    return v.row(y) + x;
}

} // namespace

CDC::~CDC()
{
    // Also deletes a DC that came in through Attach; whoever wants to keep it calls Detach first.
    DeleteDC();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    (void)pDC; // every DC has the display's format
    // Taking a second DC would overwrite the handle of the first, which nobody could then delete.
    if (m_hDC != nullptr)
        return FALSE;
    DcObject* p = gdi::NewDc();
    if (p == nullptr)
        return FALSE;
    // Fills the slot that NewDc leaves empty, so the first bitmap selected here already finds a
    // previous one to replace.
    p->bitmap = gdi::Placeholder();
    m_hDC = p;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detached first, so this CDC no longer holds the handle once it is deleted, and a second call
    // returns FALSE.
    HDC h = Detach();
    return ::DeleteDC(h);
}

BOOL CDC::Attach(HDC hDC)
{
    if (m_hDC != nullptr || !gdi::IsLiveDc(hDC))
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

namespace {

GdiObjectData** SlotOf(DcObject* dc, ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Bitmap: return &dc->bitmap;
    case ObjectKind::Brush: return &dc->brush;
    case ObjectKind::Font: return &dc->font;
    }
    return nullptr;
}

} // namespace

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr || pObject == nullptr)
        return nullptr;
    GdiObjectData* obj = pObject->m_hObject;
    // An object whose handle was deleted may live on in a DC that has it selected, but it cannot
    // be selected anew.
    if (!gdi::IsLiveObject(obj) || obj->handleDeleted || (obj->kind == ObjectKind::Bitmap && dc->isBuffer))
        return nullptr;
    GdiObjectData** slot = SlotOf(dc, obj->kind);
    GdiObjectData* previous = *slot;
    // Must come before the release of the kept object, as both can be the same. With A selected,
    // then B, then A again, the last call finds A in the kept slot: its added reference lets A
    // survive that release, and B is kept in its place.
    gdi::AddRef(obj);
    *slot = obj;
    // The caller may select the previous object again, so the DC keeps it (and its wrapper) alive
    // until the next selection of that kind, even when its handle has been deleted meanwhile.
    GdiObjectData*& kept = dc->previous[int(obj->kind)];
    gdi::Release(kept);
    // The reference that the slot held moves here with the pointer, so the replaced object needs
    // neither AddRef nor Release.
    kept = previous;
    return gdi::WrapperOf(previous);
}

namespace {

// Selects p when it holds a live object of its class's kind; the object it replaces is then of
// that kind too.
template <typename T>
T* SelectOfKind(CDC& dc, T* p, ObjectKind kind)
{
    if (p == nullptr || gdi::LiveOfKind(p->m_hObject, kind) == nullptr)
        return nullptr;
    // The cast to the base class picks the general overload; passing p as it is would pick the
    // typed one that called this, without end.
    return static_cast<T*>(dc.SelectObject(static_cast<CGdiObject*>(p)));
}

} // namespace

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return SelectOfKind(*this, pBitmap, ObjectKind::Bitmap);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return SelectOfKind(*this, pBrush, ObjectKind::Brush);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return SelectOfKind(*this, pFont, ObjectKind::Font);
}

CBitmap* CDC::GetCurrentBitmap() const
{
    DcObject* dc = Dc(m_hDC);
    // The bitmap is null in a DC on an outside buffer, whereas the font is set by NewDc in each
    // DC.
    return dc != nullptr && dc->bitmap != nullptr ? static_cast<CBitmap*>(gdi::WrapperOf(dc->bitmap)) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    DcObject* dc = Dc(m_hDC);
    return dc != nullptr ? static_cast<CFont*>(gdi::WrapperOf(dc->font)) : nullptr;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return 0;
    switch (nIndex) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // The size is that of the surface the DC draws on, not of a screen.
    case HORZRES: return dc->view().width;
    case VERTRES: return dc->view().height;
    default: return 0;
    }
}

namespace {

std::uint32_t PatternOf(const DcObject* dc)
{
    // The top byte is dropped, as in the colours that SetPixel and FillSolidRect store. Without a
    // brush the pattern is black.
    return dc->brush != nullptr ? (dc->brush->color & 0x00FFFFFF) : 0u;
}

void Report(const DcObject* dc, const gdi::Changed& c)
{
    // A drawing call that changed no pixel reports no damage.
    if (c.any)
        dc->reportDamage(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return FALSE;
    // Decided before the source is looked at, so an operation such as PATCOPY works with a null
    // pSrcDC.
    if (!gdi::RopUsesSource(dwRop))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    DcObject* sdc = pSrcDC != nullptr ? Dc(pSrcDC->m_hDC) : nullptr;
    if (sdc == nullptr)
        return FALSE;
    const gdi::PixelView dst = dc->view();
    const gdi::PixelView src = sdc->view();
    // Sprites are drawn whole, inside both surfaces, many times a frame: that case needs neither
    // clipping nor the general operation dispatch, and its changed rectangle is the one asked for.
    if (gdi::BltInside(dst, x, y, nWidth, nHeight, src, xSrc, ySrc, gdi::RopCode(dwRop)))
        dc->reportDamage(x, y, x + nWidth, y + nHeight);
    else
        Report(dc, gdi::Blt(dst, x, y, nWidth, nHeight, &src, xSrc, ySrc, dwRop, PatternOf(dc)));
    // The result tells that the DCs and the operation fitted, not that pixels changed: a blit that
    // changes nothing returns TRUE as well.
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return FALSE;
    gdi::PixelView src;
    // An operation that needs no source ignores pSrcDC and passes a null view on; one that does
    // need it fails without a usable source DC.
    const bool useSource = gdi::RopUsesSource(dwRop);
    if (useSource) {
        DcObject* sdc = pSrcDC != nullptr ? Dc(pSrcDC->m_hDC) : nullptr;
        if (sdc == nullptr)
            return FALSE;
        src = sdc->view();
    }
    Report(dc, gdi::Stretch(dc->view(), x, y, nWidth, nHeight, useSource ? &src : nullptr, xSrc, ySrc, nSrcWidth,
                            nSrcHeight, dwRop, PatternOf(dc)));
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    DcObject* dc = Dc(m_hDC);
    // There is no source to read here, so SRCCOPY, for one, is refused. BitBlt makes the same test
    // before it calls this, so its own calls pass.
    if (dc == nullptr || gdi::RopUsesSource(dwRop))
        return FALSE;
    Report(dc, gdi::Blt(dc->view(), x, y, nWidth, nHeight, nullptr, 0, 0, dwRop, PatternOf(dc)));
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const DcObject* dc = Dc(m_hDC);
    const std::uint32_t* pixel = dc ? PixelAddress(*dc, x, y) : nullptr;
    // With the top byte cleared, no pixel's colour can equal CLR_INVALID, which has all bits set.
    return pixel ? *pixel & 0x00FFFFFF : CLR_INVALID;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    DcObject* dc = Dc(m_hDC);
    std::uint32_t* pixel = dc ? PixelAddress(*dc, x, y) : nullptr;
    if (!pixel)
        return CLR_INVALID;
    *pixel = crColor & 0x00FFFFFF;
    // The right and bottom edges are exclusive: pixel (5, 7) is reported as 5, 7, 6, 8.
    dc->reportDamage(x, y, x + 1, y + 1);
    return *pixel;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    DcObject* dc = Dc(m_hDC);
    const GdiObjectData* brush = pBrush != nullptr ? gdi::LiveOfKind(pBrush->m_hObject, ObjectKind::Brush) : nullptr;
    if (dc == nullptr || lpRect == nullptr || brush == nullptr)
        return;
    // The fill takes this brush's colour directly, so the brush selected in the DC stays as it is.
    FillSolidRect(lpRect, brush->color);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    if (lpRect == nullptr)
        return;
    // The difference is taken in 64 bits, as a rectangle from -2147483648 to 2147483647 is
    // 4294967295 wide, too much for an int. The call below caps each side at 1073741824.
    const long long w = (long long)lpRect->right - lpRect->left;
    const long long h = (long long)lpRect->bottom - lpRect->top;
    // Empty and inverted rectangles draw nothing.
    if (w <= 0 || h <= 0)
        return;
    FillSolidRect(lpRect->left, lpRect->top, int(std::min<long long>(w, 1LL << 30)),
                  int(std::min<long long>(h, 1LL << 30)), crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return;
    // The colour goes in as the pattern of a PATCOPY, so neither the selected brush nor bkColor is
    // used or changed.
    Report(dc, gdi::Blt(dc->view(), x, y, cx, cy, nullptr, 0, 0, PATCOPY, crColor & 0x00FFFFFF));
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    DcObject* dc = Dc(m_hDC);
    // Gives back the colour that was set before, so a caller can restore it after drawing.
    return dc != nullptr ? std::exchange(dc->textColor, crColor & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF CDC::GetTextColor() const
{
    DcObject* dc = Dc(m_hDC);
    return dc != nullptr ? dc->textColor : CLR_INVALID;
}

int CDC::SetBkMode(int nBkMode)
{
    DcObject* dc = Dc(m_hDC);
    // Zero marks failure, as it is neither of the two modes; an unknown mode leaves the current
    // one in place.
    if (dc == nullptr || (nBkMode != TRANSPARENT && nBkMode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, nBkMode);
}

int CDC::GetBkMode() const
{
    DcObject* dc = Dc(m_hDC);
    return dc != nullptr ? dc->bkMode : 0;
}
