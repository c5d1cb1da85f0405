// The whole game on the headless backend when the machine lets it down: sound files missing or
// broken, no joystick, a settings folder that cannot be made or written, settings values out of
// range. In each case the game must start, play whole games and show no message box.

#include "gamefixture.h"
#include "headless_backend.h"
#include "menus.h"
#include "stderr_capture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const s_aszSounds[] = {"base.wav", "brick.wav", "special.wav", "dead.wav"};

qrx::HeadlessBackend& Headless()
{
    auto* pBackend = dynamic_cast<qrx::HeadlessBackend*>(qrx::InstalledBackend());
    if (pBackend == nullptr)
        std::abort();   // GameSession installs it before any test body runs
    return *pBackend;
}

fs::path ExecutableFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

bool IsChecked(CMenu* pMenu, UINT nID)
{
    return (pMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The top-level titles of the window's menu bar.
std::vector<std::string> MenuTitles(CWnd& wnd)
{
    std::vector<std::string> aTitles;
    CMenu* pBar = wnd.GetMenu();
    if (pBar == nullptr)
        return aTitles;
    for (UINT i = 0; i < pBar->GetMenuItemCount(); ++i) {
        CString str;
        pBar->GetMenuString(i, str, MF_BYPOSITION);
        aTitles.emplace_back(static_cast<LPCTSTR>(str));
    }
    return aTitles;
}

} // namespace

class FaultTest : public GameTest {
protected:
    // Plays with the paddle standing still until the game is over (the served ball soon falls
    // past it); fails when that takes longer than ten minutes of game time.
    void PlayUntilGameOver()
    {
        StartGame();
        for (int i = 0; i < 600 && m_pWnd->IsActive(); ++i)
            m_pSession->Advance(1000);
        ASSERT_FALSE(m_pWnd->IsActive()) << "the game did not end";
        EXPECT_EQ(m_pWnd->GetBalls(), 0);
    }
    // The game still plays: a new game starts, runs, and its ball moves.
    void ExpectAGameRuns()
    {
        StartGame();
        ASSERT_TRUE(m_pWnd->IsRunning());
        const double dY = m_pWnd->GetBall().GetPosY();
        m_pSession->Advance(200);
        EXPECT_TRUE(m_pWnd->IsRunning());
        EXPECT_NE(m_pWnd->GetBall().GetPosY(), dY);
    }
};

// ---- Sound files ----

enum class SoundFault { Missing, NotAWave, Empty, Folder };

struct SoundCase {
    const char* pszName;
    SoundFault fault;
};

class SoundFileTest : public FaultTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    void SetUp() override
    {
        // The first place the game looks is beside the program; what is put there is what it finds.
        for (const char* pszSound : s_aszSounds) {
            const fs::path path = ExecutableFolder() / pszSound;
            fs::remove_all(path);
            switch (GetParam().fault) {
            case SoundFault::Missing: break;
            case SoundFault::NotAWave: std::ofstream(path) << "RIFX this is not a wave file at all"; break;
            case SoundFault::Empty: std::ofstream{path}; break;
            case SoundFault::Folder: fs::create_directory(path); break;
            }
            m_aPlaced.push_back(path);
        }
        FaultTest::SetUp();
    }
    void TearDown() override
    {
        FaultTest::TearDown();
        for (const fs::path& path : m_aPlaced)
            fs::remove_all(path);
    }
    std::vector<fs::path> m_aPlaced;
};

TEST_P(SoundFileTest, GamesPlaySilentlyWithoutAnErrorBox)
{
    Headless().clearSounds();
    PlayUntilGameOver();
    const auto aSounds = Headless().sounds();
    bool bDead = false;
    for (const auto& sound : aSounds) {
        EXPECT_FALSE(sound.played) << sound.name << " played from " << sound.path;
        bDead = bDead || sound.name == "dead.wav";
    }
    EXPECT_TRUE(bDead) << "the game asked for no game-over sound";
    EXPECT_TRUE(Headless().playingSound().empty());
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());
    ExpectAGameRuns();
}

