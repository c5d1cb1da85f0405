// Object handles and their wrappers: bitmaps, brushes, fonts, stock objects.

#include "gdi_fonts.h"
#include "gdi_internal.h"
#include "resources.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace gdi {
namespace {

// Retired objects, for reuse. Never destroyed: wrappers in static storage may still give their
// handles back at exit.
std::vector<GdiObjectData*>& Retired()
{
    static auto* s_retired = new std::vector<GdiObjectData*>();
    return *s_retired;
}

// Pixels kept in retired bitmaps for the next ones, in pixels; beyond this a retired bitmap's
// buffer is freed. Painting makes and drops a few window-sized bitmaps per frame.
constexpr std::size_t kMaxRetainedPixels = std::size_t(4) << 20;
std::size_t g_retainedPixels = 0;

GdiObjectData* MakeStock(int index)
{
    auto* p = new GdiObjectData(ObjectKind::Brush);
    p->stock = true;
    if (index == WHITE_BRUSH) {
        p->color = RGB(255, 255, 255);
        return p;
    }
    p->kind = ObjectKind::Font;
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    p->logFont = lf;  // the face is looked up when text first needs it (gdi::FontOf), not with every new DC
    return p;
}

bool IsKnownStock(int index)
{
    return index == WHITE_BRUSH || index == SYSTEM_FONT;
}

} // namespace

GdiObjectData* NewObject(ObjectKind kind)
{
    std::vector<GdiObjectData*>& retired = Retired();
    if (retired.empty())
        return new (std::nothrow) GdiObjectData(kind);
    GdiObjectData* p = retired.back();
    retired.pop_back();
    g_retainedPixels -= p->pixels.capacity();
    if (kind != ObjectKind::Bitmap)
        std::vector<std::uint32_t>().swap(p->pixels); // a brush or font has no use for pixels
    p->kind = kind;
    p->alive = true;
    return p;
}

GdiObjectData* NewBitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension)
        return nullptr;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    // Prefer a recently retired bitmap whose buffer is large enough: no allocation, no page faults.
    // A buffer more than four times too big is not taken for a small bitmap: a long-lived sprite
    // picture would keep a window-sized buffer out of use, and the next paint would make a new one.
    std::vector<GdiObjectData*>& retired = Retired();
    const auto fits = [n](std::size_t capacity) { return capacity >= n && capacity / 4 <= n; };
    const std::size_t look = std::min<std::size_t>(retired.size(), 8);
    for (std::size_t i = 0; i < look; ++i) {
        GdiObjectData*& candidate = retired[retired.size() - 1 - i];
        if (fits(candidate->pixels.capacity())) {
            std::swap(candidate, retired.back());
            break;
        }
    }
    GdiObjectData* p = NewObject(ObjectKind::Bitmap);
    if (p == nullptr)
        return nullptr;
    if (p->pixels.capacity() / 4 > n)
        std::vector<std::uint32_t>().swap(p->pixels);
    try {
        p->pixels.assign(n, 0u);
    } catch (const std::bad_alloc&) {
        Release(p);
        return nullptr;
    }
    p->width = width;
    p->height = height;
    return p;
}

