/*
 * Runs a menu bar and its drop-downs inside the host's picture: it lays them out, turns mouse and
 * keyboard input into WM_MENUSELECT and WM_COMMAND messages, and paints the result. The shared
 * state is a mode (Idle, Bar or Open), the highlighted title and a stack of open levels; level 0
 * hangs from that title, and each deeper level from the highlighted entry of the level before it.
 * Titles and rows are cached by entry position, so mouse, key and the paint calls run sync first
 * to match them to the menus. Each drop-down is drawn into an image of its own, which is then
 * copied to the picture and redrawn when marked dirty.
 */
#include "menubar.h"

#include "classic_look.h"
#include "menu_model.h"
#include "user.h"

#include <algorithm>

namespace qrx {
namespace {

using namespace classic;

constexpr int kTitlePadding = 6;     // each side of a title's text
constexpr int kBorder = 3;           // raised edge (2) and face (1) around a drop-down
constexpr int kCheckColumn = 18;     // left of the entry texts: the check mark
constexpr int kArrowColumn = 17;     // right of the texts and hints: a submenu's arrow
constexpr int kHintGap = 16;         // least space between an entry's text and its hint
constexpr int kSeparatorHeight = 8;
constexpr int kMinEntryHeight = 17;
constexpr int kSubmenuOverlap = 3;   // a submenu covers this much of its parent's edge

// WM_MENUSELECT flag: the entry was highlighted with the mouse.
constexpr UINT kMfMouseSelect = 0x8000;

constexpr const char* kCheckGlyph[] = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};
constexpr const char* kArrowGlyph[] = {
    "#...",
    "##..",
    "###.",
    "####",
    "###.",
    "##..",
    "#...",
};
// Both glyph tables must have this many rows, because PutGlyph reads exactly that many without
// looking for an end.
constexpr int kGlyphHeight = 7;

// An entry's text before its first tab, and the accelerator hint after it.
void SplitText(const std::string& text, std::string& label, std::string& hint)
{
    std::size_t tab = text.find('\t');
    label = text.substr(0, tab);
    // "Save\tCtrl+S" gives the label "Save" and the hint "Ctrl+S". The case without a tab needs
    // its own branch: npos + 1 wraps to 0, and substr(0) would repeat the whole text as the hint.
    hint = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Sets the '#' pixels and leaves the others alone, so the face or the selection colour behind the
// glyph stays visible. The terminating zero of each row gives its width.
void PutGlyph(CDC& dc, int x, int y, const char* const* rows, COLORREF c)
{
    for (int j = 0; j < kGlyphHeight; ++j)
        for (int i = 0; rows[j][i]; ++i)
            if (rows[j][i] == '#')
                dc.SetPixel(x + i, y + j, c);
}

} // namespace

MenuBar::MenuBar(HMENU hMenu, MenuHost& host) : m_hMenu(hMenu), m_host(host)
{
    // The font has to be selected into m_measure before sync runs, since the layout takes its
    // widths from textWidth.
    classic::CreateInterfaceFont(m_font);
    m_measure.CreateCompatibleDC(nullptr);
    m_measure.SelectObject(&m_font);
    TEXTMETRIC tm{};
    if (m_measure.GetTextMetrics(&tm) && tm.tmHeight > 0)
        m_textHeight = tm.tmHeight;
    // A text height of 13 gives rows of 17, one of 16 gives rows of 20.
    m_entryHeight = std::max(kMinEntryHeight, m_textHeight + 4);
    sync();
}

// Closing an open menu still invalidates areas and sends a message through m_host, so the host
// must outlive the bar.
MenuBar::~MenuBar()
{
    close();
}

int MenuBar::textWidth(const std::string& s) const
{
    if (s.empty())
        return 0;
    return static_cast<int>(m_measure.GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx);
}

// An index of -1, meaning no highlight, is allowed and gives null, so callers can pass m_barHot or
// a level's hot unchecked. The pointer leads into the menu's own vector: do not keep it across a
// change to that menu.
const MenuEntry* MenuBar::entry(HMENU hMenu, int index) const
{
    const MenuObject* m = menus::Lookup(hMenu);
    if (!m || index < 0 || index >= static_cast<int>(m->entries.size()))
        return nullptr;
    return &m->entries[static_cast<std::size_t>(index)];
}

// Accepts null. A submenu entry that is grayed or disabled, or whose menu has been destroyed,
// counts as opening nothing.
bool MenuBar::opens(const MenuEntry* e)
{
    return e && e->popup && e->IsSelectable() && menus::Lookup(e->submenu);
}

// Makes one rectangle per entry, separators included, so that an index into m_titles is also the
// entry's position in the menu. A first label 30 pixels wide gives a title from x 0 to 42, and the
// next title starts at 42.
void MenuBar::layOutBar()
{
    m_titles.clear();
    const MenuObject* m = menus::Lookup(m_hMenu);
    if (!m)
        return;
    int x = 0;
    for (const MenuEntry& e : m->entries) {
        std::string label, hint;
        SplitText(e.text, label, hint);
        int w = e.separator ? kTitlePadding : textWidth(label) + 2 * kTitlePadding;
        m_titles.push_back(RECT{x, 1, x + w, kMenuBarHeight - 1});
        x += w;
    }
}

// Stacks the rows first, which also finds the widest label and the widest hint, and then places
// the finished box relative to the anchor. Rows are stored relative to the top of the box, so they
// hold wherever it ends up.
void MenuBar::layOutLevel(Level& level, const RECT& anchor, bool below)
{
    level.rows.clear();
    const MenuObject* m = menus::Lookup(level.menu);
    int y = kBorder, labelWidth = 0, hintWidth = 0;
    if (m) {
        for (const MenuEntry& e : m->entries) {
            int h = e.separator ? kSeparatorHeight : m_entryHeight;
            level.rows.push_back(Row{y, y + h});
            y += h;
            if (!e.separator) {
                std::string label, hint;
                SplitText(e.text, label, hint);
                labelWidth = std::max(labelWidth, textWidth(label));
                hintWidth = std::max(hintWidth, textWidth(hint));
            }
        }
    }
    // The widest label and the widest hint may come from different entries, which keeps the hints
    // in one column. Labels up to 100 and hints up to 40 give 6 + 18 + 100 + 16 + 40 + 17 = 197;
    // without hints the width is 141.
    int w = 2 * kBorder + kCheckColumn + labelWidth + (hintWidth ? kHintGap + hintWidth : 0) + kArrowColumn;
    int h = y + kBorder;
    int width = m_host.pictureWidth(), height = m_host.pictureHeight();
    int x0, y0;
    if (below) {   // a drop-down under its title, moved left when it would leave the picture
        x0 = std::min<int>(anchor.left, width - w);
        y0 = kMenuBarHeight;
    } else {       // a submenu beside its entry, on the left when the right has no room
        x0 = anchor.right - kSubmenuOverlap;
        if (x0 + w > width)
            x0 = anchor.left - w + kSubmenuOverlap;
        // Going up by the border puts the submenu's first row level with the entry that opened it.
        y0 = anchor.top - kBorder;
    }
    // Fitting the right and bottom edges comes before the limits at 0, so a box larger than the
    // picture keeps its top left corner visible: 500 wide in a picture of 400 first gets x -100,
    // then 0.
    y0 = std::min(y0, height - h);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    level.rect = RECT{x0, y0, x0 + w, y0 + h};
    level.dirty = true;
}

// Turns a row into picture coordinates. The index is not checked here, so callers must pass one
// that lies within level.rows.
RECT MenuBar::rowRect(const Level& level, int index) const
{
    const Row& r = level.rows[static_cast<std::size_t>(index)];
    return RECT{level.rect.left + kBorder, level.rect.top + r.top, level.rect.right - kBorder, level.rect.top + r.bottom};
}

// Brings the layout up to date with the menus after any change to them, and closes drop-downs
// whose menu or entry went away.
void MenuBar::sync()
{
    if (m_laidOut == menus::Revision())
        return;
    m_laidOut = menus::Revision();
    // The old rectangles are invalidated before anything moves, so the places that a shrunken or
    // closed drop-down leaves are repainted too. The new ones follow in the loop below.
    for (const Level& level : m_levels)
        m_host.invalidatePicture(level.rect);
    m_host.invalidateBar();
    layOutBar();
    // With three titles left a highlight on 4 moves to 2; with none left it becomes -1, which
    // closes the menu at the end.
    if (m_barHot >= static_cast<int>(m_titles.size()))
        m_barHot = static_cast<int>(m_titles.size()) - 1;
    // Works from the outermost level inwards, because each level is placed by the fresh layout of
    // its parent. The first level whose parent entry no longer opens the same menu is dropped
    // together with all deeper ones.
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        HMENU parent = i == 0 ? m_hMenu : m_levels[i - 1].menu;
        int parentHot = i == 0 ? m_barHot : m_levels[i - 1].hot;
        const MenuEntry* e = entry(parent, parentHot);
        if (!opens(e) || e->submenu != m_levels[i].menu) {
            m_levels.resize(i);
            break;
        }
        RECT anchor = i == 0 ? m_titles[static_cast<std::size_t>(m_barHot)] : rowRect(m_levels[i - 1], parentHot);
        layOutLevel(m_levels[i], anchor, i == 0);
        // A highlight past the last entry is cleared. A submenu hanging from it then fails the
        // test in the next round and closes.
        if (m_levels[i].hot >= static_cast<int>(m_levels[i].rows.size()))
            m_levels[i].hot = -1;
        m_host.invalidatePicture(m_levels[i].rect);
    }
    if (m_mode != Mode::Idle && m_barHot < 0)
        close();   // the bar lost all its titles
}

