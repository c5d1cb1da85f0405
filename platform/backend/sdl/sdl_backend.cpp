#include "sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <thread>

namespace qrx {

namespace {

// The backend's joystick mutex, then SDL's joystick lock; released in reverse order.
class JoystickLock {
public:
    explicit JoystickLock(std::mutex& mutex)
        : m_lock(mutex)
    {
        SDL_LockJoysticks();
    }
    ~JoystickLock() { SDL_UnlockJoysticks(); }
    JoystickLock(const JoystickLock&) = delete;
    JoystickLock& operator=(const JoystickLock&) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

} // namespace

// ---- Windows ----

class SdlWindow final : public BackendWindow {
public:
    SdlWindow(SdlBackend& backend, SDL_Window* window, int width, int height)
        : m_backend(backend)
        , m_window(window)
        , m_width(width)
        , m_height(height)
        , m_pixels(std::size_t(width) * std::size_t(height), 0)
    {
    }
    ~SdlWindow() override
    {
        m_backend.windowGone(this);
        SDL_DestroyWindow(m_window);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    std::uint32_t* pixels() override { return m_pixels.data(); }
    int pitch() const override { return m_width; }

    void present(const RECT* rects, int count) override
    {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface)
            return;
        std::vector<SDL_Rect>& sent = m_sent;
        sent.clear();
        if (SDL_MUSTLOCK(surface))
            SDL_LockSurface(surface);
        for (int i = 0; i < count; ++i) {
            RECT r = rects[i];
            r.left = std::max<LONG>(r.left, 0);
            r.top = std::max<LONG>(r.top, 0);
            r.right = std::min<LONG>(r.right, std::min(m_width, surface->w));
            r.bottom = std::min<LONG>(r.bottom, std::min(m_height, surface->h));
            if (r.left >= r.right || r.top >= r.bottom)
                continue;
            copyToSurface(surface, r);
            sent.push_back(SDL_Rect { int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top) });
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(m_window, sent.data(), int(sent.size()));
    }

    void presentAll()
    {
        RECT all { 0, 0, m_width, m_height };
        present(&all, 1);
    }

    void setTitle(const char* utf8) override { SDL_SetWindowTitle(m_window, utf8 ? utf8 : ""); }

    void setIcon(const std::uint32_t* pixels, int w, int h) override
    {
        if (!pixels || w <= 0 || h <= 0)
            return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!icon)
            return;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < w; ++x) {
                std::uint32_t c = pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] & 0xFFFFFF;
                // Pure black is the icon's transparent colour.
                std::uint32_t argb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                row[x] = c == 0 ? 0 : (0xFF000000u | argb);
            }
        }
        SDL_SetWindowIcon(m_window, icon);
        SDL_FreeSurface(icon);
    }

    void show(bool visible) override
    {
        if (visible) {
            SDL_ShowWindow(m_window);
            presentAll();
        } else {
            SDL_HideWindow(m_window);
        }
    }

    void setPosition(int x, int y) override { SDL_SetWindowPosition(m_window, x, y); }

    SDL_Window* sdlWindow() const { return m_window; }

    COLORREF surfacePixel(int x, int y)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
            return 0xFFFFFFFF;
        if (SDL_MUSTLOCK(surface))
            SDL_LockSurface(surface);
        const std::uint8_t* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch
            + x * surface->format->BytesPerPixel;
        std::uint32_t value = 0;
        std::memcpy(&value, p, std::min<int>(4, surface->format->BytesPerPixel));
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        std::uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return RGB(r, g, b);
    }

private:
    void copyToSurface(SDL_Surface* surface, const RECT& r)
    {
        const std::uint32_t format = surface->format->format;
        for (LONG y = r.top; y < r.bottom; ++y) {
            const std::uint32_t* src = m_pixels.data() + std::size_t(y) * std::size_t(m_width);
            auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
            if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
                // The screen wants 0x00RRGGBB: red and blue change places.
                for (LONG x = r.left; x < r.right; ++x) {
                    std::uint32_t c = src[x];
                    dst[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
                }
            } else if (format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888) {
                for (LONG x = r.left; x < r.right; ++x)
                    dst[x] = 0xFF000000u | src[x];
            } else {
                // Any other surface format: slow but right.
                auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
                const int bpp = surface->format->BytesPerPixel;
                for (LONG x = r.left; x < r.right; ++x) {
                    std::uint32_t c = src[x];
                    std::uint32_t v = SDL_MapRGB(surface->format, GetRValue(c), GetGValue(c), GetBValue(c));
                    std::memcpy(row + x * bpp, &v, std::size_t(std::min(bpp, 4)));
                }
            }
        }
    }

    SdlBackend& m_backend;
    SDL_Window* m_window;
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    std::vector<SDL_Rect> m_sent;  // present's rectangles for SDL, kept to reuse its storage
};

