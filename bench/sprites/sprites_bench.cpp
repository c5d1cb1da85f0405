// The per-tick costs of the sprite engine: moving the ball on the window's surface and testing
// it against a brick, each beside a plain memcpy of the same number of bytes.

#include "CSprite.h"
#include "CVirtDC.h"
#include "gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWindowW = 592;
constexpr int kWindowH = 405;
constexpr int kBall = 18;
constexpr int kStep = 3;

// A round ball picture: opaque inside the circle, black outside.
CBitmapEx MakeBall()
{
    CVirtualDC dc(nullptr, CIntSize(kBall, kBall));
    for (int y = 0; y < kBall; ++y) {
        for (int x = 0; x < kBall; ++x) {
            const int dx = 2 * x + 1 - kBall;
            const int dy = 2 * y + 1 - kBall;
            dc.SetPixel(x, y, dx * dx + dy * dy <= kBall * kBall ? RGB(200, 200, 255) : RGB(0, 0, 0));
        }
    }
    return dc.GetBitmap();
}

CBitmapEx MakeSolid(int nWidth, int nHeight)
{
    CVirtualDC dc(nullptr, CIntSize(nWidth, nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            dc.SetPixel(x, y, RGB(180, 40, 40));
    return dc.GetBitmap();
}

// The window's own DC: a buffer DC over the client pixels that reports damage, as the
// window's presentation needs.
struct WindowSurface {
    WindowSurface() : pixels(static_cast<std::size_t>(kWindowW) * kWindowH, RGB(20, 30, 40))
    {
        PixelBuffer buffer;
        buffer.pixels = pixels.data();
        buffer.width = kWindowW;
        buffer.height = kWindowH;
        buffer.pitch = kWindowW;
        dc.Attach(CreateBufferDC(buffer, [this](const RECT&) { ++nDamage; }));
    }
    std::vector<COLORREF> pixels;
    long nDamage = 0;
    CDC dc;
};

void BM_UpdateBall(benchmark::State& state)
{
    WindowSurface window;
    CBitmapEx bmpBall = MakeBall();
    CSprite ball;
    ball.SetImage(&bmpBall, FALSE);
    ball.SetPosition(CIntPoint(200, 200));
    ball.Draw(&window.dc);
    int nDirection = kStep;
    for (auto _ : state) {
        ball.SetX(ball.GetX() + nDirection);
        ball.Update(&window.dc);
        nDirection = -nDirection;
    }
    benchmark::DoNotOptimize(window.pixels.data());
    state.counters["transfers/update"] =
        benchmark::Counter(static_cast<double>(window.nDamage) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateBall);

// memcpy of nBytes, the yardstick beside each sprite operation.
void Memcpy(benchmark::State& state, std::size_t nBytes)
{
    std::vector<unsigned char> src(nBytes, 1);
    std::vector<unsigned char> dst(nBytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), nBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

// The bytes of the union rectangle of one ball move (21 x 18 pixels).
void BM_MemcpyUnion(benchmark::State& state)
{
    Memcpy(state, static_cast<std::size_t>(kBall + kStep) * kBall * sizeof(COLORREF));
}
BENCHMARK(BM_MemcpyUnion);

void BM_CollideBallBrick(benchmark::State& state)
{
    CBitmapEx bmpBall = MakeSolid(kBall, kBall);
    CBitmapEx bmpBrick = MakeSolid(24, 13);
    CSprite ball;
    ball.SetImage(&bmpBall, FALSE);
    CSprite brick;
    brick.SetImage(&bmpBrick, FALSE);
    // The ball lies across the brick's whole height: 18 x 13 overlapping opaque pixels.
    ball.SetPosition(CIntPoint(103, 48));
    brick.SetPosition(CIntPoint(100, 50));
    ball.SetVisible(1);
    brick.SetVisible(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ball.Collide(&brick));
        // The next sub-step of the ball ends its contacts; the brick's are ended here too, so
        // the lists do not grow over the run.
        ball.SetX(103);
        brick.SetX(100);
    }
}
BENCHMARK(BM_CollideBallBrick);

// The bytes of the two opacity tables' overlapping entries (2 x 18 x 13 integers).
void BM_MemcpyOverlap(benchmark::State& state)
{
    Memcpy(state, 2 * static_cast<std::size_t>(kBall) * 13 * sizeof(int));
}
BENCHMARK(BM_MemcpyOverlap);

} // namespace

BENCHMARK_MAIN();