void MenuBar::send(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_host.sendMessage(message, wParam, lParam);
}

// Reports a highlight; separators and missing entries send nothing. For a grayed command 101 under
// the mouse the low word is 101 and the high word 0x8081: MF_HILITE, the mouse flag and MF_GRAYED.
void MenuBar::selectMessage(HMENU hMenu, int index, bool mouse)
{
    const MenuEntry* e = entry(hMenu, index);
    if (!e || e->separator)
        return;
    UINT flags = MF_HILITE | (mouse ? kMfMouseSelect : 0) | e->StateFlags();
    UINT item = e->id;
    if (e->popup) {
        flags |= MF_POPUP;
        item = static_cast<UINT>(index);   // a submenu entry is named by its position
    }
    send(WM_MENUSELECT, MAKEWPARAM(WORD(item), WORD(flags)), reinterpret_cast<LPARAM>(hMenu));
}

// Here `depth` is the number of levels to keep. References to the levels removed are invalid
// afterwards.
void MenuBar::closeLevelsFrom(std::size_t depth)
{
    while (m_levels.size() > depth) {
        m_host.invalidatePicture(m_levels.back().rect);
        m_levels.pop_back();
    }
}

void MenuBar::setBarHot(int index, bool mouse)
{
    // The bar is repainted even when the index stays the same, because the mode may have changed
    // and the title is drawn pressed in or raised accordingly.
    m_host.invalidateBar();
    if (index == m_barHot)
        return;
    m_barHot = index;
    selectMessage(m_hMenu, m_barHot, mouse);
}