// ---- Timers ----

// One periodic timer. SDL may call the callback once more after a stop (the stop and the
// timer thread race), so a stopped timer stays alive until SDL has called it a last time and it
// answered 0.
struct SdlBackend::Timer {
    std::function<void()> onTick;
    std::uint64_t start = 0;
    std::uint64_t calls = 0;
    unsigned period = 0;
    std::mutex mutex;
    std::condition_variable idle;
    bool stopped = false;
    bool running = false;
    bool finished = false;  // SDL will not call it again
    std::thread::id runner;
};

namespace {

Uint32 TimerCallback(Uint32, void* param)
{
    auto* timer = static_cast<SdlBackend::Timer*>(param);
    std::unique_lock lock(timer->mutex);
    if (timer->stopped) {
        timer->finished = true;
        return 0;
    }
    timer->running = true;
    timer->runner = std::this_thread::get_id();
    lock.unlock();
    timer->onTick();
    lock.lock();
    timer->running = false;
    timer->idle.notify_all();
    if (timer->stopped) {
        timer->finished = true;
        return 0;
    }
    // SDL reschedules from when the callback ran; aiming at the next point of the grid
    // start + k × period keeps the calls from drifting late.
    ++timer->calls;
    std::uint64_t next = timer->start + (timer->calls + 1) * timer->period;
    std::uint64_t now = SDL_GetTicks64();
    return next > now ? Uint32(next - now) : 1;
}

} // namespace

// ---- Audio ----

struct SdlBackend::Audio {
    bool initialised = false;  // the audio subsystem started
    bool failed = false;       // no device can be had: silence for good
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec output {};  // what the device plays
    std::uint64_t closeAt = 0;  // when an open device has been silent long enough to be closed
    std::map<std::string, std::vector<std::uint8_t>> cache;  // converted samples by file path

    bool open()
    {
        if (device)
            return true;
        if (failed)
            return false;
        if (!initialised) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
                failed = true;
                return false;
            }
            initialised = true;
        }
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // Small buffers, so that a new sound can cut off the one playing.
        want.samples = 512;
        SDL_AudioSpec got;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!device) {
            std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
            failed = true;
            return false;
        }
        if (got.freq != output.freq || got.format != output.format || got.channels != output.channels)
            cache.clear();
        output = got;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }
    // An open device keeps SDL's audio thread running even in silence: it is closed once no
    // sound has played for a while, and opened again by the next sound.
    void closeWhenIdle(std::uint64_t now)
    {
        if (device && now >= closeAt && SDL_GetQueuedAudioSize(device) == 0) {
            SDL_CloseAudioDevice(device);
            device = 0;
        }
    }
};

namespace {

constexpr std::uint64_t kAudioIdleCloseMs = 3000;

// How long to wait at most so that an idle sound device is closed on time.
int WaitLimit(int timeoutMs, const SdlBackend::Audio& audio)
{
    if (!audio.device)
        return timeoutMs;
    std::uint64_t now = SDL_GetTicks64();
    int left = audio.closeAt > now ? int(std::min<std::uint64_t>(audio.closeAt - now, 60000)) : 0;
    return timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

} // namespace

namespace {

// Set by the signal handler: SDL turns SIGINT/SIGTERM into SDL_QUIT only when events are pumped.
volatile sig_atomic_t s_signalArrived = 0;
int s_signalWakeFd = -1;
struct sigaction s_sdlSigInt {};
struct sigaction s_sdlSigTerm {};

void OnSignal(int sig)
{
    const struct sigaction& sdl = sig == SIGINT ? s_sdlSigInt : s_sdlSigTerm;
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
        sdl.sa_handler(sig);
    s_signalArrived = 1;
    if (s_signalWakeFd >= 0) {
        std::uint64_t one = 1;
        ssize_t put = write(s_signalWakeFd, &one, sizeof one);
        (void)put;
    }
}

// Chains after SDL's own handlers, so that a signal also ends a wait in poll() whichever thread
// the kernel gives it to.
void InstallSignalWake(int wakeFd)
{
    s_signalWakeFd = wakeFd;
    struct sigaction ours {};
    ours.sa_handler = &OnSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGINT, &ours, &s_sdlSigInt);
    sigaction(SIGTERM, &ours, &s_sdlSigTerm);
}

} // namespace

