// Menu resource texts of any content: the reader either refuses them or builds a menu whose every
// entry can be read back, and reads nothing outside the bytes it is given.

#include "menu.h"
#include "menu_model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Walk(const CMenu& menu, int depth)
{
    char text[64];
    UINT count = menu.GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        menu.GetMenuString(i, text, sizeof text, MF_BYPOSITION);
        menu.GetMenuState(i, MF_BYPOSITION);
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i)); sub && depth < 32)
            Walk(*sub, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so reading past them is caught.
    std::vector<unsigned char> bytes(data, data + size);
    HMENU handle = menus::ParseResource(bytes.data(), bytes.size());
    if (handle) {
        CMenu menu;
        menu.Attach(handle);
        Walk(menu, 0);
        menu.CheckMenuItem(101, MF_BYCOMMAND | MF_CHECKED);
        menu.DeleteMenu(0, MF_BYPOSITION);
    }
    return 0;
}
