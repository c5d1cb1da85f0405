// The menu bar view driven as a frame window drives it: input in picture coordinates, messages
// queued for the window, and the picture composed from a client buffer plus bar and drop-downs
// only where the view asked for it.

#include "backend.h"
#include "menu.h"
#include "menubar.h"
#include "menuhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 592;
constexpr int kHeight = 424;
constexpr UINT kMouse = 0x8000;   // WM_MENUSELECT: highlighted with the mouse
constexpr UINT kClosed = 0xFFFF;

struct Msg {
    UINT message;
    UINT item;     // LOWORD(wParam)
    UINT flags;    // HIWORD(wParam)
    HMENU menu;    // lParam
    bool operator==(const Msg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Msg& m)
{
    return os << "{" << m.message << ", " << m.item << ", 0x" << std::hex << m.flags << std::dec << ", " << m.menu << "}";
}

// A frame window's side: a client buffer the game draws in and a picture composed from it.
class FakeWindow : public qrx::MenuHost {
public:
    FakeWindow() : client(static_cast<std::size_t>(kWidth) * (kHeight - qrx::kMenuBarHeight)),
                   picture(static_cast<std::size_t>(kWidth) * kHeight)
    {
        // A client area full of detail, so any pixel a drop-down leaves behind shows.
        for (int y = 0; y < kHeight - qrx::kMenuBarHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                client[static_cast<std::size_t>(y * kWidth + x)] = RGB(BYTE(x * 7), BYTE(y * 3), BYTE(x ^ y));
    }

    HWND window() const override { return nullptr; }
    int pictureWidth() const override { return kWidth; }
    int pictureHeight() const override { return kHeight; }
    void sendMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        sent.push_back({message, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)});
    }
    void invalidateBar() override { barDirty = true; }
    void invalidatePicture(const RECT& rc) override { dirty.push_back(rc); }

    // What the window does before it presents: the bar when asked, then client pixels and
    // drop-downs in every rectangle asked for.
    void Compose(qrx::MenuBar& view)
    {
        PixelBuffer pb{picture.data(), kWidth, kHeight, kWidth};
        CDC dc;
        ASSERT_TRUE(dc.Attach(CreateBufferDC(pb, [](const RECT&) {})));
        if (barDirty) {
            RECT bar{0, 0, kWidth, qrx::kMenuBarHeight};
            view.paintBar(dc, bar);
            barDirty = false;
        }
        for (RECT r : dirty) {
            r.left = std::max<LONG>(r.left, 0);
            r.top = std::max<LONG>(r.top, qrx::kMenuBarHeight);
            r.right = std::min<LONG>(r.right, kWidth);
            r.bottom = std::min<LONG>(r.bottom, kHeight);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    picture[static_cast<std::size_t>(y * kWidth + x)] = client[static_cast<std::size_t>((y - qrx::kMenuBarHeight) * kWidth + x)];
            view.paintOverlay(dc, r);
        }
        dirty.clear();
    }
    void ComposeAll(qrx::MenuBar& view)
    {
        barDirty = true;
        dirty = {RECT{0, 0, kWidth, kHeight}};
        Compose(view);
    }

    COLORREF At(int x, int y) const { return picture[static_cast<std::size_t>(y * kWidth + x)]; }
    std::vector<Msg> Take()
    {
        std::vector<Msg> out;
        out.swap(sent);
        return out;
    }

    std::vector<COLORREF> client;
    std::vector<COLORREF> picture;
    std::vector<Msg> sent;
    std::vector<RECT> dirty;
    bool barDirty = false;
};

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.LoadMenu("cgamewnd_menu_eng"));
        view = std::make_unique<qrx::MenuBar>(menu.m_hMenu, host);
        game = menu.GetSubMenu(0)->m_hMenu;
        options = menu.GetSubMenu(1)->m_hMenu;
        language = menu.GetSubMenu(1)->GetSubMenu(0)->m_hMenu;
        host.ComposeAll(*view);
        host.Take();
    }
    bool Click(POINT p)
    {
        bool down = view->mouse(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        bool up = view->mouse(WM_LBUTTONUP, p.x, p.y, 0);
        return down && up;
    }
    bool Move(POINT p) { return view->mouse(WM_MOUSEMOVE, p.x, p.y, 0); }
    bool Press(UINT vk, unsigned mods = 0)
    {
        UINT down = vk == VK_MENU || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        UINT up = vk == VK_MENU || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
        bool a = view->key(down, vk, mods);
        bool b = view->key(up, vk, mods);
        return a && b;
    }
    // The pixels of a rectangle of the picture, row by row.
    std::vector<COLORREF> Pixels(const RECT& r) const
    {
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(host.At(x, y));
        return out;
    }

    CMenu menu;
    FakeWindow host;
    std::unique_ptr<qrx::MenuBar> view;
    HMENU game = nullptr, options = nullptr, language = nullptr;
};