namespace {

// SDL falls back to a video driver that shows nothing when no display answers. Such a driver
// serves only whoever names it in SDL_VIDEODRIVER (a comma-separated list, as SDL reads it).
bool ChoseAnUnnamedInvisibleDriver()
{
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (!chosen || (SDL_strcasecmp(chosen, "offscreen") != 0 && SDL_strcasecmp(chosen, "dummy") != 0))
        return false;
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::size_t length = std::strlen(chosen);
    for (const char* at = named; at && *at;) {
        const char* end = std::strchr(at, ',');
        const std::size_t nameLength = end ? std::size_t(end - at) : std::strlen(at);
        if (nameLength == length && SDL_strncasecmp(at, chosen, length) == 0)
            return false;
        at = end ? end + 1 : nullptr;
    }
    return true;
}

} // namespace

// ---- Backend ----

SdlBackend::SdlBackend()
    : m_audio(std::make_unique<Audio>())
{
}

std::unique_ptr<SdlBackend> SdlBackend::Create()
{
    // No GL at all for the window surface: it costs time and memory and a window surface is all
    // the program needs.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Joystick messages must come also when another window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Closing the window is the program's decision (it pauses and ends 500 ms later); only a
    // signal should arrive as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL's X11 video start opens an input method, and Xlib's built-in one parses the locale's
    // whole compose table there (thousands of lines, each keysym name looked up, the keysym
    // database read with it): 10–15 ms of every start, more than half of SDL's video start. The
    // program takes no composed text — its only typed input is the "p" accelerator, besides
    // keys — so unless the user has named a compose file of their own, Xlib gets an empty one.
    // An input method server named in XMODIFIERS is not affected.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    if (ChoseAnUnnamedInvisibleDriver()) {
        SDL_Quit();
        std::fprintf(stderr, "No display could be opened: set DISPLAY to an X server or WAYLAND_DISPLAY to a Wayland compositor.\n");
        return nullptr;
    }
    // Joysticks are read when the capture timer asks (joystickState); with their events off, the
    // event wait needs no polling and a waiting program sleeps.
    SDL_JoystickEventState(SDL_IGNORE);
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->m_mainThread = std::this_thread::get_id();
    backend->m_wakeEvent = SDL_RegisterEvents(1);
    backend->m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (backend->m_wakeFd >= 0)
        InstallSignalWake(backend->m_wakeFd);
    return backend;
}

SdlBackend::~SdlBackend()
{
    {
        std::lock_guard lock(m_timerMutex);
        for (auto& [id, timer] : m_timers) {
            std::lock_guard timerLock(timer->mutex);
            timer->stopped = true;
        }
        for (MainTimer& timer : m_mainTimers)
            close(timer.fd);
        m_mainTimers.clear();
        for (int fd : m_retiredTimerFds)
            close(fd);
        m_retiredTimerFds.clear();
    }
    {
        JoystickLock lock(m_joystickMutex);
        for (auto& [index, joystick] : m_joysticks)
            SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick));
        m_joysticks.clear();
    }
    if (m_audio->device)
        SDL_CloseAudioDevice(m_audio->device);
    // Ends the timer thread, after which no timer callback can run.
    SDL_Quit();
    if (m_wakeFd >= 0) {
        if (s_signalWakeFd == m_wakeFd)
            s_signalWakeFd = -1;
        close(m_wakeFd);
    }
}

