#pragma once
// What lies behind the handles of gdi.h: object data, DC data and the pixel view the raster
// loops work on. Only platform/gdi and its tests include this header.

#include "gdi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace gdi {

class FontData;

enum class ObjectKind { Bitmap, Brush, Font };

// A window onto 0x00BBGGRR pixels: (x, y) is pixels[y * pitch + x].
struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;

    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    std::uint32_t* row(int y) const { return pixels + std::ptrdiff_t(y) * pitch; }
};

} // namespace gdi

// One bitmap, brush or font. The handle holds one reference and every DC that has it selected
// holds one; when the last is given up the object is retired to a pool for reuse. Its memory
// is never given back, so a stale handle still points at an object, one that is not alive.
struct GdiObjectData {
    explicit GdiObjectData(gdi::ObjectKind k) : kind(k) {}
    ~GdiObjectData();
    GdiObjectData(const GdiObjectData&) = delete;
    GdiObjectData& operator=(const GdiObjectData&) = delete;

    // Back to a new object's state; the pixel buffer keeps its capacity for the next bitmap.
    void reset();

    gdi::ObjectKind kind;
    bool alive = true;
    int refs = 1;
    bool handleDeleted = false;  // DeleteObject was called; only selections keep the data alive
    bool stock = false;          // never deleted
    CGdiObject* owner = nullptr; // the wrapper that holds the handle, if any
    CGdiObject* checkedOwner = nullptr; // the owner last found to be of the object's class, or not
    bool checkedOwnerTyped = false;
    std::unique_ptr<CGdiObject> platformWrapper; // made by FromHandle when there is no owner

    // Bitmap.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    SIZE dimension{ 0, 0 };
    bool decoded = false;  // made from a device-independent bitmap (a resource picture)
    // A picture of the program's own resources is decoded when its pixels are first needed
    // (a backdrop that only the game draws is not held while the title shows): until then these
    // are its bytes, and pixels is empty.
    const unsigned char* undecoded = nullptr;
    std::size_t undecodedSize = 0;
    void decodeNow();

    // Brush.
    COLORREF color = 0;

    // Font.
    LOGFONT logFont{};
    std::shared_ptr<gdi::FontData> font;

    gdi::PixelView view()
    {
        if (undecoded != nullptr)
            decodeNow();
        return { pixels.data(), width, height, width };
    }
};

// A DC. Deleted DCs are retired to a pool like objects, so a stale handle is recognised.
struct DcObject {
    DcObject() = default;
    ~DcObject() = default;
    DcObject(const DcObject&) = delete;
    DcObject& operator=(const DcObject&) = delete;

    // Lets go of every selection and returns to a new DC's state.
    void reset();

    bool alive = true;
    bool isBuffer = false;
    PixelBuffer buffer;
    DamageListener onDamage;

    GdiObjectData* bitmap = nullptr;      // each selected object holds one reference
    GdiObjectData* brush = nullptr;
    GdiObjectData* font = nullptr;
    GdiObjectData* previous[3] = {}; // per kind: the object the last selection replaced, kept alive

    COLORREF textColor = 0;
    COLORREF bkColor = 0x00FFFFFF;
    int bkMode = OPAQUE;

    gdi::PixelView view() const
    {
        if (isBuffer)
            return { buffer.pixels, buffer.width, buffer.height, buffer.pitch };
        if (bitmap == nullptr)
            return {};
        return bitmap->view();
    }
    void reportDamage(int left, int top, int right, int bottom) const
    {
        if (isBuffer && onDamage && left < right && top < bottom)
            onDamage(RECT{ left, top, right, bottom });
    }
};

namespace gdi {

// Whether a handle of ours is still alive: deleted handles are refused instead of followed.
inline bool IsLiveObject(HGDIOBJ h)
{
    return h != nullptr && h->alive;
}
// The object behind h when it is alive and of that kind, else null.
inline GdiObjectData* LiveOfKind(HGDIOBJ h, ObjectKind kind)
{
    return IsLiveObject(h) && h->kind == kind ? h : nullptr;
}
inline bool IsLiveDc(HDC h)
{
    return h != nullptr && h->alive;
}
inline DcObject* HeldDc(HDC h)
{
    return IsLiveDc(h) ? h : nullptr;
}
// The 1 × 1 bitmap every memory DC holds until a bitmap of its own is selected; a stock object.
GdiObjectData* Placeholder();
// A new object with one reference (the handle's).
GdiObjectData* NewObject(ObjectKind kind);
void AddRef(GdiObjectData* p);
void Release(GdiObjectData* p);
// A display-format bitmap object, all black; null when the size is out of bounds or memory is short.
GdiObjectData* NewBitmap(int width, int height);

// A picture decoded from BMP data without a bitmap object: what a worker thread may make.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // top row first
};
// DecodeDib's decoding into out, touching no object of the platform: safe on any thread. False
// (out empty) where DecodeDib gives no bitmap.
bool DecodeDibPixels(const void* data, std::size_t size, DecodedPicture& out);
// The bitmap object of a resource picture in the program's own table, its size read and its pixels
// decoded when first needed (GdiObjectData::decodeNow); null where DecodeDib gives no bitmap.
GdiObjectData* LoadDibWhenDrawn(const unsigned char* data, std::size_t size);
// The bitmap object of a decoded picture, which gives its pixels to it; null when memory is short.
GdiObjectData* AdoptDecodedPicture(DecodedPicture&& picture);
// A worker thread at start, whose work the drawing thread takes over at a join (no lock): it
// blocks every signal, which stay with the threads that wait for them. Throws std::system_error
// when no thread can be had.
std::thread StartWorker(std::function<void()> work);
// The bitmap decoded ahead under this resource name (StartPictureDecoding), once; null when
// there is none, and the caller decodes the picture itself.
GdiObjectData* TakePictureDecodedAhead(const char* name);
// The wrapper to give out for an object: its owner when that is of the right class, else a
// platform-kept wrapper of the object's kind.
CGdiObject* WrapperOf(GdiObjectData* p);

} // namespace gdi
