// Window classes and the registry of live windows behind their handles.
#include "window_internal.h"

#include <cstdio>
#include <map>

namespace {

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

} // namespace

LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON hIcon)
{
    char name[64];
    std::snprintf(name, sizeof name, "QrxWnd:%p", static_cast<void*>(hIcon));
    auto& slot = Classes()[name];
    if (!slot)
        slot = std::make_unique<WindowClass>(WindowClass { name, hIcon });
    return slot->name.c_str();
}

namespace user_internal {

const WindowClass* FindClass(LPCTSTR name)
{
    if (!name)
        return DefaultClass();
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second.get();
}

// Handles are numbers never given twice, so a stale handle never reaches a newer window that
// happens to live at the same address.
static std::map<HWND, WindowObject*>& Live()
{
    static std::map<HWND, WindowObject*> live;
    return live;
}

WindowObject* Lookup(HWND hWnd)
{
    auto it = Live().find(hWnd);
    return it == Live().end() ? nullptr : it->second;
}

void Register(WindowObject* window)
{
    Live()[window->handle] = window;
}

void Unregister(WindowObject* window)
{
    Live().erase(window->handle);
}

WindowObject* FindByBackendWindow(MessageQueue& queue, const qrx::BackendWindow* backendWindow)
{
    for (WindowObject* window : queue.windows) {
        if (window->backendWindow.get() == backendWindow)
            return window;
    }
    return nullptr;
}

} // namespace user_internal

using namespace user_internal;

BOOL IsWindow(HWND hWnd)
{
    return Lookup(hWnd) != nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    WindowObject* window = Lookup(hWnd);
    return window ? window->wnd : nullptr;
}
