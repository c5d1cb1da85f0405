#include "window_internal.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>

namespace {

constexpr UINT kMiddleButton = 0x0010;  // MK_MBUTTON

bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter && msg.hwnd != filter)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

} // namespace

namespace user_internal {

ThreadQueue& CurrentQueue()
{
    // Queues live as long as the program: another thread may still hold a pointer to one while
    // posting.
    static std::mutex mutex;
    static std::map<std::thread::id, std::unique_ptr<ThreadQueue>> queues;
    thread_local ThreadQueue* mine = nullptr;
    if (!mine) {
        std::lock_guard lock(mutex);
        auto& slot = queues[std::this_thread::get_id()];
        if (!slot)
            slot = std::make_unique<ThreadQueue>();
        mine = slot.get();
        InstallMessageBox();
    }
    return *mine;
}

std::uint64_t Now()
{
    return qrx::CurrentBackend().now();
}

void DropMessagesFor(ThreadQueue& queue, HWND hWnd)
{
    auto forWindow = [hWnd](const MSG& m) { return m.hwnd == hWnd; };
    {
        std::lock_guard lock(queue.mutex);
        queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), forWindow), queue.posted.end());
    }
    queue.menuMessages.erase(std::remove_if(queue.menuMessages.begin(), queue.menuMessages.end(), forWindow),
                             queue.menuMessages.end());
    queue.chars.erase(std::remove_if(queue.chars.begin(), queue.chars.end(), forWindow), queue.chars.end());
    queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(),
                                     [hWnd](const QueuedInput& in) { return in.msg.hwnd == hWnd; }),
                      queue.input.end());
    if (queue.translateTarget == hWnd) {
        queue.translateTarget = nullptr;
        queue.translateText = false;
    }
}

} // namespace user_internal

using namespace user_internal;

