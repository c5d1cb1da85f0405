#include "CBitmapEx.h"

#include "CVector2D.h"
#include "CVirtDC.h"
#include "cfile.h"
#include "cstring.h"
#include "exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const char* const kNoInfo = "Could not retrieve information of bitmap object !";
const char* const kNoCreate = "Could not create bitmap !";
const char* const kNoMemory = "Could not reserve memory for bitmap bits !";

// What a bitmap file may ask to be reserved: the header and palette part holds at most a
// 65536-entry palette after a header of any sensible size, the pixel part at most the raw
// pixels of the largest bitmap the platform makes. A header asking for more is refused as
// memory that cannot be had, instead of being tried.
constexpr std::uint64_t kMaxInfoBytes = std::uint64_t(1) << 20;
constexpr std::uint64_t kMaxImageBytes = std::uint64_t(4) * kMaxBitmapDimension * kMaxBitmapDimension;

// A file shorter than its header claims reads as if the missing bytes were zero, but only for a
// picture of up to a million pixels (4 MiB in the display format): beyond that the picture may be
// no larger than the bytes the file holds could set, so that a few bytes of header cannot ask for
// a gigabyte of black.
constexpr std::uint64_t kMaxZeroFilledPixels = std::uint64_t(1) << 20;

// The pixels that nBytes of pixel data can set at most: every bit of a packed row, or runs of
// up to 255 pixels per two bytes of run-length data.
std::uint64_t PixelsSetBy(std::uint64_t nBytes, const BITMAPINFOHEADER& bih)
{
    if (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4)
        return nBytes / 2 * 255;
    return nBytes * 8 / std::max<std::uint64_t>(bih.biBitCount, 1);
}

// Reads up to nCount bytes into a growing buffer: a file shorter than its header claims costs
// only what it holds. The bytes it does not hold count as zero, as in a zero-filled block.
std::vector<BYTE> ReadUpTo(CFile& file, std::uint64_t nCount)
{
    constexpr std::uint64_t kChunk = 1 << 16;
    std::vector<BYTE> bytes;
    while (bytes.size() < nCount) {
        const std::size_t have = bytes.size();
        const std::size_t want = std::size_t(std::min(kChunk, nCount - have));
        try {
            bytes.resize(have + want);
        } catch (const std::bad_alloc&) {
            throw bad_alloc(kNoMemory);
        }
        const UINT got = file.Read(bytes.data() + have, UINT(want));
        bytes.resize(have + got);
        if (got < want)
            break;
    }
    return bytes;
}

} // namespace

CBitmapEx::CBitmapEx() = default;

CBitmapEx::CBitmapEx(const CString& strResource)
{
    if (!LoadBitmap(strResource)) {
        const CString strMessage = CString("Bitmap could not be loaded from resource: ") + strResource + " !";
        throw invalid_argument(strMessage);
    }
}

CBitmapEx::CBitmapEx(const CBitmap* pSource)
{
    Copy(pSource);
}

CBitmapEx::CBitmapEx(const CBitmapEx& other)
    : CBitmap()
{
    Copy(&other);
}

CBitmapEx& CBitmapEx::operator=(const CBitmapEx& other)
{
    return Copy(&other);
}

CBitmapEx::~CBitmapEx() = default; // CGdiObject deletes the bitmap object

CBitmapEx& CBitmapEx::Copy(const CBitmap* pSource)
{
    if (pSource == this)
        return *this;
    DeleteObject();
    if (pSource == nullptr || pSource->GetSafeHandle() == nullptr)
        return *this;

    BITMAP bm;
    if (pSource->GetBitmap(&bm) == 0)
        throw runtime_error(kNoInfo);
    if (!CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, nullptr))
        throw runtime_error(kNoCreate);
    const DWORD dwBytes = DWORD(bm.bmWidthBytes) * DWORD(bm.bmHeight);
    std::unique_ptr<BYTE[]> pBits(new (std::nothrow) BYTE[dwBytes]);
    if (!pBits)
        throw bad_alloc(kNoMemory);
    if (pSource->GetBitmapBits(dwBytes, pBits.get()) == 0)
        throw runtime_error("Could not access bitmap bits !");
    if (SetBitmapBits(dwBytes, pBits.get()) == 0)
        throw runtime_error("Could not set bitmap bits !");
    return *this;
}

