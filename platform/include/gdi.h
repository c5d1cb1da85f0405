#pragma once
// Drawing: bitmaps, brushes, fonts and drawing contexts (DCs).
//
// There is one pixel format, the display's: 32 bits per pixel, one plane, each pixel stored as its
// COLORREF value 0x00BBGGRR in a std::uint32_t. Rows are width × 4 bytes, top row first.
//
// A DC draws on one of two kinds of pixel storage:
// - a memory DC (CreateCompatibleDC) draws on the bitmap selected into it; at creation it holds a
//   1 × 1 placeholder bitmap that SelectObject returns when the first real bitmap is selected;
// - a buffer DC (CreateBufferDC) draws on an outside pixel buffer (a window's client buffer) and
//   reports every rectangle it changes to a damage listener.
// Every drawing operation is clipped to the pixel storage; nothing is written outside it.
//
// Objects (bitmaps, brushes, fonts) are reference counted below the handles: deleting an object that
// is still selected into a DC keeps its pixels alive until the DC lets it go, so a DC never draws
// on freed memory. Deleted objects and DCs are kept for reuse (their handles may come back), so a
// stale handle is refused rather than followed. A memory DC's placeholder is one shared stock bitmap.

#include "wintypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CString;
class CDC;

// Font qualities, character sets and stock fonts not in wintypes.h.
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr int LF_FACESIZE = 32;

// GetPixel's answer for a point outside the pixel storage; SetPixel's for a failure.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// DIB constants.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD CBM_INIT = 4;
constexpr UINT DIB_RGB_COLORS = 0;

// The largest width and height a bitmap may have; larger requests fail.
constexpr int kMaxBitmapDimension = 16384;

struct BITMAP {
    LONG bmType;        // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;  // bytes per row: bmWidth × 4
    WORD bmPlanes;      // 1
    WORD bmBitsPixel;   // 32
    LPVOID bmBits;      // null: the bits are reached through GetBitmapBits/SetBitmapBits
};

// What a font is made from: the part of CreateFont's request that chooses and sizes the face.
struct LOGFONT {
    LONG lfHeight;      // > 0: cell height (ascent + descent); < 0: character height (em); 0: default
    LONG lfWidth;       // 0: natural; otherwise the average character width
    LONG lfWeight;      // FW_BOLD and above ask for a bold face
    char lfFaceName[LF_FACESIZE];  // UTF-8, null-terminated
};

struct TEXTMETRIC {
    LONG tmHeight;           // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
};

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;          // > 0: rows bottom-up; < 0: top-down (uncompressed only)
    WORD biPlanes;
    WORD biBitCount;        // 1, 4, 8, 24 or 32
    DWORD biCompression;    // BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4 bits)
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPFILEHEADER {
    WORD bfType;            // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPFILEHEADER) == 14);

// Releases the caller's hold on an object. A stock object is never deleted (TRUE, nothing happens).
BOOL DeleteObject(HGDIOBJ hObject);
// A stock object: WHITE_BRUSH or SYSTEM_FONT; null for other numbers.
HGDIOBJ GetStockObject(int fnObject);

// Decodes a device-independent bitmap held in memory (a resource): a 40-byte (or larger) information
// header, the palette (biClrUsed entries, or 2^bpp when 0, for 1, 4 and 8 bits), then the pixel
// rows; a leading 14-byte "BM" file header is accepted (its pixel offset is used when it points past
// the palette). 1, 4, 8, 24 and 32 bits per pixel, BI_RGB, BI_RLE8 and BI_RLE4. Never reads outside
// [data, data + size): pixel bytes the data does not hold read as 0; pixels run-length data does not
// reach, runs past a row's end and palette indices beyond the palette are black. Null when the
// header is unusable (unsupported format, width or height 0 or above kMaxBitmapDimension).
HBITMAP DecodeDib(const void* data, std::size_t size);

// Creates a display-format bitmap from a DIB description: the header and palette at pInfo
// (infoSize readable bytes; the palette starts pInfo->bmiHeader.biSize bytes in and holds
// biClrUsed entries, or 2^bpp when 0) and the pixel data at pBits (bitsSize readable bytes).
// fdwInit must contain CBM_INIT and iUsage be DIB_RGB_COLORS. Same formats and bounds as DecodeDib.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFO* pInfo, std::size_t infoSize, DWORD fdwInit,
                       const void* pBits, std::size_t bitsSize, UINT iUsage);

