// Presenting at a display scale: the enlarged copy of the whole window and of one ball update
// (18 × 18 pixels) at 1×, 2× and 3×, as the SDL window's present does it (red and blue swapped),
// beside a memcpy of the same rows of bytes to the same screen. Goal: the copy within 2× of the
// memcpy.

#include "scale_copy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kPictureW = 592;
constexpr int kPictureH = 424;
constexpr int kBall = 18;

struct Setup {
    explicit Setup(int scale)
        : scale(scale)
        , picture(std::size_t(kPictureW) * kPictureH)
        , screen(std::size_t(kPictureW) * std::size_t(scale) * std::size_t(kPictureH) * std::size_t(scale))
    {
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
    }
    int scale;
    std::vector<std::uint32_t> picture;
    std::vector<std::uint32_t> screen;
    int screenPitch() const { return kPictureW * scale; }
};

// Arguments: scale, rectangle side (0: the whole window).
void Rect(const benchmark::State& state, int& x, int& y, int& w, int& h)
{
    const int side = int(state.range(1));
    w = side ? side : kPictureW;
    h = side ? side : kPictureH;
    // The ball somewhere inside, off any alignment.
    x = side ? 203 : 0;
    y = side ? 157 : 0;
}

void BM_ScaleCopy(benchmark::State& state)
{
    Setup s(int(state.range(0)));
    int x, y, w, h;
    Rect(state, x, y, w, h);
    for (auto _ : state) {
        qrx::ScaleCopy(s.picture.data() + std::size_t(y) * kPictureW + std::size_t(x), kPictureW, w, h,
                       s.screen.data() + std::size_t(y) * std::size_t(s.scale) * std::size_t(s.screenPitch())
                           + std::size_t(x) * std::size_t(s.scale),
                       s.screenPitch(), s.scale, qrx::ScreenPixels::OpaqueRgb);
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * w * h * s.scale * s.scale * 4);
}

// The bytes the copy writes, row by row, from a source of the screen's own size.
void BM_MemcpyScaledBytes(benchmark::State& state)
{
    Setup s(int(state.range(0)));
    std::vector<std::uint32_t> source(s.screen.size(), 0x123456);
    int x, y, w, h;
    Rect(state, x, y, w, h);
    const std::size_t rowBytes = std::size_t(w) * std::size_t(s.scale) * 4;
    for (auto _ : state) {
        for (int row = 0; row < h * s.scale; ++row) {
            const std::size_t at = (std::size_t(y) * std::size_t(s.scale) + std::size_t(row)) * std::size_t(s.screenPitch())
                + std::size_t(x) * std::size_t(s.scale);
            std::memcpy(s.screen.data() + at, source.data() + at, rowBytes);
        }
        benchmark::DoNotOptimize(s.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * w * h * s.scale * s.scale * 4);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "scale", "side" });
    for (int scale = 1; scale <= 3; ++scale) {
        b->Args({ scale, 0 });
        b->Args({ scale, kBall });
    }
}

BENCHMARK(BM_ScaleCopy)->Apply(Sizes);
BENCHMARK(BM_MemcpyScaledBytes)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