CIntSize CBitmapEx::GetSize() const
{
    if (GetSafeHandle() == nullptr)
        return CIntSize(0, 0);
    const SIZE sizeKnown = GetBitmapDimension();
    if (sizeKnown.cx != 0 || sizeKnown.cy != 0)
        return CIntSize(sizeKnown.cx, sizeKnown.cy);
    BITMAP bm;
    if (GetBitmap(&bm) == 0)
        throw runtime_error(kNoInfo);
    // The dimension value is a cache of this very measurement, so it may change on a const object.
    const_cast<CBitmapEx*>(this)->SetBitmapDimension(bm.bmWidth, bm.bmHeight);
    return CIntSize(bm.bmWidth, bm.bmHeight);
}

void CBitmapEx::Read(CFile& file)
{
    BYTE abFileHeader[sizeof(BITMAPFILEHEADER)] = {};
    file.Read(abFileHeader, sizeof abFileHeader);
    BITMAPINFOHEADER bih{};
    file.Read(&bih, sizeof bih);
    // The palette goes biSize bytes into the block that starts with this header: a smaller
    // biSize would put it over the fields just read and checked. The decoder refuses such a
    // header too; refused here, before anything is reserved for it.
    if (bih.biSize < sizeof bih)
        throw runtime_error(kNoCreate);

    // 2^bpp palette entries for every depth but 24; a depth of 32 or more asks for more memory
    // than there is, which the bounds below turn into the allocation failure it would be.
    std::uint64_t nColors = 0;
    if (bih.biBitCount != 24)
        nColors = bih.biBitCount < 32 ? (std::uint64_t(1) << bih.biBitCount) : kMaxInfoBytes;
    const std::uint64_t nRowBytes = ((std::uint64_t(bih.biBitCount) * std::uint64_t(std::uint32_t(bih.biWidth)) + 31) / 32) * 4;
    std::uint64_t nImageBytes = bih.biSizeImage;
    if (nImageBytes == 0)
        nImageBytes = std::uint64_t(std::uint32_t(bih.biHeight)) * nRowBytes;
    if (bih.biClrUsed == 0)
        bih.biClrUsed = DWORD(std::min<std::uint64_t>(nColors, 0xFFFFFFFF));
    const std::uint64_t nInfoBytes = std::uint64_t(bih.biSize) + 4 * nColors;
    if (nInfoBytes > kMaxInfoBytes || nImageBytes > kMaxImageBytes)
        throw bad_alloc(kNoMemory);
    bih.biSizeImage = DWORD(nImageBytes);

    std::vector<BYTE> info;
    try {
        info.assign(std::size_t(std::max<std::uint64_t>(nInfoBytes, sizeof bih)), 0);
    } catch (const std::bad_alloc&) {
        throw bad_alloc(kNoMemory);
    }
    std::memcpy(info.data(), &bih, sizeof bih);
    const std::size_t nPaletteAt = bih.biSize;
    if (nColors != 0)
        file.Read(info.data() + nPaletteAt, UINT(4 * nColors));

    const std::uint64_t nPosition = std::uint64_t(std::max<LONG>(file.GetPosition(), 0));
    const std::uint64_t nHeld = file.GetLength() > nPosition ? file.GetLength() - nPosition : 0;
    const std::uint64_t nPixels = std::uint64_t(std::abs(std::int64_t(bih.biWidth))) *
                                  std::uint64_t(std::abs(std::int64_t(bih.biHeight)));
    if (nPixels > std::max(kMaxZeroFilledPixels, PixelsSetBy(std::min(nHeld, nImageBytes), bih)))
        throw runtime_error(kNoCreate);
    const std::vector<BYTE> bits = ReadUpTo(file, nImageBytes);

    HBITMAP hBitmap = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), info.size(), CBM_INIT,
                                     bits.data(), bits.size(), DIB_RGB_COLORS);
    if (hBitmap == nullptr)
        throw runtime_error(kNoCreate);
    CBitmap bmpRead;
    bmpRead.Attach(hBitmap);
    Copy(&bmpRead);
}

