#pragma once
// The backend for tests, the simulator, benchmarks and fuzzers: no display, a virtual clock that
// the test advances and that serves the event loop's deadlines, input injected by the test,
// sounds and message boxes recorded, the windows' pictures readable.
//
// Typical use in a test:
//     qrx::HeadlessBackend backend;          // installs itself; uninstalls when destroyed
//     ... make the window, ShowWindow ...
//     backend.typeChar('p');                 // KeyDown 'P', Text "p", KeyUp 'P'
//     RunMessagesFor(100);                   // user.h: 100 ms pass, messages are dispatched
//     EXPECT_EQ(backend.sounds().size(), 1u);
//
// Mouse positions are the screen's, relative to the window: at display scale N, screen point
// (x, y) is picture point (x / N, y / N), rounded down (N is 1 unless requestDisplayScale changed
// it). A window the pretended window manager gave another size (forceScreenSize) shows its
// picture at the fit of picture_fit.h, and positions go through that fit instead. A frame
// window's picture has its 19-pixel menu bar strip on top, so client point (x, y) is picture
// point (x, y + kMenuBarHeight); the *Client helpers take client points and send the top left
// screen pixel of that point's block.

#include "backend.h"
#include "display_scale.h"
#include "picture_fit.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrx {

class HeadlessWindow;

class HeadlessBackend final : public Backend, public VirtualClock {
public:
    static constexpr int kMenuBarHeight = 19;

    struct SoundRecord {
        std::uint64_t time = 0;   // virtual time of the request
        std::string name;         // what the program asked for
        std::string path;         // the file found, empty when none
        bool played = false;      // a readable RIFF/WAVE file was found
    };
    struct MessageBoxRecord {
        std::string text;
        std::string caption;
        UINT type = 0;
        int answer = 0;
    };

    // Installs itself as the platform's backend (InstallBackend) with the clock at startMs.
    explicit HeadlessBackend(std::uint64_t startMs = 0);
    ~HeadlessBackend() override;  // uninstalls itself if still installed

    // Moves the virtual clock by ms (see VirtualClock::advanceTo). Messages are not dispatched:
    // use RunMessagesFor (user.h) to let time pass as a running message loop sees it.
    void advance(std::uint64_t ms) { advanceTo(now() + ms); }
    void advanceTo(std::uint64_t ms) override;
    // When on, a waiting pump moves the clock to the next deadline instead of sleeping: a message
    // loop — CWinApp::Run included — runs as fast as it can in virtual time. Once nothing is due
    // before `until`, the clock moves to `until` and the loop is asked to quit (InputKind::Quit),
    // so that `setAutoAdvance(true, t); app.Run();` runs the application until virtual time t or
    // its own quit. With no deadline and no limit a wait still blocks until wake().
    // Default off: then tests on one thread let time pass with RunMessagesFor, and a wait for a
    // deadline still to come, which nothing could end, aborts with a message.
    void setAutoAdvance(bool on, std::uint64_t until = DeadlineList::kNever);
    // Every read of now() moves the clock forward by ms (running due timers); for code that busy-polls
    // the tick count. Default 0.
    void setClockStepPerRead(unsigned ms);

    // Input is queued and delivered by the next GetMessage/PeekMessage.
    // The window events go to: the given one, else the most recently shown window, else the newest.
    void mouseMove(int x, int y, HeadlessWindow* window = nullptr);
    void mouseDown(int x, int y, int button = 1, HeadlessWindow* window = nullptr);
    void mouseUp(int x, int y, int button = 1, HeadlessWindow* window = nullptr);
    void mouseMoveClient(int x, int y);
    void clickClient(int x, int y, int button = 1);  // down and up at client (x, y)
    void keyDown(UINT vk, unsigned modifiers = 0, bool repeat = false);
    void keyUp(UINT vk, unsigned modifiers = 0);
    // Text as typed (after its KeyDown); UTF-8, at most 31 bytes (cut at a whole character).
    void text(const char* utf8);
    // KeyDown, Text, KeyUp of a printable ASCII character as a keyboard sends it ('P' key for "p";
    // with kModShift for upper case letters).
    void typeChar(char c);
    // KeyDown and KeyUp of a key with modifiers, as "ctrl+n": key('N', kModCtrl).
    void key(UINT vk, unsigned modifiers = 0);
    void focus(bool gained);
    void closeRequest();
    // The window (default: as for input) was covered or minimised and is shown again.
    void expose(HeadlessWindow* window = nullptr);
    void inject(const InputEvent& event);
    // Showing a window for the first time gives it the focus (FocusGained queued), as a desktop
    // does. Default true.
    void setFocusOnShow(bool on);

