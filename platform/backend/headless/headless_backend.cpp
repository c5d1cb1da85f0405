/*
 * Runs the platform without a desktop: time is a counter, input comes from calls that append to
 * one queue, and sounds, message boxes and window pictures are recorded for reading back. Injected
 * events go through queue, which picks a window and turns mouse positions into picture pixels;
 * pump runs deadlines, moves the clock or waits, and pollInput then hands the events out in order.
 * Windows hold a reference to the backend and report to it when first shown, activated and
 * destroyed, so it must outlive them. Only the wake flag is atomic; the rest belongs to the loop's
 * thread.
 */
#include "headless_backend.h"

#include "backend_bounds.h"
#include "display_scale.h"
#include "scale_copy.h"
#include "wholefile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace qrx {

namespace {

// A sound file counts as playable when it starts like a RIFF/WAVE file; the headless backend plays
// nothing, but the program's behaviour with an unreadable file must be the same as on a machine.
bool LooksLikeWave(const char* path)
{
    // What the SDL backend would refuse to read is silence here too.
    std::string contents;
    // The shortest accepted file has 12 bytes: the first tag, four bytes that are not looked at,
    // and the second tag at offset 8.
    return ReadFileContents(path, kMaxWavFileBytes, contents) == FileRead::done && contents.size() >= 12
        && contents.compare(0, 4, "RIFF") == 0 && contents.compare(8, 4, "WAVE") == 0;
}

} // namespace

HeadlessBackend::HeadlessBackend(std::uint64_t startMs)
    : m_now(startMs)
{
    InstallBackend(this);
}

HeadlessBackend::~HeadlessBackend()
{
    // A backend installed since then stays in place. The one installed before this is not brought
    // back: the pointer becomes null.
    if (InstalledBackend() == this)
        InstallBackend(nullptr);
}

// With a step of 5, a read at 100 runs the callbacks due by 105 and returns 105, so a loop that
// polls the clock sees time pass.
std::uint64_t HeadlessBackend::now()
{
    // Reads made by deadline callbacks while the clock advances must not move it again.
    if (m_stepPerRead != 0 && !m_advancing)
        advanceTo(m_now + m_stepPerRead);
    return m_now;
}

void HeadlessBackend::advanceTo(std::uint64_t ms)
{
    DeadlineList& list = deadlines();
    // A callback may call advanceTo again. Only the outermost call clears the flag, so the clock
    // reads of later callbacks in the same run still add no step.
    const bool outer = !m_advancing;
    m_advancing = true;
    // The next due time is looked up afresh each turn because a callback may add, rearm or remove
    // entries. nextCall passes over marks, which stay due and would keep this loop from ending.
    for (std::uint64_t due = list.nextCall(); due <= ms; due = list.nextCall()) {
        // From 50 to 100 with a 20 ms timer due at 60, the callbacks see 60, 80 and 100. An
        // overdue entry runs at the present time, as the clock never goes back.
        m_now = std::max(m_now, due);
        list.runNext(due);
    }
    if (outer)
        m_advancing = false;
    m_now = std::max(m_now, ms);
}

void HeadlessBackend::setAutoAdvance(bool on, std::uint64_t until)
{
    m_autoAdvance = on;
    m_advanceUntil = until;
}

void HeadlessBackend::setClockStepPerRead(unsigned ms)
{
    m_stepPerRead = ms;
}

void HeadlessBackend::queue(InputEvent event)
{
    // An event without a window goes to the window whose first show came last, or else to the
    // newest one alive; with no window at all it stays null.
    if (!event.window)
        event.window = m_lastShown ? m_lastShown : (m_windows.empty() ? nullptr : m_windows.back());
    const bool mouse = event.kind == InputKind::MouseMove || event.kind == InputKind::MouseDown
        || event.kind == InputKind::MouseUp;
    if (mouse && event.window) {
        // The conversion uses the fit at the time of queueing, so a later change of the window's
        // screen size does not move events already waiting. The cast needs a window made by this
        // backend.
        const PictureFit fit = static_cast<HeadlessWindow*>(event.window)->fit();
        event.x = ScreenToPicture(event.x, fit.left, fit.scale);
        event.y = ScreenToPicture(event.y, fit.top, fit.scale);
    }
    m_input.push_back(event);
}

