#include "window_internal.h"

#include "menu.h"

using namespace user_internal;

HWND WindowMenuHost::window() const
{
    return m_window.handle;
}

int WindowMenuHost::pictureWidth() const
{
    return m_window.pictureWidth();
}

int WindowMenuHost::pictureHeight() const
{
    return m_window.pictureHeight();
}

void WindowMenuHost::sendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageQueue& queue = CurrentQueue();
    queue.menuMessages.push_back(MSG { m_window.handle, message, wParam, lParam, DWORD(Now()), queue.lastMouse });
}

void WindowMenuHost::invalidateBar()
{
    m_window.barDirty = true;
}

void WindowMenuHost::invalidatePicture(const RECT& rc)
{
    m_window.addDamage(rc);
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    // The old view goes first: it may still close an open menu through the host.
    window->menuView.reset();
    window->menu = pMenu;
    if (pMenu && pMenu->m_hMenu)
        window->menuView = std::make_unique<qrx::MenuBar>(pMenu->m_hMenu, window->host);
    // An open drop-down of the old menu may have covered the client area.
    window->damageAll();
    return TRUE;
}

CMenu* CWnd::GetMenu() const
{
    WindowObject* window = Lookup(m_hWnd);
    return window ? window->menu : nullptr;
}