TEST_F(MenuBarTest, MouseOpensGameAndChoosesStartNewGame)
{
    EXPECT_TRUE(Click(Center(view->titleRect(0))));
    EXPECT_TRUE(view->tracking());
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 0, MF_POPUP | MF_HILITE | kMouse, menu.m_hMenu}}));
    ASSERT_EQ(view->openRects().size(), 1u);
    RECT drop = view->openRects()[0];
    EXPECT_EQ(drop.top, qrx::kMenuBarHeight);
    EXPECT_EQ(drop.left, view->titleRect(0).left);

    EXPECT_TRUE(Move(Center(view->entryRect(0, 0))));
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 101, MF_HILITE | kMouse, game}}));
    // The separator highlights nothing and says nothing.
    EXPECT_TRUE(Move(Center(view->entryRect(0, 2))));
    EXPECT_EQ(host.Take(), (std::vector<Msg>{}));

    EXPECT_TRUE(Click(Center(view->entryRect(0, 0))));
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 101, MF_HILITE | kMouse, game},
                               {WM_MENUSELECT, 0, kClosed, nullptr},
                               {WM_COMMAND, 101, 0, nullptr}}));
    EXPECT_FALSE(view->tracking());
    EXPECT_TRUE(view->openRects().empty());
}

TEST_F(MenuBarTest, KeyboardReachesOptionsLanguageDeutsch)
{
    EXPECT_TRUE(Press(VK_F10));
    EXPECT_TRUE(Press(VK_RIGHT));
    EXPECT_TRUE(Press(VK_DOWN));
    EXPECT_TRUE(Press(VK_RIGHT));
    EXPECT_TRUE(Press(VK_DOWN));
    EXPECT_EQ(view->openRects().size(), 2u);
    EXPECT_TRUE(Press(VK_RETURN));
    EXPECT_EQ(host.Take(), (std::vector<Msg>{
                               {WM_MENUSELECT, 0, MF_POPUP | MF_HILITE, menu.m_hMenu},   // Game
                               {WM_MENUSELECT, 1, MF_POPUP | MF_HILITE, menu.m_hMenu},   // Options
                               {WM_MENUSELECT, 0, MF_POPUP | MF_HILITE, options},        // Language
                               {WM_MENUSELECT, 107, MF_HILITE, language},                // English
                               {WM_MENUSELECT, 106, MF_HILITE, language},                // Deutsch
                               {WM_MENUSELECT, 0, kClosed, nullptr},
                               {WM_COMMAND, 106, 0, nullptr},
                           }));
    EXPECT_FALSE(view->tracking());
}

TEST_F(MenuBarTest, KeyboardWrapsSkipsSeparatorsAndEscapesLevelByLevel)
{
    Press(VK_F10);
    Press(VK_LEFT);   // wraps to Help
    Press(VK_RIGHT);  // and back to Game
    Press(VK_DOWN);   // opens Game on "Start new game"
    Press(VK_UP);     // wraps to "Quit game"
    Press(VK_UP);     // over the separator to "Pause/Continue"
    host.Take();
    Press(VK_RETURN);
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 0, kClosed, nullptr}, {WM_COMMAND, 103, 0, nullptr}}));

    Press(VK_F10);
    Press(VK_RIGHT);
    Press(VK_DOWN);
    Press(VK_RIGHT);   // Language open
    ASSERT_EQ(view->openRects().size(), 2u);
    Press(VK_ESCAPE);
    EXPECT_EQ(view->openRects().size(), 1u);
    Press(VK_ESCAPE);
    EXPECT_EQ(view->openRects().size(), 0u);
    EXPECT_TRUE(view->tracking());   // the title stays selected
    host.Take();
    Press(VK_ESCAPE);
    EXPECT_FALSE(view->tracking());
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 0, kClosed, nullptr}}));
}

