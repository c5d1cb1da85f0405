#include "menu.h"

#include "cstring.h"
#include "menu_model.h"
#include "resources.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace menus {
namespace {

using Registry = std::unordered_map<MenuObject*, std::unique_ptr<MenuObject>>;

// Never destroyed: CMenu objects with static lifetime may destroy their menus after any other
// static object is gone.
Registry& Live()
{
    static Registry* registry = new Registry;
    return *registry;
}

// Starts at 1, so a reader whose stored revision is still 0 sees a change on its first look.
std::uint64_t g_revision = 1;

// Searches depth first in entry order, so the first of several equal ids wins, even one inside a
// drop-down that precedes a match in the outer menu. Popup entries and separators do not match by
// id. An empty result has a null menu.
EntryRef LocateCommand(MenuObject* menu, UINT id, int depth)
{
    // Menus cannot contain themselves, but a bound keeps a corrupted tree from exhausting the stack.
    if (depth > 64)
        return {};
    for (std::size_t i = 0; i < menu->entries.size(); ++i) {
        const MenuEntry& e = menu->entries[i];
        if (e.popup) {
            if (MenuObject* sub = Lookup(e.submenu)) {
                EntryRef found = LocateCommand(sub, id, depth + 1);
                if (found.menu)
                    return found;
            }
        } else if (!e.separator && e.id == id) {
            return {menu, i};
        }
    }
    return {};
}

} // namespace

HMENU Create(bool popup)
{
    auto menu = std::make_unique<MenuObject>();
    menu->popup = popup;
    // Taken before the move, which leaves the local pointer empty. The new menu has no owner yet;
    // the caller sets one.
    MenuObject* handle = menu.get();
    Live().emplace(handle, std::move(menu));
    Touch();
    return handle;
}

MenuObject* Lookup(HMENU handle)
{
    if (!handle)
        return nullptr;
    auto it = Live().find(handle);
    return it == Live().end() ? nullptr : it->second.get();
}

bool Destroy(HMENU handle)
{
    auto it = Live().find(handle);
    if (it == Live().end())
        return false;
    // The object leaves the registry but stays alive until this function returns. The steps below
    // can still read it, while Lookup already refuses its handle, so a nested Destroy of the same
    // handle returns false.
    std::unique_ptr<MenuObject> menu = std::move(it->second);
    Live().erase(it);

    // Clearing the handle in both wrappers makes their later DestroyMenu calls, including those
    // from their destructors, do nothing.
    if (menu->owner)
        menu->owner->m_hMenu = nullptr;
    if (menu->standIn)
        menu->standIn->m_hMenu = nullptr;
    // Entries elsewhere that opened this menu would otherwise hold a dead handle.
    for (auto& live : Live())
        for (MenuEntry& e : live.second->entries)
            if (e.submenu == handle)
                e.submenu = nullptr;
    // Submenus go with their parent. If two entries open the same submenu, the second call finds
    // the handle gone and returns false.
    for (MenuEntry& e : menu->entries)
        if (e.popup && e.submenu)
            Destroy(e.submenu);
    Touch();
    return true;
}

std::uint64_t Revision() { return g_revision; }
void Touch() { ++g_revision; }

EntryRef Locate(HMENU handle, UINT item, UINT flags)
{
    MenuObject* menu = Lookup(handle);
    if (!menu)
        return {};
    // A position counts only this menu's own entries; a command id is searched for through the
    // submenus too.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->entries.size())
            return {};
        return {menu, item};
    }
    return LocateCommand(menu, item, 0);
}

// A menu counts as containing itself. If A opens B, putting A into B asks Contains(A, B), which
// finds B among A's entries and so refuses the insertion. The recursion has no depth bound and
// relies on the tree having no cycles.
bool Contains(HMENU outer, HMENU inner)
{
    if (outer == inner)
        return true;
    MenuObject* menu = Lookup(outer);
    if (!menu)
        return false;
    for (const MenuEntry& e : menu->entries)
        if (e.popup && e.submenu && Contains(e.submenu, inner))
            return true;
    return false;
}

} // namespace menus