// Pixel storage owned by someone else (a window's client buffer, the presented picture).
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;  // 0x00BBGGRR; (x, y) is pixels[y * pitch + x]
    int width = 0;
    int height = 0;
    int pitch = 0;                    // in pixels (std::uint32_t) from one row to the next; >= width
};

// Told about every rectangle a buffer DC has written to: once per drawing call that changed pixels
// (BitBlt, StretchBlt, PatBlt, FillRect, FillSolidRect, SetPixel, TextOut), with the rectangle clipped
// to the buffer (right and bottom outside). Calls that write nothing report nothing.
using DamageListener = std::function<void(const RECT& changed)>;

// A DC drawing on the outside buffer; the buffer must outlive the DC.
// Bitmaps cannot be selected into it (SelectObject returns null for them). Null for a buffer with
// no pixels or negative sizes.
HDC CreateBufferDC(const PixelBuffer& buffer, DamageListener onDamage);
// Deletes a DC made by CreateBufferDC or CreateCompatibleDC, letting go of what is selected in it.
BOOL DeleteDC(HDC hdc);

// Holds one object handle, which it deletes when destroyed.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();  // DeleteObject
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Takes charge of a handle; FALSE when this object holds one already or the handle is null.
    BOOL Attach(HGDIOBJ hObject);
    // Gives the handle up without deleting it; returns it.
    HGDIOBJ Detach();
    // Deletes the held object (see ::DeleteObject); FALSE when none is held.
    BOOL DeleteObject();
    // The CGdiObject that holds the handle (Attach, Create*), else a wrapper kept by the platform for as
    // long as the object lives; null for a null or deleted handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
};

class CBitmap : public CGdiObject {
public:
    // A display-format bitmap; nPlanes must be 1 and nBitcount 32 (the display's format), width and
    // height 1 .. kMaxBitmapDimension. lpBits (width × 4 × height bytes, top row first) or null
    // for an all-black picture. FALSE when a bitmap is held already or the request cannot be met.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    // Decodes the "BITMAP" resource of that name (no regard to case, see DecodeDib). FALSE when the
    // resource is missing or cannot be decoded, or a bitmap is held already.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);

    // Fills *pBitMap with width, height, bytes per row, planes, bits per pixel; 0 when none is held.
    int GetBitmap(BITMAP* pBitMap) const;
    // Copies up to dwCount of the pixel bytes (rows top first, width × 4 bytes each) to lpBits; returns
    // the number copied, 0 when none is held.
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    // Replaces up to dwCount of the pixel bytes from lpBits; returns the number stored, 0 when none is held.
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    // The per-bitmap dimension value: stored with the bitmap object, never interpreted by the
    // platform, (0, 0) for a new bitmap. Set returns the previous value; both give (0, 0) when none is held.
    SIZE SetBitmapDimension(int nWidth, int nHeight);
    SIZE GetBitmapDimension() const;

    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP hBitmap);  // as CGdiObject::FromHandle; null for a non-bitmap
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);  // a solid brush; holds none when there is no memory
    operator HBRUSH() const { return m_hObject; }
    static CBrush* FromHandle(HBRUSH hBrush);     // null for a non-brush
};