CBitmapEx& CBitmapEx::Combine(CBitmapEx* pSource, DWORD dwRop)
{
    if (pSource == nullptr || pSource->GetSafeHandle() == nullptr)
        return *this;
    const CIntSize sizeSource = pSource->GetSize();
    if (sizeSource.GetArea() == 0 || GetSize().GetArea() == 0)
        return *this;
    CVirtualDC dcThis(nullptr, *this);
    CVirtualDC dcSource(nullptr, *pSource);
    CVirtualDC::Blt(&dcThis, CIntPoint(0, 0), sizeSource, CIntPoint(0, 0), sizeSource, &dcSource, dwRop);
    return *this;
}

CBitmapEx& CBitmapEx::Rotate(float fAngle, COLORREF crFill, BOOL bEnlarge)
{
    const CIntSize sizeOld = GetSize();
    const int w = sizeOld.GetCX();
    const int h = sizeOld.GetCY();
    if (sizeOld.GetArea() == 0)
        return *this;

    const CVector2D vCentre(w * 0.5, h * 0.5);
    int nNewWidth = w;
    int nNewHeight = h;
    CVector2D vNewCentre = vCentre;
    if (bEnlarge) {
        // The corners are turned in double precision. Turned through the single-precision
        // direction angle of CVector2D::Rotate, a quarter turn's spans come out a hair below
        // the whole number and truncate one pixel short, so that a 1 × 1 picture vanished and
        // MirrorHorizontal cut a row or column off most pictures.
        const double dCos = std::cos(double(fAngle));
        const double dSin = std::sin(double(fAngle));
        const CVector2D avCorners[4] = { CVector2D(0, 0) - vCentre, CVector2D(w, 0) - vCentre,
                                         CVector2D(0, h) - vCentre, CVector2D(w, h) - vCentre };
        double dMinX = 0, dMaxX = 0, dMinY = 0, dMaxY = 0;
        for (int i = 0; i < 4; ++i) {
            const double dX = avCorners[i].GetX() * dCos - avCorners[i].GetY() * dSin;
            const double dY = avCorners[i].GetX() * dSin + avCorners[i].GetY() * dCos;
            if (i == 0 || dX < dMinX)
                dMinX = dX;
            if (i == 0 || dX > dMaxX)
                dMaxX = dX;
            if (i == 0 || dY < dMinY)
                dMinY = dY;
            if (i == 0 || dY > dMaxY)
                dMaxY = dY;
        }
        nNewWidth = int(dMaxX - dMinX);
        nNewHeight = int(dMaxY - dMinY);
        vNewCentre = CVector2D(nNewWidth * 0.5, nNewHeight * 0.5);
    }

    CVirtualDC dcSource(nullptr, *this);
    CVirtualDC dcDest(nullptr, CIntSize(nNewWidth, nNewHeight));
    for (int i = 0; i < nNewWidth; ++i) {
        for (int j = 0; j < nNewHeight; ++j) {
            CVector2D vPos = CVector2D(i + 0.5, j + 0.5) - vNewCentre;
            vPos.Rotate(-fAngle);
            vPos += vCentre;
            COLORREF crPixel = crFill;
            if (vPos.GetX() >= 0 && vPos.GetX() < w && vPos.GetY() >= 0 && vPos.GetY() < h)
                crPixel = dcSource.GetPixel(int(vPos.GetX()), int(vPos.GetY()));
            dcDest.SetPixel(i, j, crPixel);
        }
    }
    dcDest.CopyBitmapTo(*this);
    return *this;
}

CBitmapEx& CBitmapEx::FlipVertical()
{
    const CIntSize size = GetSize();
    if (size.GetArea() == 0)
        return *this;
    CVirtualDC dc(nullptr, *this);
    const int h = size.GetCY();
    for (int x = 0; x < size.GetCX(); ++x) {
        for (int y = 0; y < h / 2; ++y) {
            const COLORREF crTop = dc.GetPixel(x, y);
            dc.SetPixel(x, y, dc.GetPixel(x, h - 1 - y));
            dc.SetPixel(x, h - 1 - y, crTop);
        }
    }
    return *this;
}

CBitmapEx& CBitmapEx::MirrorHorizontal()
{
    const double dPi = 3.14159265358979323846;
    Rotate(float(dPi * -0.5), 0, TRUE);
    FlipVertical();
    return Rotate(float(dPi * 0.5), 0, TRUE);
}
