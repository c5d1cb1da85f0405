/*
 * Turns SDL events into the platform's InputEvent, one at a time. SdlBackendImpl::translate finds
 * the window through m_windows by SDL's window id, fills the event with help from the functions
 * above it, and returns whether there is anything to deliver. Some window events also change the
 * window itself before, or instead of, being passed on. An event whose id has no entry in
 * m_windows is dropped.
 */
#include "sdl_window.h"

#include <SDL.h>

namespace qrx {

namespace {

// Letters, digits and F keys are mapped by their distance from the first of their run, the rest
// one by one; 0 means the key has no mapping.
UINT VirtualKey(SDL_Keycode key)
{
    // SDL's letter keycodes are the lowercase ASCII codes while the result is uppercase: SDLK_c is
    // 2 past SDLK_a, which gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return UINT('0' + (key - SDLK_0));
    // Stops at F12 because SDL's keycodes for F13 and up do not follow on from it; those keys end
    // in the default case.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + UINT(key - SDLK_F1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_DELETE: return 0x2E;
    case SDLK_INSERT: return 0x2D;
    case SDLK_HOME: return 0x24;
    case SDLK_END: return 0x23;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    default: return 0;
    }
}

// SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and the right key, so either side
// sets the flag, and flags combine.
unsigned Modifiers(Uint16 mod)
{
    unsigned m = 0;
    if (mod & KMOD_SHIFT)
        m |= kModShift;
    if (mod & KMOD_CTRL)
        m |= kModCtrl;
    if (mod & KMOD_ALT)
        m |= kModAlt;
    return m;
}

// A mouse position on the window, in the screen's pixels, as a position in its picture: through
// the place and factor the window's size gives the picture.
POINT PicturePosition(const SdlWindow* window, int x, int y)
{
    // Callers convert before they check the window, so null must be allowed here; they then refuse
    // the event.
    return window ? POINT { window->pictureX(x), window->pictureY(y) } : POINT { x, y };
}

} // namespace

// When the result is false, `out` may still be partly filled and must not be used.
bool SdlBackendImpl::translate(const SDL_Event& ev, InputEvent& out)
{
    auto windowOf = [this](Uint32 id) -> SdlWindow* {
        auto it = m_windows.find(id);
        return it == m_windows.end() ? nullptr : it->second;
    };
    // Clears what an earlier event left, since each case sets only its own fields.
    out = InputEvent();
    switch (ev.type) {
    case SDL_WINDOWEVENT: {
        SdlWindow* window = windowOf(ev.window.windowID);
        if (!window)
            return false;
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = InputKind::CloseRequest;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = InputKind::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = InputKind::FocusLost;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            window->fullscreenByWindowManager(IsFullscreenByWindowManager(window->sdlWindow()));
            out.kind = InputKind::Exposed;
            break;
        case SDL_WINDOWEVENT_MOVED:
            // A window manager that takes a window of fixed size fullscreen, or gives it back its
            // place, moves it, and shows it again: SDL reports nothing else of it.
            window->fullscreenByWindowManager(IsFullscreenByWindowManager(window->sdlWindow()));
            // Only the window's state is brought up to date; a move yields no input event.
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window manager gave the window another size: the picture gets its new place
            // at once, and the platform shows everything again as after an exposure.
            window->sizeChanged();
            window->presentAll();
            out.kind = InputKind::Exposed;
            break;
        default:
            return false;
        }
        out.window = window;
        return true;
    }
    case SDL_MOUSEMOTION: {
        SdlWindow* window = windowOf(ev.motion.windowID);
        out.kind = InputKind::MouseMove;
        out.window = window;
        const POINT at = PicturePosition(window, ev.motion.x, ev.motion.y);
        out.x = at.x;
        out.y = at.y;
        // SDL's mouse events carry no modifier keys, so the keyboard state at the time of
        // translation is taken.
        out.modifiers = Modifiers(Uint16(SDL_GetModState()));
        return out.window != nullptr;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        SdlWindow* window = windowOf(ev.button.windowID);
        out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
        out.window = window;
        const POINT at = PicturePosition(window, ev.button.x, ev.button.y);
        out.x = at.x;
        out.y = at.y;
        // SDL numbers the middle button 2 and the right one 3, here they are 3 and 2; any other
        // button becomes 0 and is refused below.
        out.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 2
            : ev.button.button == SDL_BUTTON_MIDDLE                                            ? 3
                                                                                               : 0;
        out.modifiers = Modifiers(Uint16(SDL_GetModState()));
        return out.window != nullptr && out.button != 0;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = ev.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        out.window = windowOf(ev.key.windowID);
        // A key without a mapping is still delivered, with key 0.
        out.key = VirtualKey(ev.key.keysym.sym);
        out.modifiers = Modifiers(ev.key.keysym.mod);
        out.repeat = ev.key.repeat != 0;
        return out.window != nullptr;
    case SDL_TEXTINPUT:
        out.kind = InputKind::Text;
        out.window = windowOf(ev.text.windowID);
        SetEventText(out, ev.text.text);
        return out.window != nullptr;
    default:
        return false;
    }
}

} // namespace qrx