void MenuBar::enterBar()
{
    if (m_titles.empty())
        return;
    m_mode = Mode::Bar;
    // Forgetting the old highlight makes title 0 count as a change, so setBarHot sends its
    // WM_MENUSELECT.
    m_barHot = -1;
    setBarHot(0, false);
}

// The first entry that is not a separator, from `from` on in steps of `step`, wrapping; -1 if none.
int MenuBar::nextEntry(const Level& level, int from, int step) const
{
    const MenuObject* m = menus::Lookup(level.menu);
    int count = m ? static_cast<int>(m->entries.size()) : 0;
    for (int k = 0, i = from; k < count; ++k, i += step) {
        // Wraps in both directions. The remainder of a negative number is negative in C++, hence
        // the added count: with 5 entries, -1 becomes 4 and 5 becomes 0. Each entry is tried at
        // most once, so a menu of nothing but separators ends in -1. Grayed entries are not
        // skipped; they can be highlighted but not chosen.
        i = (i % count + count) % count;
        if (!m->entries[static_cast<std::size_t>(i)].separator)
            return i;
    }
    return -1;
}

// Opens the drop-down of title `index`, closing any other; `select` highlights its first entry.
void MenuBar::openTitle(int index, bool mouse, bool select)
{
    closeLevelsFrom(0);
    m_mode = Mode::Open;
    setBarHot(index, mouse);
    const MenuEntry* e = entry(m_hMenu, index);
    // The mode stays Open with no levels when the title is a command entry or its submenu cannot
    // open. onButton relies on this state to choose such a command on release.
    if (!opens(e))
        return;
    Level level;
    level.menu = e->submenu;
    layOutLevel(level, m_titles[static_cast<std::size_t>(index)], true);
    m_levels.push_back(std::move(level));
    m_host.invalidatePicture(m_levels.back().rect);
    if (select)
        setHot(0, nextEntry(m_levels[0], 0, 1), false, false);
}

