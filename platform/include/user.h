#pragma once
// Windows and their messages: the application object and its message loop, frame windows with
// their own DC, painting, window timers, the posted-message queue, accelerator tables, icons,
// message tables that call virtual operations, and the tick count.
//
// Messages reach a window in the platform's order: messages queued by the menu bar, characters made
// by TranslateMessage, posted messages, the quit request, input, WM_PAINT while part of a visible
// window is invalid, then WM_TIMER for a due window timer. GetMessage blocks in the backend until
// one of them is there: a waiting program uses no CPU.
//
// A frame window's picture is its menu bar strip (19 pixels) above its client area; mouse positions
// reach the program in client coordinates.

#include "cstring.h"
#include "gdi.h"
#include "message_box.h"
#include "wintypes.h"

#include <cstdint>

class CMenu;
class CWnd;

typedef std::uintptr_t UINT_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef short SHORT;
struct CursorObject;
typedef CursorObject* HCURSOR;
#ifndef CALLBACK
#define CALLBACK
#endif

// Messages and keys not in wintypes.h.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_INSERT = 0x2D;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// WINDOWPOS flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// The smallest window-timer period; shorter requests get it.
constexpr UINT USER_TIMER_MINIMUM = 10;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;     // tick count when the message was put in the queue (or made)
    POINT pt;       // client position of the last mouse event at that time
};
typedef MSG* LPMSG;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;   // the invalid part, client coordinates
};

