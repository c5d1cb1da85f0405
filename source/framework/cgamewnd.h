#pragma once
// A reusable main window for a game: a fixed-size frame window that is also a CGame. Every menu
// command and input message reaches a virtual operation a game overrides; the game is paused when
// the player turns to the menu or away from the window; the menu bar speaks German or English;
// the language and the control method are kept in the settings file; the program ends half a
// second after a close request. A game supplies its clocks and its drawing through the five open
// operations StartTimers, StopTimers, DrawGame, DrawPanel and DrawTitle.

#include "CIntRect.h"
#include "cgame.h"
#include "cstring.h"
#include "menu.h"
#include "user.h"

constexpr int LANGUAGE_GERMAN = 0;
constexpr int LANGUAGE_ENGLISH = 1;

constexpr BYTE CONTROL_MOUSE = 1;
constexpr BYTE CONTROL_KEYBOARD = 2;
constexpr BYTE CONTROL_JOYSTICK = 4;

constexpr UINT ID_GAME_START = 101;
constexpr UINT ID_GAME_QUIT = 102;
constexpr UINT ID_GAME_PAUSE = 103;
constexpr UINT ID_HELP_ABOUT = 104;
constexpr UINT ID_LANGUAGE_GERMAN = 106;
constexpr UINT ID_LANGUAGE_ENGLISH = 107;
constexpr UINT ID_CONTROL_JOYSTICK = 110;
constexpr UINT ID_CONTROL_KEYBOARD = 111;
constexpr UINT ID_CONTROL_MOUSE = 112;

constexpr UINT IDT_QUIT = 1;
constexpr UINT IDT_WALL = 2;
constexpr UINT IDT_TICK = 3;

class CGameWnd : public CFrameWnd, public CGame {
public:
    // Creates the hidden window of outer rectangle rcWindow with its own DC, the fonts and the
    // accelerators; with bHighResTimer the tick comes from the periodic timer posting WM_USER
    // (TickCallback) and a 6 ms timer resolution is requested, else from window timer 3.
    CGameWnd(const CIntRect& rcWindow, const CString& strTitle, HICON hIcon, BOOL bHighResTimer);
    ~CGameWnd() override;           // deletes the menu bar; ends the timer-resolution request

    // The open operations a game supplies.
    virtual void StartTimers() = 0;
    virtual void StopTimers() = 0;
    virtual void DrawGame(CDC* pDC) = 0;
    virtual void DrawPanel(CDC* pDC) = 0;
    virtual void DrawTitle(CDC* pDC) = 0;

    // Gives the window the menu bar of that language (0 German, 1 English; any other number is
    // taken as English), marks it and the control method, and stores the language. Does nothing
    // when the language is shown already, unless bForce.
    virtual void SetLanguage(int nLanguage, BOOL bForce);

    // StopTimers, then the game part's Pause.
    void Pause() override;
    // The game part's Resume; StartTimers when a game is active. Returns whether one is.
    BOOL Resume() override;

    // Paints the game when one is active, else the title screen.
    virtual void OnPaint();
    // The window can be moved but never resized.
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnStartGame();     // the game part's StartGame(TRUE)
    virtual void OnQuitGame();      // OnClose
    virtual void OnPauseContinue(); // Pause when running, else Resume
    virtual void OnAbout();         // the About box
    virtual void OnEnglish();       // SetLanguage(1, FALSE)
    virtual void OnDeutsch();       // SetLanguage(0, FALSE)
    virtual void OnMouse();         // SetControl(CONTROL_MOUSE)
    virtual void OnKeyboard();      // SetControl(CONTROL_KEYBOARD)
    virtual void OnJoystick();      // SetControl(CONTROL_JOYSTICK)
    // Browsing the menu pauses a running game.
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    // Activation repaints the whole client area; deactivation pauses.
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    // Pauses at once and destroys the window 500 ms later (timer IDT_QUIT).
    virtual void OnClose();
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    // IDT_QUIT: destroys the icon and the window (which deletes this object) and posts the quit
    // message with exit code 0. Other timers: nothing.
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual LRESULT OnTick(WPARAM wParam, LPARAM lParam);           // WM_USER; returns 1
    virtual LRESULT OnJoyMove(WPARAM wParam, LPARAM lParam);        // returns 1
    virtual LRESULT OnJoyButtonDown(WPARAM wParam, LPARAM lParam);  // returns 1
    virtual LRESULT OnJoyButtonUp(WPARAM wParam, LPARAM lParam);    // returns 1

    // Sets the control method (CONTROL_ bits), stores it when it changed, and marks the
    // "Mouse", "Keyboard" and "Joystick" entries of the current menu bar by its bits.
    void SetControl(BYTE nControl);
    BYTE GetControl() const { return m_nControl; }

    // The window's own drawing surface, valid for the window's whole life and never given back.
    // Throws runtime_error "Could not get a valid DC !" when the platform gives none.
    CDC* GetSurface();

    // The settings file in use: SettingsFilePath(m_strSettingsFile). Read the start settings
    // from this path.
    CString GetSettingsFilePath() const;
    // A settings file name as it is when it is an absolute path, else that name in the user's
    // configuration folder ($XDG_CONFIG_HOME/quarrix/, by default ~/.config/quarrix/). Empty, and
    // said once on the error output, when the user has no home folder: the settings are then not
    // kept.
    static CString SettingsFilePath(const CString& strName);

    // The text the About box shows: title, version, platform, credits, compiler and library.
    CString GetAboutText() const;

    // The current language number, shared by every game window.
    static int GetLanguage() { return s_nLanguage; }

    // The periodic timer's callback: posts WM_USER (0, 0) to the window whose handle is dwUser.
    static void CALLBACK TickCallback(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                      DWORD_PTR dw2);

protected:
    CMenu* m_pMainMenu = nullptr;   // the menu bar attached now; replaced on each language change
    HICON m_hIcon = nullptr;        // destroyed at shutdown
    UINT m_nTickTimerID = 0;        // the running periodic tick timer, 0 when none
    BOOL m_bHighResTimer = FALSE;   // tick from the periodic timer, else from window timer 3
    BYTE m_nControl = CONTROL_MOUSE;
    CString m_strTitle;
    CString m_strCredits;           // credits line of the About text
    CString m_strVersion;           // version of the About text
    CString m_strSettingsFile;      // settings file name; see GetSettingsFilePath

    static int s_nLanguage;         // LANGUAGE_GERMAN or LANGUAGE_ENGLISH; 0 at program start

    DECLARE_MESSAGE_MAP()
};
