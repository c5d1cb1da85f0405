#include "sdl_backend_internal.h"

#include <SDL.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qrx {

namespace {

// Whether a folder holds a device file of that name prefix that this user may open for reading.
bool OpenableDeviceIn(const char* folder, std::initializer_list<const char*> prefixes)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        for (const char* prefix : prefixes) {
            if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0
                && access((std::string(folder) + "/" + entry->d_name).c_str(), R_OK) == 0)
                found = true;
        }
        if (found)
            break;
    }
    closedir(dir);
    return found;
}

// SDL finds a joystick on Linux only in a device file it can open: an input device in /dev/input
// (its event and js files), a raw HID device (/dev/hidraw*) or a file SDL_JOYSTICK_DEVICE names.
// Where there is none, SDL's start would scan the machine to find no joystick. A desktop gives
// its user access to the input devices that are joysticks and to no keyboard or mouse, so on most
// machines without a joystick this is false.
bool MachineMayHaveJoystick()
{
#ifdef __linux__
    if (std::getenv("SDL_JOYSTICK_DEVICE"))
        return true;
    return OpenableDeviceIn("/dev/input", { "event", "js" }) || OpenableDeviceIn("/dev", { "hidraw" });
#else
    return true;
#endif
}

} // namespace

bool StartJoysticks()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    // Joysticks are read when the capture deadline asks (joystickState); with their events off,
    // the event wait needs no polling and a waiting program sleeps.
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
}

bool SdlBackendImpl::startJoysticks()
{
    if (m_joysticksFailed)
        return false;
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        return true;
    // Asked again later (the next game's capture), the machine is looked at again: a joystick
    // plugged in meanwhile is found as SDL would find it.
    if (!MachineMayHaveJoystick())
        return false;
    // A subsystem that failed once is not tried again at every reading of the capture's period.
    if (!StartJoysticks())
        m_joysticksFailed = true;
    return !m_joysticksFailed;
}

SDL_Joystick* SdlBackendImpl::openJoystick(int index)
{
    if (index < 0 || index >= SDL_NumJoysticks())
        return nullptr;
    SDL_JoystickID wanted = SDL_JoystickGetDeviceInstanceID(index);
    auto it = m_joysticks.find(index);
    if (it != m_joysticks.end()) {
        SDL_Joystick* open = it->second;
        if (SDL_JoystickGetAttached(open) && SDL_JoystickInstanceID(open) == wanted)
            return open;
        SDL_JoystickClose(open);
        m_joysticks.erase(it);
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick)
        m_joysticks[index] = joystick;
    return joystick;
}

int SdlBackendImpl::joystickCount()
{
    if (!startJoysticks())
        return 0;
    JoystickLock lock;
    SDL_JoystickUpdate();
    return std::max(SDL_NumJoysticks(), 0);
}

bool SdlBackendImpl::joystickState(int index, JoystickState& out)
{
    if (!startJoysticks())
        return false;
    JoystickLock lock;
    // With joystick events off, the readings move only when asked to.
    SDL_JoystickUpdate();
    SDL_Joystick* joystick = openJoystick(index);
    if (joystick) {
        out.x = SDL_JoystickGetAxis(joystick, 0);
        out.y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
        out.buttons = 0;
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
        for (int b = 0; b < buttons; ++b) {
            if (SDL_JoystickGetButton(joystick, b))
                out.buttons |= 1u << b;
        }
    }
    return joystick != nullptr;
}

} // namespace qrx
