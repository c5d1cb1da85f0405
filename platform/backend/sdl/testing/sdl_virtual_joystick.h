#pragma once
// For tests on the SDL backend: SDL's virtual joysticks, which the backend then finds and reads
// like any joystick. SDL must have been started (SdlBackend::Create).

namespace qrx {

// Attaches a virtual joystick (2 axes, 4 buttons) as the next joystick; returns its index, -1 on
// failure.
int AttachVirtualJoystick();
bool SetVirtualJoystickAxis(int index, int axis, int value);  // value -32768 .. 32767
bool SetVirtualJoystickButton(int index, int button, bool down);
void DetachVirtualJoystick(int index);
// Whether SDL's joystick subsystem runs (it starts when a joystick is first asked for).
bool JoysticksStarted();

} // namespace qrx
