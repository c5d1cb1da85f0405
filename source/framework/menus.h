#pragma once
// Menu operations of the game window framework: counting, finding and deleting entries of any
// menu (a loaded one, a CMenuBar or a CPopupMenu), and the classes that build menus at run time.
// Positions count from 0. A null menu pointer finds nothing and changes nothing, so a chain of
// lookups (find a submenu by its text, then an entry in it) may end in an absent entry safely.

#include "cstring.h"
#include "menu.h"

// One command entry as a value. An item is attached to at most one menu at a time; the menu does
// not own it. Copies carry text, identifier and flags and are unattached.
class CMenuItem {
public:
    CMenuItem(const CString& strText, UINT nID, BOOL bEnabled, BOOL bChecked);
    CMenuItem(const CMenuItem& other);
    CMenuItem& operator=(const CMenuItem& other);
    virtual ~CMenuItem();

    const CString& GetText() const { return m_strText; }
    UINT GetID() const { return m_nID; }
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsChecked() const { return m_bChecked; }
    // The menu the item is attached to; null while unattached.
    CMenu* GetMenu() const { return m_pMenu; }

    // Store the value; when attached, also change the entry that has the item's identifier.
    void SetText(const CString& strText);
    void Enable(BOOL bEnable);   // FALSE makes the entry unselectable without greying it
    void Check(BOOL bCheck);

private:
    friend void InsertItem(CMenu* pMenu, CMenuItem& item, int nPos);
    friend bool RemoveItem(CMenu* pMenu, CMenuItem& item);
    friend CMenuItem* GetItem(CMenu* pMenu, const CString& strText);

    CString m_strText;
    bool m_bEnabled;
    bool m_bChecked;
    UINT m_nID;
    CMenu* m_pMenu = nullptr;
};

// A popup menu that is also an entry (text, identifier, flags), for inserting as a submenu.
class CPopupMenu : public CMenu, public CMenuItem {
public:
    CPopupMenu(const CString& strText, UINT nID, BOOL bEnabled, BOOL bChecked);   // with a new empty popup
    ~CPopupMenu() override;
};

// A top-level menu, empty when made.
class CMenuBar : public CMenu {
public:
    CMenuBar();
    ~CMenuBar() override;
};

// Number of entries, separators and submenus included (0 for no menu).
int GetItemCount(CMenu* pMenu);
// Position of the first entry whose text equals strText exactly, or -1.
int FindItem(CMenu* pMenu, const CString& strText);
// Deletes the entry at nPos (its submenu with it); false when there is none (as for -1).
bool DeleteItem(CMenu* pMenu, int nPos);
// Inserts a command entry with the item's text and identifier, enabled and unchecked, before nPos
// (appends when nPos is not less than the count) and attaches the item to pMenu.
// Throws runtime_error "Item already attached to a menu !" for an attached item, changing nothing.
void InsertItem(CMenu* pMenu, CMenuItem& item, int nPos);
void AppendItem(CMenu* pMenu, CMenuItem& item);
// Separator before nPos, or appended; the platform's result.
BOOL InsertSeparator(CMenu* pMenu, int nPos);
BOOL AppendSeparator(CMenu* pMenu);
// Submenu entry (the popup's menu, titled with its text) before nPos, or appended; the platform's result.
// Attachment is neither checked nor changed.
BOOL InsertPopup(CMenu* pMenu, CPopupMenu& popup, int nPos);
BOOL AppendPopup(CMenu* pMenu, CPopupMenu& popup);
// Removes the command entry with the item's identifier (a submenu is not destroyed). An item
// removed from the menu it is attached to is unattached again, so it neither changes an entry of
// that menu that later gets its identifier nor is refused when inserted anew.
bool RemoveItem(CMenu* pMenu, CMenuItem& item);
// A new item (owned by the caller) for the first entry with that text, attached to pMenu, with the
// entry's enabling and check mark: a CPopupMenu with identifier -1 and an empty popup of its own for
// a submenu entry, else a CMenuItem with the entry's identifier. Null when there is no such entry.
CMenuItem* GetItem(CMenu* pMenu, const CString& strText);
// The same for the text of the entry at nPos; null for a separator, an empty text or no entry.
CMenuItem* GetItem(CMenu* pMenu, int nPos);
