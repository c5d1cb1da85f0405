// Which of SDL's video drivers the start-up tries first, read from the environment as SDL 2.26
// reads it: X11's adjustments (the empty Compose file) are made only where X11 comes first.

#include "sdl_wayland.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for the life of the object, then puts it back.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SdlVideoDriverChoice, X11FirstWhereSdlTriesItFirst)
{
    struct Case {
        const char* label;
        const char* videoDriver;  // SDL_VIDEODRIVER, nullptr for unset
        const char* display;      // DISPLAY, nullptr for unset
        bool x11First;
    };
    const Case cases[] = {
        { "DISPLAY set, no driver named", nullptr, ":0", true },
        { "empty driver name counts as none", "", ":0", true },
        { "only a Wayland display", nullptr, nullptr, false },
        { "empty DISPLAY", nullptr, "", false },
        { "Wayland named beside an X display", "wayland", ":0", false },
        { "x11 named without DISPLAY", "x11", nullptr, true },
        { "names are read without regard to case", "X11,wayland", nullptr, true },
        { "X11 only after Wayland", "wayland,x11", ":0", false },
        { "a longer name is not x11", "x11foo", ":0", false },
        { "dummy named", "dummy", ":0", false },
    };
    for (const Case& c : cases) {
        EnvironmentVariable driver("SDL_VIDEODRIVER", c.videoDriver);
        EnvironmentVariable display("DISPLAY", c.display);
        EXPECT_EQ(qrx::VideoStartTriesX11First(), c.x11First) << c.label;
    }
}

} // namespace
