// The game executable: the SDL backend, then the application's start-up and message loop.

#include "CQRXApp.h"
#include "CQRXWnd.h"
#include "configfolder.h"
#include "display_setting.h"
#include "exceptions.h"
#include "font_start.h"
#include "picture_start.h"
#include "sdl_backend.h"
#include "standard_streams.h"

#include <cstdio>
#include <exception>
#include <malloc.h>
#include <memory>

int main()
{
    // Pictures are made and given up as the game paints (the title is decoded at every title
    // paint). glibc's allocator would raise its threshold for mapping large blocks to the size of
    // the first one given back, and then keep the next ones of that size in its heap once freed:
    // 0.7 MB resident for nothing. At a fixed threshold every large block goes back when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (!PrepareStandardStreams())
        return 1;
    std::unique_ptr<qrx::SdlBackend> pBackend = qrx::SdlBackend::Create();
    if (!pBackend)
        return 1;   // no display; Create has said why
    // The title's text needs its font files: those of the last run, while nothing about the fonts
    // has changed, else fontconfig's answers, whose start then runs while the window and its
    // pictures are made. (Begun before SDL's start, it slows that start by as much as it saves:
    // both map files into the process at once.)
    gdi::StartFontLookup(UserCacheFolder("quarrix"));
    // The first paint's picture, the title, is decoded meanwhile too. (The game's backdrop is
    // decoded when a game is first drawn: the title does not show it.)
    gdi::StartPictureDecoding({ "QXTitle" });
    qrx::InstallBackend(pBackend.get());
    // The window is made at the scale the settings file asks for, fitted to the display.
    pBackend->requestDisplayScale(ReadDisplayScaleSetting(CGameWnd::SettingsFilePath(CQRXWnd::s_pszSettingsFile)));
    CQRXApp app;
    try {
        return RunApplication(app, SW_SHOWNORMAL);
    } catch (const exception& e) {
        // A failure that a guard of the game loop showed already ends the program here; one
        // raised elsewhere (a missing picture while the window is built) is shown first.
        if (!CQRXWnd::WasShown(e))
            AfxMessageBox(e.what(), MB_OK);
        std::fprintf(stderr, "quarrix: %s\n", e.what());
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), MB_OK);
        std::fprintf(stderr, "quarrix: %s\n", e.what());
    }
    return 1;
}
