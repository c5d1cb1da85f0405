#include "gamesession.h"

#include "gamevalues.h"
#include "gdi.h"
#include "user.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr int CLIENT_WIDTH = 592;
constexpr int CLIENT_HEIGHT = 405;

struct HeadlessWorld {
    qrx::HeadlessBackend backend;
    int nJoystick = -1;

    HeadlessWorld()
    {
        // Joystick ranges are read when the window is built, so the fake joystick is there
        // before the first window.
        nJoystick = backend.attachJoystick();
    }
};

// One backend for the whole process: the platform is installed once, as a program does.
HeadlessWorld& World()
{
    static HeadlessWorld s_world;
    return s_world;
}

// Takes everything still queued, the quit message of an ended window included.
void DrainQueue()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

} // namespace

LRESULT CWatchedQRXWnd::OnTick(WPARAM wParam, LPARAM lParam)
{
    LRESULT nResult = CQRXWnd::OnTick(wParam, lParam);
    if (m_fnAfterTick)
        m_fnAfterTick();
    return nResult;
}

CQRXWnd* CSimApp::NewMainWindow(HICON hIcon)
{
    m_hIcon = hIcon;
    return new CWatchedQRXWnd(hIcon);
}

GameSession::GameSession(unsigned int nSeed)
    : m_pApp(std::make_unique<CSimApp>(nSeed))
{
    HeadlessWorld& world = World();
    DrainQueue();
    world.backend.clearSounds();
    world.backend.clearMessageBoxes();
    world.backend.setJoystickState(world.nJoystick, qrx::JoystickState());

    m_pApp->m_nCmdShow = SW_SHOWNORMAL;
    if (!m_pApp->InitInstance())
        throw std::runtime_error("the game's start-up failed");
    m_pWnd = static_cast<CWatchedQRXWnd*>(m_pApp->m_pMainWnd);
    m_hWnd = m_pWnd->GetSafeHwnd();
    Pump();
}

GameSession::~GameSession()
{
    if (IsWindowAlive()) {
        // As the program's own shutdown does: the clocks stop before the window goes.
        m_pWnd->Pause();
        m_pWnd->DestroyWindow();
        // The game destroys its icon only on its own way out (the quit timer).
        ::DestroyIcon(m_pApp->Icon());
    }
    DrainQueue();
    World().backend.clearSounds();
    World().backend.clearMessageBoxes();
}

qrx::HeadlessBackend& GameSession::Backend()
{
    return World().backend;
}

bool GameSession::IsWindowAlive() const
{
    return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

void GameSession::Command(UINT nID)
{
    ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(WORD(nID), 0), 0);
    Pump();
}

void GameSession::Pump()
{
    ::PumpWaitingMessages();
}

void GameSession::Advance(unsigned int nMs)
{
    ::RunMessagesFor(nMs);
}

void GameSession::MouseMove(int x, int y)
{
    World().backend.mouseMoveClient(x, y);
    Pump();
}

void GameSession::SetJoystickX(int nThousandths)
{
    // The game reads (raw - 32767) * 1000 / 32768 truncated toward zero; this raw value reads back
    // as nThousandths wherever the axis can reach it (-1000 itself cannot: raw 0 reads -999).
    double dOffset = std::ceil(std::fabs(double(nThousandths)) * 32768.0 / 1000.0);
    long nRaw = 32767 + (nThousandths < 0 ? -long(dOffset) : long(dOffset));
    if (nRaw < 0)
        nRaw = 0;
    if (nRaw > 65535)
        nRaw = 65535;
    qrx::JoystickState state;
    state.x = int(nRaw) - 32768;
    World().backend.setJoystickState(World().nJoystick, state);
}

std::vector<std::string> GameSession::TakeSounds()
{
    std::vector<std::string> aNames;
    for (const auto& record : World().backend.sounds())
        aNames.push_back(record.name);
    World().backend.clearSounds();
    return aNames;
}

std::vector<std::string> GameSession::TakeMessageBoxes()
{
    std::vector<std::string> aTexts;
    for (const auto& record : World().backend.messageBoxes())
        aTexts.push_back(record.text);
    World().backend.clearMessageBoxes();
    return aTexts;
}

COLORREF GameSession::Pixel(int x, int y) const
{
    return m_pWnd->GetSurface()->GetPixel(x, y);
}

PixelImage GameSession::ClientImage() const
{
    PixelImage image;
    image.nWidth = CLIENT_WIDTH;
    image.nHeight = CLIENT_HEIGHT;
    image.aPixels.resize(std::size_t(CLIENT_WIDTH) * CLIENT_HEIGHT);
    CDC* pDC = m_pWnd->GetSurface();
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; ++x)
            image.aPixels[std::size_t(y) * CLIENT_WIDTH + std::size_t(x)] = pDC->GetPixel(x, y);
    return image;
}

PixelImage GameSession::PresentedImage() const
{
    PixelImage image;
    const qrx::HeadlessWindow* pWindow = World().backend.mainWindow();
    if (pWindow == nullptr)
        return image;
    image.nWidth = pWindow->width();
    image.nHeight = pWindow->height();
    image.aPixels.resize(std::size_t(image.nWidth) * std::size_t(image.nHeight));
    for (int y = 0; y < image.nHeight; ++y)
        for (int x = 0; x < image.nWidth; ++x)
            image.aPixels[std::size_t(y) * std::size_t(image.nWidth) + std::size_t(x)] = pWindow->presentedPixel(x, y);
    return image;
}

unsigned int GameSession::Now() const
{
    return static_cast<unsigned int>(World().backend.now());
}
