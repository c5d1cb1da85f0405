#pragma once
// Menus: the platform holds each menu as a list of entries (command entries with text and command
// number, separators, submenu entries) reached through an HMENU; CMenu wraps one handle.
//
// Positions count from 0. Operations "by command" (MF_BYCOMMAND, the default) search the menu and
// all its submenus, depth first, for the first command entry with that number; "by position"
// (MF_BYPOSITION) address an entry of this menu itself.

#include "wintypes.h"

#include <cstdint>

class CString;

typedef std::uintptr_t UINT_PTR;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();   // destroys the menu it holds (with its submenus), as DestroyMenu
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The menu this object holds; null when none. Changed by Create*, LoadMenu, Attach, Detach, DestroyMenu.
    HMENU m_hMenu = nullptr;

    // Makes a new empty top-level menu (a menu bar); FALSE when this object already holds one.
    BOOL CreateMenu();
    // Makes a new empty popup menu (a drop-down or submenu); FALSE when this object already holds one.
    BOOL CreatePopupMenu();
    // Builds a top-level menu from the "MENU" resource of that name (no regard to case); FALSE when
    // this object already holds a menu, or the resource is missing or not a valid menu text.
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    // Destroys the menu and its submenus, and any window shows no menu bar of it any more.
    BOOL DestroyMenu();

    // Takes charge of an existing menu (which the destructor will then destroy); FALSE for a handle
    // that is not a live menu or when this object holds one already.
    BOOL Attach(HMENU hMenu);
    // Gives the menu up without destroying it; returns it.
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The CMenu that holds hMenu (Attach, Create*, LoadMenu), else one owned by the platform that lives
    // as long as the menu; null for a handle that is not a live menu.
    static CMenu* FromHandle(HMENU hMenu);

    // Deletes an entry; a submenu entry's submenu is destroyed with it. FALSE when there is no such entry.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Takes an entry out; a submenu is not destroyed (its handle stays valid). FALSE when there is none.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Adds an entry before the entry at nPosition (MF_BYPOSITION; at or past the end, or 0xFFFFFFFF,
    // appends) or before the command entry nPosition (MF_BYCOMMAND; FALSE when there is none).
    // nFlags: MF_STRING (text lpszNewItem, command nIDNewItem), MF_SEPARATOR, or MF_POPUP
    // (nIDNewItem is the submenu's HMENU); with MF_CHECKED, MF_GRAYED, MF_DISABLED. FALSE for an
    // unknown submenu handle or a submenu that would contain this menu.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Replaces an entry's kind, text, command number and flags; a submenu it opened and no longer
    // opens is destroyed. FALSE when there is no such entry.
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Sets (MF_CHECKED) or clears the check mark; returns the former MF_CHECKED/MF_UNCHECKED, or
    // 0xFFFFFFFF when there is no such entry.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // MF_ENABLED, MF_GRAYED (greyed and not selectable) or MF_DISABLED (not selectable, looks normal);
    // returns the former state of those bits, or 0xFFFFFFFF when there is no such entry.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // Number of entries, separators and submenus included; 0xFFFFFFFF when this object holds no menu.
    UINT GetMenuItemCount() const;
    // Command number of the entry at nPos: 0xFFFFFFFF for a submenu entry or no entry, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    // The entry's MF_ flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP); for a
    // submenu entry the number of its entries is in bits 8 to 15. 0xFFFFFFFF when there is none.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // Copies at most nMaxCount − 1 bytes of the entry's text (cut at a whole UTF-8 character) and a
    // terminating zero; returns the bytes copied, 0 when there is no such entry. With a null buffer
    // returns the length of the whole text.
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    // The entry's whole text; returns its length, 0 (and an empty string) when there is no such entry.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // The submenu opened by the entry at nPos (see FromHandle); null for other entries.
    CMenu* GetSubMenu(int nPos) const;
};
