#include "cgamewnd.h"

#include "Config.h"
#include "configfolder.h"
#include "exceptions.h"
#include "refobj.h"
#include "gdi.h"
#include "mm.h"

#include <cstdio>
#include <string>

int CGameWnd::s_nLanguage = LANGUAGE_GERMAN;

namespace {

// The menu resources by language number (German, English).
const char* const s_aMenuResources[] = {"cgamewnd_menu_ger", "cgamewnd_menu_eng"};

constexpr UINT TIMER_RESOLUTION_MS = 6;
constexpr UINT QUIT_DELAY_MS = 500;

std::string CompilerLine()
{
    char szLine[64];
#if defined(__clang__)
    std::snprintf(szLine, sizeof szLine, "Compiler: Clang %d.%d.%d", __clang_major__,
                  __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    std::snprintf(szLine, sizeof szLine, "Compiler: GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__,
                  __GNUC_PATCHLEVEL__);
#else
    std::snprintf(szLine, sizeof szLine, "Compiler: C++ %ld", static_cast<long>(__cplusplus));
#endif
    return szLine;
}

const char* PlatformTag()
{
#if defined(__linux__)
    return " (Linux)";
#elif defined(__FreeBSD__)
    return " (FreeBSD)";
#elif defined(__APPLE__)
    return " (macOS)";
#else
    return " (Unix)";
#endif
}

} // namespace

CGameWnd::CGameWnd(const CIntRect& rcWindow, const CString& strTitle, HICON hIcon, BOOL bHighResTimer)
    : m_hIcon(hIcon), m_bHighResTimer(bHighResTimer), m_strTitle(strTitle)
{
    if (m_bHighResTimer)
        timeBeginPeriod(TIMER_RESOLUTION_MS);

    // No class cursor and no background brush: the game paints every pixel itself.
    LPCTSTR pszClass = AfxRegisterWndClass(CS_OWNDC, nullptr, nullptr, m_hIcon);
    Create(pszClass, m_strTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
           rcWindow, nullptr, nullptr);

    LoadAccelTable("cgamewnd_accel");
}

CGameWnd::~CGameWnd()
{
    // The platform window, if it still exists, goes with the CFrameWnd part afterwards.
    delete m_pMainMenu;
    m_pMainMenu = nullptr;
    // Ends the timer-resolution request of the constructor.
    if (m_bHighResTimer)
        timeEndPeriod(TIMER_RESOLUTION_MS);
}

void CGameWnd::SetLanguage(int nLanguage, BOOL bForce)
{
    // Only German and English exist; any other stored number would index past the text pairs
    // and the menu resources, so it is taken as English.
    if (nLanguage != LANGUAGE_GERMAN)
        nLanguage = LANGUAGE_ENGLISH;
    if (nLanguage == s_nLanguage && !bForce)
        return;
    s_nLanguage = nLanguage;

    // The window lets go of the old menu bar before it is deleted, so it never shows a deleted
    // menu.
    SetMenu(nullptr);
    delete m_pMainMenu;
    m_pMainMenu = nullptr;
    // A failed allocation ends the program; the report names this module and the line.
    m_pMainMenu = QRX_NEW(CMenu);
    m_pMainMenu->LoadMenu(s_aMenuResources[nLanguage]);
    m_pMainMenu->CheckMenuItem(ID_LANGUAGE_GERMAN + nLanguage, MF_BYCOMMAND | MF_CHECKED);
    SetMenu(m_pMainMenu);
    SetControl(GetControl());

    CString strFile = GetSettingsFilePath();
    Config config(static_cast<LPCTSTR>(strFile));
    config.Remove("Language");
    config.SetSection("Options");
    config.Set("Language", RefString(nLanguage));
}

void CGameWnd::SetControl(BYTE nControl)
{
    if (nControl != m_nControl) {
        m_nControl = nControl;
        CString strFile = GetSettingsFilePath();
        Config config(static_cast<LPCTSTR>(strFile));
        config.Remove("Control");
        config.SetSection("Options");
        config.Set("Control", RefString(static_cast<int>(nControl)));
    }
    if (m_pMainMenu == nullptr)
        return;
    auto mark = [this](UINT nID, BYTE nBit) {
        m_pMainMenu->CheckMenuItem(nID, MF_BYCOMMAND | ((m_nControl & nBit) ? MF_CHECKED : MF_UNCHECKED));
    };
    mark(ID_CONTROL_MOUSE, CONTROL_MOUSE);
    mark(ID_CONTROL_KEYBOARD, CONTROL_KEYBOARD);
    mark(ID_CONTROL_JOYSTICK, CONTROL_JOYSTICK);
}

CDC* CGameWnd::GetSurface()
{
    // The window class gives the window its own DC, so it stays valid and is never released.
    CDC* pDC = GetDC();
    if (pDC == nullptr)
        throw runtime_error("Could not get a valid DC !");
    return pDC;
}

CString CGameWnd::GetSettingsFilePath() const
{
    return SettingsFilePath(m_strSettingsFile);
}

CString CGameWnd::SettingsFilePath(const CString& strName)
{
    const char* pszName = strName;
    if (pszName[0] == '\0' || pszName[0] == '/')
        return strName;
    const std::string strFolder = UserConfigFolder("quarrix");
    if (strFolder.empty()) {
        // Never the current folder, which may be anywhere: the game keeps its choices in memory.
        static bool s_bToldNoHome = false;
        if (!s_bToldNoHome) {
            std::fprintf(stderr, "Settings are not saved: there is no home folder (HOME is empty or not set, and the "
                                 "password database names none for this user)\n");
            s_bToldNoHome = true;
        }
        return CString("");
    }
    return CString((strFolder + "/" + pszName).c_str());
}

CString CGameWnd::GetAboutText() const
{
    CString strText = m_strTitle;
    strText += " v";
    strText += m_strVersion;
    strText += PlatformTag();
    strText += "\n\n";
    strText += m_strCredits;
    strText += "\n";
    strText += CompilerLine().c_str();
    strText += "\n";
    strText += "Class library: Quarrix platform on ";
    strText += GetPlatformLibraryVersion();
    return strText;
}

void CALLBACK CGameWnd::TickCallback(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR)
{
    ::PostMessage(reinterpret_cast<HWND>(dwUser), WM_USER, 0, 0);
}

void CGameWnd::Pause()
{
    StopTimers();
    CGame::Pause();
}

BOOL CGameWnd::Resume()
{
    BOOL bActive = CGame::Resume();
    if (bActive)
        StartTimers();
    return bActive;
}

void CGameWnd::OnPaint()
{
    CPaintDC dc(this);
    if (IsActive())
        DrawGame(&dc);
    else
        DrawTitle(&dc);
}

void CGameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    lpwndpos->flags |= SWP_NOSIZE;
}

