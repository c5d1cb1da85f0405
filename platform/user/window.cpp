/*
 * Keeps the live windows and takes each from creation through painting to destruction. A CWnd
 * holds a handle, and its methods look that up in a registry to reach the WindowObject with the
 * real state. Programs draw through the window's own DC into a client buffer, and the DC's
 * callback records damage; present copies the damaged parts into the backend window's picture and
 * adds the menu bar. Messages sent on the way run program handlers that may destroy the window, so
 * a WindowObject pointer found before a send can be stale after it.
 */
#include "window_internal.h"

#include "menu.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// Frame sizes of the classic desktop: the window manager draws the real frame, but the program's
// outer rectangle must leave the client area it expects.
constexpr int kSizingBorder = 4;
constexpr int kDialogBorder = 3;
constexpr int kThinBorder = 1;
constexpr int kCaptionHeight = 18;
constexpr COLORREF kBarGrey = RGB(192, 192, 192);
// Beyond this many separate rectangles one bounding rectangle is cheaper to present.
constexpr std::size_t kMaxDamageRects = 32;

// Guards the map in Classes. Entries are held by unique_ptr and are not erased here, so the class
// pointers and names handed out stay valid after the lock is released.
std::mutex s_classMutex;
std::map<std::string, std::unique_ptr<WindowClass>>& Classes()
{
    static std::map<std::string, std::unique_ptr<WindowClass>> classes;
    return classes;
}

const WindowClass* DefaultClass()
{
    static const WindowClass plain { "QrxWnd", nullptr };
    return &plain;
}

// A null name means the default class, but an unknown name gives null, which makes Create fail.
const WindowClass* FindClass(LPCTSTR name)
{
    if (!name)
        return DefaultClass();
    std::lock_guard lock(s_classMutex);
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second.get();
}

// Starts at 1 so that no window gets the null handle: Create shifts the serial left by four,
// making the first handle 16.
std::atomic<std::uint64_t> s_nextSerial { 1 };

bool Touches(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::string ExecutableName()
{
    char path[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "Application";
    path[n] = 0;
    std::string s(path);
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

} // namespace

// The name is built from the icon handle alone, so two calls with the same icon share one class
// and the other arguments make no difference. The returned pointer belongs to the stored class,
// not to the local buffer.
LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON hIcon)
{
    char name[64];
    std::snprintf(name, sizeof name, "QrxWnd:%p", static_cast<void*>(hIcon));
    std::lock_guard lock(s_classMutex);
    auto& slot = Classes()[name];
    if (!slot)
        slot = std::make_unique<WindowClass>(WindowClass { name, hIcon });
    return slot->name.c_str();
}

namespace user_internal {

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Handles are numbers never given twice, so a stale handle never reaches a newer window that
// happens to live at the same address.
static std::map<HWND, WindowObject*>& Live()
{
    static std::map<HWND, WindowObject*> live;
    return live;
}

// The caller must already hold RegistryMutex. It is not recursive, so calling Lookup with the lock
// held would lock it twice.
WindowObject* LookupLocked(HWND hWnd)
{
    auto it = Live().find(hWnd);
    return it == Live().end() ? nullptr : it->second;
}

// The lock covers the search only. The pointer is good until Forget deletes the window, so look
// the handle up again after anything that may run a handler.
WindowObject* Lookup(HWND hWnd)
{
    std::lock_guard lock(RegistryMutex());
    return LookupLocked(hWnd);
}

void Register(WindowObject* window)
{
    std::lock_guard lock(RegistryMutex());
    Live()[window->handle] = window;
}

void Unregister(WindowObject* window)
{
    std::lock_guard lock(RegistryMutex());
    Live().erase(window->handle);
}

WindowObject* FindByBackendWindow(ThreadQueue& queue, const qrx::BackendWindow* backendWindow)
{
    for (WindowObject* window : queue.windows) {
        if (window->backendWindow.get() == backendWindow)
            return window;
    }
    return nullptr;
}

} // namespace user_internal

using namespace user_internal;

namespace {

// Takes a window out of the registry and its thread's queue, with its waiting messages, and deletes it.
void ForgetTimers(WindowObject& window)
{
    if (window.timers.empty())
        return;
    // The backend's list holds the deadlines themselves and the window only refers to them, so
    // they are removed there before the references are cleared.
    qrx::DeadlineList& deadlines = qrx::CurrentBackend().deadlines();
    for (const WindowTimer& timer : window.timers)
        deadlines.remove(timer.deadline);
    window.timers.clear();
}

// Frees the WindowObject, so delete comes last: the steps before it still read its timers, handle
// and queue. The CWnd is not touched; callers clear m_hWnd themselves.
void Forget(WindowObject* window)
{
    ThreadQueue& queue = *window->queue;
    ForgetTimers(*window);
    Unregister(window);
    DropMessagesFor(queue, window->handle);
    queue.windows.erase(std::remove(queue.windows.begin(), queue.windows.end(), window), queue.windows.end());
    delete window;
}

// The machine's window shows one icon, the big one when there is one, in the size that suits
// the display.
void ShowIcon(WindowObject& window)
{
    HICON icon = window.bigIcon ? window.bigIcon : window.smallIcon;
    const std::uint32_t* pixels = nullptr;
    int size = GetIconPicture(icon, window.backendWindow->iconSize(), &pixels);
    // A size of zero means there is no picture to use, and the icon already showing stays.
    if (size)
        window.backendWindow->setIcon(pixels, size, size);
}

} // namespace

BOOL IsWindow(HWND hWnd)
{
    return Lookup(hWnd) != nullptr;
}

// Takes picture coordinates, where the menu bar fills the top rows and the client area starts
// below it. Parts outside the picture are cut off, since present copies by these bounds without
// checking them again.
void WindowObject::addDamage(const RECT& r)
{
    RECT c { std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, pictureWidth()),
             std::min<LONG>(r.bottom, pictureHeight()) };
    if (c.left >= c.right || c.top >= c.bottom)
        return;
    // Rectangles that touch are merged: a moving sprite's old and new places become one.
    for (RECT& d : damage) {
        // Only the first rectangle that touches is widened, and the result is not compared with
        // the rest. Entries may therefore overlap, which costs present a repeated copy but leaves
        // the picture right.
        if (Touches(d, c)) {
            UnionRect(&d, &d, &c);
            return;
        }
    }
    damage.push_back(c);
    // The 33rd separate rectangle collapses the whole list into one that bounds them all.
    if (damage.size() > kMaxDamageRects) {
        RECT all = damage.front();
        for (const RECT& d : damage)
            UnionRect(&all, &all, &d);
        damage.assign(1, all);
    }
}

