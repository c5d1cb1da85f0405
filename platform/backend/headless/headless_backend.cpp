#include "headless_backend.h"

#include "display_scale.h"
#include "scale_copy.h"
#include "wholefile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace qrx {

namespace {

// A sound file counts as playable when it starts like a RIFF/WAVE file; the headless backend plays
// nothing, but the program's behaviour with an unreadable file must be the same as on a machine.
bool LooksLikeWave(const char* path)
{
    // The SDL backend's bound on a sound file (kMaxWavFileBytes): what it would refuse is silence here too.
    constexpr std::size_t kMaxSoundFileBytes = std::size_t(16) << 20;
    std::string contents;
    return ReadFileContents(path, kMaxSoundFileBytes, contents) == FileRead::done && contents.size() >= 12
        && contents.compare(0, 4, "RIFF") == 0 && contents.compare(8, 4, "WAVE") == 0;
}

} // namespace

HeadlessBackend::HeadlessBackend(std::uint64_t startMs)
    : m_now(startMs)
    , m_loopThread(std::this_thread::get_id())
{
    InstallBackend(this);
}

HeadlessBackend::~HeadlessBackend()
{
    if (InstalledBackend() == this)
        InstallBackend(nullptr);
}

std::uint64_t HeadlessBackend::now()
{
    std::uint64_t target = 0;
    {
        std::lock_guard lock(m_mutex);
        // Reads made by deadline callbacks while the clock advances must not move it again.
        if (m_stepPerRead == 0 || m_advancing)
            return m_now;
        target = m_now + m_stepPerRead;
    }
    advanceTo(target);
    std::lock_guard lock(m_mutex);
    return m_now;
}

void HeadlessBackend::moveClockTo(std::uint64_t ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_now = std::max(m_now, ms);
    }
    m_wakeup.notify_all();
}

void HeadlessBackend::advanceTo(std::uint64_t ms)
{
    // The deadlines belong to the loop's thread: it serves what fell due when it wakes.
    if (std::this_thread::get_id() == m_loopThread) {
        DeadlineList& list = deadlines();
        const bool outer = !m_advancing.exchange(true);
        for (std::uint64_t due = list.nextCall(); due <= ms; due = list.nextCall()) {
            moveClockTo(due);
            list.runNext(due);
        }
        if (outer)
            m_advancing = false;
    }
    moveClockTo(ms);
}

void HeadlessBackend::setAutoAdvance(bool on, std::uint64_t until)
{
    std::lock_guard lock(m_mutex);
    m_autoAdvance = on;
    m_advanceUntil = until;
}

void HeadlessBackend::setClockStepPerRead(unsigned ms)
{
    std::lock_guard lock(m_mutex);
    m_stepPerRead = ms;
}

void HeadlessBackend::queue(InputEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        if (!event.window)
            event.window = m_lastShown ? m_lastShown : (m_windows.empty() ? nullptr : m_windows.back());
        const bool mouse = event.kind == InputKind::MouseMove || event.kind == InputKind::MouseDown
            || event.kind == InputKind::MouseUp;
        if (mouse && event.window) {
            const PictureFit fit = static_cast<HeadlessWindow*>(event.window)->fit();
            event.x = ScreenToPicture(event.x, fit.left, fit.scale);
            event.y = ScreenToPicture(event.y, fit.top, fit.scale);
        }
        m_input.push_back(event);
    }
    m_wakeup.notify_all();
}

void HeadlessBackend::inject(const InputEvent& event)
{
    queue(event);
}

bool HeadlessBackend::pollInput(InputEvent& out)
{
    std::lock_guard lock(m_mutex);
    if (m_input.empty())
        return false;
    out = m_input.front();
    m_input.pop_front();
    return true;
}

void HeadlessBackend::waitForEvent()
{
    std::unique_lock lock(m_mutex);
    if (!m_input.empty() || m_wakePending) {
        m_wakePending = false;
        return;
    }
    if (m_whenIdle) {
        std::function<void()> hook = m_whenIdle;
        lock.unlock();
        hook();
        return;
    }
    const std::uint64_t next = deadlines().next();
    if (m_autoAdvance && (next != DeadlineList::kNever || m_advanceUntil != DeadlineList::kNever)) {
        // Stop at the first deadline: what its callback posts is handled before time goes on.
        const std::uint64_t until = m_advanceUntil;
        lock.unlock();
        if (next < until) {
            advanceTo(next);
            return;
        }
        advanceTo(until);
        InputEvent quit;
        quit.kind = InputKind::Quit;
        queue(quit);
        setAutoAdvance(false);
        return;
    }
    m_wakeup.wait(lock, [&] { return m_wakePending || !m_input.empty() || m_now >= next; });
    m_wakePending = false;
    const std::uint64_t time = m_now;
    lock.unlock();
    advanceTo(time);
}