std::string SdlBackend::describe() const
{
    SDL_version v;
    SDL_GetVersion(&v);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", v.major, v.minor, v.patch);
    return text;
}

std::uint64_t SdlBackend::now()
{
    return SDL_GetTicks64();
}

std::unique_ptr<BackendWindow> SdlBackend::createWindow(int x, int y, int width, int height, const char* title)
{
    SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, width, height, SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "Cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    if (m_xfd < 0) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && m_wakeFd >= 0) {
            m_xDisplay = info.info.x11.display;
            m_xfd = ConnectionNumber(info.info.x11.display);
            // The Xlib SDL has loaded already: asking it whether events are buffered costs no
            // system call, where a pump costs several.
            if (void* xlib = SDL_LoadObject("libX11.so.6")) {
                m_xEventsQueued = reinterpret_cast<XEventsQueuedFn>(SDL_LoadFunction(xlib, "XEventsQueued"));
                m_xFlush = reinterpret_cast<XFlushFn>(SDL_LoadFunction(xlib, "XFlush"));
            }
        }
    }
    auto result = std::make_unique<SdlWindow>(*this, window, width, height);
    m_windows[SDL_GetWindowID(window)] = result.get();
    m_windowOrder.push_back(result.get());
    return result;
}

void SdlBackend::windowGone(SdlWindow* window)
{
    m_windows.erase(SDL_GetWindowID(window->sdlWindow()));
    m_windowOrder.erase(std::remove(m_windowOrder.begin(), m_windowOrder.end(), window), m_windowOrder.end());
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [window](const InputEvent& e) { return e.window == window; }),
                    m_pending.end());
}

namespace {

UINT VirtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return UINT('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + UINT(key - SDLK_F1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_DELETE: return 0x2E;
    case SDLK_INSERT: return 0x2D;
    case SDLK_HOME: return 0x24;
    case SDLK_END: return 0x23;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    default: return 0;
    }
}

unsigned Modifiers(Uint16 mod)
{
    unsigned m = 0;
    if (mod & KMOD_SHIFT)
        m |= kModShift;
    if (mod & KMOD_CTRL)
        m |= kModCtrl;
    if (mod & KMOD_ALT)
        m |= kModAlt;
    return m;
}

unsigned MouseButtons(Uint32 state)
{
    unsigned b = 0;
    if (state & SDL_BUTTON_LMASK)
        b |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK)
        b |= MK_RBUTTON;
    return b;
}

} // namespace

bool SdlBackend::translate(const void* sdlEvent, InputEvent& out)
{
    const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
    auto windowOf = [this](Uint32 id) -> SdlWindow* {
        auto it = m_windows.find(id);
        return it == m_windows.end() ? nullptr : it->second;
    };
    out = InputEvent();
    switch (ev.type) {
    case SDL_QUIT:
        // SIGINT and SIGTERM arrive here: a close request to the main window.
        if (m_windowOrder.empty())
            return false;
        out.kind = InputKind::CloseRequest;
        out.window = m_windowOrder.front();
        return true;
    case SDL_WINDOWEVENT: {
        SdlWindow* window = windowOf(ev.window.windowID);
        if (!window)
            return false;
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = InputKind::CloseRequest;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = InputKind::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = InputKind::FocusLost;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The screen lost what it showed; the picture still holds it.
            window->presentAll();
            return false;
        default:
            return false;
        }
        out.window = window;
        return true;
    }
    case SDL_MOUSEMOTION:
        out.kind = InputKind::MouseMove;
        out.window = windowOf(ev.motion.windowID);
        out.x = ev.motion.x;
        out.y = ev.motion.y;
        out.buttons = MouseButtons(ev.motion.state);
        out.modifiers = Modifiers(Uint16(SDL_GetModState()));
        return out.window != nullptr;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
        out.window = windowOf(ev.button.windowID);
        out.x = ev.button.x;
        out.y = ev.button.y;
        out.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 2
            : ev.button.button == SDL_BUTTON_MIDDLE                                            ? 3
                                                                                               : 0;
        out.buttons = MouseButtons(SDL_GetMouseState(nullptr, nullptr));
        out.modifiers = Modifiers(Uint16(SDL_GetModState()));
        return out.window != nullptr && out.button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = ev.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        out.window = windowOf(ev.key.windowID);
        out.key = VirtualKey(ev.key.keysym.sym);
        out.modifiers = Modifiers(ev.key.keysym.mod);
        out.repeat = ev.key.repeat != 0;
        return out.window != nullptr;
    case SDL_TEXTINPUT:
        out.kind = InputKind::Text;
        out.window = windowOf(ev.text.windowID);
        SetEventText(out, ev.text.text);
        return out.window != nullptr;
    default:
        return false;
    }
}

