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
constexpr int kIconSizes[] = { 16, 32, 48, 64, 128 };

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

int GetIconPictureAt(HICON hIcon, int index, const std::uint32_t** pixels)
{
    if (!Icons().holds(hIcon) || index < 0 || index >= int(hIcon->pictures.size()))
        return 0;
    const IconPicture& picture = hIcon->pictures[std::size_t(index)];
    if (pixels)
        *pixels = picture.pixels.data();
    return picture.size;
}
