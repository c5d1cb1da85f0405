/*
 * Holds the one pointer to the backend in use, which this code never deletes, and supplies event
 * text copying and a default that leaves message boxes to the platform.
 */
#include "backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qrx {

namespace {

Backend* s_backend = nullptr;

} // namespace

bool Backend::answerMessageBox(const char*, const char*, UINT, int&)
{
    return false;
}

void SetEventText(InputEvent& event, const char* utf8)
{
    std::size_t n = utf8 ? std::strlen(utf8) : 0;
    // At most 31 bytes and the zero fit: 30 ASCII letters followed by a two-byte character leave n
    // at 30.
    if (n > sizeof event.text - 1) {
        n = sizeof event.text - 1;
        // Back to the start of the character that would be cut.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n)
        std::memcpy(event.text, utf8, n);
    event.text[n] = 0;
}

Backend* InstallBackend(Backend* backend)
{
    Backend* previous = s_backend;
    s_backend = backend;
    return previous;
}

Backend& CurrentBackend()
{
    if (!s_backend) {
        std::fprintf(stderr, "No platform backend installed: call qrx::InstallBackend first.\n");
        std::abort();
    }
    return *s_backend;
}

Backend* InstalledBackend()
{
    return s_backend;
}

} // namespace qrx
