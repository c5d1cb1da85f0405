// Which of SDL's video drivers the start-up tries first, read from the environment as SDL 2.26
// reads it: X11's adjustments (the empty Compose file) are made only where X11 comes first.

#include "environment_variable.h"
#include "sdl_wayland.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
