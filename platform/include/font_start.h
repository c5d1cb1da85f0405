#pragma once
// For a program at start: fonts made ready while the program does other work.

namespace gdi {

// Starts fontconfig (its configuration and caches) on a worker thread, so that the first text the
// program draws does not wait for it there; the first font lookup waits for the worker. Without
// this call fontconfig starts at the first text; a second call changes nothing. Call it from the
// thread that draws.
void StartFontLookup();

} // namespace gdi
