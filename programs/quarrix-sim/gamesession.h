#pragma once
// One run of the real game window on the headless backend: the window built and shown as the
// application builds it, from a given seed, then driven by commands, mouse and joystick input
// and the virtual clock, with the sounds, message boxes and screen pixels it produced. The
// simulation tool, the game tests and the benchmarks all drive the game through this.

#include "CQRXApp.h"
#include "CQRXWnd.h"
#include "headless_backend.h"
#include "imagefile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The game window with a hook after every handled tick message, so a watcher sees each tick.
class CWatchedQRXWnd : public CQRXWnd {
public:
    explicit CWatchedQRXWnd(HICON hIcon) : CQRXWnd(hIcon) {}
    LRESULT OnTick(WPARAM wParam, LPARAM lParam) override;

    std::function<void()> m_fnAfterTick;
};

// The application's own start-up with a given seed in place of the calendar time, building the
// watched window.
class CSimApp : public CQRXApp {
public:
    explicit CSimApp(unsigned int nSeed) : m_nSeed(nSeed) {}
    // The icon the last window was built with, null before.
    HICON Icon() const { return m_hIcon; }

protected:
    unsigned int StartSeed() const override { return m_nSeed; }
    CQRXWnd* NewMainWindow(HICON hIcon) override;

private:
    unsigned int m_nSeed;
    HICON m_hIcon = nullptr;
};

class GameSession {
public:
    // Selects the headless backend (once per process) and runs the application's start-up
    // (CSimApp's InitInstance with nSeed), which builds, shows and paints the window; throws
    // std::runtime_error when the start-up fails. The settings file is read from and written to
    // $XDG_CONFIG_HOME/quarrix/ as in the game.
    explicit GameSession(unsigned int nSeed);
    // Destroys the window if it still exists and clears what the backend recorded.
    ~GameSession();
    // The headless backend every session runs on, installed as the platform's on first use.
    static qrx::HeadlessBackend& Backend();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The window; only valid while IsWindowAlive.
    CWatchedQRXWnd& Wnd() { return *m_pWnd; }
    bool IsWindowAlive() const;
    // The drawing surface of the window (GetSurface).
    CDC* Surface() { return m_pWnd->GetSurface(); }

    // Sends a menu command as the menu bar or an accelerator would, and handles what follows,
    // without letting time pass.
    void Command(UINT nID);
    // Handles every message queued now; no time passes.
    void Pump();
    // Lets nMs of virtual time pass, stopping at every timer on the way and handling the
    // messages each brings (timers, ticks, joystick messages, input).
    void Advance(unsigned int nMs);
    // The mouse moves to client point (x, y); the move is handled at once.
    void MouseMove(int x, int y);
    // The fake joystick's x deflection in thousandths (-1000 .. 1000, raw axis computed so that
    // the game reads exactly this value back) and y at rest.
    void SetJoystickX(int nThousandths);

    // Sounds played (file names as the game passed them) since the last call, in order.
    std::vector<std::string> TakeSounds();
    // Texts of message boxes shown since the last call, in order.
    std::vector<std::string> TakeMessageBoxes();

    // A pixel of the client area as 0x00BBGGRR, and the whole client area.
    COLORREF Pixel(int x, int y) const;
    PixelImage ClientImage() const;
    // What the screen shows now: the whole window picture, menu bar on top (592 x 424), as of
    // the last present of each pixel.
    PixelImage PresentedImage() const;
    // Virtual time in milliseconds since the backend started.
    unsigned int Now() const;

private:
    std::unique_ptr<CSimApp> m_pApp;
    CWatchedQRXWnd* m_pWnd = nullptr;   // deleted by the platform when its window is destroyed
    HWND m_hWnd = nullptr;
};
