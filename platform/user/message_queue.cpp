// The message queue: what is posted, the order in which messages are taken, translation of keys
// into characters and dispatch to the window procedures.
#include "window_internal.h"
#include "utf8.h"

#include <algorithm>
#include <cstring>

namespace {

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

MessageQueue& CurrentQueue()
{
    static MessageQueue* queue = [] {
        InstallMessageBox();
        return new MessageQueue;  // never deleted: windows may outlive static destruction
    }();
    return *queue;
}

std::uint64_t Now()
{
    return qrx::CurrentBackend().now();
}

void DropMessagesFor(MessageQueue& queue, HWND hWnd)
{
    auto forWindow = [hWnd](const MSG& m) { return m.hwnd == hWnd; };
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), forWindow), queue.posted.end());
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

void ApplyKeyState(MessageQueue& queue, const QueuedInput& in)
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

void TextToChars(MessageQueue& queue, const QueuedInput& in)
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
// The messages queued ahead of input: menu messages, characters, posted messages, quit.
bool TakeQueued(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    if (TakeFrom(queue.menuMessages, out, filter, filterMin, filterMax, remove))
        return true;
    if (TakeFrom(queue.chars, out, filter, filterMin, filterMax, remove))
        return true;
    if (TakeFrom(queue.posted, out, filter, filterMin, filterMax, remove))
        return true;
    MSG quit { nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, 0, queue.lastMouse };
    if (queue.quit && Matches(quit, filter, filterMin, filterMax)) {
        *out = quit;
        if (remove)
            queue.quit = false;
        return true;
    }
    return false;
}

enum class InputTaken { Message, TextConverted, Nothing };

// The first input message that matches. Typed text waits for its key down to be taken; then it
// becomes characters if that key down was translated, and is dropped otherwise.
InputTaken TakeInput(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    for (auto it = queue.input.begin(); it != queue.input.end(); ++it) {
        if (it->isText) {
            if (it != queue.input.begin())
                continue;
            if (queue.translateText)
                TextToChars(queue, *it);
            queue.input.erase(it);
            return InputTaken::TextConverted;
        }
        if (Matches(it->msg, filter, filterMin, filterMax)) {
            *out = it->msg;
            if (remove) {
                ApplyKeyState(queue, *it);
                queue.input.erase(it);
            }
            return InputTaken::Message;
        }
    }
    return InputTaken::Nothing;
}

bool TakePaint(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax)
{
    for (WindowObject* window : queue.windows) {
        MSG paint { window->handle, WM_PAINT, 0, 0, 0, queue.lastMouse };
        if (window->visible && window->invalid && Matches(paint, filter, filterMin, filterMax)) {
            paint.time = DWORD(Now());
            *out = paint;
            return true;
        }
    }
    return false;
}

// The timer due longest ago; taking it rearms it one period from now.
bool TakeTimer(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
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
    if (!due)
        return false;
    *out = MSG { dueWindow->handle, WM_TIMER, due->id, 0, DWORD(now), queue.lastMouse };
    if (remove)
        deadlines.rearm(due->deadline, now + due->period);
    return true;
}

} // namespace

// The platform's order: menu messages, characters, posted messages, quit, input, paint, timers.
bool user_internal::Take(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    for (;;) {
        if (TakeQueued(queue, out, filter, filterMin, filterMax, remove))
            return true;
        PullInput(queue);
        // The menu bar may have queued messages while it took the input just routed.
        if (TakeFrom(queue.menuMessages, out, filter, filterMin, filterMax, remove))
            return true;
        InputTaken taken = TakeInput(queue, out, filter, filterMin, filterMax, remove);
        if (taken == InputTaken::Message)
            return true;
        if (taken == InputTaken::Nothing)
            break;
    }
    return TakePaint(queue, out, filter, filterMin, filterMax) || TakeTimer(queue, out, filter, filterMin, filterMax, remove);
}

BOOL SetMessageQueue(int cMessagesMax)
{
    if (cMessagesMax < 1)
        return FALSE;
    MessageQueue& queue = CurrentQueue();
    if (queue.posted.size() > std::size_t(cMessagesMax))
        return FALSE;
    queue.limit = std::size_t(cMessagesMax);
    return TRUE;
}

// Posting needs no wake: the loop's thread posts, and looks at the queue before it sleeps.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The clock is read first: reading it may run virtual timers that post themselves.
    DWORD time = DWORD(Now());
    if (hWnd && !Lookup(hWnd))
        return FALSE;
    MessageQueue& queue = CurrentQueue();
    if (queue.posted.size() >= queue.limit)
        return FALSE;
    queue.posted.push_back(MSG { hWnd, Msg, wParam, lParam, time, POINT { 0, 0 } });
    queue.postedWhileLooking = true;
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->WindowProc(Msg, wParam, lParam) : 0;
}

void PostQuitMessage(int nExitCode)
{
    MessageQueue& queue = CurrentQueue();
    queue.quit = true;
    queue.quitCode = nExitCode;
    queue.postedWhileLooking = true;
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    MessageQueue& queue = CurrentQueue();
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
    MessageQueue& queue = CurrentQueue();
    return (queue.keyState[nVirtKey & 0xFF] & 0x80) ? SHORT(0x8000) : SHORT(0);
}

DWORD GetTickCount()
{
    return DWORD(Now());
}

const char* GetPlatformLibraryVersion()
{
    static std::string text;
    text = qrx::CurrentBackend().describe();
    return text.c_str();
}