void HeadlessBackend::inject(const InputEvent& event)
{
    queue(event);
}

bool HeadlessBackend::pollInput(InputEvent& out)
{
    if (m_input.empty())
        return false;
    out = m_input.front();
    m_input.pop_front();
    return true;
}

// The clock moves only here and in advanceTo, which runs the deadlines on the way.
void HeadlessBackend::pump(bool wait)
{
    if (!wait) {
        // Advancing to the present time runs what is already due and leaves the clock alone. A
        // pending wake is kept for the next waiting pump.
        advanceTo(m_now);
        return;
    }
    // The flag is taken first, so a wake is used up even when input is waiting too. Callbacks
    // already due are left for a later pump, after that input.
    if (m_wakePending.exchange(false) || !m_input.empty())
        return;
    if (m_whenIdle) {
        // The hook runs from a copy, so it may replace or clear itself through setWhenIdle without
        // destroying the function being executed.
        std::function<void()> hook = m_whenIdle;
        hook();
        return;
    }
    const std::uint64_t next = deadlines().next();
    // With neither a deadline nor an end time there is nothing to advance to, so the pump goes on
    // to the wait below.
    if (m_autoAdvance && (next != DeadlineList::kNever || m_advanceUntil != DeadlineList::kNever)) {
        // Stop at the first deadline: what its callback posts is handled before time goes on.
        if (next < m_advanceUntil) {
            advanceTo(next);
            return;
        }
        // With the end at 1000, a deadline at 300 takes the branch above; one at exactly 1000
        // comes here, and its callback still runs before Quit is queued. Auto-advance then goes
        // off, so Quit is queued once.
        advanceTo(m_advanceUntil);
        InputEvent quit;
        quit.kind = InputKind::Quit;
        queue(quit);
        setAutoAdvance(false);
        return;
    }
    // Only the loop's thread moves the clock, and it is the one waiting here: a deadline still to
    // come can never fall due, and a wake would only bring the loop back to this wait. A test that
    // gets here forgot advance(), RunMessagesFor or setAutoAdvance; it ends at once, with the
    // reason, instead of at the test runner's timeout.
    if (next != DeadlineList::kNever && next > m_now) {
        std::fprintf(stderr,
                     "HeadlessBackend: a wait for the deadline at %llu ms while the virtual clock "
                     "stands at %llu ms, without auto-advance: nothing can ever end it\n",
                     static_cast<unsigned long long>(next), static_cast<unsigned long long>(m_now));
        std::abort();
    }
    // With no deadline, only another thread's wake() ends the wait.
    if (next == DeadlineList::kNever) {
        // Returns at once if the flag was set after the check above, so a wake arriving between
        // the two is not lost.
        m_wakePending.wait(false);
        m_wakePending = false;
    }
    // Reached with a deadline already due, or after a wake: callbacks due by now run and time
    // stands still.
    advanceTo(m_now);
}

void HeadlessBackend::wake()
{
    // The flag is set before the notification, so a loop thread that has not begun to wait finds
    // it and does not sleep.
    m_wakePending = true;
    m_wakePending.notify_all();
}

// Mouse positions given here are pixels of the window's screen, margins and scale included; queue
// takes both out again.
void HeadlessBackend::mouseMove(int x, int y, HeadlessWindow* window)
{
    queue(InputEvent { .kind = InputKind::MouseMove, .window = window, .x = x, .y = y });
}

void HeadlessBackend::mouseDown(int x, int y, int button, HeadlessWindow* window)
{
    queue(InputEvent { .kind = InputKind::MouseDown, .window = window, .x = x, .y = y, .button = button });
}

