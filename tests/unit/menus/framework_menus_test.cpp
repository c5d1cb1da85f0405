// The framework's menu operations and builder classes on loaded and built menus.

#include "exceptions.h"
#include "menus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the free menu functions and the builder classes on menus loaded from the game's resources
// and on menus put together here. Texts folds a menu into one line, such as "Edit|File" with "-"
// for a separator, so that order and content are compared in one step. Positions often come from
// FindItem, whose -1 for an absent text must pass through the next call without effect. A
// CMenuItem stands alone until InsertItem or AppendItem attaches it; from then on its setters also
// change the menu's entry, until RemoveItem detaches it.
std::string Texts(CMenu* pMenu)
{
    std::string out;
    for (int i = 0; i < GetItemCount(pMenu); ++i) {
        CString s;
        pMenu->GetMenuString(static_cast<UINT>(i), s, MF_BYPOSITION);
        out += (i ? "|" : "");
        out += pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR ? "-" : static_cast<LPCTSTR>(s);
    }
    return out;
}

// Loads in the constructor so that several menus fit in one declaration. Submenu pointers taken
// from the menu are good only as long as this object lives.
struct LoadedMenu {
    explicit LoadedMenu(const char* name) { menu.LoadMenu(name); }
    CMenu menu;
};

// A match needs the whole text in the same case: "options" fails on its first letter, "Option" on
// its length, and "Start new game" because the stored text goes on with a tab and the shortcut.
TEST(FindItem, ExactTextFirstMatchInEitherLanguage)
{
    LoadedMenu eng("cgamewnd_menu_eng"), ger("cgamewnd_menu_ger");
    struct Case {
        CMenu* menu;
        const char* text;
        int pos;
    } cases[] = {
        {&eng.menu, "Game", 0},
        {&eng.menu, "Options", 1},
        {&eng.menu, "options", -1},
        {&eng.menu, "Option", -1},
        {&eng.menu, "", -1},
        {&ger.menu, "Options", -1},
        {&ger.menu, "Optionen", 1},
        {&ger.menu, "Hilfe", 2},
        {eng.menu.GetSubMenu(0), "Start new game\tCtrl+N", 0},
        {eng.menu.GetSubMenu(0), "Start new game", -1},
        {eng.menu.GetSubMenu(0), "Quit game", 3},
        {ger.menu.GetSubMenu(2), "\xC3\x9C" "ber...", 0},
        {nullptr, "Game", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindItem(c.menu, c.text), c.pos) << c.text;

    CMenuBar bar;
    CMenuItem a("Twin", 1, TRUE, FALSE), b("Twin", 2, TRUE, FALSE), first("First", 3, TRUE, FALSE);
    AppendItem(&bar, a);
    AppendItem(&bar, b);
    // Going in at 0 moves the twins to positions 1 and 2. The lower one must be found, and
    // identifier 1 confirms that it is a.
    InsertItem(&bar, first, 0);
    EXPECT_EQ(FindItem(&bar, "Twin"), 1);
    EXPECT_EQ(bar.GetMenuItemID(FindItem(&bar, "Twin")), 1u);
}

TEST(FindItem, TextsAreComparedAsReadThroughA256CharacterBuffer)
{
    CMenuBar bar;
    const std::string longText(300, 'x');
    // As a position, 0xFFFFFFFF appends.
    bar.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 1, longText.c_str());
    // The buffer holds 255 characters and the terminator, so the 300 are read back cut. The full
    // text no longer matches, but 255 of them do.
    EXPECT_EQ(FindItem(&bar, longText.c_str()), -1);
    EXPECT_EQ(FindItem(&bar, std::string(255, 'x').c_str()), 0);
}

TEST(DeleteItem, FindThenDeleteOfAnAbsentEntryChangesNothing)
{
    LoadedMenu eng("cgamewnd_menu_eng");
    // The keyboard entry's removal as the game does it, once with the other language's texts.
    CMenu* control = eng.menu.GetSubMenu(FindItem(&eng.menu, "Optionen"));
    // FindItem gave -1 for the German text and GetSubMenu answers that with null. The next call
    // then passes a null menu and -1 on to DeleteItem, which has to return FALSE.
    EXPECT_EQ(control, nullptr);
    EXPECT_FALSE(DeleteItem(control, FindItem(control, "Tastatur")));

    CMenu* options = eng.menu.GetSubMenu(FindItem(&eng.menu, "Options"));
    control = options->GetSubMenu(FindItem(options, "Control"));
    ASSERT_NE(control, nullptr);
    // Here the menu is real and only the text is absent. DeleteItem must refuse -1 and not take it
    // for the last entry.
    EXPECT_FALSE(DeleteItem(control, FindItem(control, "Tastatur")));
    EXPECT_EQ(Texts(control), "Mouse|Keyboard|Joystick");
    EXPECT_TRUE(DeleteItem(control, FindItem(control, "Keyboard")));
    EXPECT_EQ(Texts(control), "Mouse|Joystick");
    // Two entries are left at 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(DeleteItem(control, 2));

    // Deleting a submenu entry destroys its submenu.
    HMENU language = options->GetSubMenu(0)->m_hMenu;
    EXPECT_TRUE(DeleteItem(options, 0));
    // The handle was saved before the deletion, because afterwards the entry can no longer be
    // asked for it.
    EXPECT_EQ(CMenu::FromHandle(language), nullptr);
}

