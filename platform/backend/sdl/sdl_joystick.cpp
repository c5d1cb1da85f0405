/*
 * Polls joysticks through SDL by device index, keeping opened handles in m_joysticks between calls
 * so that a repeated reading reuses its handle.
 */
#include "sdl_backend_internal.h"

#include <SDL.h>

#include <algorithm>

namespace qrx {

SDL_Joystick* SdlBackendImpl::openJoystick(int index)
{
    if (index < 0 || index >= SDL_NumJoysticks())
        return nullptr;
    // An index can come to name another stick after one is unplugged, so a kept handle is reused
    // only while its instance id still matches.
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
    JoystickLock lock;
    SDL_JoystickUpdate();
    // SDL reports an error as a negative number, which becomes 0 here.
    return std::max(SDL_NumJoysticks(), 0);
}

bool SdlBackendImpl::joystickState(int index, JoystickState& out)
{
    JoystickLock lock;
    // With joystick events off, the readings move only when asked to.
    SDL_JoystickUpdate();
    SDL_Joystick* joystick = openJoystick(index);
    // When no stick opens, out keeps its old contents.
    if (joystick) {
        out.x = SDL_JoystickGetAxis(joystick, 0);
        out.y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
        out.buttons = 0;
        // One bit per button: 0 and 2 held give 5. Shifting 1u by 32 or more would be undefined.
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
        for (int b = 0; b < buttons; ++b) {
            if (SDL_JoystickGetButton(joystick, b))
                out.buttons |= 1u << b;
        }
    }
    return joystick != nullptr;
}

} // namespace qrx
