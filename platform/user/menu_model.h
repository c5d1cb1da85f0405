#pragma once
// The menus behind HMENU handles, as the menu operations, the resource loader and the menu bar see
// them. Only platform/user includes this.

#include "menu.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MenuEntry {
    std::string text;      // UTF-8; what follows a tab is the accelerator hint
    UINT id = 0;           // command number; unused for separators and submenu entries
    bool separator = false;
    bool checked = false;
    bool grayed = false;   // drawn grey and not selectable
    bool disabled = false; // not selectable; looks normal unless also grayed
    bool popup = false;    // a submenu entry
    HMENU submenu = nullptr; // what a submenu entry opens; null once that menu was destroyed

    bool IsSelectable() const { return !separator && !grayed && !disabled; }
    // MF_CHECKED, MF_GRAYED, MF_DISABLED and MF_SEPARATOR as they apply to this entry.
    UINT StateFlags() const
    {
        return (checked ? MF_CHECKED : 0) | (grayed ? MF_GRAYED : 0) | (disabled ? MF_DISABLED : 0)
            | (separator ? MF_SEPARATOR : 0);
    }
};

struct MenuObject {
    bool popup = false;
    std::vector<MenuEntry> entries;
    CMenu* owner = nullptr;               // the CMenu holding this menu, if any
    std::unique_ptr<CMenu> standIn;      // what FromHandle hands out when no CMenu holds it
};

namespace menus {

// Creates an empty menu; its handle is live until DestroyMenu.
HMENU Create(bool popup);
// The menu behind a handle, or null when the handle is not a live menu.
MenuObject* Lookup(HMENU handle);
// Destroys a menu and the submenus of its entries. Submenu entries of other menus that opened it
// are left opening nothing, and a CMenu holding it is emptied. False for a handle that is not live.
bool Destroy(HMENU handle);

// Grows on every change to any menu, so a view knows when to draw again.
std::uint64_t Revision();
void Touch();

// Where a command entry lies: the menu that has it and its position there.
struct EntryRef {
    MenuObject* menu = nullptr;
    std::size_t index = 0;
};
// By position in this menu (MF_BYPOSITION) or the first command entry with that number, depth first
// through the submenus (MF_BYCOMMAND).
EntryRef Locate(HMENU handle, UINT item, UINT flags);

// True when `inner` is `outer` or lies somewhere in its submenus.
bool Contains(HMENU outer, HMENU inner);

// Builds a top-level menu from a menu resource text; null (and nothing left behind) when the text is
// not a valid menu. See menu_resource.cpp for the format.
HMENU ParseResource(const unsigned char* data, std::size_t size, std::string* error = nullptr);

} // namespace menus