bool SdlBackend::pollInput(InputEvent& out)
{
    if (!m_pending.empty()) {
        out = m_pending.front();
        m_pending.erase(m_pending.begin());
        return true;
    }
    // Each pump asks the X connection several times for news. waitForEvent pumps before it
    // sleeps, so between waits a look every few milliseconds keeps input timely without asking
    // on every message of a busy loop.
    std::uint64_t now = SDL_GetTicks64();
    if (now - m_lastPump >= kPumpIntervalMs) {
        m_lastPump = now;
        // A program busy between waits still gets its ticks, looked for as often as input.
        runMainTimers();
        if (m_xfd < 0 || xInputWaiting())
            SDL_PumpEvents();
    }
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (translate(&ev, out))
            return true;
    }
    return false;
}

bool SdlBackend::xInputWaiting()
{
    if (s_signalArrived) {
        s_signalArrived = 0;
        return true;
    }
    if (!m_xEventsQueued)
        return true;  // no way to look: pump
    // Events Xlib has read already (a present's round trip reads them with the replies) do not
    // make the connection readable.
    if (m_xEventsQueued(m_xDisplay, 0 /* QueuedAlready */) > 0)
        return true;
    pollfd fd { m_xfd, POLLIN, 0 };
    return poll(&fd, 1, 0) > 0;
}

void SdlBackend::waitForEvent(int timeoutMs)
{
    if (!m_pending.empty())
        return;
    m_audio->closeWhenIdle(SDL_GetTicks64());
    timeoutMs = WaitLimit(timeoutMs, *m_audio);
    if (m_xfd >= 0) {
        waitOnX(timeoutMs);
        return;
    }
    SDL_Event ev;
    // Without an X connection to watch (the dummy driver, Wayland) SDL's own wait: it blocks
    // (no polling while no joystick events are asked for), and wake() pushes an event.
    int got = SDL_WaitEventTimeout(&ev, timeoutMs < 0 ? -1 : timeoutMs);
    m_lastPump = SDL_GetTicks64();
    if (got == 1) {
        InputEvent e;
        if (translate(&ev, e))
            m_pending.push_back(e);
    }
}

void SdlBackend::waitOnX(int timeoutMs)
{
    // A readable connection ends the poll below at once; only what Xlib holds already, or a
    // signal, needs a pump first.
    bool buffered = !m_xEventsQueued || m_xEventsQueued(m_xDisplay, 0 /* QueuedAlready */) > 0;
    if (buffered || s_signalArrived) {
        s_signalArrived = 0;
        SDL_PumpEvents();
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return;
    if (m_xFlush)
        m_xFlush(m_xDisplay);
    pollfd fds[2 + kMaxMainTimers];
    fds[0] = { m_xfd, POLLIN, 0 };
    fds[1] = { m_wakeFd, POLLIN, 0 };
    nfds_t watched = 2;
    {
        std::lock_guard lock(m_timerMutex);
        for (int fd : m_retiredTimerFds)
            close(fd);
        m_retiredTimerFds.clear();
        for (const MainTimer& timer : m_mainTimers)
            fds[watched++] = { timer.fd, POLLIN, 0 };
    }
    m_polling = true;
    int ready = poll(fds, watched, timeoutMs < 0 ? -1 : timeoutMs);
    m_polling = false;
    // The poll has just looked at the connection: pollInput need not look again so soon.
    m_lastPump = SDL_GetTicks64();
    if (ready > 0 && watched > 2)
        runMainTimers();
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        ssize_t got = read(m_wakeFd, &count, sizeof count);
        (void)got;
    }
    if ((ready > 0 && (fds[0].revents & POLLIN)) || s_signalArrived) {
        s_signalArrived = 0;
        SDL_PumpEvents();
    }
}

