/*
 * Sends language and control choices to a real game window and compares the menu marks, the
 * window's state and the exact text of the settings file. The fixture sets English before each
 * test, so the file starts as "[Options]\nLanguage=1\n" in a folder of its own. Most expectations
 * depend on that start: a choice equal to the current one must write nothing. The tests of the
 * file's path and of the missing home folder also change the process environment, the first
 * putting it back and the second working in a child.
 */
#include "child_run.h"
#include "failing_new.h"
#include "test_files.h"
#include "test_game_wnd.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool IsChecked(CMenu* pMenu, UINT nID)
{
    return (pMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

std::string Title(CMenu* pMenu, int nPos)
{
    CString str;
    pMenu->GetMenuString(nPos, str, MF_BYPOSITION);
    return std::string(str);
}

using LanguageTest = GameWndTest;

TEST_F(LanguageTest, ForcedLanguageBuildsTheMenuBarAndStoresIt)
{
    CMenu* pMenu = m_pWnd->MainMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(m_pWnd->GetMenu(), pMenu);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(Title(pMenu, 0), "Game");
    EXPECT_EQ(Title(pMenu, 1), "Options");
    EXPECT_EQ(Title(pMenu, 2), "Help");
    EXPECT_TRUE(IsChecked(pMenu, ID_LANGUAGE_ENGLISH));
    EXPECT_FALSE(IsChecked(pMenu, ID_LANGUAGE_GERMAN));
    // The mouse is marked although no Control line is in the file: the default is shown but not
    // stored.
    EXPECT_TRUE(IsChecked(pMenu, ID_CONTROL_MOUSE));
    EXPECT_FALSE(IsChecked(pMenu, ID_CONTROL_KEYBOARD));
    EXPECT_FALSE(IsChecked(pMenu, ID_CONTROL_JOYSTICK));
    // The folder did not exist before: it is made when the file is first written.
    EXPECT_EQ(m_config.ReadSettings(), "[Options]\nLanguage=1\n");
}

TEST_F(LanguageTest, ChoosingTheShownLanguageChangesNothingAndWritesNothing)
{
    // Text the window would not write itself makes a needless write visible, even one that stored
    // the same language again.
    m_config.WriteSettings("untouched\n");
    CMenu* pMenu = m_pWnd->MainMenu();
    Command(ID_LANGUAGE_ENGLISH);
    EXPECT_EQ(m_pWnd->MainMenu(), pMenu);
    EXPECT_EQ(m_pWnd->GetMenu(), pMenu);
    EXPECT_EQ(m_config.ReadSettings(), "untouched\n");
}

TEST_F(LanguageTest, ChoosingDeutschGivesTheGermanMenuMarkedAndStoresIt)
{
    // Set before the language change, so the German menu has to take its control mark from the
    // window's state and not from a default.
    m_pWnd->SetControl(CONTROL_JOYSTICK);
    Command(ID_LANGUAGE_GERMAN);

    CMenu* pMenu = m_pWnd->MainMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(m_pWnd->GetMenu(), pMenu);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_EQ(Title(pMenu, 0), "Spiel");
    EXPECT_EQ(Title(pMenu, 1), "Optionen");
    EXPECT_EQ(Title(pMenu, 2), "Hilfe");
    EXPECT_TRUE(IsChecked(pMenu, ID_LANGUAGE_GERMAN));
    EXPECT_FALSE(IsChecked(pMenu, ID_LANGUAGE_ENGLISH));
    EXPECT_TRUE(IsChecked(pMenu, ID_CONTROL_JOYSTICK));
    EXPECT_FALSE(IsChecked(pMenu, ID_CONTROL_MOUSE));
    // The key written last stands first in its section: Control=4 went above Language=1, then
    // Language=0 was written above Control=4.
    EXPECT_EQ(m_config.ReadSettings(), "[Options]\nLanguage=0\nControl=4\n");
}

TEST_F(LanguageTest, StoredValueWithTwoBitsMarksBothEntries)
{
    // The control value is a bit mask: keyboard 2 and joystick 4 give 6, and each set bit marks
    // its own entry.
    m_pWnd->SetControl(CONTROL_KEYBOARD | CONTROL_JOYSTICK);
    CMenu* pMenu = m_pWnd->MainMenu();
    EXPECT_EQ(m_pWnd->GetControl(), 6);
    EXPECT_FALSE(IsChecked(pMenu, ID_CONTROL_MOUSE));
    EXPECT_TRUE(IsChecked(pMenu, ID_CONTROL_KEYBOARD));
    EXPECT_TRUE(IsChecked(pMenu, ID_CONTROL_JOYSTICK));
}

TEST_F(LanguageTest, ControlCommandsSetTheMethodAndItsMark)
{
    struct Case {
        UINT nCommand;
        BYTE nControl;
        UINT nMarked;
    };
    // The window starts on the mouse, so the order joystick, keyboard, mouse makes each row a real
    // change.
    const Case cases[] = {{ID_CONTROL_JOYSTICK, CONTROL_JOYSTICK, ID_CONTROL_JOYSTICK},
                          {ID_CONTROL_KEYBOARD, CONTROL_KEYBOARD, ID_CONTROL_KEYBOARD},
                          {ID_CONTROL_MOUSE, CONTROL_MOUSE, ID_CONTROL_MOUSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCommand);
        Command(c.nCommand);
        EXPECT_EQ(m_pWnd->GetControl(), c.nControl);
        // All three entries are looked at, so a mark left over from the previous row fails too.
        for (UINT nID : {ID_CONTROL_MOUSE, ID_CONTROL_KEYBOARD, ID_CONTROL_JOYSTICK})
            EXPECT_EQ(IsChecked(m_pWnd->MainMenu(), nID), nID == c.nMarked) << nID;
    }
}

TEST_F(LanguageTest, SameControlWritesNothingButMarksAgain)
{
    m_config.WriteSettings("untouched\n");
    // The mark is taken away by hand, since otherwise nobody could tell whether the command sets
    // it again.
    m_pWnd->MainMenu()->CheckMenuItem(ID_CONTROL_MOUSE, MF_BYCOMMAND | MF_UNCHECKED);
    Command(ID_CONTROL_MOUSE);
    EXPECT_TRUE(IsChecked(m_pWnd->MainMenu(), ID_CONTROL_MOUSE));
    EXPECT_EQ(m_config.ReadSettings(), "untouched\n");
}

TEST_F(LanguageTest, SettingsFileAfterALanguageAndThenAControlChange)
{
    Command(ID_LANGUAGE_GERMAN);
    Command(ID_CONTROL_JOYSTICK);
    Command(ID_CONTROL_MOUSE);
    // Language=0 was written first, then Control=4 above it, and Control=1 replaced that line at
    // the top.
    EXPECT_EQ(m_config.ReadSettings(), "[Options]\nControl=1\nLanguage=0\n");
}

TEST_F(LanguageTest, OtherSettingsOfTheFileAreKept)
{
    // The file changes behind the window's back. The window still holds English, so choosing
    // German counts as a change and is written although the file already says 0.
    m_config.WriteSettings("[Video]\nScale=2\n\n[Options]\nControl=4\nLanguage=0\n");
    Command(ID_LANGUAGE_GERMAN);
    EXPECT_EQ(m_config.ReadSettings(), "[Video]\nScale=2\n\n[Options]\nLanguage=0\nControl=4\n");
}

TEST_F(LanguageTest, UnknownLanguageNumberIsTakenAsEnglish)
{
    Command(ID_LANGUAGE_GERMAN);
    // Starting from German shows that 5 really switches to English; the file gets the corrected 1,
    // not the 5.
    m_pWnd->SetLanguage(5, TRUE);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(Title(m_pWnd->MainMenu(), 0), "Game");
    EXPECT_TRUE(IsChecked(m_pWnd->MainMenu(), ID_LANGUAGE_ENGLISH));
    EXPECT_EQ(m_config.ReadSettings(), "[Options]\nLanguage=1\n");
}

TEST_F(LanguageTest, SettingsFileNameResolvesToTheConfigurationFolder)
{
    struct Case {
        const char* label;
        const char* xdg;     // null: unset
        const char* home;    // null: unset
        const char* name;
        std::string expected;
    };
    // Without HOME the home folder is the one the password database names for this user; a
    // user it does not know has none, and the settings are not kept.
    const passwd* pEntry = ::getpwuid(::getuid());
    // Copied at once, because a later getpwuid call may overwrite the entry.
    const std::string strDatabaseHome = pEntry != nullptr ? pEntry->pw_dir : "";
    const std::string strFromDatabase = strDatabaseHome.empty() ? "" : strDatabaseHome + "/.config/quarrix/quarrix.ini";
    // XDG_CONFIG_HOME counts only as an absolute path; empty or relative, it gives way to HOME and
    // then to the password database. An absolute file name passes all of them by.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/tmp/cfg", "/home/u", "quarrix.ini", "/tmp/cfg/quarrix/quarrix.ini"},
        {"no XDG_CONFIG_HOME", nullptr, "/home/u", "quarrix.ini", "/home/u/.config/quarrix/quarrix.ini"},
        {"empty XDG_CONFIG_HOME", "", "/home/u", "quarrix.ini", "/home/u/.config/quarrix/quarrix.ini"},
        {"relative XDG_CONFIG_HOME", "cfg", "/home/u", "quarrix.ini", "/home/u/.config/quarrix/quarrix.ini"},
        {"absolute name", "/tmp/cfg", "/home/u", "/var/tmp/q.ini", "/var/tmp/q.ini"},
        {"no HOME", nullptr, nullptr, "quarrix.ini", strFromDatabase},
        {"empty HOME", "cfg", "", "quarrix.ini", strFromDatabase},
        {"no HOME, XDG_CONFIG_HOME", "/tmp/cfg", nullptr, "quarrix.ini", "/tmp/cfg/quarrix/quarrix.ini"},
    };
    const char* pszHome = std::getenv("HOME");
    // The text is copied because the setenv calls below can invalidate pszHome, which afterwards
    // only tells whether HOME was set.
    const std::string strOldHome = pszHome != nullptr ? pszHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.xdg != nullptr)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        if (c.home != nullptr)
            ::setenv("HOME", c.home, 1);
        else
            ::unsetenv("HOME");
        // This only stores the name; the environment is consulted when the path is asked for, so
        // it has to be set up before.
        m_pWnd->SetSettingsFile(c.name);
        EXPECT_EQ(std::string(m_pWnd->GetSettingsFilePath()), c.expected);
    }
    // The environment belongs to the whole process, so later tests would otherwise run with the
    // last row's values.
    if (pszHome != nullptr)
        ::setenv("HOME", strOldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    ::setenv("XDG_CONFIG_HOME", m_config.Folder().c_str(), 1);
    m_pWnd->SetSettingsFile("quarrix.ini");
}