TEST(InsertItem, PositionsAtStartInsideAtAndBeyondTheCount)
{
    struct Case {
        int pos;
        const char* after;
    } cases[] = {
        {0, "new|a|b"}, {1, "a|new|b"}, {2, "a|b|new"}, {3, "a|b|new"}, {1000, "a|b|new"},
    };
    for (const Case& c : cases) {
        CMenuBar bar;
        // The two flags of "new" are the reverse of those of a and b, so the state 0 below shows
        // that neither is passed on to the entry.
        CMenuItem a("a", 1, TRUE, FALSE), b("b", 2, TRUE, FALSE), item("new", 9, FALSE, TRUE);
        AppendItem(&bar, a);
        AppendItem(&bar, b);
        InsertItem(&bar, item, c.pos);
        EXPECT_EQ(Texts(&bar), c.after) << c.pos;
        // The entry is a command entry, enabled and without check mark, whatever the item's flags.
        UINT pos = static_cast<UINT>(FindItem(&bar, "new"));
        EXPECT_EQ(bar.GetMenuItemID(static_cast<int>(pos)), 9u);
        EXPECT_EQ(bar.GetMenuState(pos, MF_BYPOSITION), 0u) << c.pos;
        EXPECT_EQ(item.GetMenu(), &bar);
    }
}

TEST(InsertItem, AnAttachedItemIsRefusedAndItsCopyIsNot)
{
    CMenuBar first, second;
    CMenuItem item("Entry", 7, TRUE, TRUE);
    EXPECT_EQ(item.GetMenu(), nullptr);
    InsertItem(&first, item, 0);
    try {
        InsertItem(&second, item, 0);
        ADD_FAILURE() << "no exception";
    } catch (const runtime_error& e) {
        EXPECT_STREQ(e.what(), "Item already attached to a menu !");
    }
    // The menu it already belongs to refuses it too. Both refusals come before any change, as the
    // counts below show.
    EXPECT_THROW(AppendItem(&first, item), runtime_error);
    EXPECT_EQ(GetItemCount(&second), 0);
    EXPECT_EQ(GetItemCount(&first), 1);
    EXPECT_EQ(item.GetMenu(), &first);

    // A copy takes over text, identifier and flags but not the attachment, which is what lets it
    // enter another menu.
    CMenuItem copy(item);
    EXPECT_EQ(copy.GetMenu(), nullptr);
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(copy.GetText())), "Entry");
    EXPECT_EQ(copy.GetID(), 7u);
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_TRUE(copy.IsChecked());
    AppendItem(&second, copy);
    EXPECT_EQ(copy.GetMenu(), &second);

    CMenuItem assigned("other", 1, FALSE, FALSE);
    // Assignment from an attached item leaves the attachment behind in the same way.
    assigned = item;
    EXPECT_EQ(assigned.GetMenu(), nullptr);
    EXPECT_EQ(assigned.GetID(), 7u);
    AppendItem(&second, assigned);
    EXPECT_EQ(Texts(&second), "Entry|Entry");

    // Removal from its own menu ends the attachment: a later entry with the same identifier is not
    // the item's to change, and the item may go in again.
    EXPECT_TRUE(RemoveItem(&second, item));   // the copy's entry, by identifier
    // RemoveItem ends an attachment only for the menu the item belongs to, and second is not
    // item's menu.
    EXPECT_EQ(item.GetMenu(), &first);         // the item itself stays attached to first
    // The copy is not told that its entry is gone; only the item handed to RemoveItem can be
    // detached.
    EXPECT_EQ(copy.GetMenu(), &second);
    EXPECT_TRUE(RemoveItem(&first, item));
    EXPECT_FALSE(RemoveItem(&first, item));
    EXPECT_EQ(GetItemCount(&first), 0);
    EXPECT_EQ(item.GetMenu(), nullptr);
    first.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 7, "Someone else's");
    // The entry carries identifier 7 as well, but item is detached, so the check mark must stay
    // with the item.
    item.Check(TRUE);
    EXPECT_EQ(first.GetMenuState(7, MF_BYCOMMAND), 0u);
    InsertItem(&first, item, 0);
    EXPECT_EQ(item.GetMenu(), &first);
}