namespace {

constexpr UINT kAllFlags = MF_POPUP | MF_SEPARATOR | MF_BYPOSITION | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;
// The platform's -1 as an unsigned value, returned when there is no such entry or menu.
constexpr UINT kNone = 0xFFFFFFFF;

// Builds the entry that InsertMenu and ModifyMenu describe; false when the flags name a
// kind of entry we do not have or the submenu cannot go into `into`.
bool MakeEntry(HMENU into, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, MenuEntry& out)
{
    // Kinds such as MF_BITMAP and MF_OWNERDRAW fall outside the mask and are refused.
    if (nFlags & ~kAllFlags)
        return false;
    // Built in a local, so out is left as it was when the submenu is refused.
    MenuEntry e;
    e.checked = (nFlags & MF_CHECKED) != 0;
    e.grayed = (nFlags & MF_GRAYED) != 0;
    e.disabled = (nFlags & MF_DISABLED) != 0;
    if (nFlags & MF_SEPARATOR) {
        e.separator = true;
    } else {
        e.text = lpszNewItem ? lpszNewItem : "";
        if (nFlags & MF_POPUP) {
            // For a popup the id argument carries the submenu's handle instead of a command.
            auto sub = reinterpret_cast<HMENU>(nIDNewItem);
            // A menu inside itself would make every walk through the tree endless.
            if (!menus::Lookup(sub) || menus::Contains(sub, into))
                return false;
            e.popup = true;
            e.submenu = sub;
        } else {
            e.id = static_cast<UINT>(nIDNewItem);
        }
    }
    out = std::move(e);
    return true;
}

// Changes the state of the entry that item and flags name (by command or position) and returns
// what change gives back; kNone when there is no such entry.
template <typename Change>
UINT ChangeState(HMENU hMenu, UINT item, UINT flags, Change change)
{
    menus::EntryRef ref = menus::Locate(hMenu, item, flags);
    if (!ref.menu)
        return kNone;
    UINT before = change(ref.menu->entries[ref.index]);
    // The revision rises even when the new state equals the old one.
    menus::Touch();
    return before;
}

BOOL MakeMenu(CMenu& menu, bool popup)
{
    if (menu.m_hMenu)
        return FALSE;
    menu.m_hMenu = menus::Create(popup);
    // The back link lets FromHandle return this very object and lets Destroy clear its handle.
    menus::Lookup(menu.m_hMenu)->owner = &menu;
    return TRUE;
}

} // namespace

CMenu::~CMenu()
{
    // Does nothing after Detach, which leaves the handle null; otherwise the menu and its submenus
    // die with this object.
    DestroyMenu();
}

BOOL CMenu::CreateMenu() { return MakeMenu(*this, false); }
BOOL CMenu::CreatePopupMenu() { return MakeMenu(*this, true); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    if (m_hMenu || !lpszResourceName)
        return FALSE;
    ResourceData data;
    if (!FindResourceData("MENU", lpszResourceName, data))
        return FALSE;
    HMENU handle = menus::ParseResource(data.data, data.size);
    if (!handle)
        return FALSE;
    m_hMenu = handle;
    menus::Lookup(handle)->owner = this;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    HMENU handle = m_hMenu;
    // Cleared first because Destroy may delete this object, whose destructor calls DestroyMenu
    // again and must find no handle.
    m_hMenu = nullptr;
    // This object may be the platform's stand-in for the menu, which dies with it: touch no member after.
    return menus::Destroy(handle) ? TRUE : FALSE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    MenuObject* menu = menus::Lookup(hMenu);
    // Refuses a dead handle, a CMenu that already holds a menu, and a menu owned by another CMenu,
    // so a menu has one owner at most.
    if (!menu || m_hMenu || (menu->owner && menu->owner != this))
        return FALSE;
    m_hMenu = hMenu;
    menu->owner = this;
    return TRUE;
}

// The menu stays in the registry without an owner, and whoever takes the handle must see that it
// is destroyed.
HMENU CMenu::Detach()
{
    HMENU handle = m_hMenu;
    if (MenuObject* menu = menus::Lookup(handle); menu && menu->owner == this)
        menu->owner = nullptr;
    m_hMenu = nullptr;
    return handle;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuObject* menu = menus::Lookup(hMenu);
    if (!menu)
        return nullptr;
    if (menu->owner)
        return menu->owner;
    // Made once and kept by the menu itself, so repeated calls return the same pointer. It is
    // valid until the menu is destroyed, and the caller must not delete it.
    if (!menu->standIn) {
        menu->standIn = std::make_unique<CMenu>();
        menu->standIn->m_hMenu = hMenu;
    }
    return menu->standIn.get();
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    // As RemoveMenu, and the drop-down the entry opened goes with it.
    menus::EntryRef ref = menus::Locate(m_hMenu, nPosition, nFlags);
    // Read before RemoveMenu erases the entry, since ref no longer names it afterwards.
    HMENU sub = ref.menu && ref.menu->entries[ref.index].popup ? ref.menu->entries[ref.index].submenu : nullptr;
    if (!RemoveMenu(nPosition, nFlags))
        return FALSE;
    if (sub)
        menus::Destroy(sub);
    return TRUE;
}