class CFont : public CGdiObject {
public:
    // Finds the face through fontconfig: "TmsRmn" (and "Times New Roman", "Times", "Roman") asks for
    // Times New Roman, Times, Liberation Serif, then any serif; "Helv", "MS Sans Serif", "Arial" ask for
    // Arial, Helvetica, Liberation Sans, then any sans-serif; other names are asked for as given,
    // then any sans-serif. If no font file is usable at all, a built-in bitmap font is used, so text
    // always draws. The face is looked up when the font first draws or measures text. Only height,
    // width, weight and face name count: the game asks for an upright, plain face, and the other
    // values are accepted and ignored.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                    BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    operator HFONT() const { return m_hObject; }
    static CFont* FromHandle(HFONT hFont);        // null for a non-font
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();  // deletes a DC it holds (DeleteDC)
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Null when none is held.
    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // A memory DC in the format of pDC (null: the screen), holding its 1 × 1 placeholder bitmap, text
    // colour black, background white and OPAQUE, the SYSTEM_FONT and the WHITE_BRUSH. FALSE when this
    // object holds a DC already.
    BOOL CreateCompatibleDC(CDC* pDC);
    // Deletes the held DC; FALSE when none is held.
    BOOL DeleteDC();
    // Takes charge of a DC (CreateBufferDC); FALSE when one is held already or hDC is null.
    BOOL Attach(HDC hDC);
    // Gives the DC up without deleting it; returns it.
    HDC Detach();

    // Selects an object and returns the one of the same kind selected before (for a new memory DC:
    // its placeholder bitmap), or null on failure: a null or deleted object, a bitmap into a buffer DC.
    // A bitmap may be selected into several memory DCs at once.
    CGdiObject* SelectObject(CGdiObject* pObject);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* GetCurrentBitmap() const;  // null for a buffer DC
    CFont* GetCurrentFont() const;

    // BITSPIXEL 32, PLANES 1, HORZRES/VERTRES the width/height of the pixel storage; 0 otherwise.
    int GetDeviceCaps(int nIndex) const;

    // Block transfer of nWidth × nHeight pixels from (xSrc, ySrc) of pSrcDC to (x, y) of this DC with a
    // ternary raster operation (any of the 256, evaluated from bits 16..23 of dwRop; the pattern is
    // the selected brush's colour). pSrcDC may be null for operations that use no source. Clipped to
    // both pixel storages: pixels whose source lies outside the source are not written. Source and
    // destination may be the same storage, overlapping or not. FALSE when a needed source is missing
    // or either DC is not usable; TRUE otherwise (also when everything is clipped away).
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    // Nearest-pixel stretch of the source rectangle onto the destination rectangle; a negative width or
    // height on one side only mirrors the picture. Otherwise as BitBlt.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);
    // A raster operation that uses no source (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

    // The colour at (x, y); CLR_INVALID outside the pixel storage.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    // Sets (x, y) to crColor and returns the colour set; CLR_INVALID outside the pixel storage.
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }

    // Fills the rectangle (right and bottom edges outside) with the brush's colour. An empty or
    // inverted rectangle paints nothing.
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);

    // Each returns the previous value.
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    int SetBkMode(int nBkMode);  // TRANSPARENT or OPAQUE; 0 (nothing changed) for other values
    int GetBkMode() const;

    // Draws UTF-8 text (nCount bytes; -1: up to the terminating null) with the selected font and the
    // text colour, the top-left corner of its cell at (x, y). OPAQUE fills the text's cell (its
    // advance width × the font's height) with the background colour (white) first. Glyphs are not
    // anti-aliased (each pixel is ink or untouched), the same on every DC, so drawing the same text
    // twice gives the same pixels. Invalid UTF-8 bytes draw as "?".
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    // Width (sum of advances) and height (the font's cell height) of the text as TextOut draws it.
    SIZE GetTextExtent(LPCTSTR lpszString, int nCount) const;
    SIZE GetTextExtent(const CString& str) const;
    BOOL GetTextMetrics(TEXTMETRIC* lpMetrics) const;
};
