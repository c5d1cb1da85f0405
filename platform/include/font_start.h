#pragma once
// For a program at start: fonts made ready while the program does other work.

#include <string>

namespace gdi {

// Makes the fonts' lookup ready for the program's first text. With a folder to remember in (the
// program's cache folder, made when needed), the font files that fontconfig found in earlier runs
// are used again while fontconfig's configuration, the usual font folders and the files
// themselves are unchanged, and fontconfig never starts when they answer every request; its
// answers to new requests are added there. Without one, or when nothing is remembered,
// fontconfig starts (its configuration and caches) on a worker thread, so that the first text the
// program draws does not wait for it there; the first lookup that needs it waits for the worker.
// Without this call fontconfig starts at the first text; a second call changes nothing. Call it
// from the thread that draws.
void StartFontLookup(const std::string& rememberIn = {});

} // namespace gdi