void HeadlessBackend::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_wakePending = true;
    }
    m_wakeup.notify_all();
}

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

void HeadlessBackend::mouseMoveClient(int x, int y)
{
    const PictureFit fit = mainWindowFit();
    mouseMove(fit.left + x * fit.scale, fit.top + (y + kMenuBarHeight) * fit.scale);
}

void HeadlessBackend::clickClient(int x, int y, int button)
{
    const PictureFit fit = mainWindowFit();
    const int screenX = fit.left + x * fit.scale;
    const int screenY = fit.top + (y + kMenuBarHeight) * fit.scale;
    mouseDown(screenX, screenY, button);
    mouseUp(screenX, screenY, button);
}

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
    unsigned char u = static_cast<unsigned char>(c);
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
    std::lock_guard lock(m_mutex);
    m_focusOnShow = on;
}

std::unique_ptr<BackendWindow> HeadlessBackend::createWindow(int x, int y, int width, int height, const char* title)
{
    int scale = 1;
    {
        std::lock_guard lock(m_mutex);
        if (m_windowCreationFails || width <= 0 || height <= 0)
            return nullptr;
        if (m_windows.empty())
            m_windowScale = ChooseDisplayScale(m_requestedScale, width, height, m_usableWidth, m_usableHeight);
        scale = m_windowScale;
    }
    auto window = std::make_unique<HeadlessWindow>(*this, x, y, width, height, scale, title);
    std::lock_guard lock(m_mutex);
    m_windows.push_back(window.get());
    return window;
}

void HeadlessBackend::requestDisplayScale(int factor)
{
    std::lock_guard lock(m_mutex);
    m_requestedScale = factor;
}

void HeadlessBackend::setDisplayUsableSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    m_usableWidth = width;
    m_usableHeight = height;
}

int HeadlessBackend::displayScale() const
{
    std::lock_guard lock(m_mutex);
    return m_windows.empty() ? 1 : m_windowScale;
}

void HeadlessBackend::windowShown(HeadlessWindow* window)
{
    bool focus = false;
    {
        std::lock_guard lock(m_mutex);
        m_lastShown = window;
        focus = m_focusOnShow;
        if (focus)
            m_focused = window;
    }
    if (focus)
        queue(InputEvent { .kind = InputKind::FocusGained, .window = window });
}

void HeadlessBackend::windowActivated(HeadlessWindow* window)
{
    HeadlessWindow* previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_focused == window)
            return;
        if (std::find(m_windows.begin(), m_windows.end(), m_focused) != m_windows.end())
            previous = m_focused;
        m_focused = window;
    }
    if (previous)
        queue(InputEvent { .kind = InputKind::FocusLost, .window = previous });
    queue(InputEvent { .kind = InputKind::FocusGained, .window = window });
}

void HeadlessBackend::windowGone(HeadlessWindow* window)
{
    std::lock_guard lock(m_mutex);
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
    std::lock_guard lock(m_mutex);
    return m_windows;
}

HeadlessWindow* HeadlessBackend::mainWindow() const
{
    std::lock_guard lock(m_mutex);
    if (m_lastShown)
        return m_lastShown;
    return m_windows.empty() ? nullptr : m_windows.back();
}

void HeadlessBackend::setWindowCreationFails(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_windowCreationFails = fail;
}

void HeadlessBackend::setWindowIconSize(int size)
{
    std::lock_guard lock(m_mutex);
    m_windowIconSize = size;
}

bool HeadlessBackend::playSound(const char* name, const char* path)
{
    bool playable = path && LooksLikeWave(path);
    std::lock_guard lock(m_mutex);
    SoundRecord record;
    record.time = m_now;
    record.name = name ? name : "";
    record.path = path ? path : "";
    record.played = playable;
    // A run of hours plays a sound every few ticks; the oldest half goes when the record is full,
    // so the newest are always there.
    if (m_sounds.size() >= kMaxSoundRecords)
        m_sounds.erase(m_sounds.begin(), m_sounds.begin() + kMaxSoundRecords / 2);
    m_sounds.push_back(std::move(record));
    m_playing = playable ? m_sounds.back().name : std::string();
    return playable;
}

void HeadlessBackend::stopSound()
{
    std::lock_guard lock(m_mutex);
    m_playing.clear();
}

std::vector<HeadlessBackend::SoundRecord> HeadlessBackend::sounds() const
{
    std::lock_guard lock(m_mutex);
    return m_sounds;
}

void HeadlessBackend::clearSounds()
{
    std::lock_guard lock(m_mutex);
    m_sounds.clear();
}

