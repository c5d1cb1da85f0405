// The start settings: language and control method read from the settings file, the menu bar
// without the keyboard entry, and what the file holds afterwards.

#include "display_scale.h"
#include "display_setting.h"
#include "gamefixture.h"
#include "menus.h"
#include "stderr_capture.h"
#include "test_files.h"

#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct MenuTexts {
    const char* pszOptions;
    const char* pszControl;
    const char* pszKeyboard;
    const char* pszMouse;
    const char* pszJoystick;
};
const MenuTexts s_english = {"Options", "Control", "Keyboard", "Mouse", "Joystick"};
const MenuTexts s_german = {"Optionen", "Steuerung", "Tastatur", "Maus", "Joystick"};

// The "Control" submenu of the window's menu bar, or null.
CMenu* ControlMenu(CWnd& wnd, const MenuTexts& texts)
{
    CMenu* pBar = wnd.GetMenu();
    if (pBar == nullptr)
        return nullptr;
    int nOptions = FindItem(pBar, CString(texts.pszOptions));
    CMenu* pOptions = nOptions < 0 ? nullptr : pBar->GetSubMenu(nOptions);
    int nControl = pOptions == nullptr ? -1 : FindItem(pOptions, CString(texts.pszControl));
    return nControl < 0 ? nullptr : pOptions->GetSubMenu(nControl);
}

