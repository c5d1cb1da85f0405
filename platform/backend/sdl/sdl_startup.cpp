#include "sdl_startup.h"

#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrx {

namespace {

// libwayland-client's and alsa-lib's log hooks (their public headers are no build dependency).
using WaylandLogFn = void (*)(const char* format, va_list args);
using SetWaylandLogFn = void (*)(WaylandLogFn);
using AlsaLocalErrorFn = void (*)(const char* file, int line, const char* function, int err, const char* format,
                                  va_list args);
using SetAlsaLocalErrorFn = AlsaLocalErrorFn (*)(AlsaLocalErrorFn);
using AlsaStrerrorFn = const char* (*)(int);

void DropWaylandLine(const char*, va_list) {}

// What libwayland's own handler does.
void PrintWaylandLine(const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
}

// SDL's Wayland driver can only fail where libwayland finds no socket without XDG_RUNTIME_DIR
// (no WAYLAND_SOCKET, no absolute WAYLAND_DISPLAY); libwayland then says so on the terminal
// before the program has said anything.
bool WaylandCannotConnect()
{
    if (std::getenv("WAYLAND_SOCKET"))
        return false;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name && name[0] == '/')
        return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return !runtime || runtime[0] != '/';
}

// SDL chooses the driver itself (none named): Wayland is only one it tries. A user who names
// Wayland wants to hear why it fails.
bool SdlChoosesTheDriver()
{
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !named || !*named;
}

// Around SDL's video start where Wayland cannot connect: libwayland's line about it is dropped.
// Where no display answers at all the program says why in its own line; where X answers, the line
// says nothing about the program's display.
class WaylandLineDropped {
public:
    WaylandLineDropped()
    {
        if (!WaylandCannotConnect() || !SdlChoosesTheDriver())
            return;
        // The library SDL's Wayland driver loads by this name: the one whose log SDL's start uses.
        m_library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (m_library)
            m_setHandler = reinterpret_cast<SetWaylandLogFn>(dlsym(m_library, "wl_log_set_handler_client"));
        if (m_setHandler)
            m_setHandler(DropWaylandLine);
    }
    ~WaylandLineDropped()
    {
        if (m_setHandler)
            m_setHandler(PrintWaylandLine);
        if (m_library)
            dlclose(m_library);
    }
    WaylandLineDropped(const WaylandLineDropped&) = delete;
    WaylandLineDropped& operator=(const WaylandLineDropped&) = delete;

private:
    void* m_library = nullptr;
    SetWaylandLogFn m_setHandler = nullptr;
};

