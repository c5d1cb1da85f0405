#include "sdl_virtual_joystick.h"

#include "sdl_backend_internal.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace qrx {

namespace {

// SDL sets a virtual joystick's values through an open handle; the test keeps its own, beside the
// one the backend opens to read it.
std::map<int, SDL_Joystick*> s_open;

SDL_Joystick* Opened(int index)
{
    auto it = s_open.find(index);
    return it == s_open.end() ? nullptr : it->second;
}

} // namespace

int AttachVirtualJoystick()
{
    // As a program's first joystick reading would: SDL lists virtual joysticks only once started.
    if (!StartJoysticks())
        return -1;
    SDL_LockJoysticks();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (joystick)
        s_open[index] = joystick;
    SDL_UnlockJoysticks();
    return joystick ? index : -1;
}

bool SetVirtualJoystickAxis(int index, int axis, int value)
{
    SDL_Joystick* joystick = Opened(index);
    return joystick && SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(std::clamp(value, -32768, 32767))) == 0;
}

bool SetVirtualJoystickButton(int index, int button, bool down)
{
    SDL_Joystick* joystick = Opened(index);
    return joystick && SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0) == 0;
}

void DetachVirtualJoystick(int index)
{
    SDL_LockJoysticks();
    if (SDL_Joystick* joystick = Opened(index)) {
        SDL_JoystickClose(joystick);
        s_open.erase(index);
    }
    SDL_JoystickDetachVirtual(index);
    SDL_UnlockJoysticks();
}

bool JoysticksStarted()
{
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
}

} // namespace qrx