// Highlights entry `index` of drop-down `depth` and closes deeper drop-downs that are not its
// submenu. With `open` a submenu entry opens its submenu (the mouse opens it by pointing at it, the
// keyboard only with Right or Enter), with its first entry highlighted when `select`.
void MenuBar::setHot(std::size_t depth, int index, bool mouse, bool open, bool select)
{
    const MenuEntry* e = entry(m_levels[depth].menu, index);
    if (e && e->separator) {
        index = -1;
        e = nullptr;
    }
    // Pointing again at the entry whose submenu is already open keeps that submenu instead of
    // closing and rebuilding it.
    bool keepSub = m_levels.size() > depth + 1 && opens(e) && e->submenu == m_levels[depth + 1].menu;
    if (!keepSub)
        closeLevelsFrom(depth + 1);
    Level& level = m_levels[depth];
    // Mouse moves within one row arrive here repeatedly; the comparison limits them to one message
    // and one redraw.
    if (level.hot != index) {
        level.hot = index;
        level.dirty = true;
        m_host.invalidatePicture(level.rect);
        selectMessage(level.menu, index, mouse);
    }
    if (open && opens(e) && !keepSub) {
        Level sub;
        sub.menu = e->submenu;
        layOutLevel(sub, rowRect(m_levels[depth], index), false);
        m_levels.push_back(std::move(sub));
        m_host.invalidatePicture(m_levels.back().rect);
    }
    // Goes through m_levels again because the push above may have moved the levels, leaving
    // `level` dangling. The nested call passes `open` as false, so a first entry that is itself a
    // submenu entry is highlighted but stays shut.
    if (select && m_levels.size() > depth + 1 && m_levels[depth + 1].hot < 0)
        setHot(depth + 1, nextEntry(m_levels[depth + 1], 0, 1), mouse, false);
}

