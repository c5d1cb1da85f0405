// CMenu: the entries of the game's menu resources, the operations by position and by command,
// the lifetime of submenus and the menu resource format.

#include "cstring.h"
#include "menu.h"
#include "menu_model.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises CMenu and the parser for menu resource texts. Outline walks a menu and its submenus
// and writes them as indented text, using Text for the words, so that one string comparison covers
// order, identifiers, flags and nesting. The resource tests build menus from stored or inline
// texts, the MenuOps tests change a freshly loaded English menu by position or by command, and the
// lifetime tests follow handles through destruction. As an insert position 0xFFFFFFFF means the
// end; as a result it means that there is no such entry or nothing to report for it.
std::string Text(const CMenu& menu, int pos)
{
    char buf[256];
    menu.GetMenuString(static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
    return buf;
}

// The menu as one line per entry, indented by depth: "text=id" for commands, "-" for separators,
// "text>" for submenus, with "*" for a check mark and "~" for a disabled entry.
void Outline(const CMenu& menu, std::string& out, int depth = 0)
{
    // The menu must hold a handle: without one the count is 0xFFFFFFFF, not 0.
    UINT count = menu.GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        UINT state = menu.GetMenuState(i, MF_BYPOSITION);
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (state & MF_SEPARATOR) {
            out += "-\n";
            continue;
        }
        out += Text(menu, static_cast<int>(i));
        if (state & MF_CHECKED)
            out += "*";
        // Grayed and disabled are separate flags, and either one earns the mark.
        if (state & (MF_GRAYED | MF_DISABLED))
            out += "~";
        // GetSubMenu gives null for a command entry, so this both fetches the submenu and picks
        // the form of the line.
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
            out += ">\n";
            Outline(*sub, out, depth + 1);
        } else {
            out += "=" + std::to_string(menu.GetMenuItemID(static_cast<int>(i))) + "\n";
        }
    }
}

// Gives the recursive overload an empty string to start from; that one only appends, so that the
// nested calls build a single text.
std::string Outline(const CMenu& menu)
{
    std::string out;
    Outline(menu, out);
    return out;
}

TEST(MenuResource, GameMenusHaveTheirExactEntries)
{
    struct Case {
        const char* name;
        const char* outline;
    } cases[] = {
        {"cgamewnd_menu_eng",
            "Game>\n"
            "  Start new game\tCtrl+N=101\n"
            "  Pause/Continue game\tP=103\n"
            "  -\n"
            "  Quit game=102\n"
            "Options>\n"
            "  Language>\n"
            "    English=107\n"
            "    Deutsch=106\n"
            "  Control>\n"
            "    Mouse=112\n"
            "    Keyboard=111\n"
            "    Joystick=110\n"
            "Help>\n"
            "  About...=104\n"},
        {"CGAMEWND_MENU_GER",
            "Spiel>\n"
            "  Neues Spiel starten\tCtrl-N=101\n"
            "  Spiel anhalten/fortfahren\tP=103\n"
            "  -\n"
            "  Spiel beenden=102\n"
            "Optionen>\n"
            "  Sprache>\n"
            "    English=107\n"
            "    Deutsch=106\n"
            "  Steuerung>\n"
            "    Maus=112\n"
            "    Tastatur=111\n"
            "    Joystick=110\n"
            "Hilfe>\n"
            "  \xC3\x9C" "ber...=104\n"},
    };
    for (const Case& c : cases) {
        CMenu menu;
        // The second name is in capitals although other tests load the same menu in small letters:
        // names are found without regard to case.
        ASSERT_TRUE(menu.LoadMenu(c.name)) << c.name;
        EXPECT_EQ(Outline(menu), c.outline) << c.name;
    }
}

TEST(MenuResource, LoadFailsForMissingResourceAndWhenAlreadyHolding)
{
    CMenu menu;
    EXPECT_FALSE(menu.LoadMenu("no_such_menu"));
    EXPECT_EQ(menu.m_hMenu, nullptr);
    ASSERT_TRUE(menu.LoadMenu("cgamewnd_menu_eng"));
    HMENU first = menu.m_hMenu;
    // A CMenu that already holds a menu refuses to load another, so the first is neither lost nor
    // replaced.
    EXPECT_FALSE(menu.LoadMenu("cgamewnd_menu_ger"));
    EXPECT_EQ(menu.m_hMenu, first);
}

// Opens and closes the same number of popups: Nested(2) gives two popup lines and two end lines. A
// long one is therefore refused for its depth alone, not for missing ends.
std::string Nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "popup \"p\"\n";
    for (int i = 0; i < depth; ++i)
        s += "end\n";
    return s;
}

