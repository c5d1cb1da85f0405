#include "user.h"

#include "resources.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct IconObject {
    std::vector<std::uint32_t> small;  // 16 × 16 when present
    std::vector<std::uint32_t> big;    // 32 × 32 when present
    int smallSize = 0;
    int bigSize = 0;
};

namespace {

std::mutex s_mutex;
std::set<IconObject*>& Icons()
{
    static std::set<IconObject*> icons;
    return icons;
}

// Reads an "ICON" resource picture; false when it is missing, cannot be decoded or is not square.
bool LoadPicture(const std::string& name, std::vector<std::uint32_t>& pixels, int& size)
{
    ResourceData data;
    if (!FindResourceData("ICON", name.c_str(), data))
        return false;
    HBITMAP decoded = DecodeDib(data.data, data.size);
    if (!decoded)
        return false;
    CBitmap* bitmap = CBitmap::FromHandle(decoded);
    BITMAP info {};
    bool ok = bitmap && bitmap->GetBitmap(&info) && info.bmWidth == info.bmHeight && info.bmWidth > 0;
    if (ok) {
        pixels.resize(std::size_t(info.bmWidth) * std::size_t(info.bmHeight));
        DWORD bytes = DWORD(pixels.size() * sizeof(std::uint32_t));
        ok = bitmap->GetBitmapBits(bytes, pixels.data()) == bytes;
        size = info.bmWidth;
    }
    DeleteObject(decoded);
    return ok;
}

} // namespace

HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName)
{
    if (!lpIconName)
        return nullptr;
    auto icon = std::make_unique<IconObject>();
    std::string name = lpIconName;
    LoadPicture(name + "-16", icon->small, icon->smallSize);
    LoadPicture(name + "-32", icon->big, icon->bigSize);
    if (!icon->smallSize && !icon->bigSize) {
        // A single picture under the plain name serves as both sizes.
        std::vector<std::uint32_t> pixels;
        int size = 0;
        if (!LoadPicture(name, pixels, size))
            return nullptr;
        icon->big = pixels;
        icon->bigSize = size;
        icon->small = std::move(pixels);
        icon->smallSize = size;
    }
    std::lock_guard lock(s_mutex);
    IconObject* raw = icon.release();
    Icons().insert(raw);
    return raw;
}

BOOL DestroyIcon(HICON hIcon)
{
    std::lock_guard lock(s_mutex);
    if (!Icons().erase(hIcon))
        return FALSE;
    delete hIcon;
    return TRUE;
}

int GetIconPicture(HICON hIcon, int size, const std::uint32_t** pixels)
{
    std::lock_guard lock(s_mutex);
    if (!Icons().count(hIcon))
        return 0;
    // The size asked for, else the other one.
    bool big = size >= 32 ? hIcon->bigSize != 0 : hIcon->smallSize == 0;
    if (pixels)
        *pixels = big ? hIcon->big.data() : hIcon->small.data();
    return big ? hIcon->bigSize : hIcon->smallSize;
}