// A user with no home at all (no HOME, no entry in the password database) plays with the choices
// kept in memory: nothing is written anywhere, not into the current folder either, and that is
// said once.
TEST_F(LanguageTest, WithoutAHomeFolderNothingIsSavedAndThatIsSaidOnce)
{
    constexpr uid_t kUnknownUser = 54321;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can become a user the password database does not know";
    if (::getpwuid(kUnknownUser) != nullptr)
        GTEST_SKIP() << "user " << kUnknownUser << " exists here";
    TempFolder current("qrx-nohome");
    // Everyone may write here, so the unknown user could leave a file; without this the check for
    // an empty folder would prove nothing.
    fs::permissions(current.Path(), fs::perms::all, fs::perm_options::replace);
    // The child keeps the change of user, folder and environment away from the other tests. Its
    // exit code names the step that failed: 2 the setup, 3 a path that is not empty, 4 a choice
    // not kept in memory.
    const ChildRun run = RunInChild([&] {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        // The group goes first: once setuid has given up the superuser, setgid would be refused.
        if (::chdir(current.Path().c_str()) != 0 || ::setgid(kUnknownUser) != 0 || ::setuid(kUnknownUser) != 0)
            ::_exit(2);
        if (!std::string(m_pWnd->GetSettingsFilePath()).empty())
            ::_exit(3);
        Command(ID_LANGUAGE_GERMAN);
        Command(ID_CONTROL_JOYSTICK);
        if (CGameWnd::GetLanguage() != LANGUAGE_GERMAN || m_pWnd->GetControl() != CONTROL_JOYSTICK)
            ::_exit(4);
    });
    EXPECT_TRUE(run.bEnded);
    EXPECT_EQ(run.nExitCode, 0);
    // Two choices were made but the whole error output is one message, which proves it is said
    // once.
    EXPECT_EQ(run.strStderr, "Settings are not saved: there is no home folder (HOME is empty or not set, and the "
                             "password database names none for this user)\n");
    EXPECT_TRUE(fs::is_empty(current.Path()));
}

using LanguageDeathTest = LanguageTest;

TEST_F(LanguageDeathTest, MenuAllocationFailureNamesModuleAndLine)
{
    // The statement runs in a child process, so neither the removed handler nor the armed failure
    // reaches other tests. German differs from the current English, so a new menu is needed, and
    // its allocation is the one that must fail. The line number is looked up in the source, so
    // edits above the allocation do not break the test.
    EXPECT_DEATH(
        {
            // The report goes to the error output instead of the recorded boxes.
            SetMessageBoxHandler(nullptr);
            FailNothrowNew(1);
            m_pWnd->SetLanguage(LANGUAGE_GERMAN, TRUE);
        },
        "Not enough memory to create object !, file cgamewnd.cpp, line "
            + std::to_string(SourceLineOf("source/framework/cgamewnd.cpp", "m_pMainMenu = QRX_NEW(CMenu);")));
}

} // namespace