GdiObjectData* AdoptDecodedPicture(DecodedPicture&& picture)
{
    if (picture.width <= 0 || picture.height <= 0
        || picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        return nullptr;
    GdiObjectData* p = NewObject(ObjectKind::Bitmap);
    if (p == nullptr)
        return nullptr;
    // A retired object's buffer goes with the picture's old vector.
    p->pixels.swap(picture.pixels);
    p->width = picture.width;
    p->height = picture.height;
    p->decoded = true;
    return p;
}

GdiObjectData* Placeholder()
{
    static GdiObjectData* s_placeholder = [] {
        auto* p = new GdiObjectData(ObjectKind::Bitmap);
        p->stock = true;
        p->width = p->height = 1;
        p->pixels.assign(1, 0u);
        return p;
    }();
    return s_placeholder;
}

void AddRef(GdiObjectData* p)
{
    if (p != nullptr && !p->stock)
        ++p->refs;
}

void Release(GdiObjectData* p)
{
    if (p == nullptr || p->stock)
        return;
    if (--p->refs == 0) {
        // A picture decoded from a resource is decoded again where it is drawn again (the title
        // at every title paint): its buffer, as large as the picture, would wait in the pool for
        // a bitmap of that size that painting never makes.
        const bool decoded = p->decoded;
        p->reset();
        p->alive = false;
        if (decoded || g_retainedPixels + p->pixels.capacity() > kMaxRetainedPixels)
            std::vector<std::uint32_t>().swap(p->pixels);
        g_retainedPixels += p->pixels.capacity();
        Retired().push_back(p);
    }
}

CGdiObject* WrapperOf(GdiObjectData* p)
{
    if (p == nullptr)
        return nullptr;
    CGdiObject* owner = p->owner;
    if (owner != nullptr) {
        // Whether the owner is of the object's class is asked once per owner: the answer is
        // needed on every selection, and a dynamic_cast is the costliest step of one.
        if (owner != p->checkedOwner) {
            bool typed = false;
            switch (p->kind) {
            case ObjectKind::Bitmap: typed = dynamic_cast<CBitmap*>(owner) != nullptr; break;
            case ObjectKind::Brush: typed = dynamic_cast<CBrush*>(owner) != nullptr; break;
            case ObjectKind::Font: typed = dynamic_cast<CFont*>(owner) != nullptr; break;
            }
            p->checkedOwner = owner;
            p->checkedOwnerTyped = typed;
        }
        if (p->checkedOwnerTyped)
            return owner;
    }
    if (!p->platformWrapper) {
        switch (p->kind) {
        case ObjectKind::Bitmap: p->platformWrapper = std::make_unique<CBitmap>(); break;
        case ObjectKind::Brush: p->platformWrapper = std::make_unique<CBrush>(); break;
        case ObjectKind::Font: p->platformWrapper = std::make_unique<CFont>(); break;
        }
        // Set directly: Attach would make it the owner.
        p->platformWrapper->m_hObject = p;
    }
    return p->platformWrapper.get();
}

} // namespace gdi

using gdi::ObjectKind;

GdiObjectData::~GdiObjectData()
{
    // The platform's wrapper does not own the handle: it must not delete it on its way out.
    if (platformWrapper)
        platformWrapper->m_hObject = nullptr;
}

void GdiObjectData::reset()
{
    if (platformWrapper) {
        platformWrapper->m_hObject = nullptr;
        platformWrapper.reset();
    }
    refs = 1;
    handleDeleted = false;
    stock = false;
    owner = nullptr;
    checkedOwner = nullptr;
    width = height = 0;
    pixels.clear();
    dimension = { 0, 0 };
    decoded = false;
    undecoded = nullptr;
    undecodedSize = 0;
    color = 0;
    logFont = LOGFONT{};
    font.reset();
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    if (!gdi::IsLiveObject(hObject))
        return FALSE;
    if (hObject->stock)
        return TRUE;
    if (hObject->handleDeleted)
        return FALSE;
    hObject->handleDeleted = true;
    hObject->owner = nullptr;
    hObject->checkedOwner = nullptr;
    gdi::Release(hObject);
    return TRUE;
}

HGDIOBJ GetStockObject(int fnObject)
{
    if (!gdi::IsKnownStock(fnObject))
        return nullptr;
    static GdiObjectData* s_stock[SYSTEM_FONT + 1] = {};
    if (s_stock[fnObject] == nullptr)
        s_stock[fnObject] = gdi::MakeStock(fnObject);
    return s_stock[fnObject];
}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (m_hObject != nullptr || !gdi::IsLiveObject(hObject) || hObject->handleDeleted)
        return FALSE;
    m_hObject = hObject;
    if (!hObject->stock) {
        hObject->owner = this;
        hObject->checkedOwner = nullptr;
    }
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (gdi::IsLiveObject(h) && h->owner == this) {
        h->owner = nullptr;
        h->checkedOwner = nullptr;
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!gdi::IsLiveObject(hObject))
        return nullptr;
    return gdi::WrapperOf(hObject);
}