// Does nothing when already Idle, so it can be called freely and the closing message is sent once.
// m_buttonTaken and m_keysTaken are kept on purpose: the release that belongs to the closing press
// must still be taken.
void MenuBar::close()
{
    if (m_mode == Mode::Idle)
        return;
    closeLevelsFrom(0);
    m_host.invalidateBar();
    m_mode = Mode::Idle;
    m_barHot = -1;
    m_pressedOnTitle = false;
    // All state is reset before this, so the receiver finds the menu closed. Flags of 0xFFFF with
    // a null menu are how WM_MENUSELECT reports that.
    send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

// `e` refers into the menu's own entry list, which may change while the closing message is
// handled, so the number is copied before close.
void MenuBar::choose(const MenuEntry& e)
{
    // The menu closes first, so the command's handler finds it closed.
    UINT id = e.id;
    close();
    send(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

void MenuBar::moveAcross(int step)
{
    int count = static_cast<int>(m_titles.size());
    if (count == 0)
        return;
    // Adding count keeps the sum from going negative: with 4 titles, left from 0 gives 3 and right
    // from 3 gives 0.
    int next = ((m_barHot < 0 ? 0 : m_barHot) + step + count) % count;
    if (m_mode == Mode::Open)
        openTitle(next, false, true);
    else
        setBarHot(next, false);
}

MenuBar::Hit MenuBar::hitTest(int x, int y) const
{
    Hit hit;
    // Searches the innermost level first, since a submenu overlaps its parent and is painted over
    // it. The bar comes last because a tall drop-down can be pushed up over it. A point on a
    // drop-down's border sets the depth but leaves the entry unset.
    for (std::size_t d = m_levels.size(); d-- > 0;) {
        const Level& level = m_levels[d];
        if (!PtInRect(&level.rect, POINT{x, y}))
            continue;
        hit.depth = static_cast<int>(d);
        for (std::size_t i = 0; i < level.rows.size(); ++i)
            if (RECT row = rowRect(level, static_cast<int>(i)); PtInRect(&row, POINT{x, y}))
                hit.entry = static_cast<int>(i);
        return hit;
    }
    if (RECT bar{0, 0, m_host.pictureWidth(), kMenuBarHeight}; PtInRect(&bar, POINT{x, y})) {
        hit.bar = true;
        for (std::size_t i = 0; i < m_titles.size(); ++i)
            if (x >= m_titles[i].left && x < m_titles[i].right)
                hit.title = static_cast<int>(i);
    }
    return hit;
}

// Returns true when the menu has taken the event.
bool MenuBar::mouse(UINT message, int x, int y, UINT /*keys*/)
{
    sync();
    Hit hit = hitTest(x, y);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        m_buttonTaken = onButton(message, hit);
        return m_buttonTaken;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // onButton must stand first: with the operands swapped, a set m_buttonTaken would skip it
        // and the release would choose nothing.
        bool taken = onButton(message, hit) || m_buttonTaken;
        m_buttonTaken = false;
        return taken;
    }
    case WM_MOUSEMOVE:
        return onMove(hit);
    default:
        return tracking() || hit.bar;
    }
}

bool MenuBar::onButton(UINT message, const Hit& hit)
{
    // Noted before anything below can close the menu, so the result tells whether the menu was in
    // use when the button event came.
    bool active = tracking();
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP)
        return active || hit.bar;
    if (message == WM_LBUTTONDOWN) {
        if (hit.title >= 0) {
            // Without an open drop-down the title is a command entry or one that cannot open; a
            // second press then highlights it again rather than closing.
            if (m_mode == Mode::Open && m_barHot == hit.title && !m_levels.empty()) {
                close();   // a click on the open title closes it
            } else {
                openTitle(hit.title, true, false);
                m_pressedOnTitle = true;
            }
            return true;
        }
        if (hit.depth >= 0) {
            // A press highlights an entry or opens its submenu. Commands wait for the release, so
            // pressing on a title, dragging and letting go on an entry works too.
            setHot(static_cast<std::size_t>(hit.depth), hit.entry, true, true);
            return true;
        }
        if (active)
            close();   // a click outside the menu closes it and goes no further
        return active || hit.bar;
    }
    // Left button up.
    if (hit.depth >= 0 && hit.entry >= 0) {
        const MenuEntry* e = entry(m_levels[static_cast<std::size_t>(hit.depth)].menu, hit.entry);
        if (e && !e->popup && e->IsSelectable())
            choose(*e);
    } else if (hit.title >= 0 && m_levels.empty() && m_mode == Mode::Open && hit.title == m_barHot) {
        // A command entry on the bar itself is chosen by clicking it.
        const MenuEntry* e = entry(m_hMenu, hit.title);
        if (e && !e->popup && e->IsSelectable())
            choose(*e);
    } else if (hit.title < 0 && hit.depth < 0 && m_pressedOnTitle && m_mode == Mode::Open) {
        close();   // dragged from the title and let go outside the menu
    }
    // A release on the title of an open drop-down matches none of the branches and leaves it open,
    // so a plain click opens a menu that stays.
    m_pressedOnTitle = false;
    return active || hit.bar;
}

