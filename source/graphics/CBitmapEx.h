#pragma once
// The program's picture: one platform bitmap in the display's pixel format, owned by this
// object, with loading by resource name, deep copying, a cached size query and reading of a
// bitmap file. Sharing a picture is done with RefObjT<CBitmapEx>; two CBitmapEx never share
// a bitmap object.

#include "CIntSize.h"
#include "gdi.h"
#include "wintypes.h"

class CFile;
class CString;

class CBitmapEx : public CBitmap {
public:
    CBitmapEx();                                    // empty
    // Loads the named "BITMAP" resource (no regard to case); throws invalid_argument
    // "Bitmap could not be loaded from resource: <name> !" when it cannot.
    explicit CBitmapEx(const CString& strResource);
    // Deep copy of any platform bitmap, as Copy; pSource may be null (the result is empty).
    CBitmapEx(const CBitmap* pSource);
    CBitmapEx(const CBitmapEx& other);              // deep copy, as Copy
    CBitmapEx& operator=(const CBitmapEx& other);   // deep copy, as Copy
    ~CBitmapEx() override;                          // deletes the owned bitmap object

    // Replaces this picture by a copy of the source's; a null or empty source empties this
    // bitmap; copying from itself does nothing. Throws runtime_error / bad_alloc with the
    // step's message; after a failure this bitmap no longer holds its former picture.
    CBitmapEx& Copy(const CBitmap* pSource);

    // Width and height in pixels, (0, 0) for an empty bitmap. The size is remembered in the
    // bitmap's dimension value once measured; a remembered (0, 0) is measured again.
    CIntSize GetSize() const;

    // Reads a BMP file (14-byte file header, 40-byte information header, 2^bpp palette
    // entries for 1, 4 and 8 bits, none for 24, then the pixel rows) from the file's
    // current position into this bitmap. The "BM" signature is not checked.
    void Read(CFile& file);

    // Blits the whole source onto this picture at (0, 0) with the raster operation; nothing
    // happens for a null or empty source or when either picture has area 0.
    CBitmapEx& Combine(CBitmapEx* pSource, DWORD dwRop);
    // Rotates the picture about its centre by fAngle radians (positive turns clockwise),
    // nearest-pixel; uncovered pixels get crFill. bEnlarge grows the picture to the bounding
    // box of its rotated corners.
    CBitmapEx& Rotate(float fAngle, COLORREF crFill, BOOL bEnlarge);
    // Swaps the rows top to bottom.
    CBitmapEx& FlipVertical();
    // Swaps the columns left to right (rotate by -pi/2, flip, rotate by pi/2, both enlarged,
    // fill black); the result of the last Rotate.
    CBitmapEx& MirrorHorizontal();
};