std::string HeadlessBackend::playingSound() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

bool HeadlessBackend::answerMessageBox(const char* text, const char* caption, UINT uType, int& answer)
{
    std::lock_guard lock(m_mutex);
    MessageBoxRecord record;
    record.text = text ? text : "";
    record.caption = caption ? caption : "";
    record.type = uType;
    record.answer = m_runBoxes ? 0 : m_boxAnswer;
    m_boxes.push_back(record);
    answer = m_boxAnswer;
    return !m_runBoxes;
}

void HeadlessBackend::setRunMessageBoxes(bool on)
{
    std::lock_guard lock(m_mutex);
    m_runBoxes = on;
}

void HeadlessBackend::setWhenIdle(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_whenIdle = std::move(hook);
}

std::vector<HeadlessBackend::MessageBoxRecord> HeadlessBackend::messageBoxes() const
{
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

void HeadlessBackend::clearMessageBoxes()
{
    std::lock_guard lock(m_mutex);
    m_boxes.clear();
}

void HeadlessBackend::setMessageBoxAnswer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_boxAnswer = answer;
}

int HeadlessBackend::attachJoystick()
{
    std::lock_guard lock(m_mutex);
    m_joysticks.emplace_back();
    return int(m_joysticks.size()) - 1;
}

void HeadlessBackend::detachJoystick(int index)
{
    std::lock_guard lock(m_mutex);
    if (index >= 0 && index < int(m_joysticks.size()))
        m_joysticks.erase(m_joysticks.begin() + index);
}

void HeadlessBackend::setJoystickState(int index, const JoystickState& state)
{
    std::lock_guard lock(m_mutex);
    if (index >= 0 && index < int(m_joysticks.size()))
        m_joysticks[std::size_t(index)] = state;
}

int HeadlessBackend::joystickCount()
{
    std::lock_guard lock(m_mutex);
    return int(m_joysticks.size());
}

bool HeadlessBackend::joystickState(int index, JoystickState& out)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= int(m_joysticks.size()))
        return false;
    out = m_joysticks[std::size_t(index)];
    return true;
}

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
        r.right = std::min<LONG>(r.right, (m_screenWidth - m_fit.left) / scale);
        r.bottom = std::min<LONG>(r.bottom, (m_screenHeight - m_fit.top) / scale);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        const std::size_t screenPitch = std::size_t(m_screenWidth);
        ScaleCopy(m_pixels.data() + std::size_t(r.top) * std::size_t(m_width) + std::size_t(r.left), m_width,
                  int(r.right - r.left), int(r.bottom - r.top),
                  m_presented.data() + (std::size_t(m_fit.top) + std::size_t(r.top) * std::size_t(scale)) * screenPitch
                      + std::size_t(m_fit.left) + std::size_t(r.left) * std::size_t(scale),
                  int(screenPitch), scale, ScreenPixels::AsPicture);
        // A long run (the simulator, a soak) presents millions of rectangles; only the newest
        // are kept, which is all a test looks at between two clearPresented calls.
        if (m_presentedRects.size() >= kMaxPresentedRects)
            m_presentedRects.erase(m_presentedRects.begin(), m_presentedRects.begin() + kMaxPresentedRects / 2);
        m_presentedRects.push_back(r);
    }
}

void HeadlessWindow::setIcon(const std::uint32_t* pixels, int w, int h)
{
    if (!pixels || w <= 0 || h <= 0)
        return;
    m_iconWidth = w;
    m_icon.assign(pixels, pixels + std::size_t(w) * std::size_t(h));
}

int HeadlessWindow::iconSize() const
{
    std::lock_guard lock(m_backend.m_mutex);
    return m_backend.m_windowIconSize;
}

void HeadlessWindow::show(bool visible)
{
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
    m_owner = dynamic_cast<HeadlessWindow*>(owner);
    POINT centre { HeadlessBackend::kScreenWidth / 2, HeadlessBackend::kScreenHeight / 2 };
    if (m_owner)
        centre = POINT { m_owner->m_position.x + m_owner->m_width / 2, m_owner->m_position.y + m_owner->m_height / 2 };
    m_position = POINT { centre.x - m_width / 2, centre.y - m_height / 2 };
}

void HeadlessWindow::activate()
{
    m_backend.windowActivated(this);
}

COLORREF HeadlessWindow::presentedPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFFFFFFFF;
    return screenPixel(m_fit.left + x * m_fit.scale, m_fit.top + y * m_fit.scale);
}

void HeadlessWindow::forceScreenSize(int w, int h)
{
    if (w <= 0 || h <= 0) {
        w = m_width * m_scale;
        h = m_height * m_scale;
    }
    m_screenWidth = w;
    m_screenHeight = h;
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