TEST(MenuItem, EnableCheckAndSetTextReachTheEntryOnlyWhenAttached)
{
    CMenuBar bar;
    CMenuItem attached("Go", 20, TRUE, FALSE), loose("Loose", 21, TRUE, FALSE);
    AppendItem(&bar, attached);
    // Made directly with the menu's own call and given loose's identifier, so a setter that
    // ignored the attachment would hit it.
    bar.InsertMenu(0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 21, "Entry 21");

    attached.Enable(FALSE);
    EXPECT_FALSE(attached.IsEnabled());
    // Not selectable, but not grey: the entry looks as it did.
    EXPECT_EQ(bar.GetMenuState(20, MF_BYCOMMAND), MF_DISABLED);
    attached.Check(TRUE);
    EXPECT_EQ(bar.GetMenuState(20, MF_BYCOMMAND), MF_DISABLED | MF_CHECKED);
    // Replacing the text must carry over the entry's disabled and checked state.
    attached.SetText("Went");
    EXPECT_EQ(Texts(&bar), "Went|Entry 21");
    EXPECT_EQ(bar.GetMenuState(20, MF_BYCOMMAND), MF_DISABLED | MF_CHECKED);
    attached.Enable(TRUE);
    attached.Check(FALSE);
    EXPECT_EQ(bar.GetMenuState(20, MF_BYCOMMAND), 0u);

    // An unattached item with the same identifier as an entry changes only itself.
    loose.Enable(FALSE);
    loose.Check(TRUE);
    loose.SetText("Changed");
    EXPECT_FALSE(loose.IsEnabled());
    EXPECT_TRUE(loose.IsChecked());
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(loose.GetText())), "Changed");
    EXPECT_EQ(bar.GetMenuState(21, MF_BYCOMMAND), 0u);
    EXPECT_EQ(Texts(&bar), "Went|Entry 21");
}

TEST(Builders, PopupsAndSeparatorsGoWhereAsked)
{
    CMenuBar bar;
    ASSERT_NE(bar.m_hMenu, nullptr);
    CPopupMenu file("File", 0, TRUE, FALSE), edit("Edit", 0, TRUE, FALSE);
    CMenuItem open("Open", 1, TRUE, FALSE), quit("Quit", 2, TRUE, FALSE);
    AppendItem(&file, open);
    EXPECT_TRUE(AppendSeparator(&file));
    AppendItem(&file, quit);
    EXPECT_TRUE(InsertSeparator(&file, 0));
    EXPECT_TRUE(AppendPopup(&bar, file));
    EXPECT_TRUE(InsertPopup(&bar, edit, 0));
    EXPECT_EQ(Texts(&file), "-|Open|-|Quit");
    EXPECT_EQ(Texts(&bar), "Edit|File");
    // The bar returns the very object that already holds the popup's handle, not a second wrapper.
    EXPECT_EQ(bar.GetSubMenu(1), static_cast<CMenu*>(&file));
    EXPECT_EQ(edit.GetMenu(), nullptr);   // popups are not attached by insertion
    // The command is reached through the bar and read back through file, which shows that both
    // work on one menu and that insertion made no copy.
    bar.CheckMenuItem(2, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(file.GetMenuState(2, MF_BYCOMMAND), MF_CHECKED);
}

TEST(GetItem, DescribesTheEntryByTextOrPosition)
{
    LoadedMenu eng("cgamewnd_menu_eng");
    CMenu* game = eng.menu.GetSubMenu(0);
    // Changed on the menu after loading, so GetItem has to read the present state of the entries.
    game->CheckMenuItem(103, MF_BYCOMMAND | MF_CHECKED);
    game->EnableMenuItem(102, MF_BYCOMMAND | MF_GRAYED);

    // The caller owns what GetItem returns, hence the unique_ptr.
    std::unique_ptr<CMenuItem> pause(GetItem(game, "Pause/Continue game\tP"));
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->GetID(), 103u);
    EXPECT_TRUE(pause->IsChecked());
    EXPECT_TRUE(pause->IsEnabled());
    EXPECT_EQ(pause->GetMenu(), game);
    EXPECT_EQ(dynamic_cast<CPopupMenu*>(pause.get()), nullptr);

    std::unique_ptr<CMenuItem> quit(GetItem(game, 3));
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->GetID(), 102u);
    EXPECT_FALSE(quit->IsEnabled());
    // Attached, so it addresses the entry.
    quit->Enable(TRUE);
    // Enable(TRUE) also takes away the grey set at the start.
    EXPECT_EQ(game->GetMenuState(102, MF_BYCOMMAND), 0u);

    std::unique_ptr<CMenuItem> options(GetItem(&eng.menu, 1));
    ASSERT_TRUE(options);
    // The declared type is CMenuItem for both kinds of entry; only the dynamic type tells a
    // submenu entry from a command.
    auto* popup = dynamic_cast<CPopupMenu*>(options.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetID(), 0xFFFFFFFFu);
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(popup->GetText())), "Options");
    // The returned popup is new and empty. Were it to hold the real submenu, destroying it below
    // would take the menu's entries along.
    EXPECT_EQ(popup->GetMenuItemCount(), 0u);   // a popup of its own
    EXPECT_NE(popup->m_hMenu, eng.menu.GetSubMenu(1)->m_hMenu);
    options.reset();
    EXPECT_EQ(GetItemCount(eng.menu.GetSubMenu(1)), 2);   // the entry's submenu lives on

    EXPECT_EQ(GetItem(game, 2), nullptr);    // separator
    EXPECT_EQ(GetItem(game, 4), nullptr);
    EXPECT_EQ(GetItem(game, -1), nullptr);
    EXPECT_EQ(GetItem(game, "Nothing"), nullptr);
    EXPECT_EQ(GetItem(nullptr, "Game"), nullptr);
}

} // namespace