namespace {

void QueueInput(ThreadQueue& queue, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueuedInput in;
    in.msg = MSG { hWnd, message, wParam, lParam, DWORD(Now()), queue.lastMouse };
    queue.input.push_back(in);
}

// While a message box is open it takes its own window's input and the keyboard, and the thread's
// other windows are disabled: their mouse input is dropped. (The keyboard is the box's whichever
// window the machine says has the focus: without a window manager the focus may stay with the
// owner.) A close request ends every open box and goes on to its window. True: the event was the
// boxes'.
bool RouteToModalBoxes(ThreadQueue& queue, const qrx::InputEvent& e)
{
    if (queue.modalBoxes.empty())
        return false;
    ModalBox* top = queue.modalBoxes.back();
    for (ModalBox* box : queue.modalBoxes) {
        if (box->window() == e.window) {
            // An outer box is disabled by the inner one, but still shows itself again.
            if (box == top || e.kind == qrx::InputKind::Exposed)
                box->input(e);
            else if (e.kind == qrx::InputKind::KeyDown || e.kind == qrx::InputKind::KeyUp)
                top->input(e);
            return true;
        }
    }
    switch (e.kind) {
    case qrx::InputKind::KeyDown:
    case qrx::InputKind::KeyUp:
        top->input(e);
        return true;
    case qrx::InputKind::MouseMove:
    case qrx::InputKind::MouseDown:
    case qrx::InputKind::MouseUp:
    case qrx::InputKind::Text:
        return true;
    case qrx::InputKind::CloseRequest:
        for (ModalBox* box : queue.modalBoxes)
            box->cancel();
        return false;
    default:
        return false;
    }
}

// Turns one machine event into window messages, offering it to the menu bar first.
void Route(ThreadQueue& queue, const qrx::InputEvent& e)
{
    if (e.kind == qrx::InputKind::Quit) {
        PostQuitMessage(0);
        return;
    }
    if (RouteToModalBoxes(queue, e))
        return;
    WindowObject* window = FindByBackendWindow(queue, e.window);
    if (!window)
        return;
    HWND hWnd = window->handle;
    qrx::MenuBarView* menu = window->menuView.get();
    switch (e.kind) {
    case qrx::InputKind::MouseMove:
    case qrx::InputKind::MouseDown:
    case qrx::InputKind::MouseUp: {
        UINT message = WM_MOUSEMOVE;
        UINT bit = 0;
        bool down = e.kind == qrx::InputKind::MouseDown;
        if (e.kind != qrx::InputKind::MouseMove) {
            if (e.button == 1) {
                message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                bit = MK_LBUTTON;
            } else if (e.button == 2) {
                message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                bit = MK_RBUTTON;
            } else if (e.button == 3) {
                message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                bit = kMiddleButton;
            } else {
                return;
            }
            queue.mouseButtons = down ? (queue.mouseButtons | bit) : (queue.mouseButtons & ~bit);
        }
        UINT keys = queue.mouseButtons | ((e.modifiers & qrx::kModShift) ? MK_SHIFT : 0)
            | ((e.modifiers & qrx::kModCtrl) ? MK_CONTROL : 0);
        if (menu && bit != kMiddleButton && menu->mouse(message, e.x, e.y, keys))
            return;
        // The bar strip is not the client area: what the menu leaves there goes nowhere.
        if (e.y < qrx::kMenuBarHeight)
            return;
        int y = e.y - qrx::kMenuBarHeight;
        queue.lastMouse = POINT { e.x, y };
        QueueInput(queue, hWnd, message, keys, MAKELPARAM(WORD(short(e.x)), WORD(short(y))));
        return;
    }
    case qrx::InputKind::KeyDown:
    case qrx::InputKind::KeyUp: {
        bool down = e.kind == qrx::InputKind::KeyDown;
        bool alt = (e.modifiers & qrx::kModAlt) != 0;
        bool ctrl = (e.modifiers & qrx::kModCtrl) != 0;
        bool sys = (alt && !ctrl) || e.key == VK_F10 || e.key == VK_MENU;
        UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        if (menu && menu->key(message, e.key, e.modifiers))
            return;
        LPARAM lParam = 1;
        if (alt)
            lParam |= LPARAM(1) << 29;
        if (!down || e.repeat)
            lParam |= LPARAM(1) << 30;
        if (!down)
            lParam |= LPARAM(1) << 31;
        QueueInput(queue, hWnd, message, e.key, lParam);
        QueuedInput& in = queue.input.back();
        in.isKey = true;
        in.vk = e.key;
        in.down = down;
        in.modifiers = e.modifiers;
        return;
    }
    case qrx::InputKind::Text: {
        if (menu && menu->text(e.text))
            return;
        QueuedInput in;
        in.msg.hwnd = hWnd;
        in.isText = true;
        in.text = e.text;
        queue.input.push_back(in);
        return;
    }
    case qrx::InputKind::FocusGained:
        QueueInput(queue, hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        QueueInput(queue, hWnd, WM_SETFOCUS, 0, 0);
        return;
    case qrx::InputKind::FocusLost:
        if (menu)
            menu->focusLost();
        // Keys and buttons held are released somewhere else.
        queue.mouseButtons = 0;
        QueueInput(queue, hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
        QueueInput(queue, hWnd, WM_KILLFOCUS, 0, 0);
        return;
    case qrx::InputKind::CloseRequest:
        QueueInput(queue, hWnd, WM_CLOSE, 0, 0);
        return;
    case qrx::InputKind::Exposed:
        // As the platform's window would: the client area is painted again by the program,
        // and the bar and any open drop-down are shown again with it.
        window->invalidate(nullptr, true);
        window->damageAll();
        return;
    case qrx::InputKind::Quit:
        return;
    }
}

} // namespace

void user_internal::WakeModalLoop(ThreadQueue& queue)
{
    QueueInput(queue, nullptr, WM_NULL, 0, 0);
}

namespace {

void PullInput(ThreadQueue& queue)
{
    qrx::Backend& backend = qrx::CurrentBackend();
    qrx::InputEvent e;
    while (backend.pollInput(e))
        Route(queue, e);
}

void ApplyKeyState(ThreadQueue& queue, const QueuedInput& in)
{
    if (in.msg.message == WM_KILLFOCUS) {
        std::memset(queue.keyState, 0, sizeof queue.keyState);
        return;
    }
    if (!in.isKey)
        return;
    queue.keyState[VK_SHIFT] = (in.modifiers & qrx::kModShift) ? 0x80 : 0;
    queue.keyState[VK_CONTROL] = (in.modifiers & qrx::kModCtrl) ? 0x80 : 0;
    queue.keyState[VK_MENU] = (in.modifiers & qrx::kModAlt) ? 0x80 : 0;
    if (in.vk)
        queue.keyState[in.vk & 0xFF] = in.down ? 0x80 : 0;
    // Typed text belongs to the key down just before it, and only while that key is down.
    queue.translateText = false;
}

void TextToChars(ThreadQueue& queue, const QueuedInput& in)
{
    bool alt = queue.keyState[VK_MENU] & 0x80;
    const char* end = in.text.data() + in.text.size();
    for (const char* p = in.text.data(); p < end;) {
        // A byte that is not UTF-8 becomes U+FFFD, so no typed text is lost silently.
        const char32_t cp = qrx::DecodeUtf8(p, end);
        queue.chars.push_back(MSG { queue.translateTarget ? queue.translateTarget : in.msg.hwnd,
                                    alt ? WM_SYSCHAR : WM_CHAR, cp == qrx::kNotUtf8 ? 0xFFFDu : WPARAM(cp), 1,
                                    DWORD(Now()), queue.lastMouse });
    }
}

bool TakeFrom(std::deque<MSG>& list, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (Matches(*it, filter, filterMin, filterMax)) {
            *out = *it;
            if (remove)
                list.erase(it);
            return true;
        }
    }
    return false;
}

// The platform's order: menu messages, characters, posted messages, quit, input, paint, timers.
bool Take(ThreadQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    for (;;) {
        if (TakeFrom(queue.menuMessages, out, filter, filterMin, filterMax, remove))
            return true;
        if (TakeFrom(queue.chars, out, filter, filterMin, filterMax, remove))
            return true;
        {
            std::lock_guard lock(queue.mutex);
            if (TakeFrom(queue.posted, out, filter, filterMin, filterMax, remove))
                return true;
            MSG quit { nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, 0, queue.lastMouse };
            if (queue.quit && Matches(quit, filter, filterMin, filterMax)) {
                *out = quit;
                if (remove)
                    queue.quit = false;
                return true;
            }
        }
        PullInput(queue);
        // The menu bar may have queued messages while it took the input just routed.
        if (TakeFrom(queue.menuMessages, out, filter, filterMin, filterMax, remove))
            return true;
        bool converted = false;
        for (auto it = queue.input.begin(); it != queue.input.end(); ++it) {
            if (it->isText) {
                // Typed text waits for its key down to be taken; then it becomes characters if
                // that key down was translated, and is dropped otherwise.
                if (it != queue.input.begin())
                    continue;
                if (queue.translateText)
                    TextToChars(queue, *it);
                queue.input.erase(it);
                converted = true;
                break;
            }
            if (Matches(it->msg, filter, filterMin, filterMax)) {
                *out = it->msg;
                if (remove) {
                    ApplyKeyState(queue, *it);
                    queue.input.erase(it);
                }
                return true;
            }
        }
        if (!converted)
            break;
    }
    for (WindowObject* window : queue.windows) {
        MSG paint { window->handle, WM_PAINT, 0, 0, 0, queue.lastMouse };
        if (window->visible && window->invalid && Matches(paint, filter, filterMin, filterMax)) {
            paint.time = DWORD(Now());
            *out = paint;
            return true;
        }
    }
    std::uint64_t now = Now();
    qrx::DeadlineList& deadlines = qrx::CurrentBackend().deadlines();
    WindowObject* dueWindow = nullptr;
    WindowTimer* due = nullptr;
    std::uint64_t dueAt = 0;
    for (WindowObject* window : queue.windows) {
        MSG timer { window->handle, WM_TIMER, 0, 0, 0, queue.lastMouse };
        if (!Matches(timer, filter, filterMin, filterMax))
            continue;
        for (WindowTimer& t : window->timers) {
            const std::uint64_t at = deadlines.due(t.deadline);
            if (at <= now && (!due || at < dueAt)) {
                due = &t;
                dueAt = at;
                dueWindow = window;
            }
        }
    }
    if (due) {
        *out = MSG { dueWindow->handle, WM_TIMER, due->id, 0, DWORD(now), queue.lastMouse };
        if (remove)
            deadlines.rearm(due->deadline, now + due->period);
        return true;
    }
    return false;
}

void PresentAll(ThreadQueue& queue)
{
    for (WindowObject* window : queue.windows)
        window->present();
}

// Before the loop sleeps. While a periodic deadline runs (the game's tick) the picture goes out
// once per tick, with what input changed in between: presenting every mouse move on its own
// would cost a round trip to the display each, for nothing anyone sees at 40 ticks a second.
// Without one it goes out as input arrives.
void PresentBeforeWait(ThreadQueue& queue, const qrx::DeadlineList& deadlines)
{
    if (deadlines.periodic() && deadlines.callsMade() == queue.presentedAtCall)
        return;
    queue.presentedAtCall = deadlines.callsMade();
    PresentAll(queue);
}

bool QuitWaiting(ThreadQueue& queue)
{
    std::lock_guard lock(queue.mutex);
    return queue.quit;
}

} // namespace

BOOL SetMessageQueue(int cMessagesMax)
{
    if (cMessagesMax < 1)
        return FALSE;
    ThreadQueue& queue = CurrentQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.posted.size() > std::size_t(cMessagesMax))
        return FALSE;
    queue.limit = std::size_t(cMessagesMax);
    return TRUE;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The clock is read before any lock: reading it may run virtual timers that post themselves.
    DWORD time = DWORD(Now());
    {
        std::lock_guard registry(RegistryMutex());
        ThreadQueue* queue = nullptr;
        if (hWnd) {
            WindowObject* window = LookupLocked(hWnd);
            if (!window)
                return FALSE;
            queue = window->queue;
        } else {
            queue = &CurrentQueue();
        }
        std::lock_guard lock(queue->mutex);
        if (queue->posted.size() >= queue->limit)
            return FALSE;
        queue->posted.push_back(MSG { hWnd, Msg, wParam, lParam, time, POINT { 0, 0 } });
    }
    qrx::CurrentBackend().wake();
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->WindowProc(Msg, wParam, lParam) : 0;
}

