#pragma once
// Modal message boxes. The window system installs the handler that shows them when its message
// queue is first used; without one, the text goes to the error output and the answer is
// IDOK.

#include "wintypes.h"

// Shows a modal message box with the text and caption and returns the button chosen.
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

typedef int (*MessageBoxHandler)(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// Installs the handler that MessageBox calls; returns the previous one (null: the error output).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