    // Every window made and not yet destroyed, oldest first.
    std::vector<HeadlessWindow*> windows() const;
    // The most recently shown window still alive, else the newest; null when none.
    HeadlessWindow* mainWindow() const;
    // The next createWindow calls fail (return null) while on.
    void setWindowCreationFails(bool fail);
    // The usable area of the pretended display, which display scales (requestDisplayScale) are
    // fitted to (default 3840 × 2160, where every factor 1 … 4 fits and the automatic one is 3).
    void setDisplayUsableSize(int width, int height);
    // The display scale of the windows alive; 1 when there is none.
    int displayScale() const;

    // What the program last told the desktop's screensaver (allowScreensaver); true at start.
    bool screensaverAllowed() const { return m_screensaverAllowed; }

    // The sounds requested since the last clearSounds, in order (the newest 2048 to 4096 of them
    // in a long run).
    std::vector<SoundRecord> sounds() const;
    static constexpr std::size_t kMaxSoundRecords = 4096;
    void clearSounds();
    // The name of the sound playing: the last one played until stopSound or a failed request; the
    // headless "playing" never ends by itself. Empty when silent.
    std::string playingSound() const;

    // Every box is recorded. By default it is answered at once, unseen (setMessageBoxAnswer).
    std::vector<MessageBoxRecord> messageBoxes() const;
    void clearMessageBoxes();
    // The answer for the next boxes (default IDOK, the first button).
    void setMessageBoxAnswer(int answer);
    // When on, boxes are shown and run as on a machine: each stays open in a window of its own
    // until input injected for that window answers it (drive it from whenIdle). Default off.
    void setRunMessageBoxes(bool on);
    // Called whenever a waiting pump finds nothing waiting, before it would
    // sleep; the pump then returns. A test drives a modal loop from here. Null: none.
    void setWhenIdle(std::function<void()> hook);

    // The screen that windows without an owner are centred on.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // Attaches a fake joystick, at rest, at the end of the list; returns its index.
    int attachJoystick();
    void detachJoystick(int index);
    // Axes -32768 .. 32767 (joyGetPos reports value + 32768).
    void setJoystickState(int index, const JoystickState& state);

    std::string describe() const override { return "headless"; }
    std::uint64_t now() override;
    VirtualClock* virtualClock() override { return this; }
    std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height, const char* title) override;
    void pump(bool wait) override;
    bool pollInput(InputEvent& out) override;
    void wake() override;
    bool playSound(const char* name, const char* path) override;
    void stopSound() override;
    int joystickCount() override;
    bool joystickState(int index, JoystickState& out) override;
    bool answerMessageBox(const char* text, const char* caption, UINT uType, int& answer) override;
    void allowScreensaver(bool allowed) override { m_screensaverAllowed = allowed; }