TEST_F(MenuBarTest, AltAloneSelectsTheBarAltWithAKeyDoesNot)
{
    EXPECT_TRUE(view->key(WM_SYSKEYDOWN, VK_MENU, qrx::kModAlt));
    EXPECT_FALSE(view->key(WM_SYSKEYDOWN, VK_F4, qrx::kModAlt));   // the window's Alt+F4
    view->key(WM_SYSKEYUP, VK_MENU, 0);
    EXPECT_FALSE(view->tracking());

    EXPECT_TRUE(Press(VK_MENU));
    EXPECT_TRUE(view->tracking());
    // Keys and typed text belong to the menu while it is in use, so "p" does not pause the game.
    EXPECT_TRUE(view->text("p"));
    EXPECT_TRUE(Press('P'));
    EXPECT_TRUE(Press(VK_MENU));
    EXPECT_FALSE(view->tracking());
    EXPECT_FALSE(view->text("p"));
    EXPECT_FALSE(Press('P'));
}

TEST_F(MenuBarTest, ClicksOutsideOrOnTheOpenTitleCloseWithoutCommand)
{
    POINT outside{400, 300};
    EXPECT_FALSE(Move(outside));      // the game's mouse while no menu is open
    EXPECT_FALSE(Click(outside));
    Click(Center(view->titleRect(0)));
    host.Take();
    EXPECT_TRUE(view->mouse(WM_LBUTTONDOWN, outside.x, outside.y, MK_LBUTTON));
    EXPECT_TRUE(view->mouse(WM_LBUTTONUP, outside.x, outside.y, 0));   // its release is taken too
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 0, kClosed, nullptr}}));

    Click(Center(view->titleRect(1)));
    Move(Center(view->titleRect(2)));   // moving along the bar switches drop-downs
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 1, MF_POPUP | MF_HILITE | kMouse, menu.m_hMenu},
                               {WM_MENUSELECT, 2, MF_POPUP | MF_HILITE | kMouse, menu.m_hMenu}}));
    Click(Center(view->titleRect(2)));
    EXPECT_FALSE(view->tracking());
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 0, kClosed, nullptr}}));
}

TEST_F(MenuBarTest, SubmenuOpensBesideItsEntryWhenHovered)
{
    Click(Center(view->titleRect(1)));
    RECT entry = view->entryRect(0, 1);   // "Control"
    Move(Center(entry));
    ASSERT_EQ(view->openRects().size(), 2u);
    RECT sub = view->openRects()[1];
    EXPECT_GT(sub.left, entry.left);
    EXPECT_LE(sub.left, view->openRects()[0].right);
    EXPECT_EQ(sub.top + 3, entry.top);
    host.Take();
    HMENU control = menu.GetSubMenu(1)->GetSubMenu(1)->m_hMenu;
    Click(Center(view->entryRect(1, 2)));   // "Joystick"
    EXPECT_EQ(host.Take(), (std::vector<Msg>{{WM_MENUSELECT, 110, MF_HILITE | kMouse, control},
                               {WM_MENUSELECT, 0, kClosed, nullptr},
                               {WM_COMMAND, 110, 0, nullptr}}));
}

TEST_F(MenuBarTest, DisabledAndGreyedEntriesCannotBeChosenOnlyGreyedLooksGrey)
{
    Click(Center(view->titleRect(0)));
    host.Compose(*view);
    RECT start = view->entryRect(0, 0), pause = view->entryRect(0, 1);
    std::vector<COLORREF> normal = Pixels(start);

    menu.EnableMenuItem(101, MF_BYCOMMAND | MF_DISABLED);
    menu.EnableMenuItem(103, MF_BYCOMMAND | MF_GRAYED);
    std::vector<COLORREF> pauseBefore = Pixels(pause);
    view->menuChanged();
    host.Compose(*view);
    EXPECT_EQ(Pixels(start), normal);          // disabled, not grey: looks the same
    EXPECT_NE(Pixels(pause), pauseBefore);     // greyed looks grey
    host.Take();

    Click(Center(start));
    Click(Center(pause));
    Press(VK_RETURN);
    for (const Msg& m : host.Take())
        EXPECT_NE(m.message, UINT(WM_COMMAND)) << m;
    EXPECT_TRUE(view->tracking());
}