TEST(MenuResource, ParserAcceptsFlagsEscapesAndRejectsBrokenTexts)
{
    // One text for what the format allows: a byte order mark, a comment, an empty line, both kinds
    // of line end, indentation by spaces or tab, the highest identifier 65535, and no line break
    // after the last word.
    const std::string good =
        "\xEF\xBB\xBF# comment\r\n"
        "\r\n"
        "item \"Top\\\\level \\\"x\\\"\" 7 checked\r\n"
        "  popup \"P\" grayed\n"
        "\titem \"a\\tb\" 65535 disabled grayed\n"
        "    separator\n"
        "end";
    HMENU h = menus::ParseResource(reinterpret_cast<const unsigned char*>(good.data()), good.size());
    ASSERT_NE(h, nullptr);
    CMenu menu;
    // The parser returns a bare handle. Attaching it makes the CMenu responsible for destroying
    // the menu.
    ASSERT_TRUE(menu.Attach(h));
    EXPECT_EQ(Outline(menu), "Top\\level \"x\"*=7\nP~>\n  a\tb~=65535\n  -\n");

    struct Bad {
        const char* label;
        std::string text;
    } bad[] = {
        {"unclosed popup", "popup \"A\"\nitem \"x\" 1\n"},
        {"end without popup", "item \"x\" 1\nend\n"},
        {"missing number", "item \"x\"\n"},
        {"number too large", "item \"x\" 65536\n"},
        {"negative number", "item \"x\" -1\n"},
        {"unknown flag", "item \"x\" 1 bold\n"},
        {"unknown keyword", "entry \"x\" 1\n"},
        {"unterminated text", "item \"x 1\n"},
        {"unknown escape", "item \"\\n\" 1\n"},
        {"escape at end", "item \"x\\"},
        {"invalid UTF-8", "item \"\xC3\" 1\n"},
        {"overlong UTF-8", "item \"\xC0\xAF\" 1\n"},
        {"control byte", "item \"a\x01" "b\" 1\n"},
        {"zero byte", std::string("item \"a\0b\" 1\n", 14)},
        {"text after separator", "separator x\n"},
        {"nested too deep", Nested(40)},
    };
    // Each text breaks one rule and has to give both a null handle and a reason. Among the UTF-8
    // cases, C3 lacks its second byte, and C0 AF spells a slash in two bytes where one is enough.
    for (const Bad& b : bad) {
        std::string why;
        HMENU r = menus::ParseResource(reinterpret_cast<const unsigned char*>(b.text.data()), b.text.size(), &why);
        EXPECT_EQ(r, nullptr) << b.label;
        EXPECT_FALSE(why.empty()) << b.label;
    }
}

TEST(MenuResource, ParserReadsNoByteBeyondTheGivenSize)
{
    // The text ends inside the quotes; the byte after it (a quote) must not complete it.
    const char data[] = "item \"abc\" 1\n";
    // Nine bytes end right after the c: five for "item" and the space, one for the quote, three
    // for the letters.
    EXPECT_EQ(menus::ParseResource(reinterpret_cast<const unsigned char*>(data), 9), nullptr);
    EXPECT_EQ(menus::ParseResource(nullptr, 0) != nullptr, true);   // an empty text is an empty menu
}

// Googletest makes a new fixture object for each test, so changes to the menu do not carry over
// from one to the next.
class MenuOps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(menu.LoadMenu("cgamewnd_menu_eng")); }
    CMenu menu;
};

