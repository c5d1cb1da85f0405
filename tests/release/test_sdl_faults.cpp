// The real game window on the SDL backend (dummy video driver, real clock): without any sound
// device, and with sound files that cannot be played. Each test names the audio driver it
// needs, and SDL starts its audio only once per process, so CTest runs each test on its own.

#include "CQRXApp.h"
#include "CQRXWnd.h"
#include "gamevalues.h"
#include "mm.h"
#include "sdl_backend.h"
#include "user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const s_aszSounds[] = {"base.wav", "brick.wav", "special.wav", "dead.wav"};

fs::path ExecutableFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

BOOL Play(const char* pszName)
{
    return ::PlaySound(pszName, nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
}

std::string Resolved(const char* pszName)
{
    char szPath[4096];
    return ::PlaySoundResolvedPath(pszName, szPath, sizeof szPath);
}

// The application's start-up with a fixed seed, keeping the icon the test destroys.
class SeededApp : public CQRXApp {
public:
    HICON m_hIcon = nullptr;

protected:
    unsigned int StartSeed() const override { return 7; }
    CQRXWnd* NewMainWindow(HICON hIcon) override
    {
        m_hIcon = hIcon;
        return CQRXApp::NewMainWindow(hIcon);
    }
};

// The game's start-up, on SDL with the dummy video driver.
class SdlGameTest : public ::testing::Test {
protected:
    void StartBackend(const char* pszAudioDriver)
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", pszAudioDriver, 1);
        // The real sounds beside the program, where the game looks first.
        for (const char* pszSound : s_aszSounds)
            fs::copy_file(fs::path(QRX_SOUND_SOURCE_DIR) / pszSound, ExecutableFolder() / pszSound,
                          fs::copy_options::overwrite_existing);
        m_pBackend = qrx::SdlBackend::Create();
        ASSERT_NE(m_pBackend, nullptr);
        qrx::InstallBackend(m_pBackend.get());
        ASSERT_EQ(m_pBackend->joystickCount(), 0) << "this machine has a joystick";
        m_pApp = std::make_unique<SeededApp>();
        ASSERT_TRUE(m_pApp->InitInstance());
        m_pWnd = static_cast<CQRXWnd*>(m_pApp->m_pMainWnd);
        m_hWnd = m_pWnd->GetSafeHwnd();
    }
    void TearDown() override
    {
        if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
            m_pWnd->Pause();
            m_pWnd->DestroyWindow();
            ::DestroyIcon(m_pApp->m_hIcon);
        }
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        m_pApp.reset();
        qrx::InstallBackend(nullptr);
        m_pBackend.reset();
        for (const char* pszSound : s_aszSounds)
            fs::remove_all(ExecutableFolder() / pszSound);
    }
    // Lets the message loop run for ms of real time.
    void Run(int nMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < end) {
            ::PumpWaitingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Command(UINT nID)
    {
        ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(WORD(nID), 0), 0);
        ::PumpWaitingMessages();
    }
    // A game starts and its ball moves under the real clock.
    void ExpectAGameRuns()
    {
        Command(ID_GAME_START);
        ASSERT_TRUE(m_pWnd->IsRunning());
        const double dY = m_pWnd->GetBall().GetPosY();
        Run(300);
        ASSERT_TRUE(::IsWindow(m_hWnd));
        EXPECT_TRUE(m_pWnd->IsRunning());
        EXPECT_NE(m_pWnd->GetBall().GetPosY(), dY);
    }

    std::unique_ptr<qrx::SdlBackend> m_pBackend;
    std::unique_ptr<SeededApp> m_pApp;
    CQRXWnd* m_pWnd = nullptr;   // deleted by the platform with its window
    HWND m_hWnd = nullptr;
};

} // namespace

TEST_F(SdlGameTest, NoSoundDeviceGivesSilenceAndTheGamePlays)
{
    StartBackend("no-such-audio-driver");
    ExpectAGameRuns();
    // The files are there; it is the device that is missing.
    for (const char* pszSound : s_aszSounds) {
        EXPECT_EQ(Resolved(pszSound), (ExecutableFolder() / pszSound).string());
        EXPECT_FALSE(Play(pszSound)) << pszSound;
    }
    EXPECT_FALSE(m_pBackend->soundPlaying());
    EXPECT_EQ(m_pBackend->audioBufferFrames(), 0);

    // No joystick either: choosing it leaves the paddle where it is and the game running.
    Command(ID_CONTROL_JOYSTICK);
    EXPECT_EQ(m_pWnd->GetControl(), CONTROL_JOYSTICK);
    const int nX = m_pWnd->GetPaddle().GetX();
    Run(300);
    EXPECT_EQ(m_pWnd->GetPaddle().GetX(), nX);
    EXPECT_TRUE(m_pWnd->IsRunning());
    Command(ID_CONTROL_MOUSE);
    ExpectAGameRuns();
}

TEST_F(SdlGameTest, SoundFilesThatCannotBePlayedAreSilence)
{
    StartBackend("dummy");
    // The real file plays: the device is there.
    EXPECT_TRUE(Play("brick.wav"));
    const fs::path folder = ExecutableFolder();
    {
        // Cut after the header; the header holds NULs, so it is written with its length.
        std::ofstream(folder / "base.wav", std::ios::binary) << std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
        std::ofstream(folder / "special.wav") << std::string(4096, '\x7f');               // not a wave file
        fs::remove(folder / "dead.wav");
        fs::create_directory(folder / "dead.wav");                                         // a folder
    }
    for (const char* pszSound : {"base.wav", "special.wav", "dead.wav"})
        EXPECT_FALSE(Play(pszSound)) << pszSound;
    ExpectAGameRuns();
    // The last ball falls out: the game ends with its game-over sound, now a folder.
    m_pWnd->SetBalls(1);
    CDC* pDC = m_pWnd->GetSurface();
    CSpeedSprite& ball = m_pWnd->GetBall();
    ball.Erase(pDC);
    ball.SetPosX(200);
    ball.SetPosY(440);
    ball.SetSpeedX(0);
    ball.SetSpeedY(2);
    ball.Draw(pDC);
    for (int i = 0; i < 20 && m_pWnd->IsActive(); ++i)
        Run(50);
    EXPECT_FALSE(m_pWnd->IsActive());
    ASSERT_TRUE(::IsWindow(m_hWnd));
    ExpectAGameRuns();
}
