/*
 * Shows a modal message box through SDL, with buttons and icon chosen from Windows-style MB_
 * flags, and returns the ID of the button chosen. The button array keeps an order that the
 * fallbacks rely on: the first entry is the Return key's answer and the last is the Escape key's.
 */
#include "sdl_window.h"

#include <SDL.h>

#include <cstdio>

namespace qrx {

int SdlBackend::Impl::messageBox(BackendWindow* owner, const char* text, const char* caption, UINT uType)
{
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    // The low four bits select the button set, and the next four, read below, select the icon.
    switch (uType & 0xF) {
    case MB_OKCANCEL:
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK" };
        buttons[1] = { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel" };
        count = 2;
        break;
    case MB_YESNO:
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes" };
        buttons[1] = { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No" };
        count = 2;
        break;
    default:
        // The only button takes both key defaults, so Return and Escape both answer IDOK.
        buttons[0] = { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK" };
        count = 1;
        break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    UINT icon = uType & 0xF0;
    if (icon == MB_ICONHAND)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONEXCLAMATION)
        flags = SDL_MESSAGEBOX_WARNING;
    auto* sdlOwner = dynamic_cast<SdlWindow*>(owner);
    SDL_MessageBoxData data;
    SDL_zero(data);
    data.flags = flags;
    data.window = sdlOwner ? sdlOwner->sdlWindow() : nullptr;
    data.title = caption ? caption : "";
    data.message = text ? text : "";
    data.numbuttons = count;
    data.buttons = buttons;
    // SDL reports -1 when the box is closed without a button, so only positive values count as a
    // choice.
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        // No dialog can be shown: the text must not be lost, and the answer is the box's default.
        std::fprintf(stderr, "%s: %s\n", data.title, data.message);
        return buttons[0].buttonid;
    }
    // Closed without a button: as the Escape key would have answered.
    return chosen > 0 ? chosen : buttons[count - 1].buttonid;
}

} // namespace qrx