void WindowObject::damageAll()
{
    damage.assign(1, RECT { 0, 0, pictureWidth(), pictureHeight() });
    barDirty = true;
}

// Marks client coordinates as needing a repaint by the program, unlike damage, which is drawn
// already and waits to be copied. A null rectangle means the whole client area; one wholly outside
// it changes nothing, not even the erase flag.
void WindowObject::invalidate(const RECT* clientRect, bool erase)
{
    RECT all { 0, 0, clientWidth, clientHeight };
    RECT r = all;
    if (clientRect && !IntersectRect(&r, clientRect, &all))
        return;
    // invalidRect has meaning only while invalid is set, so an old value is overwritten instead of
    // being joined.
    if (invalid)
        UnionRect(&invalidRect, &invalidRect, &r);
    else
        invalidRect = r;
    invalid = true;
    // A request to erase sticks until BeginPaint reports it, even if later calls ask for none.
    eraseBackground = eraseBackground || erase;
    if (queue && backendWindow)
        qrx::CurrentBackend().wake();
}

void WindowObject::present()
{
    if (!backendWindow || !visible)
        return;
    // A painting that drew nothing leaves no damage, yet a window waiting to be mapped must still
    // appear.
    if (damage.empty() && !barDirty) {
        mapIfPainted();
        return;
    }
    std::uint32_t* picture = backendWindow->pixels();
    // The pitch counts pixels, not bytes, as it is added to a pointer to 32-bit values. It is used
    // apart from clientWidth because picture rows may be longer than client rows.
    const int pitch = backendWindow->pitch();
    // The rectangles are taken out of damage and its storage handed back afterwards, so
    // presenting a tick allocates nothing.
    std::vector<RECT> rects;
    rects.swap(damage);
    for (const RECT& r : rects) {
        // Rows of the bar have no source in the client buffer. A rectangle starting at row 0 is
        // copied from row kMenuBarHeight on, which is client row 0.
        LONG top = std::max<LONG>(r.top, qrx::kMenuBarHeight);
        for (LONG y = top; y < r.bottom; ++y) {
            const std::uint32_t* src = client.data() + std::size_t(y - qrx::kMenuBarHeight) * std::size_t(clientWidth);
            std::copy(src + r.left, src + r.right, picture + std::size_t(y) * std::size_t(pitch) + std::size_t(r.left));
        }
    }
    if (barDirty) {
        RECT bar { 0, 0, pictureWidth(), qrx::kMenuBarHeight };
        if (menuView && pictureDC)
            menuView->paintBar(*pictureDC, bar);
        else if (pictureDC)
            pictureDC->FillSolidRect(&bar, kBarGrey);
        // Drawing through pictureDC records no damage, so the bar's rectangle is added by hand for
        // the backend to present it.
        rects.push_back(bar);
        barDirty = false;
    }
    // The overlay shares the picture with the client area, so the copy above may have overwritten
    // it. It is painted again last, over the bounds of everything that changed.
    if (menuView && pictureDC && !rects.empty()) {
        RECT all = rects.front();
        for (const RECT& r : rects)
            UnionRect(&all, &all, &r);
        menuView->paintOverlay(*pictureDC, all);
    }
    backendWindow->present(rects.data(), int(rects.size()));
    // Damage added in the meantime is kept for the next call, and the old storage is then let go.
    if (damage.empty()) {
        rects.clear();
        damage.swap(rects);
    }
    mapIfPainted();
}

