#pragma once
// The menu bar view of a frame window (see menuhost.h): draws the bar strip and the open
// drop-downs in the look of a classic desktop menu and runs them with mouse and keyboard.
//
// Coordinates are those of the window's picture: the bar strip is rows 0 .. kMenuBarHeight - 1,
// the client area lies below it. Each open drop-down is drawn once into a bitmap of its own and
// copied over the picture for each present that shows it, and never left in the client area.
//
// Mouse: a click on a title opens its drop-down (a click on the open title closes it), moving over
// the titles switches drop-downs, moving over a submenu entry opens the submenu beside it, releasing
// the button over a command entry chooses it, a click anywhere else closes the menu. Keyboard: F10
// or Alt pressed and released alone selects the first title; Left/Right move between titles (and
// close or open submenus), Down/Up open a drop-down and move the highlight, Enter chooses or opens,
// Esc closes one level. While the menu is in use the window receives WM_MENUSELECT for each entry
// highlighted and, when the menu closes, WM_MENUSELECT with the flags 0xFFFF and no menu; a chosen
// entry then sends WM_COMMAND with its command number. Greyed and disabled entries cannot be chosen;
// disabled ones that are not greyed look like enabled ones.

#include "gdi.h"
#include "menu.h"
#include "menuhost.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MenuEntry;
struct MenuObject;

namespace qrx {

// The menu bar of one window as the frame window drives it: made for the menu that CWnd::SetMenu
// attaches (hMenu a live top-level menu), owned by the window and destroyed before the menu is
// detached. Every call comes from inside GetMessage/PeekMessage (input) or the presentation that
// precedes them.
class MenuBar {
public:
    MenuBar(HMENU hMenu, MenuHost& host);
    ~MenuBar();   // a menu still in use is closed (WM_MENUSELECT 0xFFFF)
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Paints the whole bar strip, rcBar = {0, 0, picture width, kMenuBarHeight}, on dc (a DC over the
    // picture; its text colour, background mode, font and brush may be changed freely).
    void paintBar(CDC& dc, const RECT& rcBar);
    // Paints the open drop-downs, if any, on dc (picture coordinates). rcDirty is the part being
    // composed again; painting more of the drop-downs is fine, painting anything else is not.
    void paintOverlay(CDC& dc, const RECT& rcDirty);
    // The bounding rectangle of what paintOverlay paints now (picture coordinates); empty when
    // no drop-down is open.
    RECT overlayBounds();
    // A mouse event in picture coordinates: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
    // WM_RBUTTONDOWN, WM_RBUTTONUP; keys: MK_ bits held. True: the menu takes it and the window
    // does not see it. Events over the bar strip that the menu does not take go nowhere.
    bool mouse(UINT message, int x, int y, UINT keys);
    // A key going down or up (WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held or
    // for VK_MENU and VK_F10); modifiers: qrx::Modifier bits. True: taken.
    bool key(UINT message, UINT vk, unsigned modifiers);
    // Typed text (UTF-8). True: taken (for instance a mnemonic while a menu is open).
    bool text(const char* utf8);
    // The window lost the focus: close whatever is open.
    void focusLost();
    // The menu's entries may have changed: lay out and paint again now what shows them (the bar
    // also finds out by itself at its next input or paint).
    void menuChanged();
    // The bar or a drop-down is selected now (the menu is being used).
    bool tracking() const { return m_mode != Mode::Idle; }

    // Where things are on the picture, for tests and tools that aim the mouse: a bar title, an
    // entry of the open drop-down at depth (0 the outermost), and the open drop-downs, outermost
    // first. Empty rectangles for what is not there.
    RECT titleRect(int index) const;
    RECT entryRect(int depth, int index) const;
    std::vector<RECT> openRects() const;

private:
    enum class Mode { Idle, Bar, Open };

    struct Row {
        int top = 0;      // inside the drop-down
        int bottom = 0;
    };
    // One open drop-down.
    struct Level {
        HMENU menu = nullptr;
        RECT rect{};                   // picture coordinates
        int hot = -1;                  // highlighted entry, -1 none
        std::vector<Row> rows;
        std::unique_ptr<CBitmap> image;
        std::unique_ptr<CDC> imageDC;
        bool dirty = true;             // the image must be drawn again
    };
    struct Hit {
        int title = -1;          // a bar title
        int depth = -1;          // a drop-down
        int entry = -1;          // its entry, -1 on its edge
        bool bar = false;        // anywhere on the bar strip
    };

    int textWidth(const std::string& s) const;
    const MenuEntry* entry(HMENU hMenu, int index) const;
    static bool opens(const MenuEntry* e);

    void layOutBar();
    void layOutLevel(Level& level, const RECT& anchor, bool below);
    RECT rowRect(const Level& level, int index) const;
    void sync();

    void send(UINT message, WPARAM wParam, LPARAM lParam);
    void selectMessage(HMENU hMenu, int index, bool mouse);
    void closeLevelsFrom(std::size_t depth);
    void setBarHot(int index, bool mouse);
    void enterBar();
    int nextEntry(const Level& level, int from, int step) const;
    void openTitle(int index, bool mouse, bool select);
    void setHot(std::size_t depth, int index, bool mouse, bool open, bool select = false);
    void close();
    void choose(const MenuEntry& e);
    void moveAcross(int step);

    Hit hitTest(int x, int y) const;
    bool onButton(UINT message, const Hit& hit);
    bool onMove(const Hit& hit);
    bool onKeyDown(UINT vk, unsigned modifiers);
    bool onKeyUp(UINT vk);

    void drawText(CDC& dc, int x, int y, const std::string& s, COLORREF color, bool grayed, bool selected) const;
    void drawLevel(Level& level);

    HMENU m_hMenu;
    MenuHost& m_host;
    CFont m_font;
    CDC m_measure;
    int m_textHeight = 13;
    int m_entryHeight = 17;

    std::uint64_t m_laidOut = 0;     // menus::Revision() of the layout
    std::vector<RECT> m_titles;
    Mode m_mode = Mode::Idle;
    int m_barHot = -1;
    std::vector<Level> m_levels;
    bool m_altPending = false;       // Alt went down alone: its release selects or leaves the bar
    bool m_pressedOnTitle = false;   // the left button went down on a title
    bool m_buttonTaken = false;      // the menu took a button press, so it takes its release too
    std::bitset<256> m_keysTaken;    // keys whose press the menu took, by virtual key
};

} // namespace qrx