void PostQuitMessage(int nExitCode)
{
    ThreadQueue& queue = CurrentQueue();
    {
        std::lock_guard lock(queue.mutex);
        queue.quit = true;
        queue.quitCode = nExitCode;
    }
    if (qrx::InstalledBackend())
        qrx::CurrentBackend().wake();
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    ThreadQueue& queue = CurrentQueue();
    qrx::Backend& backend = qrx::CurrentBackend();
    for (;;) {
        if (Take(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
            return lpMsg->message != WM_QUIT;
        // Nothing is there: sleep in the backend until input, a post, or the next deadline.
        PresentBeforeWait(queue, backend.deadlines());
        backend.waitForEvent();
    }
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    ThreadQueue& queue = CurrentQueue();
    PresentAll(queue);
    return Take(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0);
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    ThreadQueue& queue = CurrentQueue();
    queue.translateText = true;
    queue.translateTarget = lpMsg->hwnd;
    // Keys whose characters are control codes bring no typed text with them.
    UINT ch = 0;
    switch (lpMsg->wParam) {
    case VK_RETURN: ch = '\r'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    case VK_BACK: ch = 0x08; break;
    case VK_TAB: ch = '\t'; break;
    default:
        if ((queue.keyState[VK_CONTROL] & 0x80) && !(queue.keyState[VK_MENU] & 0x80) && lpMsg->wParam >= 'A'
            && lpMsg->wParam <= 'Z')
            ch = UINT(lpMsg->wParam - 'A' + 1);
        break;
    }
    if (ch) {
        queue.chars.push_back(MSG { lpMsg->hwnd, lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch,
                                    lpMsg->lParam, lpMsg->time, lpMsg->pt });
        queue.translateText = false;
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (!lpMsg || !lpMsg->hwnd)
        return 0;
    CWnd* wnd = CWnd::FromHandle(lpMsg->hwnd);
    return wnd ? wnd->WindowProc(lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

SHORT GetKeyState(int nVirtKey)
{
    ThreadQueue& queue = CurrentQueue();
    return (queue.keyState[nVirtKey & 0xFF] & 0x80) ? SHORT(0x8000) : SHORT(0);
}

DWORD GetTickCount()
{
    return DWORD(Now());
}

const char* GetPlatformLibraryVersion()
{
    thread_local std::string text;
    text = qrx::CurrentBackend().describe();
    return text.c_str();
}

BOOL PumpOneMessage(MSG* pMsg, BOOL bWait)
{
    MSG& msg = *pMsg;
    if (bWait) {
        if (!GetMessage(&msg, nullptr, 0, 0))
            return FALSE;
    } else if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        msg = MSG {};
        return FALSE;
    } else if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return FALSE;
    }
    bool handled = false;
    if (CWinApp* app = AfxGetApp())
        handled = app->PreTranslateMessage(&msg);
    else if (CWnd* wnd = CWnd::FromHandle(msg.hwnd))
        handled = wnd->PreTranslateMessage(&msg);
    if (!handled) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

int PumpWaitingMessages()
{
    int count = 0;
    MSG msg;
    while (PumpOneMessage(&msg, FALSE))
        ++count;
    return count;
}

BOOL RunMessagesFor(DWORD ms)
{
    qrx::Backend& backend = qrx::CurrentBackend();
    qrx::VirtualClock* clock = backend.virtualClock();
    if (!clock)
        return FALSE;
    ThreadQueue& queue = CurrentQueue();
    const std::uint64_t target = backend.now() + ms;
    PumpWaitingMessages();
    for (;;) {
        if (QuitWaiting(queue))
            return FALSE;
        std::uint64_t next = std::min(backend.deadlines().next(), target);
        clock->advanceTo(next);
        PumpWaitingMessages();
        if (next >= target)
            break;
    }
    return !QuitWaiting(queue);
}
