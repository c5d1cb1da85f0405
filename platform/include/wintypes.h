/*
 * Defines Win32 names on top of standard C++ integer types, with widths fixed where the interface
 * depends on them. Message parameters are pointer-sized and can carry two packed 16-bit halves,
 * which the word helpers split and join. Handles point to structs left incomplete here, so
 * including code can pass and compare them but needs platform calls to reach what they name. Style
 * and flag constants are bits joined with OR, and the defaults that are zero cannot be detected
 * with a mask.
 */
#pragma once
// The platform's basic types, handles and constants, shared by every platform header.

#include <cstddef>
#include <cstdint>

// An int, not a C++ bool: any nonzero value counts as true, so compare with FALSE instead of TRUE
// when the value comes from a caller. joySetCapture does this with fChanged.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Exactly 32 bits on every target; unsigned long would be 64 bits wide on 64-bit Linux.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
// Wide enough for a pointer, so a message can carry a handle or an address. Storing it in a UINT
// would cut it on a 64-bit build.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef const char* LPCSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef char TCHAR;
typedef void* LPVOID;
typedef std::uint32_t COLORREF;

// Colours are 0x00BBGGRR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
// Shifts the wanted byte to the bottom before masking: for 0x00804020 the red, green and blue
// parts are 0x20, 0x40 and 0x80.
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above them. The result is unsigned, so a negative
// coordinate must be cast to a signed 16-bit type: 0xFFFF is then -1.
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Widens to DWORD before shifting, because a WORD promotes to int and a high half of 0x8000 or
// more would not fit it. On a 64-bit build lo 0x0010 and hi 0x8000 give 0x80000010, still
// positive.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Opaque handles. Each points to a platform object or is null.
struct WindowObject;
struct MenuObject;
struct IconObject;
struct AccelObject;
struct GdiObjectData;
struct DcObject;
typedef WindowObject* HWND;
typedef MenuObject* HMENU;
typedef IconObject* HICON;
typedef AccelObject* HACCEL;
typedef DcObject* HDC;
typedef GdiObjectData* HGDIOBJ;
typedef GdiObjectData* HBITMAP;
typedef GdiObjectData* HFONT;
typedef GdiObjectData* HBRUSH;
typedef void* HINSTANCE;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Key presses made while Alt is held come as this message instead of WM_KEYDOWN, so shortcut code
// has to test both, as TranslateAccelerator does.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states (low word of wParam).
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;

// WM_MENUSELECT flags (high word of wParam); 0xFFFF with a null menu means the menu closed.
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
// MF_BYCOMMAND is zero and cannot be tested for; a lookup is by command whenever this bit is
// absent.
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_HILITE = 0x0080;

// Mouse key state in wParam of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Virtual keys.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
// Function keys are consecutive, which lets KeyByName compute them: F10 is 0x70 + 9 = 0x79.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F10 = 0x79;
// Letters and digits are their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
// Equals WS_BORDER | WS_DLGFRAME, so a test for a caption must compare both bits: (style &
// WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Window class styles.
constexpr UINT CS_OWNDC = 0x0020;

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Message box styles and answers.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr int IDOK = 1;
constexpr int IDNO = 7;

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
// Bits 16 to 23 hold the result for each mix of pattern, source and destination bits, with source
// as 0xCC and destination as 0xAA: AND gives 0x88, OR gives 0xEE, XOR gives 0x66.
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Device capabilities.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int SYSTEM_FONT = 13;

// Font weights and pitch.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_SWISS = 0x20;

// Multimedia: timers, sounds, joystick.
typedef UINT MMRESULT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr UINT JOYSTICKID1 = 0;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;
constexpr UINT JOY_BUTTON1 = 0x0001;
constexpr UINT JOY_BUTTON2 = 0x0002;
constexpr UINT JOY_BUTTON4 = 0x0008;
constexpr UINT MM_JOY1MOVE = 0x3A0;
constexpr UINT MM_JOY2MOVE = 0x3A1;
constexpr UINT MM_JOY1BUTTONDOWN = 0x3B5;
constexpr UINT MM_JOY2BUTTONDOWN = 0x3B6;
constexpr UINT MM_JOY1BUTTONUP = 0x3B7;
constexpr UINT MM_JOY2BUTTONUP = 0x3B8;