bool MenuBar::onMove(const Hit& hit)
{
    // While a drop-down is open, pointing at another title opens that one without a click. In Bar
    // mode the highlight merely follows the mouse, and in Idle mode nothing changes.
    if (m_mode == Mode::Open) {
        if (hit.title >= 0 && hit.title != m_barHot) {
            openTitle(hit.title, true, false);
        } else if (hit.depth >= 0) {
            setHot(static_cast<std::size_t>(hit.depth), hit.entry, true, true);
        } else if (!m_levels.empty() && hit.title < 0) {
            // Off the menu the innermost drop-down loses its highlight; outer ones keep the entry
            // whose submenu is open.
            std::size_t d = m_levels.size() - 1;
            if (m_levels[d].hot >= 0)
                setHot(d, -1, true, false);
        }
    } else if (m_mode == Mode::Bar && hit.title >= 0) {
        setBarHot(hit.title, true);
    }
    return tracking() || hit.bar;
}

bool MenuBar::key(UINT message, UINT vk, unsigned modifiers)
{
    sync();
    // A key the menu took going down is the menu's when it comes up, even if the menu closed between.
    std::size_t slot = vk & 0xFF;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        bool taken = onKeyDown(vk, modifiers);
        m_keysTaken[slot] = taken;
        return taken;
    }
    if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        // onKeyUp runs first because it acts on the release of Alt; the flag alone would already
        // give the result but skip that work.
        bool taken = onKeyUp(vk) || m_keysTaken[slot];
        m_keysTaken[slot] = false;
        return taken;
    }
    return tracking();
}

bool MenuBar::onKeyDown(UINT vk, unsigned modifiers)
{
    if (m_mode == Mode::Idle) {
        if (vk == VK_F10 && !(modifiers & (kModCtrl | kModAlt | kModShift))) {
            enterBar();
            return tracking();
        }
        if (vk == VK_MENU) {
            // Alt acts when released. Any other key going down before that clears the mark, so Alt
            // combinations do not enter the bar.
            m_altPending = true;
            return true;
        }
        m_altPending = false;   // Alt together with another key is that key's business
        return false;
    }
    m_altPending = false;
    // The keys act on the innermost level. Depth 0 means that the highlight is on the bar, or that
    // the open title has no drop-down.
    std::size_t depth = m_levels.size();
    int hot = depth ? m_levels[depth - 1].hot : -1;
    HMENU inner = depth ? m_levels[depth - 1].menu : nullptr;
    switch (vk) {
    case VK_MENU:
        m_altPending = true;   // released alone, it leaves the menu
        break;
    case VK_F10:
        close();
        break;
    case VK_ESCAPE:
        if (depth > 1) {
            closeLevelsFrom(depth - 1);
        } else if (depth == 1) {
            closeLevelsFrom(0);
            m_mode = Mode::Bar;   // back to the highlighted title
            m_host.invalidateBar();
        } else {
            close();
        }
        break;
    case VK_LEFT:
        // Left closes one submenu at a time; from the first drop-down it goes to the neighbouring
        // title.
        if (depth > 1)
            closeLevelsFrom(depth - 1);
        else
            moveAcross(-1);
        break;
    case VK_RIGHT:
        if (depth && opens(entry(inner, hot)))
            setHot(depth - 1, hot, false, true, true);
        else
            moveAcross(1);
        break;
    case VK_DOWN:
    case VK_UP: {
        int step = vk == VK_DOWN ? 1 : -1;
        if (!depth) {
            openTitle(m_barHot, false, true);
        } else {
            // Without a highlight Down starts at 0 and Up at -1, which nextEntry wraps to the last
            // entry.
            int from = hot < 0 ? (step > 0 ? 0 : -1) : hot + step;
            setHot(depth - 1, nextEntry(m_levels[depth - 1], from, step), false, false);
        }
        break;
    }
    case VK_RETURN:
        if (!depth) {
            const MenuEntry* e = entry(m_hMenu, m_barHot);
            if (e && !e->popup && e->IsSelectable())
                choose(*e);
            else
                openTitle(m_barHot, false, true);
        } else if (const MenuEntry* e = entry(inner, hot)) {
            // A submenu entry that cannot open and a grayed or disabled command both leave the
            // menu open and send no command.
            if (e->popup)
                setHot(depth - 1, hot, false, true, true);
            else if (e->IsSelectable())
                choose(*e);
        }
        break;
    default:
        break;
    }
    // Keys without a meaning here are taken as well, so nothing typed gets past an active menu.
    return true;
}

