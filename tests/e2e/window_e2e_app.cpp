// A frame window on the real desktop for the window system's end-to-end test and CPU measurement:
// the game's style, size and accelerators. Commands are written to the standard output
// ("command 101") and drawn: Ctrl+N a red block at client (100, 100), the typed "p" a green one at
// (200, 100). With --timer the 25 ms periodic timer moves a small square, as the game's tick does;
// with --slow-timer each tick also takes 40 ms to handle, longer than its period (a slow machine).
// With --second-start SDL is started, given a window and ended first, as tests do.
// The window closes on a close request (also SIGTERM), writing "ticks <count>".

#include "mm.h"
#include "sdl_backend.h"
#include "user.h"

#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 96);
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

void Say(const char* format, unsigned value)
{
    std::printf(format, value);
    std::fflush(stdout);
}

void CALLBACK PostTick(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR)
{
    PostMessage(reinterpret_cast<HWND>(dwUser), WM_USER, 0, 0);
}

class CTestWnd : public CFrameWnd {
public:
    CTestWnd(bool withTimer, bool slowTicks) : m_bSlowTicks(slowTicks)
    {
        m_hIcon = LoadIcon(nullptr, "QRXIcon");
        Create(AfxRegisterWndClass(CS_OWNDC, nullptr, nullptr, m_hIcon), "Quarrix window test", kStyle,
               RECT { 20, 15, 620, 465 });
        LoadAccelTable("cgamewnd_accel");
        if (withTimer) {
            timeBeginPeriod(6);
            m_nTimer = timeSetEvent(25, 6, &PostTick, reinterpret_cast<DWORD_PTR>(m_hWnd), TIME_PERIODIC);
        }
    }

    virtual void OnPaint()
    {
        CPaintDC dc(this);
        RECT rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kBackground);
    }
    virtual void OnStart()
    {
        Say("command %u\n", 101);
        GetDC()->FillSolidRect(100, 100, 40, 30, RGB(255, 0, 0));
    }
    virtual void OnPause()
    {
        Say("command %u\n", 103);
        GetDC()->FillSolidRect(200, 100, 40, 30, RGB(0, 255, 0));
    }
    LRESULT OnChar(WPARAM nChar, LPARAM)
    {
        Say("char %u\n", unsigned(nChar));
        return 0;
    }
    virtual void OnLButtonDown(UINT, CPoint point)
    {
        std::printf("click %ld,%ld\n", static_cast<long>(point.x), static_cast<long>(point.y));
        std::fflush(stdout);
    }
    virtual LRESULT OnTick(WPARAM, LPARAM)
    {
        CDC* dc = GetDC();
        dc->FillSolidRect(10 + (m_nTicks % 100) * 4, 300, 10, 10, kBackground);
        ++m_nTicks;
        dc->FillSolidRect(10 + (m_nTicks % 100) * 4, 300, 10, 10, RGB(255, 255, 0));
        if (m_bSlowTicks)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return 1;
    }
    LRESULT OnDestroy(WPARAM, LPARAM)
    {
        if (m_nTimer) {
            timeKillEvent(m_nTimer);
            timeEndPeriod(6);
        }
        Say("ticks %u\n", m_nTicks);
        DestroyIcon(m_hIcon);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    bool m_bSlowTicks;
    HICON m_hIcon = nullptr;
    UINT m_nTimer = 0;
    unsigned m_nTicks = 0;
};

BEGIN_MESSAGE_MAP(CTestWnd, CFrameWnd)
    ON_WM_PAINT()
    ON_COMMAND(101, OnStart)
    ON_COMMAND(103, OnPause)
    ON_MESSAGE(WM_CHAR, OnChar)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER, OnTick)
    ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp(bool withTimer, bool slowTicks)
        : CWinApp("Quarrix window test"), m_bTimer(withTimer), m_bSlowTicks(slowTicks)
    {
    }
    BOOL InitInstance() override
    {
        SetMessageQueue(50);
        auto* wnd = new CTestWnd(m_bTimer, m_bSlowTicks);
        if (!wnd->m_hWnd) {
            delete wnd;
            return FALSE;
        }
        m_pMainWnd = wnd;
        wnd->ShowWindow(m_nCmdShow);
        wnd->UpdateWindow();
        Say("ready %u\n", 1);
        return TRUE;
    }

private:
    bool m_bTimer;
    bool m_bSlowTicks;
};

} // namespace

int main(int argc, char** argv)
{
    const bool slowTicks = argc > 1 && std::strcmp(argv[1], "--slow-timer") == 0;
    const bool withTimer = slowTicks || (argc > 1 && std::strcmp(argv[1], "--timer") == 0);
    if (argc > 1 && std::strcmp(argv[1], "--second-start") == 0) {
        // A start of SDL with a window of its own, ended before the one the test uses.
        auto first = qrx::SdlBackend::Create();
        if (!first || !first->createWindow(0, 0, 40, 30, "first start"))
            return 2;
    }
    auto backend = qrx::SdlBackend::Create();
    if (!backend)
        return 2;
    qrx::InstallBackend(backend.get());
    int code = 0;
    {
        CTestApp app(withTimer, slowTicks);
        code = RunApplication(app, SW_SHOWNORMAL);
    }
    qrx::InstallBackend(nullptr);
    return code;
}