void SdlBackend::wake()
{
    if (m_xfd >= 0) {
        // A post by the main thread itself while nobody sleeps (a tick's callback run from the
        // main thread's wait, a message posted while handling one) needs no wake: the message
        // loop looks at its queue before it waits again.
        if (!m_polling && std::this_thread::get_id() == m_mainThread)
            return;
        // A wake of the waiting thread costs one write; SDL's own wake goes through the X server.
        std::uint64_t one = 1;
        ssize_t put = write(m_wakeFd, &one, sizeof one);
        (void)put;
        return;
    }
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = m_wakeEvent;
    SDL_PushEvent(&ev);
}

void SdlBackend::runMainTimers()
{
    // A callback may stop its own timer or another (a one-shot timer stops itself), or start
    // one: each timer is looked up again before its call, and none runs inside another's call.
    if (m_inMainTimers)
        return;
    m_inMainTimers = true;
    int ids[kMaxMainTimers];
    std::size_t due = 0;
    {
        // Only a timer whose period has ended by the clock costs a read.
        const std::uint64_t now = SDL_GetTicks64();
        std::lock_guard lock(m_timerMutex);
        for (const MainTimer& timer : m_mainTimers)
            if (now >= timer.due)
                ids[due++] = timer.id;
    }
    if (due == 0) {
        m_inMainTimers = false;
        return;
    }
    for (int id : std::span(ids, due)) {
        std::shared_ptr<const std::function<void()>> onTick;
        std::uint64_t expirations = 0;
        {
            std::lock_guard lock(m_timerMutex);
            auto it = std::find_if(m_mainTimers.begin(), m_mainTimers.end(),
                                   [id](const MainTimer& t) { return t.id == id; });
            if (it == m_mainTimers.end())
                continue;
            // Non-blocking: nothing to read until a period has passed.
            if (read(it->fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations))
                continue;
            it->due += expirations * it->period;
            onTick = it->onTick;
        }
        // One call per period that has passed, as a timer thread would have made them.
        for (std::uint64_t k = 0; k < expirations; ++k) {
            {
                std::lock_guard lock(m_timerMutex);
                if (std::none_of(m_mainTimers.begin(), m_mainTimers.end(), [id](const MainTimer& t) { return t.id == id; }))
                    break;
                m_runningMainTimer = id;
            }
            (*onTick)();
            std::lock_guard lock(m_timerMutex);
            m_runningMainTimer = 0;
            m_mainTimerIdle.notify_all();
        }
    }
    m_inMainTimers = false;
}

int SdlBackend::startPeriodicTimer(unsigned periodMs, std::function<void()> onTick)
{
    if (periodMs == 0 || !onTick)
        return 0;
    if (m_xfd >= 0 && std::this_thread::get_id() == m_mainThread) {
        std::lock_guard lock(m_timerMutex);
        if (m_mainTimers.size() < kMaxMainTimers) {
            int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
            if (fd >= 0) {
                // The kernel keeps the periods on the grid start + k × period: no drift.
                itimerspec period {};
                period.it_interval.tv_sec = time_t(periodMs / 1000);
                period.it_interval.tv_nsec = long(periodMs % 1000) * 1000000L;
                period.it_value = period.it_interval;
                // Read before the kernel's clock starts, so that this count of whole
                // milliseconds never runs ahead of the kernel's periods.
                const std::uint64_t start = SDL_GetTicks64();
                if (timerfd_settime(fd, 0, &period, nullptr) == 0) {
                    int id = m_nextTimerId++;
                    m_mainTimers.push_back(
                        MainTimer { id, fd, periodMs, start + periodMs,
                                    std::make_shared<const std::function<void()>>(std::move(onTick)) });
                    return id;
                }
                close(fd);
            }
        }
        // Otherwise SDL's timer thread, as below.
    }
    auto timer = std::make_unique<Timer>();
    timer->onTick = std::move(onTick);
    timer->period = periodMs;
    timer->start = SDL_GetTicks64();
    std::lock_guard lock(m_timerMutex);
    // Timers SDL has let go of are freed here.
    m_stoppedTimers.erase(std::remove_if(m_stoppedTimers.begin(), m_stoppedTimers.end(),
                                         [](const std::unique_ptr<Timer>& t) {
                                             std::lock_guard timerLock(t->mutex);
                                             return t->finished;
                                         }),
                          m_stoppedTimers.end());
    Timer* raw = timer.get();
    if (SDL_AddTimer(periodMs, &TimerCallback, raw) == 0)
        return 0;
    int id = m_nextTimerId++;
    m_timers.emplace(id, std::move(timer));
    return id;
}