bool IsChecked(CMenu* pMenu, UINT nID)
{
    return (pMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

} // namespace

using SettingsTest = GameTest;

TEST_F(SettingsTest, FirstStartGivesEnglishMenusWithoutKeyboardAndStoresTheLanguage)
{
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
    CMenu* pControl = ControlMenu(*m_pWnd, s_english);
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(FindItem(pControl, CString("Keyboard")), -1);
    EXPECT_EQ(FindItem(pControl, CString("Mouse")), 0);
    EXPECT_EQ(FindItem(pControl, CString("Joystick")), 1);
    EXPECT_TRUE(IsChecked(pControl, ID_CONTROL_MOUSE));
    EXPECT_FALSE(IsChecked(pControl, ID_CONTROL_JOYSTICK));
    EXPECT_EQ(ReadSettings(), "[Options]\nLanguage=1\n");
}

struct StoredCase {
    const char* pszName;
    const char* pszFile;
    int nLanguage;
    BYTE nControl;
    const char* pszFileAfter;
};

// Printed by name: gtest would otherwise print the raw bytes, padding included.
void PrintTo(const StoredCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class StoredSettingsTest : public GameTest, public ::testing::WithParamInterface<StoredCase> {
protected:
    std::string SettingsText() const override { return GetParam().pszFile; }
};

TEST_P(StoredSettingsTest, AppliesTheStoredLanguageAndControl)
{
    const StoredCase& c = GetParam();
    EXPECT_EQ(CGameWnd::GetLanguage(), c.nLanguage);
    EXPECT_EQ(m_pWnd->GetControl(), c.nControl);
    const MenuTexts& texts = c.nLanguage == LANGUAGE_GERMAN ? s_german : s_english;
    CMenu* pControl = ControlMenu(*m_pWnd, texts);
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(FindItem(pControl, CString(texts.pszKeyboard)), -1);
    EXPECT_EQ(pControl->GetMenuItemCount(), 2u);
    EXPECT_EQ(IsChecked(pControl, ID_CONTROL_MOUSE), (c.nControl & CONTROL_MOUSE) != 0);
    EXPECT_EQ(IsChecked(pControl, ID_CONTROL_JOYSTICK), (c.nControl & CONTROL_JOYSTICK) != 0);
    EXPECT_EQ(ReadSettings(), c.pszFileAfter);
}

INSTANTIATE_TEST_SUITE_P(, StoredSettingsTest, ::testing::Values(
    StoredCase{"German", "[Options]\nLanguage=0\n", LANGUAGE_GERMAN, CONTROL_MOUSE, "[Options]\nLanguage=0\n"},
    StoredCase{"Joystick", "[Options]\nControl=4\nLanguage=1\n", LANGUAGE_ENGLISH, CONTROL_JOYSTICK,
               "[Options]\nControl=4\nLanguage=1\n"},
    StoredCase{"Keyboard", "[Options]\nControl=2\nLanguage=0\n", LANGUAGE_GERMAN, CONTROL_KEYBOARD,
               "[Options]\nControl=2\nLanguage=0\n"},
    // Only the low 8 bits of the control value count: 260 is 4.
    StoredCase{"ControlHighBits", "[Options]\nControl=260\n", LANGUAGE_ENGLISH, CONTROL_JOYSTICK,
               "[Options]\nControl=4\nLanguage=1\n"},
    // A language number that is neither German nor English is taken as English.
    StoredCase{"UnknownLanguage", "[Options]\nLanguage=7\n", LANGUAGE_ENGLISH, CONTROL_MOUSE,
               "[Options]\nLanguage=1\n"},
    StoredCase{"NegativeLanguage", "[Options]\nLanguage=-1\n", LANGUAGE_ENGLISH, CONTROL_MOUSE,
               "[Options]\nLanguage=1\n"},
    // The display's entry is not the window's, but the window's writes keep it. A section whose
    // only entry is stored again is left empty by the removal, so it comes again at the end.
    StoredCase{"DisplayScaleBefore", "[Display]\nScale=3\n", LANGUAGE_ENGLISH, CONTROL_MOUSE,
               "[Display]\nScale=3\n\n[Options]\nLanguage=1\n"},
    StoredCase{"DisplayScaleAfter", "[Options]\nLanguage=0\n\n[Display]\nScale=3\n", LANGUAGE_GERMAN, CONTROL_MOUSE,
               "[Display]\nScale=3\n\n[Options]\nLanguage=0\n"}),
    [](const ::testing::TestParamInfo<StoredCase>& param) { return std::string(param.param.pszName); });

TEST_F(SettingsTest, ChoosingDeutschKeepsTheKeyboardEntryOut)
{
    m_pSession->Command(ID_LANGUAGE_GERMAN);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_GERMAN);
    CMenu* pControl = ControlMenu(*m_pWnd, s_german);
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(FindItem(pControl, CString("Tastatur")), -1);
    EXPECT_EQ(FindItem(pControl, CString("Maus")), 0);
    EXPECT_TRUE(IsChecked(pControl, ID_CONTROL_MOUSE));
    EXPECT_EQ(ReadSettings(), "[Options]\nLanguage=0\n");
    // Choosing it again changes nothing and deletes nothing more.
    m_pSession->Command(ID_LANGUAGE_GERMAN);
    EXPECT_EQ(ControlMenu(*m_pWnd, s_german)->GetMenuItemCount(), 2u);
    m_pSession->Command(ID_LANGUAGE_ENGLISH);
    EXPECT_EQ(ControlMenu(*m_pWnd, s_english)->GetMenuItemCount(), 2u);
}

// While another copy of the game holds the settings folder's lock, a choice is not stored (a
// line says so) but the game shows and keeps it.
TEST_F(SettingsTest, AChoiceThatCannotBeStoredForALockIsKeptOnScreen)
{
    const int fd = ::open(SettingsFile().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        StderrCapture said;
        m_pSession->Command(ID_LANGUAGE_GERMAN);
        EXPECT_EQ(said.Text(), "Settings not saved to " + SettingsFile().string()
                                   + ": another process kept it locked for more than 1 s\n");
    }
    ::close(fd);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_NE(ControlMenu(*m_pWnd, s_german), nullptr);
    EXPECT_EQ(ReadSettings(), "[Options]\nLanguage=1\n");
    // With the lock gone the next choice is stored as ever.
    m_pSession->Command(ID_CONTROL_JOYSTICK);
    EXPECT_EQ(ReadSettings(), "[Options]\nControl=4\nLanguage=1\n");
}

// A settings file that is a link to a file not there yet stays a link: the game's settings are
// written where it points.
TEST_F(SettingsTest, ALinkToAMissingFileStaysALinkAndItsTargetGetsTheSettings)
{
    const std::filesystem::path target = m_pathConfig / "dotfiles" / "quarrix.ini";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::remove(SettingsFile());
    std::filesystem::create_symlink(target, SettingsFile());
    Restart(2);
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile()));
    EXPECT_EQ(ReadWholeFile(target.string()), "[Options]\nLanguage=1\n");
    m_pSession->Command(ID_LANGUAGE_GERMAN);
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile()));
    EXPECT_EQ(ReadWholeFile(target.string()), "[Options]\nLanguage=0\n");
}

