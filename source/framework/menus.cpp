#include "menus.h"

#include "exceptions.h"

namespace {

// Entry texts are read through a buffer of this many characters; longer texts are cut to 255.
constexpr int kTextBuffer = 256;

CString TextAt(CMenu* pMenu, int nPos)
{
    char szText[kTextBuffer];
    pMenu->GetMenuString(static_cast<UINT>(nPos), szText, kTextBuffer, MF_BYPOSITION);
    return CString(szText);
}

// Insertion position for the platform: before nPos, or at the end when nPos is not less than the count.
UINT InsertPosition(CMenu* pMenu, int nPos)
{
    return nPos < GetItemCount(pMenu) ? static_cast<UINT>(nPos) : 0xFFFFFFFF;
}

} // namespace

CMenuItem::CMenuItem(const CString& strText, UINT nID, BOOL bEnabled, BOOL bChecked)
    : m_strText(strText), m_bEnabled(bEnabled != FALSE), m_bChecked(bChecked != FALSE), m_nID(nID)
{
}

CMenuItem::CMenuItem(const CMenuItem& other)
    : m_strText(other.m_strText), m_bEnabled(other.m_bEnabled), m_bChecked(other.m_bChecked), m_nID(other.m_nID)
{
}

CMenuItem& CMenuItem::operator=(const CMenuItem& other)
{
    // An assigned item is a fresh, unattached value like a copy.
    m_strText = other.m_strText;
    m_bEnabled = other.m_bEnabled;
    m_bChecked = other.m_bChecked;
    m_nID = other.m_nID;
    m_pMenu = nullptr;
    return *this;
}

CMenuItem::~CMenuItem() = default;

void CMenuItem::SetText(const CString& strText)
{
    m_strText = strText;
    if (!m_pMenu)
        return;
    // Replacing the entry resets its flags, so carry the current check mark and enabling over.
    UINT nState = m_pMenu->GetMenuState(m_nID, MF_BYCOMMAND);
    if (nState == 0xFFFFFFFF)
        return;
    UINT nKeep = nState & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    m_pMenu->ModifyMenu(m_nID, MF_BYCOMMAND | MF_STRING | nKeep, m_nID, m_strText);
}

void CMenuItem::Enable(BOOL bEnable)
{
    m_bEnabled = bEnable != FALSE;
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nID, MF_BYCOMMAND | (m_bEnabled ? MF_ENABLED : MF_DISABLED));
}

void CMenuItem::Check(BOOL bCheck)
{
    m_bChecked = bCheck != FALSE;
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nID, MF_BYCOMMAND | (m_bChecked ? MF_CHECKED : MF_UNCHECKED));
}

CPopupMenu::CPopupMenu(const CString& strText, UINT nID, BOOL bEnabled, BOOL bChecked)
    : CMenuItem(strText, nID, bEnabled, bChecked)
{
    CreatePopupMenu();
}

CPopupMenu::~CPopupMenu()
{
    DestroyMenu();
}

CMenuBar::CMenuBar()
{
    CreateMenu();
}

CMenuBar::~CMenuBar()
{
    DestroyMenu();
}

int GetItemCount(CMenu* pMenu)
{
    if (!pMenu)
        return 0;
    UINT nCount = pMenu->GetMenuItemCount();
    return nCount == 0xFFFFFFFF ? 0 : static_cast<int>(nCount);
}

int FindItem(CMenu* pMenu, const CString& strText)
{
    int nCount = GetItemCount(pMenu);
    for (int nPos = 0; nPos < nCount; ++nPos)
        if (TextAt(pMenu, nPos) == strText)
            return nPos;
    return -1;
}

bool DeleteItem(CMenu* pMenu, int nPos)
{
    if (!pMenu || nPos < 0)
        return false;
    return pMenu->DeleteMenu(static_cast<UINT>(nPos), MF_BYPOSITION) != FALSE;
}

void InsertItem(CMenu* pMenu, CMenuItem& item, int nPos)
{
    if (item.m_pMenu)
        throw runtime_error("Item already attached to a menu !");
    if (!pMenu)
        return;
    pMenu->InsertMenu(InsertPosition(pMenu, nPos), MF_BYPOSITION | MF_STRING | MF_ENABLED | MF_UNCHECKED,
        item.m_nID, item.m_strText);
    item.m_pMenu = pMenu;
}

void AppendItem(CMenu* pMenu, CMenuItem& item)
{
    InsertItem(pMenu, item, GetItemCount(pMenu));
}

BOOL InsertSeparator(CMenu* pMenu, int nPos)
{
    if (!pMenu)
        return FALSE;
    return pMenu->InsertMenu(InsertPosition(pMenu, nPos), MF_BYPOSITION | MF_SEPARATOR);
}

BOOL AppendSeparator(CMenu* pMenu)
{
    return InsertSeparator(pMenu, GetItemCount(pMenu));
}

BOOL InsertPopup(CMenu* pMenu, CPopupMenu& popup, int nPos)
{
    if (!pMenu)
        return FALSE;
    return pMenu->InsertMenu(InsertPosition(pMenu, nPos), MF_BYPOSITION | MF_POPUP,
        reinterpret_cast<UINT_PTR>(popup.GetSafeHmenu()), popup.GetText());
}

BOOL AppendPopup(CMenu* pMenu, CPopupMenu& popup)
{
    return InsertPopup(pMenu, popup, GetItemCount(pMenu));
}

bool RemoveItem(CMenu* pMenu, CMenuItem& item)
{
    if (!pMenu || !pMenu->RemoveMenu(item.m_nID, MF_BYCOMMAND))
        return false;
    if (item.m_pMenu == pMenu)
        item.m_pMenu = nullptr;
    return true;
}

CMenuItem* GetItem(CMenu* pMenu, const CString& strText)
{
    int nPos = FindItem(pMenu, strText);
    if (nPos == -1)
        return nullptr;
    UINT nID = pMenu->GetMenuItemID(nPos);
    UINT nState = pMenu->GetMenuState(static_cast<UINT>(nPos), MF_BYPOSITION);
    // The item describes the entry as it stands, so its flags agree with what the menu shows. A
    // submenu entry gives a popup of its own: handing out the entry's submenu would let the caller
    // destroy it by deleting the item.
    BOOL bEnabled = (nState & (MF_GRAYED | MF_DISABLED)) == 0;
    BOOL bChecked = (nState & MF_CHECKED) != 0;
    CMenuItem* pItem;
    if (nID == 0xFFFFFFFF)
        pItem = new CPopupMenu(strText, nID, bEnabled, bChecked);
    else
        pItem = new CMenuItem(strText, nID, bEnabled, bChecked);
    pItem->m_pMenu = pMenu;
    return pItem;
}

CMenuItem* GetItem(CMenu* pMenu, int nPos)
{
    if (!pMenu || nPos < 0 || nPos >= GetItemCount(pMenu))
        return nullptr;
    CString strText = TextAt(pMenu, nPos);
    if (strText.IsEmpty())
        return nullptr;
    return GetItem(pMenu, strText);
}