INSTANTIATE_TEST_SUITE_P(, SoundFileTest, ::testing::Values(
    SoundCase{"Missing", SoundFault::Missing},
    SoundCase{"NotAWave", SoundFault::NotAWave},
    SoundCase{"Empty", SoundFault::Empty},
    SoundCase{"Folder", SoundFault::Folder}),
    [](const auto& param) { return std::string(param.param.pszName); });

// ---- Joystick ----

class NoJoystickTest : public FaultTest {
protected:
    std::string SettingsText() const override { return "[Options]\nControl=4\n"; }
    void TearDown() override
    {
        FaultTest::TearDown();
        // The other tests of this process expect the session's fake joystick as the first one.
        if (m_bDetached)
            Headless().attachJoystick();
    }
    bool m_bDetached = false;
};

TEST_F(NoJoystickTest, JoystickControlDoesNothingAndTheGameGoesOn)
{
    // With the joystick there, a full deflection moves the paddle.
    StartGame();
    const int nStartX = m_pWnd->GetPaddle().GetX();
    m_pSession->SetJoystickX(1000);
    m_pSession->Advance(100);
    EXPECT_GT(m_pWnd->GetPaddle().GetX(), nStartX);
    m_pSession->SetJoystickX(0);

    // Unplugged before the program starts: the window is built without one.
    Headless().detachJoystick(0);
    m_bDetached = true;
    Restart(2);
    ASSERT_EQ(m_pWnd->GetControl(), CONTROL_JOYSTICK);
    StartGame();
    const int nX = m_pWnd->GetPaddle().GetX();
    m_pSession->MouseMove(100, 300);
    m_pSession->Advance(2000);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX);
    // Choosing the joystick again while a game runs changes nothing either.
    m_pSession->Command(ID_CONTROL_JOYSTICK);
    m_pSession->Command(ID_GAME_PAUSE);
    m_pSession->Command(ID_GAME_PAUSE);
    m_pSession->Advance(1000);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX);
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());

    // Mouse control still works, and whole games are played.
    m_pSession->Command(ID_CONTROL_MOUSE);
    m_pSession->MouseMove(150, 300);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), 150);
    PlayUntilGameOver();
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());
}

// ---- Settings folder ----

enum class StoreFault { UnderARegularFile, AppFolderIsAFile, SettingsFileIsAFolder, ReadOnlyFolder };

struct StoreCase {
    const char* pszName;
    StoreFault fault;
};

class SettingsStoreTest : public FaultTest, public ::testing::WithParamInterface<StoreCase> {
protected:
    // Points the configuration folder at the broken place and builds the window again there.
    void Break()
    {
        const fs::path base = m_pathConfig / "broken";
        fs::create_directories(base);
        fs::path config = base;
        switch (GetParam().fault) {
        case StoreFault::UnderARegularFile:
            std::ofstream(base / "file") << "x";
            config = base / "file" / "config";
            m_settings = config / "quarrix" / "quarrix.ini";
            break;
        case StoreFault::AppFolderIsAFile:
            std::ofstream(base / "quarrix") << "x";
            m_settings = base / "quarrix" / "quarrix.ini";
            break;
        case StoreFault::SettingsFileIsAFolder:
            fs::create_directories(base / "quarrix" / "quarrix.ini");
            m_settings = base / "quarrix" / "quarrix.ini";
            break;
        case StoreFault::ReadOnlyFolder:
            if (::geteuid() == 0)
                GTEST_SKIP() << "permissions do not stop the superuser";
            fs::create_directories(base / "quarrix");
            fs::permissions(base / "quarrix", fs::perms::owner_read | fs::perms::owner_exec);
            m_settings = base / "quarrix" / "quarrix.ini";
            break;
        }
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        Restart(3);
    }
    void TearDown() override
    {
        FaultTest::TearDown();
        std::error_code error;
        fs::permissions(m_pathConfig / "broken" / "quarrix", fs::perms::owner_all, error);
        fs::remove_all(m_pathConfig, error);
    }
    fs::path m_settings;
};

