/*
 * Finds the file for a sound name and passes name and path to the backend. Resolve does the search
 * for both public functions, so PlaySoundResolvedPath reports the file PlaySound would use, if it
 * fits the buffer.
 */
#include "mm.h"

#include "backend.h"

#include <cstring>
#include <string>
#include <unistd.h>

#ifndef QRX_DATA_DIR
#define QRX_DATA_DIR "/usr/share/quarrix"
#endif
#ifndef QRX_DATA_DIR_FROM_BIN
#define QRX_DATA_DIR_FROM_BIN "../share/quarrix"
#endif

namespace {

bool Readable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), R_OK) == 0;
}

std::string ExecutableFolder()
{
    char path[4096];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    std::string s(path);
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

// Tries an absolute name as it stands and nowhere else; a relative one is tried beside the
// executable, then in the data folder relative to it, then in QRX_DATA_DIR. Empty when none is
// readable.
std::string Resolve(const char* name)
{
    if (!name || !*name)
        return std::string();
    if (name[0] == '/')
        return Readable(name) ? std::string(name) : std::string();
    static const std::string folder = ExecutableFolder();
    std::string beside = folder + "/" + name;
    if (Readable(beside))
        return beside;
    std::string relative = folder + "/" QRX_DATA_DIR_FROM_BIN "/" + name;
    if (Readable(relative))
        return relative;
    std::string installed = std::string(QRX_DATA_DIR) + "/" + name;
    if (Readable(installed))
        return installed;
    return std::string();
}

} // namespace

const char* PlaySoundResolvedPath(LPCSTR pszSound, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    std::string path = Resolve(pszSound);
    if (path.size() >= size)
        path.clear();  // a cut path would name another file
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

BOOL PlaySound(LPCSTR pszSound, HINSTANCE, DWORD)
{
    qrx::Backend& backend = qrx::CurrentBackend();
    if (!pszSound) {
        backend.stopSound();
        return FALSE;
    }
    std::string path = Resolve(pszSound);
    // A name with no file still reaches the backend, with a null path.
    return backend.playSound(pszSound, path.empty() ? nullptr : path.c_str()) ? TRUE : FALSE;
}