void HeadlessBackend::mouseUp(int x, int y, int button, HeadlessWindow* window)
{
    queue(InputEvent { .kind = InputKind::MouseUp, .window = window, .x = x, .y = y, .button = button });
}

namespace {

// A client coordinate as a window coordinate through the window's fit (its picture's origin on
// the window and its scale), held within int however far outside the window it lies.
int ClientToScreen(int client, int offset, int origin, int scale)
{
    // With origin 10, offset 20 and scale 2, client 5 becomes 10 + (5 + 20) × 2 = 60. The offset
    // is in picture pixels, so it is scaled too; 64-bit arithmetic keeps the product from
    // overflowing before the clamp.
    const std::int64_t screen = origin + (std::int64_t(client) + offset) * scale;
    return int(std::clamp<std::int64_t>(screen, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void HeadlessBackend::mouseMoveClient(int x, int y)
{
    const PictureFit fit = mainWindowFit();
    // The client area begins below the menu bar, which is part of the picture, so only y gets an
    // offset.
    mouseMove(ClientToScreen(x, 0, fit.left, fit.scale), ClientToScreen(y, kMenuBarHeight, fit.top, fit.scale));
}

void HeadlessBackend::clickClient(int x, int y, int button)
{
    const PictureFit fit = mainWindowFit();
    const int screenX = ClientToScreen(x, 0, fit.left, fit.scale);
    const int screenY = ClientToScreen(y, kMenuBarHeight, fit.top, fit.scale);
    mouseDown(screenX, screenY, button);
    mouseUp(screenX, screenY, button);
}

// This must describe the window that queue falls back to, since queue undoes the same fit. With no
// window, queue leaves the position unconverted.
PictureFit HeadlessBackend::mainWindowFit() const
{
    const HeadlessWindow* window = mainWindow();
    return window ? window->fit() : PictureFit {};
}

void HeadlessBackend::keyDown(UINT vk, unsigned modifiers, bool repeat)
{
    queue(InputEvent { .kind = InputKind::KeyDown, .key = vk, .modifiers = modifiers, .repeat = repeat });
}

void HeadlessBackend::keyUp(UINT vk, unsigned modifiers)
{
    queue(InputEvent { .kind = InputKind::KeyUp, .key = vk, .modifiers = modifiers });
}

void HeadlessBackend::text(const char* utf8)
{
    InputEvent e;
    e.kind = InputKind::Text;
    SetEventText(e, utf8);
    queue(e);
}

void HeadlessBackend::typeChar(char c)
{
    // The character functions need a non-negative value, and char may be signed.
    unsigned char u = static_cast<unsigned char>(c);
    // 'a' and 'A' both give the key 'A', the second with Shift; a character such as '+' keeps key
    // 0 and arrives only through its Text event.
    UINT vk = 0;
    unsigned modifiers = 0;
    if (std::isalpha(u)) {
        vk = UINT(std::toupper(u));
        if (std::isupper(u))
            modifiers = kModShift;
    } else if (std::isdigit(u)) {
        vk = u;
    } else if (c == ' ') {
        vk = VK_SPACE;
    }
    keyDown(vk, modifiers);
    char s[2] = { c, 0 };
    text(s);
    keyUp(vk, modifiers);
}

void HeadlessBackend::key(UINT vk, unsigned modifiers)
{
    keyDown(vk, modifiers);
    keyUp(vk, modifiers);
}

void HeadlessBackend::focus(bool gained)
{
    // Only the event is queued: m_focused, which windowActivated compares against, does not
    // change.
    queue(InputEvent { .kind = gained ? InputKind::FocusGained : InputKind::FocusLost });
}

void HeadlessBackend::closeRequest()
{
    queue(InputEvent { .kind = InputKind::CloseRequest });
}

void HeadlessBackend::expose(HeadlessWindow* window)
{
    queue(InputEvent { .kind = InputKind::Exposed, .window = window });
}

void HeadlessBackend::setFocusOnShow(bool on)
{
    m_focusOnShow = on;
}

std::unique_ptr<BackendWindow> HeadlessBackend::createWindow(int x, int y, int width, int height, const char* title)
{
    if (m_windowCreationFails || width <= 0 || height <= 0)
        return nullptr;
    // The factor is chosen before the new window joins the list, so that an empty list still means
    // no other window is alive.
    const int scale = displayScaleRule().newWindow(!m_windows.empty(), width, height, m_usableWidth, m_usableHeight);
    auto window = std::make_unique<HeadlessWindow>(*this, x, y, width, height, scale, title);
    // The list does not own the window: the caller does, and the window's destructor takes it out
    // through windowGone.
    m_windows.push_back(window.get());
    return window;
}

void HeadlessBackend::setDisplayUsableSize(int width, int height)
{
    // Counts from the next window made while none is alive; windows made beside a living one share
    // its factor.
    m_usableWidth = width;
    m_usableHeight = height;
}

int HeadlessBackend::displayScale() const
{
    // The rule remembers the last factor after its windows are gone, so an empty list is answered
    // here with 1.
    return m_windows.empty() ? 1 : displayScaleRule().current();
}

void HeadlessBackend::windowShown(HeadlessWindow* window)
{
    m_lastShown = window;
    if (!m_focusOnShow)
        return;
    m_focused = window;
    queue(InputEvent { .kind = InputKind::FocusGained, .window = window });
}

void HeadlessBackend::windowActivated(HeadlessWindow* window)
{
    // Activating the window that already has the focus queues nothing.
    if (m_focused == window)
        return;
    HeadlessWindow* previous = nullptr;
    // Only a window still in the list is told that it lost the focus, and it is told before the
    // new one gains it.
    if (std::find(m_windows.begin(), m_windows.end(), m_focused) != m_windows.end())
        previous = m_focused;
    m_focused = window;
    if (previous)
        queue(InputEvent { .kind = InputKind::FocusLost, .window = previous });
    queue(InputEvent { .kind = InputKind::FocusGained, .window = window });
}

// Runs from the window's destructor, so the pointer is only compared. The focus passes to no other
// window by itself.
void HeadlessBackend::windowGone(HeadlessWindow* window)
{
    if (m_focused == window)
        m_focused = nullptr;
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_lastShown == window)
        m_lastShown = nullptr;
    // Events still waiting for the window would reach a window that no longer exists.
    m_input.erase(std::remove_if(m_input.begin(), m_input.end(),
                                 [window](const InputEvent& e) { return e.window == window; }),
                  m_input.end());
}

std::vector<HeadlessWindow*> HeadlessBackend::windows() const
{
    return m_windows;
}

HeadlessWindow* HeadlessBackend::mainWindow() const
{
    if (m_lastShown)
        return m_lastShown;
    return m_windows.empty() ? nullptr : m_windows.back();
}

void HeadlessBackend::setWindowCreationFails(bool fail)
{
    m_windowCreationFails = fail;
}

bool HeadlessBackend::playSound(const char* name, const char* path)
{
    bool playable = path && LooksLikeWave(path);
    SoundRecord record;
    // Reads the field, not now(), so that recording a sound does not step the clock.
    record.time = m_now;
    record.name = name ? name : "";
    record.path = path ? path : "";
    record.played = playable;
    // A run of hours plays a sound every few ticks; the oldest half goes when the record is full,
    // so the newest are always there.
    if (m_sounds.size() >= kMaxSoundRecords)
        m_sounds.erase(m_sounds.begin(), m_sounds.begin() + kMaxSoundRecords / 2);
    m_sounds.push_back(std::move(record));
    // The name comes from the stored record because `record` has been moved from. An unplayable
    // file leaves this empty: the sound before it has ended all the same.
    m_playing = playable ? m_sounds.back().name : std::string();
    return playable;
}

void HeadlessBackend::stopSound()
{
    m_playing.clear();
}

std::vector<HeadlessBackend::SoundRecord> HeadlessBackend::sounds() const
{
    return m_sounds;
}

void HeadlessBackend::clearSounds()
{
    m_sounds.clear();
}

std::string HeadlessBackend::playingSound() const
{
    return m_playing;
}

bool HeadlessBackend::answerMessageBox(const char* text, const char* caption, UINT uType, int& answer)
{
    MessageBoxRecord record;
    record.text = text ? text : "";
    record.caption = caption ? caption : "";
    record.type = uType;
    // When the platform is to run the box, its answer is not known yet and 0 is recorded.
    record.answer = m_runBoxes ? 0 : m_boxAnswer;
    m_boxes.push_back(record);
    answer = m_boxAnswer;
    return !m_runBoxes;
}

void HeadlessBackend::setRunMessageBoxes(bool on)
{
    m_runBoxes = on;
}

void HeadlessBackend::setWhenIdle(std::function<void()> hook)
{
    // An empty function removes the hook, and waiting pumps go back to the clock.
    m_whenIdle = std::move(hook);
}

std::vector<HeadlessBackend::MessageBoxRecord> HeadlessBackend::messageBoxes() const
{
    return m_boxes;
}

void HeadlessBackend::clearMessageBoxes()
{
    m_boxes.clear();
}

void HeadlessBackend::setMessageBoxAnswer(int answer)
{
    m_boxAnswer = answer;
}

int HeadlessBackend::attachJoystick()
{
    m_joysticks.emplace_back();
    return int(m_joysticks.size()) - 1;
}

void HeadlessBackend::detachJoystick(int index)
{
    // Later joysticks move down: with three attached, detaching 0 turns 1 and 2 into 0 and 1.
    if (index >= 0 && index < int(m_joysticks.size()))
        m_joysticks.erase(m_joysticks.begin() + index);
}

void HeadlessBackend::setJoystickState(int index, const JoystickState& state)
{
    if (index >= 0 && index < int(m_joysticks.size()))
        m_joysticks[std::size_t(index)] = state;
}

int HeadlessBackend::joystickCount()
{
    return int(m_joysticks.size());
}

bool HeadlessBackend::joystickState(int index, JoystickState& out)
{
    if (index < 0 || index >= int(m_joysticks.size()))
        return false;
    out = m_joysticks[std::size_t(index)];
    return true;
}

// Keeps two buffers: the picture the platform draws into, and the screen that present fills from
// it. A 640 × 480 picture at scale 2 has a 1280 × 960 screen; both start at 0.
HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, int x, int y, int width, int height, int scale,
                               const char* title)
    : m_backend(backend)
    , m_width(width)
    , m_height(height)
    , m_scale(scale)
    , m_pixels(std::size_t(width) * std::size_t(height), 0)
    , m_screenWidth(width * scale)
    , m_screenHeight(height * scale)
    , m_presented(std::size_t(width) * std::size_t(scale) * std::size_t(height) * std::size_t(scale), 0)
    , m_title(title ? title : "")
    , m_position { x, y }
{
    m_fit.scale = scale;
}

HeadlessWindow::~HeadlessWindow()
{
    m_backend.windowGone(this);
}

void HeadlessWindow::present(const RECT* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, m_width);
        r.bottom = std::min<LONG>(r.bottom, m_height);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        // Only whole blocks inside the screen: a window smaller than the picture shows its top left.
        const int scale = m_fit.scale;
        // A block cut by the screen's edge is left out: a screen 645 wide with no left margin at
        // scale 2 takes 322 columns. This can empty the rectangle, hence the second check.
        r.right = std::min<LONG>(r.right, (m_screenWidth - m_fit.left) / scale);
        r.bottom = std::min<LONG>(r.bottom, (m_screenHeight - m_fit.top) / scale);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        const std::size_t screenPitch = std::size_t(m_screenWidth);
        // The source is addressed in picture pixels; the target starts at the fit's margins plus
        // the picture position times the scale.
        ScaleCopy(m_pixels.data() + std::size_t(r.top) * std::size_t(m_width) + std::size_t(r.left), m_width,
                  int(r.right - r.left), int(r.bottom - r.top),
                  m_presented.data() + (std::size_t(m_fit.top) + std::size_t(r.top) * std::size_t(scale)) * screenPitch
                      + std::size_t(m_fit.left) + std::size_t(r.left) * std::size_t(scale),
                  int(screenPitch), scale, ScreenPixels::AsPicture);
        // A long run (the simulator, a soak) presents millions of rectangles; only the newest
        // are kept, which is all a test looks at between two clearPresented calls.
        if (m_presentedRects.size() >= kMaxPresentedRects)
            m_presentedRects.erase(m_presentedRects.begin(), m_presentedRects.begin() + kMaxPresentedRects / 2);
        // The rectangle is recorded in picture pixels after clipping; empty ones never get here.
        m_presentedRects.push_back(r);
    }
}