class CPoint : public POINT {
public:
    CPoint() : POINT { 0, 0 } {}
    CPoint(int x0, int y0) : POINT { x0, y0 } {}
    CPoint(POINT p) : POINT(p) {}
    // From a mouse message's lParam: x in the low word, y in the high word, both signed.
    explicit CPoint(LPARAM lParam) : POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) } {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

// Rectangle helpers (right and bottom outside).
BOOL IsRectEmpty(LPCRECT lprc);
// The overlap; FALSE (and an empty result) when there is none.
BOOL IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
// The smallest rectangle holding both; an empty one counts as nothing.
BOOL UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
BOOL PtInRect(LPCRECT lprc, POINT pt);

// Limits the posted messages waiting at once to cMessagesMax (default 10000). FALSE for a size
// below 1 or when more messages than that are waiting already.
BOOL SetMessageQueue(int cMessagesMax);
// Puts a message at the end of the queue; FALSE (message lost, queue unchanged) when the queue is
// full or hWnd is not a window. Like every call here, on the message loop's thread only.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Calls the window's WindowProc now and returns its result; 0 when hWnd is not a window.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Asks the message loop to end: GetMessage returns FALSE with WM_QUIT once the posted
// messages before it are taken. Never fails, even with a full queue.
void PostQuitMessage(int nExitCode);
// Takes the next message for hWnd (null: any) with wMsgFilterMin <= message <= wMsgFilterMax (0, 0:
// any), waiting until one comes. FALSE for WM_QUIT, else TRUE. Presents what changed first.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// As GetMessage without waiting: FALSE when nothing is there. PM_REMOVE takes the message.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// For WM_KEYDOWN/WM_SYSKEYDOWN, lets the character typed with that key follow as WM_CHAR (WM_SYSCHAR
// with Alt) before other messages. Characters are made from the typed text (UTF-8 → one WM_CHAR per
// code point) and for Return, Escape, Backspace, Tab and Ctrl+letter (control codes). TRUE when the
// message was a key down.
BOOL TranslateMessage(const MSG* lpMsg);
// Hands the message to its window's WindowProc and returns the result; 0 for messages without a
// window.
LRESULT DispatchMessage(const MSG* lpMsg);
// State of a key as of the last input message taken: high bit set while down.
SHORT GetKeyState(int nVirtKey);
// Milliseconds since the platform started, wrapping after 49.7 days.
DWORD GetTickCount();
// The library the platform runs on, for an About box: "SDL 2.26.5", "headless".
const char* GetPlatformLibraryVersion();

// The one step of every message loop (CWinApp::Run, the pumps below, CMessageWait, modal loops):
// takes the next message — with bWait sleeping until there is one, else only what is there now —
// offers it to the application's PreTranslateMessage (without an application, its window's), so
// accelerators work in every loop, then translates and dispatches it. FALSE for WM_QUIT (in *pMsg);
// without bWait also when nothing was waiting (pMsg->message 0), and a WM_QUIT taken then is
// posted again, so that it stays for the loop that waits for it.
BOOL PumpOneMessage(MSG* pMsg, BOOL bWait);
// Dispatches every message that is there now without waiting (PumpOneMessage). Stops before a
// WM_QUIT, which stays in the queue. Returns how many were dispatched.
int PumpWaitingMessages();
// With a backend on a virtual clock: lets ms pass, stopping at every deadline on the way to
// dispatch what arrived (PumpWaitingMessages), as a running message loop would see it. FALSE when
// the clock is real (nothing done) or a WM_QUIT is waiting (it stops there).
BOOL RunMessagesFor(DWORD ms);

typedef void(CALLBACK* TIMERPROC)(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

// Accelerator tables are "ACCELERATORS" resources, one entry a line (a line starting with '#' is a
// comment):
//     char <c> <command>                    the typed character c, exactly (case matters)
//     key <name> [ctrl] [shift] [alt] <command>   the key with exactly these modifiers held
// <name> is a letter, a digit, F1 .. F24, or one of Return Escape Space Tab Back Delete Insert
// Home End PageUp PageDown Left Right Up Down Pause; commands are 1 .. 65535. Null when the resource
// is missing or a line is not understood.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// For a key down (key entries, modifiers from GetKeyState) or a WM_CHAR (char entries) that the
// table holds, sends WM_COMMAND (MAKEWPARAM(command, 1), 0) to hWnd and returns TRUE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// Icons are "ICON" resources: 24-bit BMP pictures, pure black transparent, named "<name>-16",
// "<name>-32" and "<name>-64" (or just "<name>"). Null when none of them exists or can be read.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
BOOL DestroyIcon(HICON hIcon);
// Size (0 for none) and pixels of the icon's picture of that size, else of the next bigger one,
// else of the biggest; for tests and the backend.
int GetIconPicture(HICON hIcon, int size, const std::uint32_t** pixels);

// Registers a window class with this icon and returns its name (valid for the whole run); the same
// icon gives the same name. Every window has its own DC, kept for its whole life, as CS_OWNDC asks
// (the only kind of class the game makes); hCursor and hbrBackground are accepted and ignored (the
// game's class has neither).
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

BOOL IsWindow(HWND hWnd);

// Each class that handles messages has a table of entries; a window looks a message up in its own
// class's table, then in its base class's, up to CWnd's; a message in no table goes to
// DefWindowProc. Entries call the handler through the class's own type, so a virtual handler reaches
// the most derived override. Write a table as:
//     // in the class:              DECLARE_MESSAGE_MAP()
//     // in the .cpp:
//     BEGIN_MESSAGE_MAP(CMyWnd, CFrameWnd)
//         ON_WM_PAINT()
//         ON_COMMAND(ID_GAME_START, OnStartGame)
//         ON_MESSAGE(WM_USER, OnTick)
//     END_MESSAGE_MAP()

struct MessageMapEntry {
    UINT message;   // 0 ends the table
    UINT id;        // WM_COMMAND: the command number; otherwise 0
    LRESULT (*handler)(CWnd* wnd, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
    const MessageMap* (*base)();  // the base class's table; null for CWnd's
    const MessageMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                                                                   \
protected:                                                                                      \
    static const ::MessageMap* GetThisMessageMap();                                             \
    const ::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                  \
    const ::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
    const ::MessageMap* theClass::GetThisMessageMap()                                          \
    {                                                                                           \
        using ThisClass = theClass;                                                             \
        using TheBaseClass = baseClass;                                                         \
        static const ::MessageMapEntry s_entries[] = {

#define END_MESSAGE_MAP()                                                                       \
            { 0, 0, nullptr }                                                                   \
        };                                                                                      \
        static const ::MessageMap s_map = { &TheBaseClass::GetThisMessageMap, s_entries };     \
        return &s_map;                                                                          \
    }

#define QRX_MSG_ENTRY(msg, id, body)                                                            \
    { msg, id, [](CWnd* qrxWnd, WPARAM wParam, LPARAM lParam) -> LRESULT {                     \
          (void)wParam; (void)lParam;                                                           \
          ThisClass* self = static_cast<ThisClass*>(qrxWnd);                                    \
          body } },

// void OnPaint()
#define ON_WM_PAINT() QRX_MSG_ENTRY(WM_PAINT, 0, self->OnPaint(); return 0;)
// void OnClose()
#define ON_WM_CLOSE() QRX_MSG_ENTRY(WM_CLOSE, 0, self->OnClose(); return 0;)
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER() QRX_MSG_ENTRY(WM_TIMER, 0, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
// void OnWindowPosChanging(WINDOWPOS*)
#define ON_WM_WINDOWPOSCHANGING() QRX_MSG_ENTRY(WM_WINDOWPOSCHANGING, 0, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
// void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
#define ON_WM_MENUSELECT() QRX_MSG_ENTRY(WM_MENUSELECT, 0, self->OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); return 0;)
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
#define ON_WM_ACTIVATE() QRX_MSG_ENTRY(WM_ACTIVATE, 0, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0); return 0;)
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) and the like
#define QRX_KEY_ENTRY(msg, fn) QRX_MSG_ENTRY(msg, 0, self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() QRX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QRX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// void OnMouseMove(UINT nFlags, CPoint point) and the like
#define QRX_MOUSE_ENTRY(msg, fn) QRX_MSG_ENTRY(msg, 0, self->fn(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() QRX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QRX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
// void fn() for WM_COMMAND with that command number
#define ON_COMMAND(id, fn) QRX_MSG_ENTRY(WM_COMMAND, id, self->fn(); return 0;)
// LRESULT fn(WPARAM, LPARAM) for any message
#define ON_MESSAGE(msg, fn) QRX_MSG_ENTRY(msg, 0, return self->fn(wParam, lParam);)

class CWnd {
public:
    CWnd();
    virtual ~CWnd();  // destroys the window if it still exists
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;  // null until created and after destruction

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The CWnd of a window; null for a handle that is not a window.
    static CWnd* FromHandle(HWND hWnd);

    // Creates the window of class lpszClassName (AfxRegisterWndClass; null: a plain class) with the
    // outer rectangle rect (left, top, right, bottom on the screen). Only top-level windows are
    // offered: pParentWnd and nID are accepted and ignored. FALSE when the class is unknown, the
    // window exists already or the machine gives no window.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID);
    // Sends WM_DESTROY and WM_NCDESTROY, stops the window's timers, drops its waiting messages and
    // paint, and removes the window; then calls PostNcDestroy (a frame window deletes itself there).
    // Destroying the application's main window posts the quit message (0). FALSE when there is none.
    virtual BOOL DestroyWindow();

    // SW_HIDE hides, any other state shows; returns whether it was visible before. Showing sends
    // WM_WINDOWPOSCHANGING and invalidates the whole client area when it was hidden.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // Sends WM_PAINT now if part of the window is invalid.
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    // Adds the rectangle (client coordinates; null: the whole client area) to the invalid part.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    // The bounding rectangle of the invalid part; FALSE (empty) when nothing is invalid.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);

    void GetClientRect(LPRECT lpRect) const;   // {0, 0, client width, client height}
    void GetWindowRect(LPRECT lpRect) const;   // the outer rectangle on the screen
    DWORD GetStyle() const;
    void GetWindowText(CString& rString) const;

    // The window's own DC on its client area, the same object for the window's whole life (it is
    // never given back); null when the window does not exist.
    CDC* GetDC();
    // Start and end of painting: the invalid part becomes valid; pPS gets the DC and the part.
    CDC* BeginPaint(PAINTSTRUCT* lpPaint);
    void EndPaint(const PAINTSTRUCT* lpPaint);

    // Starts or restarts window timer nIDEvent (periods below USER_TIMER_MINIMUM are raised to it):
    // WM_TIMER (wParam nIDEvent) comes when due and nothing else is waiting; a due timer gives one
    // WM_TIMER however late it is taken, and its next period starts when it is taken. The window
    // always gets the WM_TIMER: lpfnTimer is accepted and ignored (the game passes none). Returns
    // nIDEvent, 0 for an id of 0 or no window.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Makes pMenu the window's menu bar (null: none), drawn in the bar strip; the window does not own
    // it. The previous menu is only detached.
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetMenu() const;

    // bBigIcon: the big icon, which the machine's window shows, else the small one (shown while
    // there is no big one); returns the previous icon of that kind.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // A modal message box owned by the window, centred on it; caption null: the application's
    // name. While it is open the window gets no input but goes on painting and getting its timers.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Called for every message taken by the application's loop before it is translated and
    // dispatched; TRUE: handled, not dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Looks the message up in the message tables and calls the handler; else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The platform's handling of a message no table took: WM_CLOSE destroys the window, WM_PAINT
    // validates, Alt+F4 sends WM_CLOSE; everything else returns 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The last call for a window: after WM_NCDESTROY. CWnd does nothing.
    virtual void PostNcDestroy();

    // The platform's handling of the message being handled now (DefWindowProc of it).
    LRESULT Default();

    // Handlers with the platform's handling, for a derived class's table and to call as defaults.
    void OnPaint();
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

private:
    friend struct WindowObject;
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current { 0, 0, 0 };
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Outer rectangle of a window that names none: 600 × 450 at (0, 0).
    static const RECT rectDefault;

    // Creates the frame window (see CWnd::Create); lpszMenuName names a "MENU" resource that becomes
    // its menu bar (the window then owns and destroys that menu).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr);
    // Loads the "ACCELERATORS" resource that PreTranslateMessage uses; FALSE when it is missing or bad.
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    HACCEL m_hAccelTable = nullptr;

    // Translates the accelerators for messages to this window.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Deletes the object: a frame window lives on the heap and ends with its window.
    void PostNcDestroy() override;

    void OnClose();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CMenu* m_pOwnedMenu = nullptr;  // the menu loaded by Create from lpszMenuName
};

// The DC of painting: BeginPaint in the constructor, EndPaint in the destructor. It is the window's
// own DC (its state stays as the program left it).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    CWnd* m_pWnd;
};

class CWinApp {
public:
    // There is one application object; it registers itself for AfxGetApp.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; FALSE ends the program at once. CWinApp's returns TRUE.
    virtual BOOL InitInstance();
    // The message loop: PumpOneMessage until WM_QUIT; then returns ExitInstance(). On the
    // headless backend it runs in virtual time with HeadlessBackend::setAutoAdvance.
    virtual int Run();
    // End of the program; returns the exit code (the quit message's, 0 if none came).
    virtual int ExitInstance();
    // The message's window's PreTranslateMessage, then the main window's when different.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    HICON LoadIcon(LPCTSTR lpszResourceName) const;

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

protected:
    int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
// A message box owned by the main window with the application's name as caption.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Runs the application: InitInstance, then Run when it succeeded and left a main window. Else the
// main window, if any, is destroyed and the start has failed: ExitInstance's code, 1 when that is
// 0. Returns the exit code. The backend must be installed first.
int RunApplication(CWinApp& app, int nCmdShow = SW_SHOWNORMAL);
