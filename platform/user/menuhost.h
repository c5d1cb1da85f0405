#pragma once
// How a frame window and its menu bar work together. The frame window (user/) owns the window's
// picture (the 19-pixel bar strip on top, the client area below) and its input; the menu bar (the
// menu code beside CMenu) paints the strip and the open drop-downs and takes the mouse and the keys
// first while the player uses them.
//
// Drop-downs are painted over the client area at presentation time and never into the client
// buffer, so closing one needs no repaint by the program: the frame window composes the client
// pixels and then the drop-downs for every rectangle it presents.

#include "backend.h"
#include "wintypes.h"

namespace qrx {

// Height of the menu bar strip above a frame window's client area.
constexpr int kMenuBarHeight = 19;

// What the frame window offers the menu bar attached to it. Valid as long as the menu bar lives.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    virtual HWND window() const = 0;
    // Size of the whole picture (bar strip + client area).
    virtual int pictureWidth() const = 0;
    virtual int pictureHeight() const = 0;
    // Queues a message for the window (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_COMMAND,
    // WM_ENTERMENULOOP, WM_EXITMENULOOP, ...). The message loop delivers queued messages in order
    // before posted ones, never from inside a call to the menu bar, so a handler may replace or destroy
    // the menu. Never fails (the posted-message limit does not apply).
    virtual void sendMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The bar strip must be painted again (paintBar at the next presentation).
    virtual void invalidateBar() = 0;
    // This rectangle of the picture (picture coordinates) must be composed again: client pixels,
    // then paintOverlay. Call it where a drop-down appeared, changed or went away.
    virtual void invalidatePicture(const RECT& rc) = 0;
};

} // namespace qrx
