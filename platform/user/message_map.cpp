// Message maps: a window procedure finds its handler in the maps of its class and the classes it
// derives from, and what no handler takes gets the default treatment.
#include "window_internal.h"

using namespace user_internal;

// FALSE lets PumpOneMessage go on to TranslateMessage and DispatchMessage; TRUE would end the
// message's handling there.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Searches the maps from the most derived class towards the base, so the first match wins and a
// derived handler hides a base one.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    WindowObject* window = Lookup(hWnd);
    // Together with the handle, the serial tells this window from a later one that was given the
    // same handle.
    std::uint64_t serial = window ? window->serial : 0;
    // Kept on the stack because a handler may send another message to this window; Default() must
    // then still see the outer one.
    CurrentMessage saved = m_current;
    m_current = CurrentMessage { message, wParam, lParam };

    LRESULT result = 0;
    bool handled = false;
    for (const MessageMap* map = GetMessageMap(); map && !handled; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e && e->message != 0; ++e) {
            // Commands must also match the low word of wParam: 0x00010064 finds the entry with id
            // 100.
            if (e->message == message && (message != WM_COMMAND || e->id == LOWORD(wParam))) {
                result = e->handler(this, wParam, lParam);
                handled = true;
                break;
            }
        }
    }
    if (!handled)
        result = DefWindowProc(message, wParam, lParam);

    // A handler may have destroyed the window and with it this object.
    WindowObject* still = Lookup(hWnd);
    if (still && still->serial == serial && still->wnd == this)
        m_current = saved;
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    // Without this begin and end pair the window would stay invalid, and TakePaint would return
    // WM_PAINT again and again.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessage(WM_CLOSE);
        return 0;
    default:
        return 0;
    }
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }

// The end of each chain: the null base stops the outer search, the entry with message 0 the inner
// one.
const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMapEntry s_entries[] = { { 0, 0, nullptr } };
    static const MessageMap s_map = { nullptr, s_entries };
    return &s_map;
}

const MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

const RECT CFrameWnd::rectDefault = { 0, 0, 600, 450 };
