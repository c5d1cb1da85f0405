// The SDL backend's start: no D-Bus session bus launched for it, an X server's refusal named,
// ALSA's lines about a missing device kept off the terminal, joysticks started when asked for.

#include "sdl_backend.h"
#include "sdl_startup.h"
#include "sdl_virtual_joystick.h"
#include "stderr_capture.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvSet {
public:
    // The old value is copied before the variable changes, because the pointer from getenv may no
    // longer be valid after setenv. A null `value` unsets the variable, while "" sets it to an
    // empty string, and tests rely on the difference.
    EnvSet(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvSet()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    std::string m_name;
    // Holds no value when the variable was unset before. That is kept apart from an empty old
    // value, so the destructor knows whether to unset the variable or set it back to "".
    std::optional<std::string> m_old;
};

// Returns a bound descriptor that the caller must close, or -1 with nothing left open. The socket
// never listens: the path is there as a socket, but nothing answers on it.
int BoundUnixSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the field, and the zeroed struct supplies the terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

TEST(SdlStartup, TheSessionBusIsLeftToLibdbusOnlyWhereOneCanBeFound)
{
    TempFolder folder;
    const std::string withBus = folder.Path().string() + "/with-bus";
    const std::string withFile = folder.Path().string() + "/with-file";
    ASSERT_EQ(::mkdir(withBus.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(withFile.c_str(), 0700), 0);
    const int bus = BoundUnixSocket(withBus + "/bus");
    ASSERT_GE(bus, 0);
    WriteWholeFile(withFile + "/bus", "not a socket");
    const struct {
        const char* label;
        const char* address;  // DBUS_SESSION_BUS_ADDRESS, null for unset
        std::string runtime;  // XDG_RUNTIME_DIR, empty for unset
        // True where SessionBusOverride() must return an address, false where it must return null.
        bool overridden;
    } cases[] = {
        { "an address in the environment", "unix:path=/run/user/1000/bus", "", false },
        { "an empty address, as the user set it", "", "", false },
        { "the user's bus socket in the runtime folder", nullptr, withBus, false },
        { "no address, no runtime folder", nullptr, "", true },
        { "a runtime folder without a bus", nullptr, folder.Path().string(), true },
        { "a file that is not a socket where the bus would be", nullptr, withFile, true },
    };
    for (const auto& c : cases) {
        EnvSet address("DBUS_SESSION_BUS_ADDRESS", c.address);
        // Here an empty string stands for unset, unlike the address above, where null unsets and
        // "" is a case of its own. Both variables are restored at the end of each round, so no
        // case sees the one before.
        EnvSet runtime("XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str());
        const char* got = qrx::startup_testing::SessionBusOverride();
        EXPECT_EQ(got != nullptr, c.overridden) << c.label;
        // The override is an address no bus answers on, never the autolaunch.
        if (got) {
            EXPECT_EQ(std::string(got), "unix:path=/dev/null") << c.label;
        }
    }
    ::close(bus);
}

// An X server that answers every connection's set-up with a status byte (0 failed, 1 success,
// 2 authenticate) and the rest of an answer's header.
class FakeXServer {
public:
    // The thread starts only once the socket listens, so a client that connects right after
    // construction waits in the queue instead of being turned away.
    FakeXServer(bool tcp, unsigned char status)
    {
        // The starting number depends on the process id, so that test processes running side by
        // side seldom compete for one. With process id 1234 it is 4200 + 234 = 4434, then 4441 if
        // that is taken; over TCP, display 4434 is port 10434.
        for (int number = 4200 + int(::getpid() % 500); number < 5900 && m_listener < 0; number += 7) {
            m_listener = tcp ? BindTcp(6000 + number) : BindAbstract(number);
            if (m_listener >= 0)
                m_display = (tcp ? "127.0.0.1:" : ":") + std::to_string(number) + ".0";
        }
        // ADD_FAILURE records the failure but does not leave the constructor. The thread still
        // starts, its first accept fails and it ends, so the destructor can join it as usual.
        if (m_listener < 0 || ::listen(m_listener, 1) != 0)
            ADD_FAILURE() << "no socket for a fake X server";
        m_thread = std::thread([this, status] {
            for (int client; (client = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
                unsigned char request[12];
                // The fixed part of an X11 set-up request is 12 bytes, and MSG_WAITALL waits for
                // all of them. A client that hangs up earlier gets no answer.
                if (::recv(client, request, sizeof request, MSG_WAITALL) == ssize_t(sizeof request)) {
                    // The bytes 11, 0 are the protocol's major version, low byte first. The last
                    // two give the length of further data: zero, so the client has nothing more to
                    // wait for.
                    const unsigned char answer[8] = { status, 0, 11, 0, 0, 0, 0, 0 };
                    ::send(client, answer, sizeof answer, MSG_NOSIGNAL);
                }
                ::close(client);
            }
        });
    }
    // The order matters: shutdown makes the blocked accept fail, which ends the thread's loop;
    // join then waits for it; only after that is the descriptor closed, so the thread cannot use a
    // number that has been given out again.
    ~FakeXServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    // The thread holds a pointer to this object, so the object must stay where it was built.
    FakeXServer(const FakeXServer&) = delete;
    FakeXServer& operator=(const FakeXServer&) = delete;
    const std::string& display() const { return m_display; }

private:
    // Binds in Linux's abstract namespace: the first byte of sun_path stays zero and the name
    // follows it. No file is made, and the name is free again once the socket is closed.
    static int BindAbstract(int number)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
        std::memcpy(address.sun_path + 1, name.c_str(), name.size());
        // The length must be exact, since trailing zero bytes would count as part of an abstract
        // name. For display 4434 the name has 20 characters, so with sun_path at offset 2 the
        // length is 2 + 1 + 20 = 23.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
            return fd;
        ::close(fd);
        return -1;
    }
    // Bound to loopback only. A port already in use gives -1, and the constructor goes on to the
    // next number.
    static int BindTcp(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        ::close(fd);
        return -1;
    }

    int m_listener = -1;
    std::string m_display;
    std::thread m_thread;
};

TEST(SdlStartup, AnXServerRefusingTheConnectionIsToldApartFromNone)
{
    const struct {
        const char* label;
        bool tcp;
        unsigned char status;
        bool refuses;
    } cases[] = {
        { "local, set-up failed", false, 0, true },
        { "local, more authentication wanted", false, 2, true },
        { "local, accepted", false, 1, false },
        { "over TCP, set-up failed", true, 0, true },
        { "over TCP, accepted", true, 1, false },
    };
    for (const auto& c : cases) {
        FakeXServer server(c.tcp, c.status);
        EXPECT_EQ(qrx::startup_testing::XServerRefuses(server.display().c_str()), c.refuses) << c.label;
        // NoDisplayMessage() takes no argument, so the server's name reaches it through DISPLAY.
        // Declared after the server, this is undone before the server stops.
        EnvSet display("DISPLAY", server.display().c_str());
        const std::string message = qrx::NoDisplayMessage();
        if (c.refuses) {
            EXPECT_NE(message.find("refuses this program: it is not authorised"), std::string::npos) << message;
            EXPECT_NE(message.find(server.display()), std::string::npos) << message;
        } else {
            // Only the opening words are compared: the Wayland variables are left as the machine
            // has them, and the rest of the message can depend on them.
            EXPECT_NE(message.find("No display could be opened"), std::string::npos) << message;
        }
    }
    // A refusal has to come from a server's answer, so a name that is empty, has no usable number
    // or lies far outside the range above must give false.
    for (const char* display : { "", ":", ":x", "nonsense", ":5999999", "unix:" })
        EXPECT_FALSE(qrx::startup_testing::XServerRefuses(display)) << display;
}

TEST(SdlStartup, NoDisplayMessageNamesWhatIsMissing)
{
    // DISPLAY and WAYLAND_SOCKET stay unset for both messages. WAYLAND_DISPLAY is unset only in
    // the inner block, then set for the second.
    EnvSet display("DISPLAY", nullptr);
    EnvSet socket("WAYLAND_SOCKET", nullptr);
    {
        EnvSet wayland("WAYLAND_DISPLAY", nullptr);
        EXPECT_EQ(qrx::NoDisplayMessage(),
                  "No display could be opened: set DISPLAY to an X server or WAYLAND_DISPLAY to a Wayland compositor.");
    }
    EnvSet wayland("WAYLAND_DISPLAY", "wayland-1");
    EnvSet runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(qrx::NoDisplayMessage(), "No display could be opened: WAYLAND_DISPLAY=wayland-1 names a Wayland socket"
                                       " in the folder XDG_RUNTIME_DIR, which is not set to an absolute path.");
}

TEST(SdlStartup, JoysticksStartWhenFirstAskedFor)
{
    EnvSet video("SDL_VIDEODRIVER", "dummy");
    EnvSet audio("SDL_AUDIODRIVER", "dummy");
    auto backend = qrx::SdlBackend::Create();
    ASSERT_NE(backend, nullptr);
    // This must be checked before the virtual joystick is attached, because by then the subsystem
    // is expected to be running.
    EXPECT_FALSE(qrx::JoysticksStarted()) << "the joystick subsystem started with the backend";
    // A virtual joystick is attached as a test's first joystick reading, and is then found.
    const int index = qrx::AttachVirtualJoystick();
    ASSERT_GE(index, 0);
    EXPECT_TRUE(qrx::JoysticksStarted());
    EXPECT_GE(backend->joystickCount(), 1);
    qrx::JoystickState state;
    EXPECT_TRUE(backend->joystickState(index, state));
    qrx::DetachVirtualJoystick(index);
}

TEST(SdlStartup, WithoutASoundDeviceOnlyTheProgramsLineReachesTheTerminal)
{
    // ALSA with an empty configuration has no "default" device on any machine, and says so.
    EnvSet video("SDL_VIDEODRIVER", "dummy");
    EnvSet audio("SDL_AUDIODRIVER", "alsa");
    EnvSet config("ALSA_CONFIG_PATH", "/dev/null");
    auto backend = qrx::SdlBackend::Create();
    ASSERT_NE(backend, nullptr);
    // Capturing begins after Create(), so only what playSound() causes to be written is examined.
    StderrCapture capture;
    // The file does not exist either, so false alone would not show that the device was missing;
    // the text checks below do that.
    EXPECT_FALSE(backend->playSound("brick.wav", "/nonexistent/brick.wav"));
    const std::string text = capture.Text();
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the very start, so the program's line
    // must come first; the single newline below then shows that nothing follows it.
    EXPECT_EQ(text.rfind("No sound: ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

} // namespace