TEST_F(MenuOps, ByCommandReachesEntriesInSubmenus)
{
    // The result is the state before the call, so the same call answers unchecked first and
    // checked the second time.
    EXPECT_EQ(menu.CheckMenuItem(111, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(111, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
    CMenu* control = menu.GetSubMenu(1)->GetSubMenu(1);
    ASSERT_NE(control, nullptr);
    // The command was given to the top menu, yet the mark is on Keyboard, two levels down at
    // position 1 of Control.
    EXPECT_EQ(control->GetMenuState(1, MF_BYPOSITION), MF_CHECKED);

    EXPECT_EQ(menu.EnableMenuItem(101, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(101, MF_BYCOMMAND | MF_GRAYED), MF_DISABLED);
    // Graying replaced the disabled flag; the two did not add up.
    EXPECT_EQ(menu.GetMenuState(101, MF_BYCOMMAND), MF_GRAYED);

    // MF_BYCOMMAND is zero, so leaving it out still means by command.
    EXPECT_EQ(menu.CheckMenuItem(999, MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(menu.EnableMenuItem(999, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(menu.GetMenuState(999, MF_BYCOMMAND), 0xFFFFFFFFu);

    CString text;
    // The length leaves out the terminator: five letters and three dots make 8.
    EXPECT_EQ(menu.GetMenuString(104, text, MF_BYCOMMAND), 8);
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "About...");
    ASSERT_TRUE(menu.ModifyMenu(104, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 105, "Info"));
    // ModifyMenu gave the entry a new identifier, so the old one no longer finds anything.
    EXPECT_EQ(menu.GetMenuState(104, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(menu.GetMenuState(105, MF_BYCOMMAND), MF_CHECKED);
}

TEST_F(MenuOps, PositionsOfIdsAndSubmenus)
{
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.GetMenuItemID(0), 0xFFFFFFFFu);   // submenu entry
    CMenu* game = menu.GetSubMenu(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, menu.GetSubMenu(0));   // the same stand-in every time
    // A separator reports 0, while a submenu entry or a position outside the menu reports
    // 0xFFFFFFFF.
    EXPECT_EQ(game->GetMenuItemID(2), 0u);   // separator
    EXPECT_EQ(game->GetMenuItemID(3), 102u);
    EXPECT_EQ(game->GetMenuItemID(4), 0xFFFFFFFFu);
    EXPECT_EQ(game->GetMenuItemID(-1), 0xFFFFFFFFu);
    EXPECT_EQ(game->GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.GetSubMenu(3), nullptr);
    EXPECT_EQ(menu.GetSubMenu(-1), nullptr);
    // For a submenu entry the high byte carries its number of entries. Options has two, Language
    // and Control, so the state is 0x10 + 0x200 = 0x210.
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION), MF_POPUP | (2u << 8));
}

TEST_F(MenuOps, InsertBeforePositionOrCommandAndAppend)
{
    CMenu* game = menu.GetSubMenu(0);
    ASSERT_TRUE(game->InsertMenu(0, MF_BYPOSITION | MF_STRING, 1, "first"));
    // A position past the end appends. The separator added next goes behind this entry, as the
    // outline shows.
    ASSERT_TRUE(game->InsertMenu(99, MF_BYPOSITION | MF_STRING, 2, "past end"));
    ASSERT_TRUE(game->InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_SEPARATOR));
    // Called on the top menu, but the entry goes into the submenu that has command 102, just
    // before it.
    ASSERT_TRUE(menu.InsertMenu(102, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 3, "before quit"));
    EXPECT_FALSE(menu.InsertMenu(999, MF_BYCOMMAND | MF_STRING, 4, "nowhere"));
    EXPECT_EQ(Outline(*game),
        "first=1\n"
        "Start new game\tCtrl+N=101\n"
        "Pause/Continue game\tP=103\n"
        "-\n"
        "before quit~=3\n"
        "Quit game=102\n"
        "past end=2\n"
        "-\n");
}

TEST_F(MenuOps, DeleteDestroysSubmenuRemoveKeepsIt)
{
    // The handles are saved first, because once the entries are gone the menu cannot be asked for
    // them.
    HMENU options = menu.GetSubMenu(1)->m_hMenu;
    HMENU language = menu.GetSubMenu(1)->GetSubMenu(0)->m_hMenu;
    HMENU help = menu.GetSubMenu(2)->m_hMenu;

    // Help goes first, so Options is still at position 1 for the deletion below.
    ASSERT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
    EXPECT_NE(menus::Lookup(help), nullptr);
    CMenu keep;
    ASSERT_TRUE(keep.Attach(help));   // now ours to destroy

    ASSERT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(menus::Lookup(options), nullptr);
    EXPECT_EQ(menus::Lookup(language), nullptr);   // nested submenus go too
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_FALSE(menu.DeleteMenu(1, MF_BYPOSITION));
    // The value that appends on insertion does not mean the last entry here.
    EXPECT_FALSE(menu.DeleteMenu(0xFFFFFFFF, MF_BYPOSITION));

    ASSERT_TRUE(menu.RemoveMenu(103, MF_BYCOMMAND));
    // The removal by command reached into Game and left three of its four entries.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 3u);
    EXPECT_FALSE(menu.RemoveMenu(103, MF_BYCOMMAND));
}

TEST(MenuLifetime, DestroyingASubmenuElsewhereLeavesNoDeadHandle)
{
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    // On the heap so that it can be destroyed by hand while the bar still refers to its menu.
    auto* popup = new CMenu;
    ASSERT_TRUE(popup->CreatePopupMenu());
    ASSERT_TRUE(popup->InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 5, "five"));
    // With MF_POPUP the identifier argument carries the submenu's handle, hence the cast.
    ASSERT_TRUE(bar.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup->m_hMenu), "P"));
    EXPECT_EQ(bar.GetSubMenu(0), popup);   // the CMenu that holds it
    // The destructor of a CMenu destroys the menu it holds.
    delete popup;
    // The entry stays, opening nothing; by-command no longer finds its command.
    EXPECT_EQ(bar.GetMenuItemCount(), 1u);
    EXPECT_EQ(bar.GetSubMenu(0), nullptr);
    EXPECT_EQ(bar.GetMenuItemID(0), 0xFFFFFFFFu);
    EXPECT_EQ(bar.CheckMenuItem(5, MF_CHECKED), 0xFFFFFFFFu);

    // The other way round: the bar destroys the submenu, and the CMenu holding it is emptied.
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(bar.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "Q"));
    ASSERT_TRUE(bar.DestroyMenu());
    // Destroying the bar took the submenu along, so sub must not keep a handle that it would
    // destroy again.
    EXPECT_EQ(sub.m_hMenu, nullptr);
    EXPECT_EQ(bar.m_hMenu, nullptr);
    EXPECT_EQ(bar.GetMenuItemCount(), 0xFFFFFFFFu);
}

TEST(MenuLifetime, RejectsUnknownHandlesAndCycles)
{
    CMenu a, b;
    ASSERT_TRUE(a.CreatePopupMenu());
    ASSERT_TRUE(b.CreatePopupMenu());
    // a already holds a menu, so creating another is refused.
    EXPECT_FALSE(a.CreateMenu());
    ASSERT_TRUE(a.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(b.m_hMenu), "b"));
    // b is inside a by now. Putting a into b would close a ring, and a walk through the submenus
    // would never end.
    EXPECT_FALSE(b.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(a.m_hMenu), "a"));
    EXPECT_FALSE(a.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(a.m_hMenu), "self"));
    // By command the entry goes into the submenu that has the command: b must not enter itself.
    ASSERT_TRUE(b.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 5, "five"));
    EXPECT_FALSE(a.InsertMenu(5, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(b.m_hMenu), "b again"));
    // ModifyMenu has to make the same check, since it too can turn an entry into one that opens b.
    EXPECT_FALSE(a.ModifyMenu(5, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(b.m_hMenu), "b again"));
    EXPECT_EQ(b.GetMenuItemCount(), 1u);
    // The address of an int is a handle that no menu has. It has to be looked up among the known
    // menus before use, not followed as a pointer.
    int notAMenu = 0;
    EXPECT_FALSE(a.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(&notAMenu), "junk"));
    EXPECT_EQ(CMenu::FromHandle(reinterpret_cast<HMENU>(&notAMenu)), nullptr);
    CMenu c;
    // A menu is held by one CMenu at a time; two would both destroy it.
    EXPECT_FALSE(c.Attach(a.m_hMenu));   // held by a already
    EXPECT_EQ(a.GetMenuItemCount(), 1u);
}

