// The X screensaver as the X server sees it, for the end-to-end tests:
//     xss_probe timeout SECONDS   the screensaver starts after SECONDS without input (0: never)
//     xss_probe state             prints "on", "off" or "disabled", then the milliseconds since
//                                 the last input
// on the display in DISPLAY. Exit status 1 when the display or the extension is missing.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: xss_probe timeout SECONDS | xss_probe state\n");
    return 2;
}

const char* StateName(int state)
{
    switch (state) {
    case ScreenSaverOn:
        return "on";
    case ScreenSaverOff:
        return "off";
    default:
        return "disabled";
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool setTimeout = argc == 3 && std::strcmp(argv[1], "timeout") == 0;
    if (!setTimeout && !(argc == 2 && std::strcmp(argv[1], "state") == 0))
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xss_probe: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "xss_probe: the X server has no screensaver extension\n");
        XCloseDisplay(display);
        return 1;
    }
    if (setTimeout) {
        char* end = nullptr;
        const long seconds = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || seconds < 0 || seconds > 32767) {
            XCloseDisplay(display);
            return Usage();
        }
        XSetScreenSaver(display, int(seconds), 0, DontPreferBlanking, AllowExposures);
        XSync(display, False);
    } else {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
            std::fprintf(stderr, "xss_probe: the screensaver state cannot be read\n");
            XFree(info);
            XCloseDisplay(display);
            return 1;
        }
        std::printf("%s %lu\n", StateName(info->state), info->idle);
        XFree(info);
    }
    XCloseDisplay(display);
    return 0;
}
