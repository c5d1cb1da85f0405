#pragma once
// The backend of the real program: SDL2 windows presented through their window surfaces (no GL,
// no vsync, only changed rectangles sent), one event loop on the main thread that sleeps until input
// or the next deadline (in SDL's event wait, or in poll() while a tick runs and for drivers without
// a wait of their own), audio out and joysticks. No SDL type appears here.

#include "backend.h"

#include <memory>
#include <string>

namespace qrx {

// The backend's state is in sdl_backend_internal.h (SdlBackendImpl); this is what programs and
// tests see.
class SdlBackend : public Backend {
public:
    // Starts SDL (video, events, joysticks; audio when the first sound plays). Null, with the
    // reason on the error output, when there is no display; SDL's offscreen and dummy video
    // drivers count as a display only when SDL_VIDEODRIVER names them.
    static std::unique_ptr<SdlBackend> Create();

    // For tests: a sound is still queued for the device.
    virtual bool soundPlaying() = 0;
    // The sound device opened (after the first sound): its sample frames per buffer, 0 when none.
    virtual int audioBufferFrames() const = 0;
};

} // namespace qrx
