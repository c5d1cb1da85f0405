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

#include <memory>

class CDC;

namespace qrx {

// Height of the menu bar strip above a frame window's client area.
constexpr int kMenuBarHeight = 19;

// What the frame window offers the menu bar attached to it. Valid as long as the view lives.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    virtual HWND window() const = 0;
    // Size of the whole picture (bar strip + client area).
    virtual int pictureWidth() const = 0;
    virtual int pictureHeight() const = 0;
    // Queues a message for the window (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_COMMAND,
    // WM_ENTERMENULOOP, WM_EXITMENULOOP, ...). The message loop delivers queued messages in order
    // before posted ones, never from inside a call to the view, so a handler may replace or destroy
    // the menu. Never fails (the posted-message limit does not apply).
    virtual void sendMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The bar strip must be painted again (paintBar at the next presentation).
    virtual void invalidateBar() = 0;
    // This rectangle of the picture (picture coordinates) must be composed again: client pixels,
    // then paintOverlay. Call it where a drop-down appeared, changed or went away.
    virtual void invalidatePicture(const RECT& rc) = 0;
};

// The menu bar of one window as the frame window drives it. Every call comes from the window's
// thread, from inside GetMessage/PeekMessage (input) or the presentation that precedes them.
class MenuBarView {
public:
    virtual ~MenuBarView() = default;
    // Paints the whole bar strip, rcBar = {0, 0, picture width, kMenuBarHeight}, on dc (a DC over the
    // picture; its text colour, background mode, font and brush may be changed freely).
    virtual void paintBar(CDC& dc, const RECT& rcBar) = 0;
    // Paints the open drop-downs, if any, on dc (picture coordinates). rcDirty is the part being
    // composed again; painting more of the drop-downs is fine, painting anything else is not.
    virtual void paintOverlay(CDC& dc, const RECT& rcDirty) = 0;
    // The bounding rectangle of what paintOverlay paints now (picture coordinates); empty when
    // no drop-down is open.
    virtual RECT overlayBounds() = 0;
    // A mouse event in picture coordinates: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
    // WM_RBUTTONDOWN, WM_RBUTTONUP; keys: MK_ bits held. True: the menu takes it and the window
    // does not see it. Events over the bar strip that the menu does not take go nowhere.
    virtual bool mouse(UINT message, int x, int y, UINT keys) = 0;
    // A key going down or up (WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held or
    // for VK_MENU and VK_F10); modifiers: qrx::Modifier bits. True: taken.
    virtual bool key(UINT message, UINT vk, unsigned modifiers) = 0;
    // Typed text (UTF-8). True: taken (for instance a mnemonic while a menu is open).
    virtual bool text(const char* utf8) = 0;
    // The window lost the focus: close whatever is open.
    virtual void focusLost() = 0;
    // The menu's entries may have changed: lay out and paint again now what shows them (the view
    // also finds out by itself at its next input or paint).
    virtual void menuChanged() = 0;
    // The bar or a drop-down is selected now (the menu is being used).
    virtual bool tracking() const = 0;
};

// Made by the menu code for the menu that CWnd::SetMenu attaches; the window owns the view and
// destroys it before the menu is detached. hMenu is a live top-level menu.
std::unique_ptr<MenuBarView> CreateMenuBarView(HMENU hMenu, MenuHost& host);

} // namespace qrx
