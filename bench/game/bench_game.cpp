// The game's hot paths on the headless backend, each beside a copy of the whole window picture
// with memcpy in the same run, so figures from different machines can be compared.

#include "gamesession.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t PICTURE_PIXELS = 592 * 424;   // menu bar strip and client area

void BM_MemcpyRaster(benchmark::State& state)
{
    std::vector<std::uint32_t> aFrom(PICTURE_PIXELS, 0x00123456u), aTo(PICTURE_PIXELS);
    for (auto _ : state) {
        std::memcpy(aTo.data(), aFrom.data(), PICTURE_PIXELS * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(aTo.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(PICTURE_PIXELS * 4));
}
BENCHMARK(BM_MemcpyRaster);

// A running game, clock stopped: the first block of rows stands and the ball is served.
std::unique_ptr<GameSession> StartedSession()
{
    auto pSession = std::make_unique<GameSession>(1766000000u);
    pSession->Command(ID_GAME_START);
    return pSession;
}

// One tick of a ball at full speed climbing through a column of knocked-out bricks in the first
// block: every sub-step tests the rows it meets brick by brick without hitting one, as most
// ticks among the bricks do.
void BM_MoveBallAmongBricks(benchmark::State& state)
{
    auto pSession = StartedSession();
    CQRXWnd& wnd = pSession->Wnd();
    CDC* pDC = pSession->Surface();
    wnd.GetBonus().Erase(pDC);
    for (int k = 0; k < 5; ++k)
        for (unsigned i = 6; i <= 8; ++i)
            wnd.GetRow(k).GetAt(i).Erase(pDC);
    CSpeedSprite& ball = wnd.GetBall();
    for (auto _ : state) {
        ball.SetPosX(215.0);
        ball.SetPosY(40.0);
        ball.SetSpeedX(0.0);
        ball.SetSpeedY(-7.5);
        benchmark::DoNotOptimize(wnd.MoveBall(pDC));
    }
    if (wnd.GetScore() != 0)
        state.SkipWithError("the ball hit a brick: the column is not clear");
}
BENCHMARK(BM_MoveBallAmongBricks);

// Wall steps with all fifteen slots full, averaged over the wall's cycle (a new row on every
// third or fourth step).
void BM_AdvanceWallFullRows(benchmark::State& state)
{
    auto pSession = StartedSession();
    CQRXWnd& wnd = pSession->Wnd();
    CDC* pDC = pSession->Surface();
    while (wnd.GetRow(14).GetSize() == 0)
        wnd.AdvanceWall(pDC);
    for (auto _ : state)
        benchmark::DoNotOptimize(wnd.AdvanceWall(pDC));
}
BENCHMARK(BM_AdvanceWallFullRows);

// The whole game screen painted, as when the window is painted during a game.
void BM_DrawGame(benchmark::State& state)
{
    auto pSession = StartedSession();
    CQRXWnd& wnd = pSession->Wnd();
    CDC* pDC = pSession->Surface();
    for (auto _ : state)
        wnd.DrawGame(pDC);
}
BENCHMARK(BM_DrawGame);

// From nothing to the first painted title screen: the window with every game object and its
// menu bar is built, the settings are read (and the language written), the title is painted.
void BM_StartToTitle(benchmark::State& state)
{
    for (auto _ : state) {
        GameSession session(1766000000u);
        benchmark::DoNotOptimize(session.Pixel(10, 10));
    }
}
BENCHMARK(BM_StartToTitle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks' settings file lives in a folder of their own, never the user's.
    std::filesystem::path pathConfig = std::filesystem::temp_directory_path() / ("quarrix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pathConfig);
    ::setenv("XDG_CONFIG_HOME", pathConfig.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(pathConfig);
    return 0;
}