void HeadlessWindow::setIcon(const IconImage* images, int count)
{
    m_icon.clear();
    for (int i = 0; images && i < count; ++i) {
        if (images[i].size <= 0 || !images[i].pixels)
            continue;
        const std::size_t pixels = std::size_t(images[i].size) * std::size_t(images[i].size);
        m_icon.push_back(Icon { images[i].size, std::vector<std::uint32_t>(images[i].pixels, images[i].pixels + pixels) });
    }
}

void HeadlessWindow::show(bool visible)
{
    // Only the first show reports to the backend, so showing a window again presents its picture
    // but changes neither the main window nor the focus.
    bool first = visible && !m_everShown;
    m_visible = visible;
    if (visible) {
        m_everShown = true;
        const RECT all { 0, 0, m_width, m_height };
        present(&all, 1);
    }
    if (first)
        m_backend.windowShown(this);
}

void HeadlessWindow::placeOver(BackendWindow* owner)
{
    // A null owner gives null here, and the window is centred on the screen.
    m_owner = dynamic_cast<HeadlessWindow*>(owner);
    POINT centre { HeadlessBackend::kScreenWidth / 2, HeadlessBackend::kScreenHeight / 2 };
    if (m_owner)
        centre = POINT { m_owner->m_position.x + m_owner->m_width / 2, m_owner->m_position.y + m_owner->m_height / 2 };
    // An owner at (100, 50) of 640 × 480 has its centre at (420, 290), which puts a 200 × 100
    // dialog at (320, 240). Sizes are in picture pixels, without the scale.
    m_position = POINT { centre.x - m_width / 2, centre.y - m_height / 2 };
}

