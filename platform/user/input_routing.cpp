// Input routing: each machine event becomes window messages in the queue's input, after the open
// message boxes and the window's menu bar have had their say.
#include "window_internal.h"

using namespace user_internal;

namespace {

constexpr UINT kMiddleButton = 0x0010;  // MK_MBUTTON

void QueueInput(MessageQueue& queue, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueuedInput in;
    in.msg = MSG { hWnd, message, wParam, lParam, DWORD(Now()), queue.lastMouse };
    queue.input.push_back(in);
}

// While a message box is open it takes its own window's input and the keyboard, and the other
// windows are disabled: their mouse input is dropped. (The keyboard is the box's whichever
// window the machine says has the focus: without a window manager the focus may stay with the
// owner.) A close request ends every open box and goes on to its window. True: the event was the
// boxes'.
bool RouteToModalBoxes(MessageQueue& queue, const qrx::InputEvent& e)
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

// The message of a button going down or up, and its MK_ bit; false for a button the platform has
// no message for.
bool ButtonMessage(int button, bool down, UINT& message, UINT& bit)
{
    switch (button) {
    case 1:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        bit = MK_LBUTTON;
        return true;
    case 2:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        bit = MK_RBUTTON;
        return true;
    case 3:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        bit = kMiddleButton;
        return true;
    default:
        return false;
    }
}

void RouteMouse(MessageQueue& queue, WindowObject& window, const qrx::InputEvent& e)
{
    UINT message = WM_MOUSEMOVE;
    UINT bit = 0;
    if (e.kind != qrx::InputKind::MouseMove) {
        bool down = e.kind == qrx::InputKind::MouseDown;
        if (!ButtonMessage(e.button, down, message, bit))
            return;
        queue.mouseButtons = down ? (queue.mouseButtons | bit) : (queue.mouseButtons & ~bit);
    }
    UINT keys = queue.mouseButtons | ((e.modifiers & qrx::kModShift) ? MK_SHIFT : 0)
        | ((e.modifiers & qrx::kModCtrl) ? MK_CONTROL : 0);
    qrx::MenuBar* menu = window.menuView.get();
    if (menu && bit != kMiddleButton && menu->mouse(message, e.x, e.y, keys))
        return;
    // The bar strip is not the client area: what the menu leaves there goes nowhere.
    if (e.y < qrx::kMenuBarHeight)
        return;
    int y = e.y - qrx::kMenuBarHeight;
    queue.lastMouse = POINT { e.x, y };
    QueueInput(queue, window.handle, message, keys, MAKELPARAM(WORD(short(e.x)), WORD(short(y))));
}

void RouteKey(MessageQueue& queue, WindowObject& window, const qrx::InputEvent& e)
{
    bool down = e.kind == qrx::InputKind::KeyDown;
    bool alt = (e.modifiers & qrx::kModAlt) != 0;
    bool ctrl = (e.modifiers & qrx::kModCtrl) != 0;
    bool sys = (alt && !ctrl) || e.key == VK_F10 || e.key == VK_MENU;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (window.menuView && window.menuView->key(message, e.key, e.modifiers))
        return;
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (!down || e.repeat)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(1) << 31;
    QueueInput(queue, window.handle, message, e.key, lParam);
    QueuedInput& in = queue.input.back();
    in.isKey = true;
    in.vk = e.key;
    in.down = down;
    in.modifiers = e.modifiers;
}

void RouteText(MessageQueue& queue, WindowObject& window, const qrx::InputEvent& e)
{
    if (window.menuView && window.menuView->text(e.text))
        return;
    QueuedInput in;
    in.msg.hwnd = window.handle;
    in.isText = true;
    in.text = e.text;
    queue.input.push_back(in);
}

// Turns one machine event into window messages, offering it to the menu bar first.
void Route(MessageQueue& queue, const qrx::InputEvent& e)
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
    switch (e.kind) {
    case qrx::InputKind::MouseMove:
    case qrx::InputKind::MouseDown:
    case qrx::InputKind::MouseUp:
        RouteMouse(queue, *window, e);
        return;
    case qrx::InputKind::KeyDown:
    case qrx::InputKind::KeyUp:
        RouteKey(queue, *window, e);
        return;
    case qrx::InputKind::Text:
        RouteText(queue, *window, e);
        return;
    case qrx::InputKind::FocusGained:
        QueueInput(queue, hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        QueueInput(queue, hWnd, WM_SETFOCUS, 0, 0);
        return;
    case qrx::InputKind::FocusLost:
        if (window->menuView)
            window->menuView->focusLost();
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

namespace user_internal {

void PullInput(MessageQueue& queue)
{
    qrx::Backend& backend = qrx::CurrentBackend();
    qrx::InputEvent e;
    while (backend.pollInput(e))
        Route(queue, e);
}

void WakeModalLoop(MessageQueue& queue)
{
    QueueInput(queue, nullptr, WM_NULL, 0, 0);
}

} // namespace user_internal