private:
    friend class HeadlessWindow;
    void windowShown(HeadlessWindow* window);
    void windowActivated(HeadlessWindow* window);
    void windowGone(HeadlessWindow* window);
    void queue(InputEvent event);
    // The fit of the window the *Client helpers aim at; the plain one when there is none.
    PictureFit mainWindowFit() const;

    // Everything else belongs to the loop's thread; wake() alone may come from another one.
    std::atomic<bool> m_wakePending { false };
    std::uint64_t m_now = 0;
    bool m_autoAdvance = false;
    std::uint64_t m_advanceUntil = DeadlineList::kNever;
    bool m_advancing = false;  // advanceTo runs deadline callbacks
    unsigned m_stepPerRead = 0;
    bool m_focusOnShow = true;
    bool m_windowCreationFails = false;
    bool m_screensaverAllowed = true;
    int m_usableWidth = 3840;
    int m_usableHeight = 2160;
    std::deque<InputEvent> m_input;
    std::vector<HeadlessWindow*> m_windows;
    HeadlessWindow* m_lastShown = nullptr;
    HeadlessWindow* m_focused = nullptr;  // the window last given the focus
    std::vector<SoundRecord> m_sounds;
    std::string m_playing;
    std::vector<MessageBoxRecord> m_boxes;
    int m_boxAnswer = IDOK;
    bool m_runBoxes = false;
    std::function<void()> m_whenIdle;
    std::vector<JoystickState> m_joysticks;
};

class HeadlessWindow final : public BackendWindow {
public:
    HeadlessWindow(HeadlessBackend& backend, int x, int y, int width, int height, int scale, const char* title);
    ~HeadlessWindow() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    std::uint32_t* pixels() override { return m_pixels.data(); }
    int pitch() const override { return m_width; }
    void present(const RECT* rects, int count) override;
    void setIcon(const IconImage* images, int count) override;
    void show(bool visible) override;
    void placeOver(BackendWindow* owner) override;
    void activate() override;

    // What the screen shows for the picture's pixel (x, y) as of its last present (black
    // before): the top left screen pixel of its block.
    COLORREF presentedPixel(int x, int y) const;
    // The same for a point of a frame window's client area (below the menu bar strip).
    COLORREF presentedClientPixel(int x, int y) const { return presentedPixel(x, y + HeadlessBackend::kMenuBarHeight); }
    // The display scale N, and the screen's pixels of the window: width() · N × height() · N
    // unless forceScreenSize gave it another size.
    int scale() const { return m_scale; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    COLORREF screenPixel(int x, int y) const;  // 0xFFFFFFFF outside
    // As a window manager that makes the window w × h screen pixels (fullscreen, a tiling
    // layout); 0 × 0 gives it back its own size. The window is painted whole at once, at the fit
    // of its picture in that size (black around it), and the program is told it was exposed.
    void forceScreenSize(int w, int h);
    // Where the picture is on the window's screen pixels.
    PictureFit fit() const { return m_fit; }
    // The rectangles presented since the last clearPresented, in picture pixels, in order (the
    // newest 32768 to 65536 of them in a long run).
    const std::vector<RECT>& presentedRects() const { return m_presentedRects; }
    static constexpr std::size_t kMaxPresentedRects = 65536;
    void clearPresented() { m_presentedRects.clear(); }
    const std::string& title() const { return m_title; }
    bool visible() const { return m_visible; }
    POINT position() const { return m_position; }
    // The window placeOver made it a dialog of; null when none.
    HeadlessWindow* owner() const { return m_owner; }
    // The last icon set, in the sizes it was offered in (none before).
    struct Icon {
        int size = 0;
        std::vector<std::uint32_t> pixels;  // size × size
    };
    const std::vector<Icon>& icon() const { return m_icon; }

private:
    HeadlessBackend& m_backend;
    int m_width;
    int m_height;
    int m_scale;
    std::vector<std::uint32_t> m_pixels;
    int m_screenWidth;
    int m_screenHeight;
    PictureFit m_fit;
    std::vector<std::uint32_t> m_presented;  // screenWidth() × screenHeight()
    std::vector<RECT> m_presentedRects;
    std::string m_title;
    bool m_visible = false;
    bool m_everShown = false;
    POINT m_position {};
    HeadlessWindow* m_owner = nullptr;
    std::vector<Icon> m_icon;
};

} // namespace qrx
