#pragma once
// The backend of the real program: SDL2 windows presented through their window surfaces (no GL,
// no vsync, only changed rectangles sent), one event loop on the main thread that sleeps in SDL's
// event wait until input or the next deadline, audio out and joysticks. No SDL type appears here.

#include "backend.h"

#include <memory>
#include <string>

namespace qrx {

class SdlBackend final : public Backend {
public:
    // Starts SDL (video, events, timers, joysticks; audio when the first sound plays). Null, with
    // the reason on the error output, when there is no display.
    static std::unique_ptr<SdlBackend> Create();
    ~SdlBackend() override;

    std::string describe() const override;
    std::uint64_t now() override;
    std::unique_ptr<BackendWindow> createWindow(int x, int y, int width, int height, const char* title) override;
    bool pollInput(InputEvent& out) override;
    void waitForEvent() override;
    void wake() override;
    bool playSound(const char* name, const char* path) override;
    void stopSound() override;
    bool soundPlaying() override;
    int joystickCount() override;
    bool joystickInfo(int index, JoystickInfo& out) override;
    bool joystickState(int index, JoystickState& out) override;
    int messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType) override;

    // The whole factor N at which windows show their pictures, every pixel an N × N block: 1 … 4,
    // or kAutoDisplayScale for the one that suits the display (display_scale.h). It is fitted to
    // the usable area of the display a window opens on when the window is made while none of ours
    // exists; windows made while one exists share its factor. Default 1.
    void requestDisplayScale(int factor);

    // For tests: attaches one of SDL's virtual joysticks (2 axes, 4 buttons) as the next
    // joystick; returns its index, -1 on failure.
    int attachVirtualJoystick();
    bool setVirtualJoystickAxis(int index, int axis, int value);    // value -32768 .. 32767
    bool setVirtualJoystickButton(int index, int button, bool down);
    void detachVirtualJoystick(int index);
    // For tests: the pixel at (x, y) of the window's surface as the screen gets it, as 0x00BBGGRR;
    // 0xFFFFFFFF outside or without a surface.
    COLORREF surfacePixel(BackendWindow* window, int x, int y);
    // The sound device opened (after the first sound): its sample frames per buffer, 0 when none.
    int audioBufferFrames() const;

    struct Impl;  // sdl_backend_internal.h

private:
    SdlBackend();
    std::unique_ptr<Impl> m_impl;
};

} // namespace qrx
