// The game's start as the player's start runs it, on the SDL backend: SDL's start (video and
// events, no joystick subsystem), fontconfig's start, and the whole way from nothing to the title
// picture presented — the window with its menu bar, the title decoded, the settings read, the
// fonts found, the first paint — and back (the game's two large pictures decoded on their own
// too). Without a display it runs on SDL's offscreen driver;
// SDL_VIDEODRIVER=x11 with DISPLAY set measures a real X server instead.
//
// A process pays fontconfig's start once, on a worker while the window is made, unless the font
// files of the last run are remembered and still the same (gdi::StartFontLookup):
// BM_FontConfigStart shows what that worker takes, BM_RememberedFontsRead what the remembered
// files cost instead. The start of a whole process (loading the libraries, the window mapped by
// the server) is what tools/measure-game.sh measures beside other programs.

#include "CQRXApp.h"
#include "CQRXWnd.h"
#include "display_setting.h"
#include "font_start.h"
#include "gdi_font_memory.h"
#include "gdi_fonts.h"
#include "picture_start.h"
#include "resources.h"
#include "sdl_backend.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Runs first, while nothing else in the process has started fontconfig: each round starts it
// from nothing (every configuration file parsed, every cache mapped) and ends it again.
void BM_FontConfigStart(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FcInit());
        state.PauseTiming();
        FcFini();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontConfigStart)->Unit(benchmark::kMillisecond);

// The remembered answers of a last run read back and checked: the file, fontconfig's state as
// its stamp, and the font file's size and change time.
void BM_RememberedFontsRead(benchmark::State& state)
{
    const std::string strFolder = (std::filesystem::temp_directory_path()
                                   / ("bench-fonts-" + std::to_string(::getpid()))).string();
    const std::string strFile = strFolder + "/fonts";
    {
        CFont font;
        font.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        PROOF_QUALITY, DEFAULT_PITCH, "Arial");
        gdi::RememberedFonts::Read(strFile).remember("Arial|", gdi::FontFile { gdi::FontOf(*font.m_hObject).filePath() });
    }
    for (auto _ : state) {
        gdi::FontFile found;
        const bool bFound = gdi::RememberedFonts::Read(strFile).find("Arial|", found);
        if (!bFound) {
            state.SkipWithError("nothing remembered (no font file found)");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    std::filesystem::remove_all(strFolder);
}
BENCHMARK(BM_RememberedFontsRead)->Unit(benchmark::kMicrosecond);

// The game's two large pictures, the backdrop and the title, decoded from the program's resources
// (both run-length encoded, 8 bits per pixel) and given up again. A loaded resource picture is
// decoded when first drawn: this is that decoding.
void BM_DecodeBackgroundAndTitle(benchmark::State& state)
{
    ResourceData pictures[2];
    if (!FindResourceData("BITMAP", "backgrnd", pictures[0]) || !FindResourceData("BITMAP", "QXTitle", pictures[1])) {
        state.SkipWithError("a picture is missing");
        return;
    }
    for (auto _ : state) {
        for (const ResourceData& picture : pictures) {
            HBITMAP hBitmap = DecodeDib(picture.data, picture.size);
            benchmark::DoNotOptimize(hBitmap);
            DeleteObject(hBitmap);
        }
    }
}
BENCHMARK(BM_DecodeBackgroundAndTitle)->Unit(benchmark::kMicrosecond);

void BM_SdlBackendStart(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<qrx::SdlBackend> pBackend = qrx::SdlBackend::Create();
        if (!pBackend) {
            state.SkipWithError("no display");
            break;
        }
        state.PauseTiming();
        pBackend.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SdlBackendStart)->Unit(benchmark::kMillisecond);

// main()'s way to the title picture: the backend, the title decoded on a worker,
// the display scale from the settings, the application's start (the window made, shown and
// painted once).
void BM_StartToTitlePresented(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<qrx::SdlBackend> pBackend = qrx::SdlBackend::Create();
        if (!pBackend) {
            state.SkipWithError("no display");
            break;
        }
        gdi::StartFontLookup();  // does nothing once fontconfig has started in this process
        gdi::StartPictureDecoding({ "QXTitle" });
        qrx::InstallBackend(pBackend.get());
        pBackend->requestDisplayScale(ReadDisplayScaleSetting(CGameWnd::SettingsFilePath(CQRXWnd::s_pszSettingsFile)));
        auto pApp = std::make_unique<CQRXApp>();
        pApp->m_nCmdShow = SW_SHOWNORMAL;
        const bool bStarted = pApp->InitInstance();
        state.PauseTiming();
        if (!bStarted)
            state.SkipWithError("the game did not start");
        if (pApp->m_pMainWnd && ::IsWindow(pApp->m_pMainWnd->GetSafeHwnd()))
            pApp->m_pMainWnd->DestroyWindow();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        pApp.reset();
        qrx::InstallBackend(nullptr);
        pBackend.reset();
        state.ResumeTiming();
        if (!bStarted)
            break;
    }
}
BENCHMARK(BM_StartToTitlePresented)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The settings file lives in a folder of the benchmark's own, never the user's.
    const std::filesystem::path pathConfig =
        std::filesystem::temp_directory_path() / ("quarrix-bench-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pathConfig);
    ::setenv("XDG_CONFIG_HOME", pathConfig.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(pathConfig);
    return 0;
}
