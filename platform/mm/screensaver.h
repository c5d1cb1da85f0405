#pragma once
// The desktop's screensaver is held off while the program runs something the player watches
// without touching the desktop's input: a periodic event timer (a game's tick) or a joystick
// capture. Each of them holds it while it runs; once none does, the screensaver is allowed again.

// One more holder, until its ReleaseScreensaver.
void HoldScreensaver();
void ReleaseScreensaver();
