#include "message_box.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageBoxHandler> s_handler { nullptr };

} // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (MessageBoxHandler handler = s_handler.load())
        return handler(hWnd, lpText, lpCaption, uType);
    std::fprintf(stderr, "%s: %s\n", lpCaption ? lpCaption : "", lpText ? lpText : "");
    std::fflush(stderr);
    return IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return s_handler.exchange(handler);
}
