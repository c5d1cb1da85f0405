#pragma once
// For a program at start: the pictures of its first paint decoded while it does other work.

#include <initializer_list>

namespace gdi {

// Decodes the named "BITMAP" resources on a worker thread while the program goes on (making its
// window, say): the first CBitmap::LoadBitmap of each of those names takes the picture decoded
// there, waiting for the worker if it is not done yet, with the same pixels as its own decoding
// would give; later loads decode as always. A name without a resource, or whose picture cannot be
// decoded, is left to LoadBitmap. A later call waits for the earlier worker and replaces what is
// not taken yet. Call it from the thread that draws, after the resources are in place; they must
// stay as they are until the worker is done.
void StartPictureDecoding(std::initializer_list<const char*> names);

} // namespace gdi