bool MenuBar::onKeyUp(UINT vk)
{
    // Alt pressed and released alone switches between entering the bar and leaving the menu.
    if (vk == VK_MENU && m_altPending) {
        m_altPending = false;
        if (tracking())
            close();
        else
            enterBar();
        return true;
    }
    return tracking() || vk == VK_MENU || vk == VK_F10;
}

bool MenuBar::text(const char* /*utf8*/)
{
    // While the menu is in use typed characters are the menu's, not the game's.
    return tracking();
}

// Once the focus is gone, the releases of held keys and buttons may go elsewhere. Marks left set
// would claim a later release that does not belong to the menu.
void MenuBar::focusLost()
{
    m_altPending = false;
    m_buttonTaken = false;
    m_keysTaken.reset();
    close();
}

void MenuBar::menuChanged()
{
    // sync returns early when m_laidOut equals the revision, so 0 forces a new layout as long as
    // the revision is above 0.
    m_laidOut = 0;
    sync();
}

RECT MenuBar::titleRect(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_titles.size()))
        return RECT{0, 0, 0, 0};
    return m_titles[static_cast<std::size_t>(index)];
}

// Answers from the last layout without calling sync, and gives an empty rectangle for a level or
// entry that is not there.
RECT MenuBar::entryRect(int depth, int index) const
{
    if (depth < 0 || depth >= static_cast<int>(m_levels.size()))
        return RECT{0, 0, 0, 0};
    const Level& level = m_levels[static_cast<std::size_t>(depth)];
    if (index < 0 || index >= static_cast<int>(level.rows.size()))
        return RECT{0, 0, 0, 0};
    return rowRect(level, index);
}

std::vector<RECT> MenuBar::openRects() const
{
    std::vector<RECT> out;
    for (const Level& level : m_levels)
        out.push_back(level.rect);
    return out;
}

void MenuBar::drawText(CDC& dc, int x, int y, const std::string& s, COLORREF color, bool grayed, bool selected) const
{
    if (s.empty())
        return;
    int n = static_cast<int>(s.size());
    // The white copy goes first so that the grey text lies on top. On the selection colour it is
    // left out.
    if (grayed && !selected) {
        // Grey text with a white copy beneath it looks engraved in the face.
        dc.SetTextColor(kHilight);
        dc.TextOut(x + 1, y + 1, s.c_str(), n);
    }
    dc.SetTextColor(grayed ? kGrayText : color);
    dc.TextOut(x, y, s.c_str(), n);
}

void MenuBar::paintBar(CDC& dc, const RECT& rcBar)
{
    // Painting can therefore send a message: sync closes an active menu whose bar has lost its
    // titles.
    sync();
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(&rcBar, kFace);
    const MenuObject* m = menus::Lookup(m_hMenu);
    for (std::size_t i = 0; m && i < m_titles.size() && i < m->entries.size(); ++i) {
        const MenuEntry& e = m->entries[i];
        if (e.separator)
            continue;
        const RECT& r = m_titles[i];
        int shift = 0;
        if (static_cast<int>(i) == m_barHot && m_mode == Mode::Open) {
            Edge(dc, r, kShadow, kHilight);   // pressed in while its drop-down is open
            shift = 1;
        } else if (static_cast<int>(i) == m_barHot && m_mode == Mode::Bar) {
            Edge(dc, r, kHilight, kShadow);   // raised while the keyboard is on it
        }
        std::string label, hint;
        SplitText(e.text, label, hint);
        drawText(dc, r.left + kTitlePadding + shift, (kMenuBarHeight - m_textHeight) / 2 + shift, label, kText,
            e.grayed, false);
    }
}

