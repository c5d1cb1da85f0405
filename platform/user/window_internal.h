#pragma once
// The window objects behind HWND handles and the message queue, as the window, queue, paint and
// menu code of platform/user share them. Only platform/user includes this.
//
// Everything here belongs to the event loop's thread: the program has one loop and one queue, and
// no lock guards them. What another thread may do is wake the loop (Backend::wake).

#include "backend.h"
#include "menubar.h"
#include "user.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct MessageQueue;

struct WindowClass {
    std::string name;
    HICON icon = nullptr;
};

// A window timer: its due time is a mark in the backend's deadline list, so the loop wakes for it.
struct WindowTimer {
    UINT_PTR id = 0;
    UINT period = 0;
    int deadline = 0;
};

struct WindowObject;

// The frame window's side of its menu bar.
class WindowMenuHost final : public qrx::MenuHost {
public:
    explicit WindowMenuHost(WindowObject& window) : m_window(window) {}
    HWND window() const override;
    int pictureWidth() const override;
    int pictureHeight() const override;
    void sendMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void invalidateBar() override;
    void invalidatePicture(const RECT& rc) override;

private:
    WindowObject& m_window;
};

struct WindowObject {
    explicit WindowObject(CWnd* owner) : wnd(owner), host(*this) {}

    CWnd* wnd;
    std::uint64_t serial = 0;          // never the same for two windows
    HWND handle = nullptr;             // made from the serial; never given to two windows
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    std::string title;
    RECT outer {};                     // screen coordinates
    int border = 0;
    int caption = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    // Shown by the program but not yet on the screen: the window is mapped once its first paint
    // is done, so the player never sees an empty client area flash up, and nothing is presented
    // to a window not yet on the screen.
    bool mapPending = false;

    std::unique_ptr<qrx::BackendWindow> backendWindow;
    // The picture the backend presents is the menu bar strip and, below it, the client area:
    // the program draws straight into it, and nothing holds the client area a second time.
    std::unique_ptr<CDC> ownDC;         // the window's own DC, on the client area of the picture
    std::unique_ptr<CDC> pictureDC;     // on the whole picture, for the menu bar and drop-downs
    // While open drop-downs are composed over the client area for a present, what they cover.
    std::vector<std::uint32_t> underOverlay;

    // What must be presented: rectangles of the picture, and whether the bar strip is stale.
    std::vector<RECT> damage;
    bool barDirty = true;

    // The invalid part of the client area (its bounding rectangle).
    bool invalid = false;
    bool eraseBackground = false;
    RECT invalidRect {};

    std::vector<WindowTimer> timers;

    CMenu* menu = nullptr;
    WindowMenuHost host;                // before the menu bar, which uses it until its end
    std::unique_ptr<qrx::MenuBar> menuView;

    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // The icon goes to the screen's window once that is mapped: the first picture does not need
    // it, and converting and sending every size of it would delay the map.
    bool mapped = false;
    bool iconPending = false;

    int pictureWidth() const { return clientWidth; }
    int pictureHeight() const { return clientHeight + qrx::kMenuBarHeight; }
    // The client area of the picture as a DC draws on it.
    PixelBuffer clientBuffer()
    {
        const int pitch = backendWindow->pitch();
        return PixelBuffer { backendWindow->pixels() + std::size_t(qrx::kMenuBarHeight) * std::size_t(pitch),
                             clientWidth, clientHeight, pitch };
    }
    // A rectangle of the picture changed (clipped to the picture).
    void addDamage(const RECT& pictureRect);
    // A rectangle of the client area changed (client coordinates).
    void addClientDamage(const RECT& clientRect)
    {
        addDamage(RECT { clientRect.left, clientRect.top + qrx::kMenuBarHeight, clientRect.right,
                         clientRect.bottom + qrx::kMenuBarHeight });
    }
    void damageAll();
    // Client rectangle → the invalid part.
    void invalidate(const RECT* clientRect, bool erase);
    // Presents what changed, with the bar and any open drop-down composed over it; a window the
    // program has shown is mapped, its whole picture presented once, when it is painted.
    void present();
    // Offers the window's icon, the big one when there is one, in every size it comes in: the
    // desktop picks the one that suits it.
    void showIcon();
    // Paints the open drop-downs that meet `dirty` over the picture, keeping what they cover;
    // false when none does. restoreUnderOverlay puts the client area back.
    bool paintOverlay(const RECT& dirty, RECT& covered);
    void restoreUnderOverlay(const RECT& covered);
};

