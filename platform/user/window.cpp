// A window's life: creation with its frame, showing and hiding, destruction; its rectangles,
// style, title and icon.
#include "window_internal.h"

#include <algorithm>
#include <unistd.h>

using namespace user_internal;

namespace {

// Frame sizes of the classic desktop: the window manager draws the real frame, but the program's
// outer rectangle must leave the client area it expects.
constexpr int kSizingBorder = 4;
constexpr int kDialogBorder = 3;
constexpr int kThinBorder = 1;
constexpr int kCaptionHeight = 18;

// Starts at 1 and only grows, so a handle made from it is never null and no two windows share one.
std::uint64_t s_nextSerial = 1;

std::string ExecutableName()
{
    char path[4096];
    // readlink writes no terminator: one byte is held back for the zero stored at path[n], and a
    // longer path is cut at 4095 characters.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "Application";
    path[n] = 0;
    std::string s(path);
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Takes a window out of the registry and the queue, with its waiting messages, and deletes it.
void Forget(WindowObject* window)
{
    // The order matters: the messages are dropped by the handle stored in the object, so the
    // delete comes last. No message is sent to the program from here.
    MessageQueue& queue = CurrentQueue();
    ForgetTimers(*window);
    Unregister(window);
    DropMessagesFor(queue, window->handle);
    queue.windows.erase(std::remove(queue.windows.begin(), queue.windows.end(), window), queue.windows.end());
    delete window;
}

} // namespace

void WindowObject::showIcon()
{
    HICON icon = bigIcon ? bigIcon : smallIcon;
    std::vector<qrx::IconImage> images;
    qrx::IconImage image;
    // The number of pictures found so far is the next index to ask for, so an icon with three
    // sizes takes four calls, the last returning no size.
    while ((image.size = GetIconPictureAt(icon, int(images.size()), &image.pixels)) > 0)
        images.push_back(image);
    if (!images.empty())
        backendWindow->setIcon(images.data(), int(images.size()));
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // The derived parts are gone already: only the platform's part of the destruction is left,
    // and PostNcDestroy must not run on an object being destroyed.
    WindowObject* window = Lookup(m_hWnd);
    if (!window) {
        m_hWnd = nullptr;
        return;
    }
    // The application must not keep a pointer to a dead object. Unlike DestroyWindow, this path
    // posts no quit message.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_hWnd = nullptr;
    Forget(window);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd*, UINT)
{
    if (m_hWnd)
        return FALSE;
    const WindowClass* windowClass = FindClass(lpszClassName);
    if (!windowClass)
        return FALSE;
    const int x = rect.left, y = rect.top;
    const int nWidth = rect.right - rect.left, nHeight = rect.bottom - rect.top;

    // The picture is allocated whole: sizes no screen has are refused like oversized bitmaps.
    if (nWidth > kMaxBitmapDimension || nHeight > kMaxBitmapDimension)
        return FALSE;
    // Until the release below, the unique_ptr owns the object, so a failed backend window leaves
    // nothing registered and m_hWnd still null.
    auto window = std::make_unique<WindowObject>(this);
    window->serial = s_nextSerial++;
    window->windowClass = windowClass;
    window->style = dwStyle;
    window->title = lpszWindowName ? lpszWindowName : "";
    window->outer = RECT { x, y, x + nWidth, y + nHeight };
    window->border = (dwStyle & WS_THICKFRAME) ? kSizingBorder
        : (dwStyle & WS_DLGFRAME)               ? kDialogBorder
        : (dwStyle & WS_BORDER)                 ? kThinBorder
                                                : 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared: a window
    // with only one of the two has no caption.
    window->caption = (dwStyle & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    // A window too small for its frame still gets one pixel of client area.
    window->clientWidth = std::max(1, nWidth - 2 * window->border);
    // The bar strip is taken off even when there is no menu. A 640 by 480 window with sizing
    // border and caption gets a client width of 632 and a height of 454 less the bar.
    window->clientHeight = std::max(1, nHeight - 2 * window->border - window->caption - qrx::kMenuBarHeight);

    // The backend window covers only the picture inside the frame: an outer corner at 100, 50 with
    // sizing border and caption puts it at 104, 72.
    window->backendWindow = qrx::CurrentBackend().createWindow(x + window->border, y + window->border + window->caption,
                                                               window->pictureWidth(), window->pictureHeight(),
                                                               window->title.c_str());
    if (!window->backendWindow)
        return FALSE;

    WindowObject* w = window.get();
    w->ownDC = std::make_unique<CDC>();
    // The callback holds a raw pointer: release() below gives up ownership without moving the
    // object. What is drawn through this DC is recorded as damage; the picture DC reports none.
    w->ownDC->Attach(CreateBufferDC(w->clientBuffer(), [w](const RECT& r) { w->addClientDamage(r); }));
    PixelBuffer picture { w->backendWindow->pixels(), w->backendWindow->width(), w->backendWindow->height(),
                          w->backendWindow->pitch() };
    w->pictureDC = std::make_unique<CDC>();
    w->pictureDC->Attach(CreateBufferDC(picture, nullptr));

    // Serial 1 becomes handle 0x10, serial 2 becomes 0x20.
    window->handle = reinterpret_cast<HWND>(std::uintptr_t(window->serial) << 4);
    m_hWnd = window->handle;
    window.release();
    // SetIcon and ShowWindow below find the window through Lookup, so it must be registered before
    // they run.
    Register(w);
    CurrentQueue().windows.push_back(w);
    w->invalidate(nullptr, true);

    if (windowClass->icon) {
        SetIcon(windowClass->icon, TRUE);
        SetIcon(windowClass->icon, FALSE);
    }
    if (dwStyle & WS_VISIBLE) {
        // The style bit stays off until ShowWindow has sent its messages, then ShowWindow sets it
        // again.
        w->style &= ~WS_VISIBLE;
        ShowWindow(SW_SHOW);
    }
    // Handlers run by ShowWindow may have destroyed the window, which clears m_hWnd.
    return m_hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    // A local copy, because the WM_DESTROY handler may destroy the window and PostNcDestroy may
    // then delete this object, leaving no member to read.
    HWND hWnd = m_hWnd;
    SendMessage(WM_DESTROY);
    if (!Lookup(hWnd))
        return TRUE;  // a handler destroyed it already
    ForgetTimers(*window);
    window->menuView.reset();
    window->menu = nullptr;
    SendMessage(WM_NCDESTROY);
    m_hWnd = nullptr;
    Forget(window);
    // The main window's end is the program's end.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Comes last because an override may delete this object; no member is read afterwards.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    BOOL wasVisible = window->visible;
    bool show = nCmdShow != SW_HIDE;
    // Showing a shown window or hiding a hidden one sends no messages and repaints nothing.
    if (show == bool(wasVisible))
        return wasVisible;
    WINDOWPOS pos { m_hWnd, nullptr, int(window->outer.left), int(window->outer.top),
                    int(window->outer.right - window->outer.left), int(window->outer.bottom - window->outer.top),
                    UINT(SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)) };
    SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Either handler may destroy the window, which would leave the pointer dangling, so the handle
    // is looked up again after each message.
    if (!Lookup(m_hWnd))
        return wasVisible;
    SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!Lookup(m_hWnd))
        return wasVisible;
    window->visible = show;
    if (show) {
        window->style |= WS_VISIBLE;
        window->invalidate(nullptr, true);
        // The screen gets the whole picture at once, bar and client area, when the program has
        // painted it.
        window->damageAll();
        // With the client area just invalidated, present() returns at once; a later call maps the
        // window after BeginPaint has cleared the invalid part.
        window->mapPending = true;
        window->present();
    } else {
        window->style &= ~WS_VISIBLE;
        // A window hidden before its first paint must not be mapped by a later present.
        window->mapPending = false;
        window->backendWindow->show(false);
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    WindowObject* window = Lookup(m_hWnd);
    return window && window->visible;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    WindowObject* window = Lookup(m_hWnd);
    if (lpRect)
        *lpRect = window ? RECT { 0, 0, window->clientWidth, window->clientHeight } : RECT { 0, 0, 0, 0 };
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    WindowObject* window = Lookup(m_hWnd);
    if (lpRect)
        *lpRect = window ? window->outer : RECT { 0, 0, 0, 0 };
}

DWORD CWnd::GetStyle() const
{
    WindowObject* window = Lookup(m_hWnd);
    return window ? window->style : 0;
}

void CWnd::GetWindowText(CString& rString) const
{
    WindowObject* window = Lookup(m_hWnd);
    rString = window ? window->title.c_str() : "";
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return nullptr;
    HICON& slot = bBigIcon ? window->bigIcon : window->smallIcon;
    HICON previous = slot;
    slot = hIcon;
    // A small icon reaches the screen only while there is no big one, as showIcon prefers the big
    // one. A null icon changes the slot but not what the screen shows.
    if (hIcon && (bBigIcon || !window->bigIcon)) {
        if (window->mapped)
            window->showIcon();
        else
            window->iconPending = true;
    }
    return previous;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // Only a null caption falls back, first to the application's name, then to the executable's;
    // an empty one is kept.
    std::string caption;
    if (lpszCaption)
        caption = lpszCaption;
    else if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName)
        caption = app->m_pszAppName;
    else
        caption = ExecutableName();
    return ::MessageBox(m_hWnd, lpszText, caption.c_str(), nType);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler has run by the time this returns, so callers that go on using the window must
    // look it up again.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only queues the message; if the window is destroyed first, Forget drops it.
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