void SdlBackend::stopPeriodicTimer(int id)
{
    std::unique_ptr<Timer> timer;
    {
        std::unique_lock lock(m_timerMutex);
        auto main = std::find_if(m_mainTimers.begin(), m_mainTimers.end(), [id](const MainTimer& t) { return t.id == id; });
        if (main != m_mainTimers.end()) {
            // Its calls are made by the main thread: once this returns, none is made. Stopped
            // from the main thread no call can be running (or it is this one); another thread
            // waits for a running call to end, and leaves the closing of the descriptor to the
            // main thread, which may be watching it in its poll.
            const bool onMainThread = std::this_thread::get_id() == m_mainThread;
            if (onMainThread)
                close(main->fd);
            else
                m_retiredTimerFds.push_back(main->fd);
            m_mainTimers.erase(main);
            if (!onMainThread)
                m_mainTimerIdle.wait(lock, [&] { return m_runningMainTimer != id; });
            return;
        }
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        timer = std::move(it->second);
        m_timers.erase(it);
    }
    {
        std::unique_lock timerLock(timer->mutex);
        timer->stopped = true;
        // A call running on the timer thread ends first, unless this is that call.
        timer->idle.wait(timerLock, [&] { return !timer->running || timer->runner == std::this_thread::get_id(); });
    }
    std::lock_guard lock(m_timerMutex);
    m_stoppedTimers.push_back(std::move(timer));
}

bool SdlBackend::playSound(const char*, const char* path)
{
    stopSound();
    if (!path)
        return false;
    Audio& audio = *m_audio;
    if (!audio.open())
        return false;
    auto cached = audio.cache.find(path);
    if (cached == audio.cache.end()) {
        SDL_AudioSpec wav;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(path, &wav, &buffer, &length))
            return false;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, audio.output.format, audio.output.channels,
                              audio.output.freq) < 0) {
            SDL_FreeWAV(buffer);
            return false;
        }
        std::vector<std::uint8_t> samples(std::size_t(length) * std::size_t(std::max(cvt.len_mult, 1)));
        std::memcpy(samples.data(), buffer, length);
        SDL_FreeWAV(buffer);
        cvt.buf = samples.data();
        cvt.len = int(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
            return false;
        samples.resize(std::size_t(cvt.needed ? cvt.len_cvt : int(length)));
        cached = audio.cache.emplace(path, std::move(samples)).first;
    }
    const auto& samples = cached->second;
    int bytesPerSecond = audio.output.freq * audio.output.channels * int(SDL_AUDIO_BITSIZE(audio.output.format) / 8);
    std::uint64_t lengthMs = bytesPerSecond > 0 ? samples.size() * 1000 / std::uint64_t(bytesPerSecond) : 0;
    audio.closeAt = SDL_GetTicks64() + lengthMs + kAudioIdleCloseMs;
    return SDL_QueueAudio(audio.device, samples.data(), Uint32(samples.size())) == 0;
}

void SdlBackend::stopSound()
{
    if (m_audio->device)
        SDL_ClearQueuedAudio(m_audio->device);
}

bool SdlBackend::soundPlaying()
{
    return m_audio->device && SDL_GetQueuedAudioSize(m_audio->device) > 0;
}

int SdlBackend::audioBufferFrames() const
{
    return m_audio->device ? m_audio->output.samples : 0;
}

// ---- Joysticks ----

void* SdlBackend::openJoystick(int index)
{
    if (index < 0 || index >= SDL_NumJoysticks())
        return nullptr;
    SDL_JoystickID wanted = SDL_JoystickGetDeviceInstanceID(index);
    auto it = m_joysticks.find(index);
    if (it != m_joysticks.end()) {
        auto* open = static_cast<SDL_Joystick*>(it->second);
        if (SDL_JoystickGetAttached(open) && SDL_JoystickInstanceID(open) == wanted)
            return open;
        SDL_JoystickClose(open);
        m_joysticks.erase(it);
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick)
        m_joysticks[index] = joystick;
    return joystick;
}