void HeadlessWindow::activate()
{
    m_backend.windowActivated(this);
}

COLORREF HeadlessWindow::presentedPixel(int x, int y) const
{
    // The value returned outside the picture cannot be a display colour, whose top byte is 0.
    // Inside, the top left pixel of the block stands for the whole block.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFF;
    return screenPixel(m_fit.left + x * m_fit.scale, m_fit.top + y * m_fit.scale);
}

void HeadlessWindow::forceScreenSize(int w, int h)
{
    // A size that is not positive brings back the window's own size at its creation scale.
    if (w <= 0 || h <= 0) {
        w = m_width * m_scale;
        h = m_height * m_scale;
    }
    m_screenWidth = w;
    m_screenHeight = h;
    // Fit and buffer must both match the new size before present runs, because it computes its
    // clipping and offsets from them. The margins around the picture stay 0.
    m_fit = FitPicture(m_width, m_height, w, h);
    m_presented.assign(std::size_t(w) * std::size_t(h), 0);
    const RECT all { 0, 0, m_width, m_height };
    present(&all, 1);
    m_backend.queue(InputEvent { .kind = InputKind::Exposed, .window = this });
}

COLORREF HeadlessWindow::screenPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight())
        return 0xFFFFFFFF;
    return m_presented[std::size_t(y) * std::size_t(screenWidth()) + std::size_t(x)];
}

} // namespace qrx
