#pragma once
// The one way the platform layer reaches the machine: windows that show a picture, input events,
// a clock with the event loop's deadlines, sound out and joysticks in.
// Two implementations exist: the SDL backend (a real desktop) and the headless backend (tests,
// simulation, benchmarks: a virtual clock, injected input, recorded output).
//
// Pixels are the display format of gdi.h: 0x00BBGGRR in a std::uint32_t.
// One thread, the event loop's, makes every call, except wake(): that is what another thread
// (the SDL backend's signal watcher, a test) may do, and all it may do.

#include "deadlines.h"
#include "display_scale.h"
#include "wintypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qrx {

// Modifier keys held while a key or mouse event happened.
enum Modifier : unsigned {
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
};

enum class InputKind {
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    Text,          // text typed, after its KeyDown (as a desktop's input method delivers it)
    FocusGained,
    FocusLost,
    CloseRequest,  // the user (or a signal) asks the window to close
    Quit,          // the program is asked to end now: a signal with no window, a virtual run's end
    Exposed,       // covered or minimised, the window is shown again: the screen lost its picture
};

class BackendWindow;

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    BackendWindow* window = nullptr;  // the window the event is for
    int x = 0;                        // mouse: picture coordinates of the window (0, 0 top left),
                                      // the screen's divided by the display scale
    int y = 0;
    int button = 0;                   // MouseDown/MouseUp: 1 left, 2 right, 3 middle
    UINT key = 0;                     // KeyDown/KeyUp: virtual key (VK_..., 'A'..'Z', '0'..'9'); 0 unknown
    unsigned modifiers = 0;           // Modifier bits held
    bool repeat = false;              // KeyDown: auto-repeat of a held key
    char text[32] = {};               // Text: one or more UTF-8 characters, zero-terminated
};

// Puts UTF-8 text into event.text, cut before the first character that does not fit whole.
void SetEventText(InputEvent& event, const char* utf8);

// One size of a window icon: size × size pixels, 0x00BBGGRR, pure black transparent.
struct IconImage {
    int size = 0;
    const std::uint32_t* pixels = nullptr;
};

// A top-level window on the machine. Its picture has the window's content size; the platform draws
// into pixels() and then presents the rectangles it changed.
class BackendWindow {
public:
    virtual ~BackendWindow() = default;
    BackendWindow() = default;
    BackendWindow(const BackendWindow&) = delete;
    BackendWindow& operator=(const BackendWindow&) = delete;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The picture: width() × height() pixels, row y at pixels() + y * pitch().
    virtual std::uint32_t* pixels() = 0;
    virtual int pitch() const = 0;
    // Shows these rectangles of the picture on the screen (right and bottom outside; clipped).
    virtual void present(const RECT* rects, int count) = 0;
    // The window's icon in every size it comes in, smallest first (the pixels are copied); the
    // desktop shows the size that suits it. A new icon replaces the old one in all its sizes.
    virtual void setIcon(const IconImage* images, int count) = 0;
    // Shown, the window presents its whole picture.
    virtual void show(bool visible) = 0;
    // Makes the window a dialog of owner: kept above it (transient for it) and centred on it as
    // the screen shows both; with no owner, centred on the screen. Call it before show.
    virtual void placeOver(BackendWindow* owner) = 0;
    // Raises the window and gives it the keyboard focus (a dialog hands it back to its owner).
    virtual void activate() = 0;
};

// Raw joystick state as the machine reports it.
struct JoystickState {
    int x = 0;              // -32768 .. 32767, 0 at rest
    int y = 0;
    unsigned buttons = 0;   // bit n: button n + 1 pressed
};

// A clock that moves only when told to (the headless backend's).
class VirtualClock {
public:
    virtual ~VirtualClock() = default;
    // Moves the clock forward to `ms`, running each deadline callback that falls due on the way
    // at its own due time, in time order. A time in the past changes nothing.
    virtual void advanceTo(std::uint64_t ms) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // What the About box names: "SDL 2.26.5", "headless".
    virtual std::string describe() const = 0;

    // Milliseconds on this backend's clock (real or virtual); monotonic.
    virtual std::uint64_t now() = 0;
    // The event loop's deadlines, on now()'s clock.
    DeadlineList& deadlines() { return m_deadlines; }
    // The virtual clock, or null for a real one.
    virtual VirtualClock* virtualClock() { return nullptr; }

    // A hidden window whose picture is width × height, at (x, y) on the screen. Null on failure.
    // A backend may show pictures enlarged by a whole display scale (every pixel an N × N block);
    // pictures, window sizes and mouse positions in events stay in picture pixels all the same.
    virtual std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height,
                                                        const char* title) = 0;
    // The display scale the program asks for: 1 … 4, or kAutoDisplayScale for the one that suits
    // the display. The windows made afterwards get it as DisplayScaleRule says (display_scale.h).
    void requestDisplayScale(int factor) { m_displayScale.request(factor); }

    // The loop's one way into the machine, for GetMessage, PeekMessage and a virtual run alike:
    // runs the deadline callbacks that are due and takes in the input that waits, for pollInput.
    // With `wait`, when no callback was due, it sleeps until input arrives, wake() is called or
    // the next deadline is due; the callbacks then due run in the next pump, after the input that
    // came before them has been taken. A waiting pump returns at once when input is waiting
    // already or a wake() is pending.
    virtual void pump(bool wait) = 0;
    // Hands out the next input event a pump took in, without waiting; false when none is waiting.
    virtual bool pollInput(InputEvent& out) = 0;
    // Ends the current or next waiting pump. Any thread.
    virtual void wake() = 0;

    // Ends the sound playing, then plays the WAV file at `path` asynchronously. `name` is what the
    // program asked for (recorded by the headless backend); path is null when no file was found.
    // Returns false (silence) when the file cannot be read or played or there is no audio device.
    virtual bool playSound(const char* name, const char* path) = 0;
    // Ends the sound playing, if any.
    virtual void stopSound() = 0;

    // Joysticks attached now; index 0 is the first.
    virtual int joystickCount() = 0;
    // Reads the joystick now; false when there is no such joystick.
    virtual bool joystickState(int index, JoystickState& out) = 0;

    // Whether the desktop's screensaver may start. The platform holds it off (false) only while
    // the program runs something the player watches without touching the desktop's input — a
    // game's periodic tick, a joystick capture — and allows it again (true, the default) when
    // that ends.
    virtual void allowScreensaver(bool allowed) = 0;

    // A message box is about to be shown; the platform draws and runs it in a window of its own.
    // A backend that answers boxes itself (the headless one records them) returns true with the
    // answer, and the box is not shown.
    virtual bool answerMessageBox(const char* text, const char* caption, UINT uType, int& answer);

protected:
    // What createWindow asks for the new window's factor.
    DisplayScaleRule& displayScaleRule() { return m_displayScale; }
    const DisplayScaleRule& displayScaleRule() const { return m_displayScale; }

private:
    DeadlineList m_deadlines;
    DisplayScaleRule m_displayScale;
};

// Makes `backend` the one the platform uses (not owned; null uninstalls). A program does this once
// at start, before it makes a window. Returns the previous one.
Backend* InstallBackend(Backend* backend);
// The installed backend; ends the program with a message when there is none.
Backend& CurrentBackend();
// The installed backend or null.
Backend* InstalledBackend();

} // namespace qrx