int SdlBackend::joystickCount()
{
    JoystickLock lock(m_joystickMutex);
    SDL_JoystickUpdate();
    return std::max(SDL_NumJoysticks(), 0);
}

bool SdlBackend::joystickInfo(int index, JoystickInfo& out)
{
    JoystickLock lock(m_joystickMutex);
    auto* joystick = static_cast<SDL_Joystick*>(openJoystick(index));
    if (joystick) {
        const char* name = SDL_JoystickName(joystick);
        out.name = name ? name : "";
        out.axes = SDL_JoystickNumAxes(joystick);
        out.buttons = SDL_JoystickNumButtons(joystick);
    }
    return joystick != nullptr;
}

bool SdlBackend::joystickState(int index, JoystickState& out)
{
    JoystickLock lock(m_joystickMutex);
    // With joystick events off, the readings move only when asked to.
    SDL_JoystickUpdate();
    auto* joystick = static_cast<SDL_Joystick*>(openJoystick(index));
    if (joystick) {
        out.x = SDL_JoystickGetAxis(joystick, 0);
        out.y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
        out.buttons = 0;
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
        for (int b = 0; b < buttons; ++b) {
            if (SDL_JoystickGetButton(joystick, b))
                out.buttons |= 1u << b;
        }
    }
    return joystick != nullptr;
}

int SdlBackend::attachVirtualJoystick()
{
    JoystickLock lock(m_joystickMutex);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    return index >= 0 && openJoystick(index) ? index : -1;
}

bool SdlBackend::setVirtualJoystickAxis(int index, int axis, int value)
{
    JoystickLock lock(m_joystickMutex);
    auto* joystick = static_cast<SDL_Joystick*>(openJoystick(index));
    return joystick && SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(std::clamp(value, -32768, 32767))) == 0;
}

bool SdlBackend::setVirtualJoystickButton(int index, int button, bool down)
{
    JoystickLock lock(m_joystickMutex);
    auto* joystick = static_cast<SDL_Joystick*>(openJoystick(index));
    return joystick && SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0) == 0;
}

void SdlBackend::detachVirtualJoystick(int index)
{
    JoystickLock lock(m_joystickMutex);
    auto it = m_joysticks.find(index);
    if (it != m_joysticks.end()) {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(it->second));
        m_joysticks.erase(it);
    }
    SDL_JoystickDetachVirtual(index);
}

COLORREF SdlBackend::surfacePixel(BackendWindow* window, int x, int y)
{
    auto* sdl = dynamic_cast<SdlWindow*>(window);
    return sdl ? sdl->surfacePixel(x, y) : 0xFFFFFFFF;
}

// ---- Message boxes ----

int SdlBackend::messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType)
{
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    switch (uType & 0xF) {
    case MB_OKCANCEL:
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK" };
        buttons[1] = { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel" };
        count = 2;
        break;
    case MB_YESNO:
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes" };
        buttons[1] = { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No" };
        count = 2;
        break;
    default:
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK" };
        count = 1;
        break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    UINT icon = uType & 0xF0;
    if (icon == MB_ICONHAND)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONEXCLAMATION)
        flags = SDL_MESSAGEBOX_WARNING;
    auto* sdlOwner = dynamic_cast<SdlWindow*>(owner);
    SDL_MessageBoxData data;
    SDL_zero(data);
    data.flags = flags;
    data.window = sdlOwner ? sdlOwner->sdlWindow() : nullptr;
    data.title = caption ? caption : "";
    data.message = text ? text : "";
    data.numbuttons = count;
    data.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        // No dialog can be shown: the text must not be lost, and the answer is the box's default.
        std::fprintf(stderr, "%s: %s\n", data.title, data.message);
        return buttons[0].buttonid;
    }
    // Closed without a button: as the Escape key would have answered.
    return chosen > 0 ? chosen : buttons[count - 1].buttonid;
}

} // namespace qrx
