#pragma once
// SDL's start as the program wants it: no D-Bus session bus launched on the program's behalf, the
// lines that libraries SDL loads print at start kept off the terminal where they only repeat what
// the program says itself, and one line naming the reason when no display can be used.

#include <cstdint>
#include <string>

namespace qrx {

// SDL_Init(flags) with the environment prepared for it (see the file's comment); SDL_Init's result.
int StartSdl(std::uint32_t flags);  // SDL_INIT_... bits

// The one line said when SDL found no display it may use: no display named, a Wayland socket
// named without its folder, or an X server that refuses this program (its authorisation).
std::string NoDisplayMessage();

// While alive, the sound library's (ALSA's) error lines on this thread are held, not printed: a
// sound device that cannot be had is reported by the program in one line of its own. Make it
// after the audio subsystem has started, before the device is opened.
class SoundLibraryLinesHeld {
public:
    SoundLibraryLinesHeld();
    ~SoundLibraryLinesHeld();  // the lines held so far are dropped
    SoundLibraryLinesHeld(const SoundLibraryLinesHeld&) = delete;
    SoundLibraryLinesHeld& operator=(const SoundLibraryLinesHeld&) = delete;
    // The device opened after all: the lines were about something else, and are printed now.
    void printHeld();

private:
    void* m_library = nullptr;   // alsa-lib, held open while its handler is ours
    void* m_previous = nullptr;  // the thread's handler before
};

namespace startup_testing {
// The session bus address StartSdl gives libdbus for SDL's start, or null when it leaves libdbus
// to find one: a bus named in DBUS_SESSION_BUS_ADDRESS or at $XDG_RUNTIME_DIR/bus is left alone.
const char* SessionBusOverride();
// True when the X server that `display` (a DISPLAY value) names refuses a connection without
// authorisation; false when no server answers there or it accepts one.
bool XServerRefuses(const char* display);
} // namespace startup_testing

} // namespace qrx
