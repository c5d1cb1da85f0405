// A frame window with the game's English menu bar on the real desktop, for the menu's end-to-end
// test: the client area is plain green, and every command the menu sends is written to the
// standard output as "command <number>". "Quit game" (102) ends the program.

#include "menu.h"
#include "sdl_backend.h"
#include "user.h"

#include <cstdio>
#include <memory>

namespace {

constexpr UINT kQuitCommand = 102;

class CMenuTestWnd : public CFrameWnd {
public:
    CMenuTestWnd()
    {
        // The game's style and size: a sizing border, so the picture is 592 x 424 like the game's.
        Create(nullptr, "Quarrix menu test", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
            RECT{0, 0, 600, 450});
        m_menu.LoadMenu("cgamewnd_menu_eng");
        SetMenu(&m_menu);
    }
    ~CMenuTestWnd() override { SetMenu(nullptr); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            std::printf("command %u\n", static_cast<unsigned>(LOWORD(wParam)));
            std::fflush(stdout);
            if (LOWORD(wParam) == kQuitCommand)
                PostMessage(WM_CLOSE);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    void OnPaint()
    {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        RECT rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, RGB(0, 128, 0));
        EndPaint(&ps);
    }

private:
    CMenu m_menu;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuTestWnd, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CMenuTestApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_pMainWnd = new CMenuTestWnd;
        m_pMainWnd->ShowWindow(m_nCmdShow);
        return m_pMainWnd->GetSafeHwnd() != nullptr;
    }
};

} // namespace

int main()
{
    std::unique_ptr<qrx::SdlBackend> backend = qrx::SdlBackend::Create();
    if (!backend)
        return 1;
    qrx::InstallBackend(backend.get());
    CMenuTestApp app;
    return RunApplication(app, SW_SHOWNORMAL);
}