// ShowWindow sets mapPending and BeginPaint clears invalid, so the backend window appears at the
// first present after the program has painted. Only present may call this, as it has checked
// backendWindow.
void WindowObject::mapIfPainted()
{
    if (mapPending && !invalid) {
        mapPending = false;
        backendWindow->show(true);
    }
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // After DestroyWindow the handle is null and nothing is left to do.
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
    // sends no messages and does not post a quit.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_hWnd = nullptr;
    Forget(window);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    WindowObject* window = Lookup(hWnd);
    return window ? window->wnd : nullptr;
}

// Builds the WindowObject fully before registering it, so a failure on the way frees it through
// the unique_ptr and leaves m_hWnd null. The parent and the identifier are ignored.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd*, UINT)
{
    if (m_hWnd)
        return FALSE;
    const WindowClass* windowClass = FindClass(lpszClassName);
    if (!windowClass)
        return FALSE;
    const int x = rect.left, y = rect.top;
    const int nWidth = rect.right - rect.left, nHeight = rect.bottom - rect.top;

    // The client buffer is allocated whole: sizes no screen has are refused like oversized bitmaps.
    if (nWidth > kMaxBitmapDimension || nHeight > kMaxBitmapDimension)
        return FALSE;
    auto window = std::make_unique<WindowObject>(this);
    window->serial = s_nextSerial++;
    window->queue = &CurrentQueue();
    window->windowClass = windowClass;
    window->style = dwStyle;
    window->title = lpszWindowName ? lpszWindowName : "";
    window->outer = RECT { x, y, x + nWidth, y + nHeight };
    // The order of the tests matters: WS_CAPTION consists of WS_BORDER and WS_DLGFRAME, so the
    // widest frame has to be tried first. For the same reason the caption test below compares both
    // bits.
    window->border = (dwStyle & WS_THICKFRAME) ? kSizingBorder
        : (dwStyle & WS_DLGFRAME)               ? kDialogBorder
        : (dwStyle & WS_BORDER)                 ? kThinBorder
                                                : 0;
    window->caption = (dwStyle & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    // A window too small for its frame still gets one pixel of client area.
    window->clientWidth = std::max(1, nWidth - 2 * window->border);
    // With a sizing border and a caption, an outer size of 600 by 450 leaves a width of 600 - 8 =
    // 592 and a height of 450 - 8 - 18 = 424, less the menu bar.
    window->clientHeight = std::max(1, nHeight - 2 * window->border - window->caption - qrx::kMenuBarHeight);

    // The backend window covers the picture only, so it starts inside the frame: an outer corner
    // at 100, 100 with a sizing border and a caption puts it at 104, 122.
    window->backendWindow = qrx::CurrentBackend().createWindow(x + window->border, y + window->border + window->caption,
                                                               window->pictureWidth(), window->pictureHeight(),
                                                               window->title.c_str());
    if (!window->backendWindow)
        return FALSE;
    // The buffer gets its size before a DC is made over it, since resizing it later could move the
    // pixels away from under that DC.
    window->client.assign(std::size_t(window->clientWidth) * std::size_t(window->clientHeight), 0);

    WindowObject* w = window.get();
    w->ownDC = std::make_unique<CDC>();
    // The callback holds the plain pointer because the unique_ptr gives up ownership below. The
    // window owns this DC.
    w->ownDC->Attach(CreateBufferDC(w->clientBuffer(), [w](const RECT& r) { w->addClientDamage(r); }));
    PixelBuffer picture { w->backendWindow->pixels(), w->backendWindow->width(), w->backendWindow->height(),
                          w->backendWindow->pitch() };
    w->pictureDC = std::make_unique<CDC>();
    // No callback here: this DC draws straight into the picture, and present reports what it
    // changed.
    w->pictureDC->Attach(CreateBufferDC(picture, nullptr));

    window->handle = reinterpret_cast<HWND>(std::uintptr_t(window->serial) << 4);
    m_hWnd = window->handle;
    // From here on the registry and the queue refer to the window, and Forget is what deletes it.
    window.release();
    Register(w);
    w->queue->windows.push_back(w);
    w->invalidate(nullptr, true);

    // The big icon goes first, so SetIcon only stores the small one and the display is updated
    // once.
    if (windowClass->icon) {
        SetIcon(windowClass->icon, TRUE);
        SetIcon(windowClass->icon, FALSE);
    }
    if (dwStyle & WS_VISIBLE) {
        // ShowWindow sets this bit again when the window really becomes visible, so handlers it
        // calls before that do not see it in GetStyle.
        w->style &= ~WS_VISIBLE;
        ShowWindow(SW_SHOW);
    }
    return m_hWnd != nullptr;
}

// Sends WM_DESTROY while the window is still whole and WM_NCDESTROY once timers and menu are gone,
// then frees the platform's part and lets PostNcDestroy dispose of the object.
BOOL CWnd::DestroyWindow()
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    // The handle is copied because a WM_DESTROY handler may destroy the window and even delete
    // this object, after which m_hWnd cannot be read.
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
    // Must stay the last use of the object: the override in CFrameWnd deletes it. That is why the
    // main window check comes before.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

// Only SW_HIDE hides; every other command shows. The result is the earlier visibility, and a call
// that changes nothing sends no messages.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    BOOL wasVisible = window->visible;
    bool show = nCmdShow != SW_HIDE;
    if (show == bool(wasVisible))
        return wasVisible;
    // The flags say that only visibility changes. What a handler writes into this structure is not
    // read back.
    WINDOWPOS pos { m_hWnd, nullptr, int(window->outer.left), int(window->outer.top),
                    int(window->outer.right - window->outer.left), int(window->outer.bottom - window->outer.top),
                    UINT(SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)) };
    SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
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
        // The client area was just made invalid, so the present below copies the picture but does
        // not map the window. That happens in a later present, after WM_PAINT has been handled.
        window->mapPending = true;
        window->present();
    } else {
        window->style &= ~WS_VISIBLE;
        // A window hidden before its first painting must not be mapped by it afterwards.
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

// Paints at once by sending WM_PAINT instead of waiting for the message loop; a hidden or valid
// window gets nothing.
void CWnd::UpdateWindow()
{
    WindowObject* window = Lookup(m_hWnd);
    if (window && window->visible && window->invalid)
        SendMessage(WM_PAINT);
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (WindowObject* window = Lookup(m_hWnd))
        window->invalidate(lpRect, bErase != FALSE);
}

// Only reports: the update area stays invalid until BeginPaint, and the erase argument is ignored.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    WindowObject* window = Lookup(m_hWnd);
    bool invalid = window && window->invalid;
    if (lpRect)
        *lpRect = invalid ? window->invalidRect : RECT { 0, 0, 0, 0 };
    return invalid;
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

// Lends the same DC on each call, so settings made on it last between calls and the caller must
// not delete it.
CDC* CWnd::GetDC()
{
    WindowObject* window = Lookup(m_hWnd);
    return window && window->ownDC->m_hDC ? window->ownDC.get() : nullptr;
}

CDC* CWnd::BeginPaint(PAINTSTRUCT* lpPaint)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window || !lpPaint)
        return nullptr;
    lpPaint->rcPaint = window->invalid ? window->invalidRect : RECT { 0, 0, 0, 0 };
    lpPaint->fErase = window->eraseBackground;
    // Cleared before the program draws, so an Invalidate made during painting starts a new update
    // area instead of being lost. Nothing is erased here; fErase only passes the request on.
    window->invalid = false;
    window->eraseBackground = false;
    CDC* dc = GetDC();
    lpPaint->hdc = dc ? dc->m_hDC : nullptr;
    return dc;
}