// What a write killed before its rename left beside the file goes at the next start, though the
// settings themselves are unchanged; other files stay.
TEST_F(SettingsTest, TemporaryFilesOfAKilledWriteGoAtTheNextStart)
{
    const std::filesystem::path folder = SettingsFile().parent_path();
    WriteWholeFile((folder / "quarrix.ini.tmp314159").string(), "[Options]\nLang");
    WriteWholeFile((folder / "notes.txt").string(), "mine");
    Restart(2);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"notes.txt", "quarrix.ini"}));
}

class DisplayScaleSettingTest : public GameTest {
protected:
    std::string SettingsText() const override
    {
        return "[Options]\nControl=1\nLanguage=1\n\n[Display]\nScale=3\n";
    }
};

TEST_F(DisplayScaleSettingTest, LanguageAndControlChangesKeepTheEntry)
{
    EXPECT_EQ(ReadSettings(), "[Options]\nLanguage=1\nControl=1\n\n[Display]\nScale=3\n");
    m_pSession->Command(ID_LANGUAGE_GERMAN);
    EXPECT_EQ(ReadSettings(), "[Options]\nLanguage=0\nControl=1\n\n[Display]\nScale=3\n");
    m_pSession->Command(ID_CONTROL_JOYSTICK);
    EXPECT_EQ(ReadSettings(), "[Options]\nControl=4\nLanguage=0\n\n[Display]\nScale=3\n");
}

TEST_F(SettingsTest, DisplayScaleEntryIsReadFromTheSettingsFile)
{
    struct Case {
        const char* pszFile;
        int nRequested;
    };
    const Case aCases[] = {
        {"[Display]\nScale=1\n", 1},
        {"[Display]\nScale=2\n", 2},
        {"[Options]\nLanguage=1\n\n[Display]\nScale=3\n", 3},
        {"[Display]\nScale=4\n", 4},
        {"[Display]\nScale=0\n", qrx::kAutoDisplayScale},
        {"[Display]\nScale=9\n", qrx::kAutoDisplayScale},
        {"[Display]\nScale=abc\n", qrx::kAutoDisplayScale},
        {"[Display]\nScale=\n", qrx::kAutoDisplayScale},
        {"[Options]\nLanguage=1\n", qrx::kAutoDisplayScale},
        // Only the entry of section Display counts.
        {"[Options]\nScale=2\n", qrx::kAutoDisplayScale},
        {"Scale=2\n[Display]\n", qrx::kAutoDisplayScale},
    };
    for (const Case& c : aCases) {
        WriteWholeFile(SettingsFile().string(), c.pszFile);
        // As the program reads it before it makes the window.
        CString strPath = CGameWnd::SettingsFilePath(CQRXWnd::s_pszSettingsFile);
        EXPECT_EQ(std::string(strPath), SettingsFile().string());
        EXPECT_EQ(ReadDisplayScaleSetting(strPath), c.nRequested) << c.pszFile;
        EXPECT_EQ(ReadSettings(), c.pszFile) << "reading it writes nothing";
    }
}