void CGameWnd::OnStartGame()
{
    StartGame(TRUE);
}

void CGameWnd::OnQuitGame()
{
    OnClose();
}

void CGameWnd::OnPauseContinue()
{
    if (IsRunning())
        Pause();
    else
        Resume();
}

void CGameWnd::OnAbout()
{
    MessageBox(GetAboutText(), "About", MB_OK);
}

void CGameWnd::OnEnglish()
{
    SetLanguage(LANGUAGE_ENGLISH, FALSE);
}

void CGameWnd::OnDeutsch()
{
    SetLanguage(LANGUAGE_GERMAN, FALSE);
}

void CGameWnd::OnMouse()
{
    SetControl(CONTROL_MOUSE);
}

void CGameWnd::OnKeyboard()
{
    SetControl(CONTROL_KEYBOARD);
}

void CGameWnd::OnJoystick()
{
    SetControl(CONTROL_JOYSTICK);
}

void CGameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (IsRunning())
        Pause();
    CFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

void CGameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (nState != WA_INACTIVE)
        Invalidate(TRUE);
    else
        Pause();
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

void CGameWnd::OnClose()
{
    // The platform's own close handling would destroy the window at once; the game gets half a
    // second, paused, instead.
    Pause();
    SetTimer(IDT_QUIT, QUIT_DELAY_MS, nullptr);
}

void CGameWnd::OnKeyDown(UINT, UINT, UINT) {}

void CGameWnd::OnKeyUp(UINT, UINT, UINT) {}

void CGameWnd::OnMouseMove(UINT, CPoint) {}

void CGameWnd::OnLButtonDown(UINT, CPoint) {}

void CGameWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_QUIT)
        return;
    KillTimer(IDT_QUIT);
    if (m_hIcon != nullptr) {
        DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    // The platform deletes this object with its window: nothing of it may be used afterwards.
    DestroyWindow();
    PostQuitMessage(0);
}

LRESULT CGameWnd::OnTick(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CGameWnd::OnJoyMove(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CGameWnd::OnJoyButtonDown(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CGameWnd::OnJoyButtonUp(WPARAM, LPARAM)
{
    return 1;
}

BEGIN_MESSAGE_MAP(CGameWnd, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_MENUSELECT()
    ON_COMMAND(ID_GAME_START, OnStartGame)
    ON_COMMAND(ID_GAME_QUIT, OnQuitGame)
    ON_COMMAND(ID_GAME_PAUSE, OnPauseContinue)
    ON_COMMAND(ID_HELP_ABOUT, OnAbout)
    ON_COMMAND(ID_LANGUAGE_ENGLISH, OnEnglish)
    ON_COMMAND(ID_LANGUAGE_GERMAN, OnDeutsch)
    ON_COMMAND(ID_CONTROL_MOUSE, OnMouse)
    ON_COMMAND(ID_CONTROL_KEYBOARD, OnKeyboard)
    ON_COMMAND(ID_CONTROL_JOYSTICK, OnJoystick)
    ON_WM_ACTIVATE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER, OnTick)
    ON_MESSAGE(MM_JOY1MOVE, OnJoyMove)
    ON_MESSAGE(MM_JOY1BUTTONDOWN, OnJoyButtonDown)
    ON_MESSAGE(MM_JOY1BUTTONUP, OnJoyButtonUp)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