TEST_F(MenuBarTest, ClosingLeavesTheClientPixelsAsTheyWere)
{
    std::vector<COLORREF> before = host.picture;
    Click(Center(view->titleRect(1)));
    Move(Center(view->entryRect(0, 0)));   // Language opens beside it
    host.Compose(*view);
    ASSERT_EQ(view->openRects().size(), 2u);
    RECT drop = view->openRects()[0];
    // The drop-down is on the picture, with the raised edge's black bottom line, and not in the client buffer.
    EXPECT_EQ(host.At(drop.left + 1, drop.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(host.At(drop.left + 1, drop.bottom - 2), RGB(128, 128, 128));
    EXPECT_NE(host.picture, before);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    host.Compose(*view);
    EXPECT_TRUE(host.picture == before);
}

TEST_F(MenuBarTest, DropDownShowsItsEntriesHintsChecksAndSeparator)
{
    menu.CheckMenuItem(101, MF_BYCOMMAND | MF_CHECKED);
    Click(Center(view->titleRect(0)));
    host.Compose(*view);
    RECT drop = view->openRects()[0];
    auto darkIn = [&](int x0, int x1, const RECT& row) {
        int n = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = x0; x < x1; ++x)
                n += host.At(x, y) == RGB(0, 0, 0) || (GetRValue(host.At(x, y)) < 96 && GetBValue(host.At(x, y)) < 96);
        return n;
    };
    for (int i : {0, 1, 3}) {
        RECT row = view->entryRect(0, i);
        EXPECT_GT(darkIn(row.left + 18, row.left + 60, row), 10) << "text of entry " << i;
    }
    // "Ctrl+N" and "P" are right-aligned: their ends line up near the right edge.
    RECT start = view->entryRect(0, 0), quit = view->entryRect(0, 3);
    int hintZone = drop.right - 3 - 17;
    EXPECT_GT(darkIn(hintZone - 8, hintZone, start), 3);
    EXPECT_GT(darkIn(hintZone - 8, hintZone, view->entryRect(0, 1)), 3);
    EXPECT_EQ(darkIn(hintZone - 30, drop.right - 3, quit), 0);
    // The check mark stands left of the text of the checked entry only.
    EXPECT_GT(darkIn(start.left + 2, start.left + 15, start), 5);
    EXPECT_EQ(darkIn(quit.left + 2, quit.left + 15, quit), 0);
    // The separator: a grey line over a white one.
    RECT sep = view->entryRect(0, 2);
    int y = sep.top + 3;
    EXPECT_EQ(host.At(sep.left + 10, y), RGB(128, 128, 128));
    EXPECT_EQ(host.At(sep.left + 10, y + 1), RGB(255, 255, 255));
    // The title is pressed in: a dark line on its top edge.
    RECT title = view->titleRect(0);
    EXPECT_EQ(host.At(title.left + 3, title.top), RGB(128, 128, 128));
}

TEST_F(MenuBarTest, AnOpenSubmenuThatIsDeletedCloses)
{
    Click(Center(view->titleRect(1)));
    Move(Center(view->entryRect(0, 0)));
    ASSERT_EQ(view->openRects().size(), 2u);
    CMenu::FromHandle(options)->DeleteMenu(0, MF_BYPOSITION);   // Language and its submenu go
    view->menuChanged();
    EXPECT_EQ(view->openRects().size(), 1u);
    host.Compose(*view);
    EXPECT_TRUE(Press(VK_DOWN));
    EXPECT_TRUE(Press(VK_RIGHT));
    menu.DestroyMenu();
    view->menuChanged();
    EXPECT_FALSE(view->tracking());
    EXPECT_FALSE(Click(POINT{400, 300}));
    host.Compose(*view);
}

} // namespace