void MenuBar::drawLevel(Level& level)
{
    int w = level.rect.right - level.rect.left, h = level.rect.bottom - level.rect.top;
    BITMAP info{};
    // The image is kept between repaints and replaced when the size of the drop-down has changed.
    if (!level.image || !level.image->GetBitmap(&info) || info.bmWidth != w || info.bmHeight != h) {
        // The device context goes before the bitmap, since a bitmap must not be deleted while it
        // is selected into one.
        level.imageDC.reset();
        level.image = std::make_unique<CBitmap>();
        level.imageDC = std::make_unique<CDC>();
        if (!level.image->CreateBitmap(w, h, 1, 32, nullptr) || !level.imageDC->CreateCompatibleDC(nullptr)) {
            // With both gone and dirty still set, paintOverlay skips this level and the next paint
            // tries again.
            level.image.reset();
            level.imageDC.reset();
            return;
        }
        level.imageDC->SelectObject(level.image.get());
        level.imageDC->SelectObject(&m_font);
        level.imageDC->SetBkMode(TRANSPARENT);
    }
    level.dirty = false;
    CDC& dc = *level.imageDC;
    dc.FillSolidRect(0, 0, w, h, kFace);
    // Raised edge: light outside and white inside at the top and left, black outside and grey
    // inside at the bottom and right.
    Edge(dc, RECT{0, 0, w, h}, kLight, kDarkShadow);
    Edge(dc, RECT{1, 1, w - 1, h - 1}, kHilight, kShadow);
    const MenuObject* m = menus::Lookup(level.menu);
    for (std::size_t i = 0; m && i < m->entries.size() && i < level.rows.size(); ++i) {
        const MenuEntry& e = m->entries[i];
        const Row& row = level.rows[i];
        if (e.separator) {
            // In a row 8 high the two lines lie at 3 and 4 from its top, the middle pair. They
            // start one pixel outside the rows on either side.
            int y = row.top + kSeparatorHeight / 2 - 1;
            dc.FillSolidRect(kBorder - 1, y, w - 2 * (kBorder - 1), 1, kShadow);
            dc.FillSolidRect(kBorder - 1, y + 1, w - 2 * (kBorder - 1), 1, kHilight);
            continue;
        }
        bool selected = static_cast<int>(i) == level.hot;
        COLORREF color = selected ? kSelectionText : kText;
        if (selected)
            dc.FillSolidRect(kBorder, row.top, w - 2 * kBorder, row.bottom - row.top, kSelection);
        // A text 13 high in a row of 17 starts 2 below the row's top; the glyph, 7 high, starts 5
        // below.
        int textY = row.top + (row.bottom - row.top - m_textHeight) / 2;
        int glyphY = row.top + (row.bottom - row.top - kGlyphHeight) / 2;
        COLORREF glyph = e.grayed ? kGrayText : color;
        if (e.checked)
            PutGlyph(dc, kBorder + 5, glyphY, kCheckGlyph, glyph);
        std::string label, hint;
        SplitText(e.text, label, hint);
        drawText(dc, kBorder + kCheckColumn, textY, label, color, e.grayed, selected);
        // Hints are aligned on the right, each ending where the arrow column starts.
        if (!hint.empty())
            drawText(dc, w - kBorder - kArrowColumn - textWidth(hint), textY, hint, color, e.grayed, selected);
        if (e.popup)
            PutGlyph(dc, w - kBorder - 10, glyphY, kArrowGlyph, glyph);
    }
}

RECT MenuBar::overlayBounds()
{
    sync();
    RECT bounds {};
    // UnionRect ignores empty rectangles, so the zero start value does not pull the picture's
    // corner into the bounds. With nothing open the result stays empty.
    for (const Level& level : m_levels)
        UnionRect(&bounds, &bounds, &level.rect);
    return bounds;
}

void MenuBar::paintOverlay(CDC& dc, const RECT& rcDirty)
{
    sync();
    // Outer levels are copied first, so a submenu ends up on top of the edge it overlaps. Just the
    // part inside rcDirty is copied: for a level at (100, 20) and a dirty area starting at (120,
    // 30), the source starts at (20, 10).
    for (Level& level : m_levels) {
        RECT r;
        if (!IntersectRect(&r, &level.rect, &rcDirty))
            continue;
        if (level.dirty || !level.imageDC)
            drawLevel(level);
        if (level.imageDC)
            dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, level.imageDC.get(),
                r.left - level.rect.left, r.top - level.rect.top, SRCCOPY);
    }
}

} // namespace qrx