namespace {

GdiObjectData* BitmapOf(HGDIOBJ h)
{
    return gdi::LiveOfKind(h, ObjectKind::Bitmap);
}

// The wrapper FromHandle gives for a live object of that kind; null for any other handle.
template <typename T>
T* WrapperOfKind(HGDIOBJ h, ObjectKind kind)
{
    GdiObjectData* p = gdi::LiveOfKind(h, kind);
    return p != nullptr ? static_cast<T*>(gdi::WrapperOf(p)) : nullptr;
}

} // namespace

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (m_hObject != nullptr || nPlanes != 1 || nBitcount != 32)
        return FALSE;
    GdiObjectData* p = gdi::NewBitmap(nWidth, nHeight);
    if (p == nullptr)
        return FALSE;
    if (lpBits != nullptr)
        std::memcpy(p->pixels.data(), lpBits, p->pixels.size() * sizeof(std::uint32_t));
    return Attach(p);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    if (m_hObject != nullptr || lpszResourceName == nullptr)
        return FALSE;
    if (GdiObjectData* ahead = gdi::TakePictureDecodedAhead(lpszResourceName))
        return Attach(ahead);
    ResourceData res;
    if (!FindResourceData("BITMAP", lpszResourceName, res))
        return FALSE;
    HBITMAP h = res.lasting ? gdi::LoadDibWhenDrawn(res.data, res.size) : DecodeDib(res.data, res.size);
    if (h == nullptr)
        return FALSE;
    return Attach(h);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    GdiObjectData* p = BitmapOf(m_hObject);
    if (p == nullptr || pBitMap == nullptr)
        return 0;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = p->width;
    pBitMap->bmHeight = p->height;
    pBitMap->bmWidthBytes = p->width * 4;
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = 32;
    pBitMap->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    GdiObjectData* p = BitmapOf(m_hObject);
    if (p == nullptr || lpBits == nullptr)
        return 0;
    p->view();  // decoded now if not yet
    const std::size_t n = std::min<std::size_t>(dwCount, p->pixels.size() * sizeof(std::uint32_t));
    std::memcpy(lpBits, p->pixels.data(), n);
    return DWORD(n);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    GdiObjectData* p = BitmapOf(m_hObject);
    if (p == nullptr || lpBits == nullptr)
        return 0;
    p->view();  // decoded now if not yet: the bits not set keep the picture's
    const std::size_t n = std::min<std::size_t>(dwCount, p->pixels.size() * sizeof(std::uint32_t));
    std::memcpy(p->pixels.data(), lpBits, n);
    return DWORD(n);
}

SIZE CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    GdiObjectData* p = BitmapOf(m_hObject);
    if (p == nullptr)
        return { 0, 0 };
    const SIZE old = p->dimension;
    p->dimension = { nWidth, nHeight };
    return old;
}

SIZE CBitmap::GetBitmapDimension() const
{
    GdiObjectData* p = BitmapOf(m_hObject);
    return p != nullptr ? p->dimension : SIZE{ 0, 0 };
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return WrapperOfKind<CBitmap>(hBitmap, ObjectKind::Bitmap);
}

CBrush::CBrush(COLORREF crColor)
{
    GdiObjectData* p = gdi::NewObject(ObjectKind::Brush);
    if (p == nullptr)
        return;
    p->color = crColor & 0x00FFFFFF;
    Attach(p);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return WrapperOfKind<CBrush>(hBrush, ObjectKind::Brush);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int, int, int nWeight, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE,
                       LPCTSTR lpszFacename)
{
    if (m_hObject != nullptr)
        return FALSE;
    GdiObjectData* p = gdi::NewObject(ObjectKind::Font);
    if (p == nullptr)
        return FALSE;
    LOGFONT& lf = p->logFont;
    lf = LOGFONT {};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfWeight = nWeight;
    if (lpszFacename != nullptr)
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return Attach(p); // the face is found on first use (gdi::FontOf)
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return WrapperOfKind<CFont>(hFont, ObjectKind::Font);
}