TEST(MenuText, BufferCutsAtWholeCharacters)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 1, "\xC3\x9C" "ber"));   // "Über": 5 bytes
    struct Case {
        int max;
        const char* expected;
        int result;
    } cases[] = {{1, "", 0}, {2, "", 0}, {3, "\xC3\x9C", 2}, {4, "\xC3\x9C" "b", 3}, {6, "\xC3\x9C" "ber", 5}, {64, "\xC3\x9C" "ber", 5}};
    // The size includes the terminator. With 2, one byte is left and the two-byte first letter
    // does not fit, so the result is empty; 3 holds that letter, and 4 the b as well.
    for (const Case& c : cases) {
        char buf[64];
        // Filled with x so that a missing terminator would show in the comparison.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(menu.GetMenuString(0, buf, c.max, MF_BYPOSITION), c.result) << c.max;
        EXPECT_STREQ(buf, c.expected) << c.max;
    }
    // Without a buffer the call only reports the full length in bytes.
    EXPECT_EQ(menu.GetMenuString(0, nullptr, 0, MF_BYPOSITION), 5);
    char buf[8] = "junk";
    // A missing entry yields 0 and also empties the buffer, so the old content cannot be taken for
    // its text.
    EXPECT_EQ(menu.GetMenuString(7, buf, 8, MF_BYPOSITION), 0);
    EXPECT_STREQ(buf, "");
}

} // namespace