bool ReadAll(int fd, unsigned char* to, std::size_t length)
{
    while (length > 0) {
        const ssize_t got = recv(fd, to, length, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        to += got;
        length -= std::size_t(got);
    }
    return true;
}

// A connect that gives up after timeoutMs.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length, int timeoutMs)
{
    if (connect(fd, address, length) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd p { fd, POLLOUT, 0 };
    if (poll(&p, 1, timeoutMs) != 1)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

constexpr int kProbeTimeoutMs = 2000;

int OpenSocket(int family)
{
    return socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A connection to the X server a DISPLAY value names: [host]:number[.screen], host "unix" or none
// for the local socket (Linux's abstract one, then the file), else TCP port 6000 + number.
int ConnectToXServer(const char* display)
{
    const char* colon = std::strrchr(display, ':');
    if (!colon || colon[1] < '0' || colon[1] > '9')
        return -1;
    char* end = nullptr;
    const long number = std::strtol(colon + 1, &end, 10);
    if (number < 0 || number > 59535 || (*end != '\0' && *end != '.'))
        return -1;
    std::string host(display, std::size_t(colon - display));
    if (host.rfind("tcp/", 0) == 0)
        host.erase(0, 4);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        for (bool abstract : { true, false }) {
            const int fd = OpenSocket(AF_UNIX);
            if (fd < 0)
                return -1;
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            char* at = address.sun_path + (abstract ? 1 : 0);  // an abstract name starts with a 0 byte
            std::memcpy(at, path.c_str(), path.size());
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
            if (ConnectWithin(fd, reinterpret_cast<sockaddr*>(&address), length, kProbeTimeoutMs))
                return fd;
            close(fd);
        }
        return -1;
    }
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = OpenSocket(a->ai_family);
        if (fd >= 0 && !ConnectWithin(fd, a->ai_addr, a->ai_addrlen, kProbeTimeoutMs)) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

thread_local std::string* t_heldSoundLines = nullptr;
thread_local AlsaStrerrorFn t_alsaStrerror = nullptr;

// alsa-lib's thread-local error handler, which its default handler hands every line to: the line
// as the default handler would print it, held.
void HoldAlsaLine(const char* file, int line, const char* function, int err, const char* format, va_list args)
{
    if (!t_heldSoundLines)
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    char where[256];
    std::snprintf(where, sizeof where, "ALSA lib %s:%i:(%s) ", file ? file : "", line, function ? function : "");
    std::string entry = std::string(where) + text;
    if (err)
        entry += std::string(": ") + (t_alsaStrerror ? t_alsaStrerror(err) : std::strerror(err < 0 ? -err : err));
    if (t_heldSoundLines->size() < 64 * 1024)
        *t_heldSoundLines += entry + "\n";
}

} // namespace

namespace startup_testing {

const char* SessionBusOverride()
{
    // libdbus looks in the environment, then for the user's bus socket in XDG_RUNTIME_DIR, and
    // else "autolaunches": it forks and execs dbus-launch, which starts a bus for the X display
    // that outlives the program (or, not installed, costs the fork and a search of PATH). SDL
    // wants the bus for extras only (screensaver inhibition, input methods) and goes on without.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return nullptr;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string path = std::string(runtime) + "/bus";
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
            return nullptr;
    }
    // A plain address on which no bus can answer: the attempt fails at once, and SDL does not
    // try again.
    return "unix:path=/dev/null";
}

bool XServerRefuses(const char* display)
{
    const int fd = display ? ConnectToXServer(display) : -1;
    if (fd < 0)
        return false;
    // The connection set-up with no authorisation, least significant byte first: protocol 11.0.
    const unsigned char request[12] = { 'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    timeval timeout { kProbeTimeoutMs / 1000, 0 };
    bool refused = false;
    unsigned char status = 1;
    // Blocking from here on, within the receive timeout. The answer's first byte: 0 failed,
    // 1 success, 2 more authentication wanted.
    if (fcntl(fd, F_SETFL, 0) == 0 && setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0
        && send(fd, request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request) && ReadAll(fd, &status, 1))
        refused = status == 0 || status == 2;
    close(fd);
    return refused;
}

} // namespace startup_testing

int StartSdl(std::uint32_t flags)
{
    const char* bus = startup_testing::SessionBusOverride();
    if (bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
    int result = 0;
    {
        WaylandLineDropped quiet;
        result = SDL_Init(flags);
    }
    // SDL asks for the bus during its start only; nothing later sees the address.
    if (bus)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return result;
}

std::string NoDisplayMessage()
{
    // The server's refusal with its reason is on the terminal already (libxcb prints it).
    const char* display = std::getenv("DISPLAY");
    if (display && *display && startup_testing::XServerRefuses(display))
        return std::string("The X server on DISPLAY=") + display
            + " refuses this program: it is not authorised to connect (XAUTHORITY names the file with the"
              " authorisation; the server's owner may allow it with xhost).";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && WaylandCannotConnect())
        return std::string("No display could be opened: WAYLAND_DISPLAY=") + wayland
            + " names a Wayland socket in the folder XDG_RUNTIME_DIR, which is not set to an absolute path.";
    return "No display could be opened: set DISPLAY to an X server or WAYLAND_DISPLAY to a Wayland compositor.";
}

SoundLibraryLinesHeld::SoundLibraryLinesHeld()
{
    // Only the alsa-lib that SDL has loaded already: with another sound server nothing is held.
    m_library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    auto setLocal = m_library ? reinterpret_cast<SetAlsaLocalErrorFn>(dlsym(m_library, "snd_lib_error_set_local")) : nullptr;
    if (!setLocal) {
        if (m_library)
            dlclose(m_library);
        m_library = nullptr;
        return;
    }
    static thread_local std::string s_lines;
    s_lines.clear();
    t_heldSoundLines = &s_lines;
    t_alsaStrerror = reinterpret_cast<AlsaStrerrorFn>(dlsym(m_library, "snd_strerror"));
    m_previous = reinterpret_cast<void*>(setLocal(HoldAlsaLine));
}

SoundLibraryLinesHeld::~SoundLibraryLinesHeld()
{
    if (!m_library)
        return;
    if (auto setLocal = reinterpret_cast<SetAlsaLocalErrorFn>(dlsym(m_library, "snd_lib_error_set_local")))
        setLocal(reinterpret_cast<AlsaLocalErrorFn>(m_previous));
    dlclose(m_library);
    t_heldSoundLines->clear();
    t_heldSoundLines = nullptr;
    t_alsaStrerror = nullptr;
}

void SoundLibraryLinesHeld::printHeld()
{
    if (t_heldSoundLines && !t_heldSoundLines->empty()) {
        std::fputs(t_heldSoundLines->c_str(), stderr);
        t_heldSoundLines->clear();
    }
}

} // namespace qrx