TEST_P(SettingsStoreTest, TheGameRunsAndTheChoicesStayInMemory)
{
    Break();
    if (IsSkipped())
        return;
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(MenuTitles(*m_pWnd), (std::vector<std::string>{"Game", "Options", "Help"}));

    // The player's choices take effect although they cannot be stored, and each choice that
    // was not stored is told on the error output, naming the file.
    {
        const StderrCapture stderrCapture;
        m_pSession->Command(ID_LANGUAGE_GERMAN);
        EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_GERMAN);
        EXPECT_EQ(MenuTitles(*m_pWnd), (std::vector<std::string>{"Spiel", "Optionen", "Hilfe"}));
        m_pSession->Command(ID_CONTROL_JOYSTICK);
        EXPECT_EQ(m_pWnd->GetControl(), CONTROL_JOYSTICK);
        EXPECT_TRUE(IsChecked(m_pWnd->GetMenu(), ID_CONTROL_JOYSTICK));
        m_pSession->Command(ID_CONTROL_MOUSE);
        std::istringstream lines(stderrCapture.Text());
        int nLines = 0;
        for (std::string strLine; std::getline(lines, strLine); ++nLines)
            EXPECT_EQ(strLine.rfind("Settings not saved to " + m_settings.string() + ": ", 0), 0u) << strLine;
        EXPECT_EQ(nLines, 3);
    }
    EXPECT_FALSE(fs::is_regular_file(m_settings));
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());

    PlayUntilGameOver();
    ExpectAGameRuns();
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());

    // Nothing was stored, so the next start is English again.
    Restart(4);
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
}

INSTANTIATE_TEST_SUITE_P(, SettingsStoreTest, ::testing::Values(
    StoreCase{"UnderARegularFile", StoreFault::UnderARegularFile},
    StoreCase{"AppFolderIsAFile", StoreFault::AppFolderIsAFile},
    StoreCase{"SettingsFileIsAFolder", StoreFault::SettingsFileIsAFolder},
    StoreCase{"ReadOnlyFolder", StoreFault::ReadOnlyFolder}),
    [](const auto& param) { return std::string(param.param.pszName); });

// ---- Settings values out of range ----

class OutOfRangeTest : public FaultTest {
protected:
    std::string SettingsText() const override { return "[Options]\nLanguage=7\nControl=300\n"; }
};

TEST_F(OutOfRangeTest, EnglishAndTheLowByteOfTheControlValue)
{
    EXPECT_EQ(CGameWnd::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_EQ(MenuTitles(*m_pWnd), (std::vector<std::string>{"Game", "Options", "Help"}));
    // 300 = 0x12C: the low byte 0x2C holds the joystick bit and two bits no method uses.
    ASSERT_EQ(m_pWnd->GetControl(), BYTE(0x2C));
    EXPECT_TRUE(IsChecked(m_pWnd->GetMenu(), ID_CONTROL_JOYSTICK));
    EXPECT_FALSE(IsChecked(m_pWnd->GetMenu(), ID_CONTROL_MOUSE));
    EXPECT_EQ(ReadSettings(), "[Options]\nControl=44\nLanguage=1\n");

    // Only the exact values steer: neither the mouse nor the joystick moves the paddle.
    StartGame();
    const int nX = m_pWnd->GetPaddle().GetX();
    m_pSession->MouseMove(100, 300);
    m_pSession->SetJoystickX(1000);
    m_pSession->Advance(500);
    m_pSession->SetJoystickX(0);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX);
    for (int i = 0; i < 600 && m_pWnd->IsActive(); ++i)
        m_pSession->Advance(1000);
    EXPECT_FALSE(m_pWnd->IsActive());
    EXPECT_TRUE(m_pSession->TakeMessageBoxes().empty());

    // Choosing the mouse brings back a normal value, stored as such.
    m_pSession->Command(ID_CONTROL_MOUSE);
    m_pSession->MouseMove(150, 300);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), 150);
    EXPECT_EQ(ReadSettings(), "[Options]\nControl=1\nLanguage=1\n");
}
