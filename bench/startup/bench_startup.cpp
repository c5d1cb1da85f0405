// The game's start as the player's start runs it, on the SDL backend: SDL's start (video and
// events, no joystick subsystem), fontconfig's start, and the whole way from nothing to the title
// picture presented — the window with its menu bar, the pictures decoded, the settings read, the
// fonts found, the first paint — and back (the first paint's two pictures decoded on their own
// too). Without a display it runs on SDL's offscreen driver;
// SDL_VIDEODRIVER=x11 with DISPLAY set measures a real X server instead.
//
// A process pays fontconfig's start once, on a worker while the window is made (gdi::StartFontLookup):
// BM_FontConfigStart shows what that worker takes off the critical path. The start of a whole
// process (loading the libraries, the window mapped by the server) is what tools/measure-game.sh
// measures beside other programs.

#include "CQRXApp.h"
#include "CQRXWnd.h"
#include "display_setting.h"
#include "font_start.h"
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

// The two pictures of the first paint, decoded from the program's resources (both run-length
// encoded, 8 bits per pixel) and given up again.
void BM_DecodeBackgroundAndTitle(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* pszName : { "backgrnd", "QXTitle" }) {
            CBitmap bitmap;
            if (!bitmap.LoadBitmap(pszName)) {
                state.SkipWithError("a picture is missing");
                return;
            }
            benchmark::DoNotOptimize(bitmap.GetSafeHandle());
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

// main()'s way to the title picture: the backend, the display scale from the settings, the
// application's start (the window made, shown and painted once).
void BM_StartToTitlePresented(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<qrx::SdlBackend> pBackend = qrx::SdlBackend::Create();
        if (!pBackend) {
            state.SkipWithError("no display");
            break;
        }
        gdi::StartFontLookup();  // does nothing once fontconfig has started in this process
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
