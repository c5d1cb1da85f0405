#include "user.h"

#include "handle_set.h"
#include "resources.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct IconPicture {
    int size = 0;
    std::vector<std::uint32_t> pixels;
};

struct IconObject {
    std::vector<IconPicture> pictures;  // by size, smallest first
};

namespace {

// The sizes an icon resource may come in, as "<name>-<size>".
constexpr int kIconSizes[] = { 16, 32, 64 };

HandleSet<IconObject>& Icons()
{
    static HandleSet<IconObject> icons;
    return icons;
}

// Reads an "ICON" resource picture; false when it is missing, cannot be decoded or is not square.
bool LoadPicture(const std::string& name, IconPicture& picture)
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
        picture.pixels.resize(std::size_t(info.bmWidth) * std::size_t(info.bmHeight));
        DWORD bytes = DWORD(picture.pixels.size() * sizeof(std::uint32_t));
        ok = bitmap->GetBitmapBits(bytes, picture.pixels.data()) == bytes;
        picture.size = info.bmWidth;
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
    for (int size : kIconSizes) {
        IconPicture picture;
        if (LoadPicture(name + "-" + std::to_string(size), picture))
            icon->pictures.push_back(std::move(picture));
    }
    if (icon->pictures.empty()) {
        // A single picture under the plain name serves every size.
        IconPicture picture;
        if (!LoadPicture(name, picture))
            return nullptr;
        icon->pictures.push_back(std::move(picture));
    }
    std::sort(icon->pictures.begin(), icon->pictures.end(),
              [](const IconPicture& a, const IconPicture& b) { return a.size < b.size; });
    return Icons().add(std::move(icon));
}

BOOL DestroyIcon(HICON hIcon)
{
    return Icons().destroy(hIcon);
}

int GetIconPicture(HICON hIcon, int size, const std::uint32_t** pixels)
{
    if (!Icons().holds(hIcon))
        return 0;
    // The size asked for or the next bigger one, which the desktop shrinks cleanly; else the biggest.
    auto it = std::find_if(hIcon->pictures.begin(), hIcon->pictures.end(),
                           [size](const IconPicture& p) { return p.size >= size; });
    const IconPicture& chosen = it != hIcon->pictures.end() ? *it : hIcon->pictures.back();
    if (pixels)
        *pixels = chosen.pixels.data();
    return chosen.size;
}