// One entry of the input waiting to be taken: a window message made from a machine event, or typed
// text that becomes WM_CHAR if its key down was translated.
struct QueuedInput {
    MSG msg {};
    bool isText = false;
    std::string text;
    bool isKey = false;
    UINT vk = 0;
    bool down = false;
    unsigned modifiers = 0;
};

// A message box open (message_box.cpp). While one is open the queue hands it the input of its
// window and gives the other windows no mouse, key or text input.
class ModalBox {
public:
    virtual ~ModalBox() = default;
    virtual const qrx::BackendWindow* window() const = 0;
    virtual void input(const qrx::InputEvent& e) = 0;
    // Gives the box's window the focus (back from a box opened over it).
    virtual void activate() = 0;
    // The program is asked to close or quit: the box ends as Escape would end it.
    virtual void cancel() = 0;
};

struct MessageQueue {
    std::uint64_t presentedAtCall = 0;  // the deadline calls made when the loop last presented
    std::deque<MSG> posted;
    std::size_t limit = 10000;
    bool quit = false;
    int quitCode = 0;
    // Set by a post or a quit request: GetMessage clears it before it looks at the queue, and
    // does not sleep when what it routed posted something (a Quit event becomes WM_QUIT).
    bool postedWhileLooking = false;
    std::deque<MSG> menuMessages;      // queued by menu bars, taken first
    std::deque<MSG> chars;             // made by TranslateMessage
    std::deque<QueuedInput> input;
    bool translateText = false;        // the last key down taken was translated
    HWND translateTarget = nullptr;
    unsigned char keyState[256] = {};  // 0x80: down
    unsigned mouseButtons = 0;         // MK_LBUTTON | MK_RBUTTON held
    POINT lastMouse {};
    std::vector<WindowObject*> windows;  // the windows, oldest first
    std::vector<ModalBox*> modalBoxes;   // the message boxes open, the innermost last
};

namespace user_internal {

// The queue, made on first use; it lives as long as the program.
MessageQueue& CurrentQueue();
// The window behind a handle, or null.
WindowObject* Lookup(HWND hWnd);
void Register(WindowObject* window);
void Unregister(WindowObject* window);
// Drops every queued message, input and menu message for the window.
void DropMessagesFor(MessageQueue& queue, HWND hWnd);
std::uint64_t Now();
// The window of a backend window.
WindowObject* FindByBackendWindow(MessageQueue& queue, const qrx::BackendWindow* backendWindow);
// Leaves a message for no window in the input, so that a modal loop waiting in GetMessage looks at
// its box again (the box was answered by input that left no message of its own).
void WakeModalLoop(MessageQueue& queue);
// Makes MessageBox show the window system's modal box (message_box.cpp); the queue does it when
// it is made.
void InstallMessageBox();

// The window class of a name given by AfxRegisterWndClass, the plain class for null, or null
// (window_registry.cpp).
const WindowClass* FindClass(LPCTSTR name);
// Takes the machine events waiting in the backend and routes them as window messages
// (input_routing.cpp).
void PullInput(MessageQueue& queue);
// The next message in the platform's order that passes the filter, taken off the queue when
// remove is set; false when none waits (message_queue.cpp).
bool Take(MessageQueue& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
// Presents what changed in every window of the queue (window_present.cpp).
void PresentAll(MessageQueue& queue);
// What the loop presents before it sleeps (window_present.cpp).
void PresentBeforeWait(MessageQueue& queue, const qrx::DeadlineList& deadlines);
// Removes a window's timers from the deadline list (window_timers.cpp).
void ForgetTimers(WindowObject& window);

} // namespace user_internal