// A submenu the entry opened is only unlinked: it stays alive and its handle can be used again.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    menus::EntryRef ref = menus::Locate(m_hMenu, nPosition, nFlags);
    if (!ref.menu)
        return FALSE;
    ref.menu->entries.erase(ref.menu->entries.begin() + static_cast<std::ptrdiff_t>(ref.index));
    menus::Touch();
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuObject* menu = menus::Lookup(m_hMenu);
    if (!menu)
        return FALSE;
    MenuObject* target = menu;
    std::size_t index = 0;
    if (nFlags & MF_BYPOSITION) {
        // A position past the end appends: 0xFFFFFFFF in a menu of three entries becomes index 3.
        index = std::min<std::size_t>(nPosition, menu->entries.size());
    } else {
        menus::EntryRef ref = menus::Locate(m_hMenu, nPosition, MF_BYCOMMAND);
        if (!ref.menu)
            return FALSE;
        // The command may sit in a submenu; the new entry then goes there, just before it. The
        // cycle check below must therefore be given target, not this menu.
        target = ref.menu;
        index = ref.index;
    }
    MenuEntry entry;
    if (!MakeEntry(target, nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem, entry))
        return FALSE;
    target->entries.insert(target->entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    menus::Touch();
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    menus::EntryRef ref = menus::Locate(m_hMenu, nPosition, nFlags);
    if (!ref.menu)
        return FALSE;
    MenuEntry entry;
    if (!MakeEntry(ref.menu, nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem, entry))
        return FALSE;
    MenuEntry& old = ref.menu->entries[ref.index];
    // Replacing an entry destroys the drop-down it opened, unless the new entry opens the same
    // one.
    HMENU dropped = (old.popup && old.submenu && old.submenu != entry.submenu) ? old.submenu : nullptr;
    old = std::move(entry);
    if (dropped)
        menus::Destroy(dropped);
    menus::Touch();
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    // nCheck serves twice: its MF_BYPOSITION bit tells how to find the entry, and its MF_CHECKED
    // bit is the new state.
    return ChangeState(m_hMenu, nIDCheckItem, nCheck, [nCheck](MenuEntry& e) {
        UINT before = e.checked ? MF_CHECKED : MF_UNCHECKED;
        e.checked = (nCheck & MF_CHECKED) != 0;
        return before;
    });
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ChangeState(m_hMenu, nIDEnableItem, nEnable, [nEnable](MenuEntry& e) {
        UINT before = e.StateFlags() & (MF_GRAYED | MF_DISABLED);
        // Both flags are replaced together, so MF_ENABLED, which is 0, clears them.
        e.grayed = (nEnable & MF_GRAYED) != 0;
        e.disabled = (nEnable & MF_DISABLED) != 0;
        return before;
    });
}

UINT CMenu::GetMenuItemCount() const
{
    MenuObject* menu = menus::Lookup(m_hMenu);
    return menu ? static_cast<UINT>(menu->entries.size()) : kNone;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0)
        return kNone;
    menus::EntryRef ref = menus::Locate(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    if (!ref.menu)
        return kNone;
    const MenuEntry& e = ref.menu->entries[ref.index];
    // A popup has no command id and gives the same value as a missing entry, while a separator
    // gives 0.
    if (e.popup)
        return kNone;
    return e.separator ? 0 : e.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    menus::EntryRef ref = menus::Locate(m_hMenu, nID, nFlags);
    if (!ref.menu)
        return kNone;
    const MenuEntry& e = ref.menu->entries[ref.index];
    UINT state = e.StateFlags();
    if (e.popup) {
        MenuObject* sub = menus::Lookup(e.submenu);
        // The count goes into bits 8 to 15 and is capped at 255 to stay there: 3 entries add
        // 0x300, and 300 entries add 0xFF00.
        std::size_t count = sub ? std::min<std::size_t>(sub->entries.size(), 0xFF) : 0;
        state |= MF_POPUP | static_cast<UINT>(count << 8);
    }
    return state;
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    menus::EntryRef ref = menus::Locate(m_hMenu, nIDItem, nFlags);
    if (!ref.menu) {
        if (lpString && nMaxCount > 0)
            lpString[0] = '\0';
        return 0;
    }
    const std::string& text = ref.menu->entries[ref.index].text;
    // Without a buffer the full length in bytes is returned, not counting the terminator, so a
    // caller can size one.
    if (!lpString || nMaxCount <= 0)
        return static_cast<int>(text.size());
    // Keeps one byte for the terminator. For "aé", three bytes long, and nMaxCount 3, n starts at
    // 2; that byte continues the é, so n drops to 1 and only "a" is copied.
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(nMaxCount) - 1);
    // Never end the copy inside a multi-byte character.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpString, text.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    menus::EntryRef ref = menus::Locate(m_hMenu, nIDItem, nFlags);
    if (!ref.menu) {
        rString = "";
        return 0;
    }
    const std::string& text = ref.menu->entries[ref.index].text;
    rString = text.c_str();
    return static_cast<int>(text.size());
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (nPos < 0)
        return nullptr;
    menus::EntryRef ref = menus::Locate(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    if (!ref.menu || !ref.menu->entries[ref.index].popup)
        return nullptr;
    return FromHandle(ref.menu->entries[ref.index].submenu);
}