// The window's own DC was only lent to the painting.
void CWnd::EndPaint(const PAINTSTRUCT*) {}

// An identifier already in use restarts that timer with the new period. Zero is refused because it
// is the failure result, and the callback argument is ignored.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window || nIDEvent == 0)
        return 0;
    // Shorter periods are raised to the minimum, so a period of 0 cannot make a timer that is
    // always due.
    UINT period = std::max(nElapse, USER_TIMER_MINIMUM);
    std::uint64_t due = Now() + period;
    qrx::DeadlineList& deadlines = qrx::CurrentBackend().deadlines();
    auto it = std::find_if(window->timers.begin(), window->timers.end(),
                           [nIDEvent](const WindowTimer& t) { return t.id == nIDEvent; });
    if (it != window->timers.end()) {
        deadlines.rearm(it->deadline, due);
        it->period = period;
    } else {
        window->timers.push_back(WindowTimer { nIDEvent, period, deadlines.addMark(due) });
    }
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return FALSE;
    auto it = std::find_if(window->timers.begin(), window->timers.end(),
                           [nIDEvent](const WindowTimer& t) { return t.id == nIDEvent; });
    if (it == window->timers.end())
        return FALSE;
    // The deadline is removed first, as erasing the entry loses the reference to it.
    qrx::CurrentBackend().deadlines().remove(it->deadline);
    window->timers.erase(it);
    return TRUE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    WindowObject* window = Lookup(m_hWnd);
    if (!window)
        return nullptr;
    HICON& slot = bBigIcon ? window->bigIcon : window->smallIcon;
    HICON previous = slot;
    slot = hIcon;
    // The small icon is displayed only while there is no big one. A null handle is stored without
    // changing the display.
    if (hIcon && (bBigIcon || !window->bigIcon))
        ShowIcon(*window);
    return previous;
}

