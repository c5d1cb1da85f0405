/*
 * Passes message boxes to the installed handler or, when there is none, prints caption and text to
 * stderr and answers IDOK.
 */
#include "message_box.h"

#include <cstdio>

namespace {

MessageBoxHandler s_handler = nullptr;

} // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (MessageBoxHandler handler = s_handler)
        return handler(hWnd, lpText, lpCaption, uType);
    std::fprintf(stderr, "%s: %s\n", lpCaption ? lpCaption : "", lpText ? lpText : "");
    std::fflush(stderr);
    return IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Returned so that a caller can put it back later.
    MessageBoxHandler previous = s_handler;
    s_handler = handler;
    return previous;
}
