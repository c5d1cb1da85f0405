// The frame window: a window with a menu bar and an accelerator table.
#include "window_internal.h"

#include "menu.h"

#include <memory>

CFrameWnd::CFrameWnd() = default;

// Deleting the owned menu also destroys the menu behind it, through the destructor of CMenu.
CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
    delete m_pOwnedMenu;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd*,
                       LPCTSTR lpszMenuName)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        // The menu is loaded before the window is made, so a missing menu resource leaves no
        // window behind. If the window then fails, m_pOwnedMenu keeps the menu until the frame is
        // deleted.
        auto menu = std::make_unique<CMenu>();
        if (!menu->LoadMenu(lpszMenuName))
            return FALSE;
        hMenu = menu->m_hMenu;
        delete m_pOwnedMenu;
        m_pOwnedMenu = menu.release();
    }
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, nullptr, 0))
        return FALSE;
    if (hMenu)
        SetMenu(CMenu::FromHandle(hMenu));
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    // A frame takes one table; a second load would lose the first handle. After a failed load the
    // member is still null, so another try is allowed.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = LoadAccelerators(nullptr, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && m_hAccelTable && pMsg->hwnd == m_hWnd)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg) ? TRUE : FALSE;
    return FALSE;
}

void CFrameWnd::PostNcDestroy()
{
    // The frame must have been made with new, and nothing may touch it after this call.
    delete this;
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