// A null caption falls back to the application's name and then to the program's file name, so
// /usr/bin/demo gives demo. An empty caption is kept as it is.
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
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
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Searches the message maps from the most derived class to the base, and the first match wins.
// DefWindowProc gets what no map handles.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    WindowObject* window = Lookup(hWnd);
    std::uint64_t serial = window ? window->serial : 0;
    // Handlers can send further messages to the same window. The outer message is put back
    // afterwards, so that its handler's Default still passes on its own arguments.
    CurrentMessage saved = m_current;
    m_current = CurrentMessage { message, wParam, lParam };

    LRESULT result = 0;
    bool handled = false;
    for (const MessageMap* map = GetMessageMap(); map && !handled; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e && e->message != 0; ++e) {
            // Commands must match the identifier in the low word too: a wParam of 0x00010065 looks
            // for 0x65, or 101, whatever the high word holds.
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
    // m_current is a member, so it may be written only if the object still exists. The local
    // copies of handle and serial make the test possible without reading the object.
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
    // Beginning and ending the painting marks the area valid. Without this, a window with no paint
    // handler would stay invalid and never be mapped.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Bit 29 tells that Alt is held. WM_CLOSE is sent rather than the window destroyed
        // directly, so the program's own handler can decide.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessage(WM_CLOSE);
        return 0;
    default:
        return 0;
    }
}

// Repeats the message as it arrived, so changes a handler made to its own arguments have no
// effect.
LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

// These base handlers hand the message back to the default treatment. An override of OnPaint that
// neither calls this nor BeginPaint leaves the area invalid.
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

const MessageMap* CWnd::GetThisMessageMap()
{
    // The entry with message 0 ends the table, and the null base below ends the walk through the
    // maps in WindowProc.
    static const MessageMapEntry s_entries[] = { { 0, 0, nullptr } };
    static const MessageMap s_map = { nullptr, s_entries };
    return &s_map;
}

const MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Create gives this no special treatment: it is a plain 600 by 450 rectangle at the origin.
const RECT CFrameWnd::rectDefault = { 0, 0, 600, 450 };

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
    delete m_pOwnedMenu;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd*,
                       LPCTSTR lpszMenuName)
{
    // The menu is loaded first, so a missing one fails before any window exists.
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        auto menu = std::make_unique<CMenu>();
        if (!menu->LoadMenu(lpszMenuName))
            return FALSE;
        hMenu = menu->m_hMenu;
        delete m_pOwnedMenu;
        // The frame owns the menu from here, so the destructor frees it even if creating the
        // window fails.
        m_pOwnedMenu = menu.release();
    }
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, nullptr, 0))
        return FALSE;
    if (hMenu)
        SetMenu(CMenu::FromHandle(hMenu));
    return TRUE;
}

// A loaded table is not replaced, but after a failed load the handle is still null and another try
// is allowed.
BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = LoadAccelerators(nullptr, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only messages addressed to the frame itself are tried as accelerators; TRUE tells the caller
    // that the message is used up.
    if (pMsg && m_hAccelTable && pMsg->hwnd == m_hWnd)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg) ? TRUE : FALSE;
    return FALSE;
}

// Frames must therefore be created with new, and no one may use the pointer after DestroyWindow.
void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
