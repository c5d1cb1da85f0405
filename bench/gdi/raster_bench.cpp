// The raster's hot paths, each beside memcpy of the same bytes in the same run.

#include "gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A memory DC with a bitmap of its own, filled with a pattern.
struct Surface {
    // Members are destroyed in reverse order, so dc, which has this bitmap selected, goes before
    // the bitmap does.
    CBitmap bitmap;
    CDC dc;
    Surface(int w, int h)
    {
        std::vector<COLORREF> px(std::size_t(w) * std::size_t(h));
        // The product is cut to 32 bits and its top byte cleared: pixel 1 becomes 0x9E3779B1, then
        // 0x003779B1.
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = COLORREF(i * 2654435761u) & 0x00FFFFFF;
        bitmap.CreateBitmap(w, h, 1, 32, px.data());
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
    }
};

void Memcpy(benchmark::State& state, std::size_t bytes)
{
    // Filling both buffers here touches their memory before the timed loop starts.
    std::vector<char> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_BitBltSrcCopy_600x450(benchmark::State& state)
{
    Surface src(600, 450), dst(600, 450);
    for (auto _ : state) {
        dst.dc.BitBlt(0, 0, 600, 450, &src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 600 * 450 * 4);
}
void BM_Memcpy_600x450(benchmark::State& state) { Memcpy(state, 600 * 450 * 4); }

// The ball's XOR draw onto the window's buffer DC, damage reported as the window gets it.
void BM_BitBltSrcInvert_18x18(benchmark::State& state)
{
    Surface ball(18, 18);
    std::vector<std::uint32_t> window(592 * 405, 0);
    // The callback holds a reference to this counter and dc draws into window, so both are
    // declared before dc and outlive it.
    int damage = 0;
    CDC dc;
    // The pitch, the last field, counts pixels and not bytes: 592 × 405 elements fill the buffer
    // exactly.
    dc.Attach(CreateBufferDC(PixelBuffer{ window.data(), 592, 405, 592 }, [&](const RECT&) { ++damage; }));
    for (auto _ : state) {
        // XOR undoes itself: the first pass leaves the ball's pattern on the zeroed window, the
        // second brings back zeros, so no reset is needed between passes.
        dc.BitBlt(200, 200, 18, 18, &ball.dc, 0, 0, SRCINVERT);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(damage);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 18 * 18 * 4);
}
void BM_Memcpy_18x18(benchmark::State& state) { Memcpy(state, 18 * 18 * 4); }

// The title picture stretched over the client area.
void BM_StretchBlt_514x343_to_592x405(benchmark::State& state)
{
    Surface title(514, 343), client(592, 405);
    for (auto _ : state) {
        client.dc.StretchBlt(0, 0, 592, 405, &title.dc, 0, 0, 514, 343, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // Counts the bytes written, 592 × 405 × 4 = 959,040, not the smaller source's, to match the
    // memcpy below.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 592 * 405 * 4);
}
void BM_Memcpy_592x405(benchmark::State& state) { Memcpy(state, 592 * 405 * 4); }

// One score box: the white fill and the number in the small font, transparent, on the window.
void BM_ScoreBoxText(benchmark::State& state)
{
    std::vector<std::uint32_t> window(592 * 405, 0);
    CDC dc;
    // With no damage callback, the figure covers the drawing alone.
    dc.Attach(CreateBufferDC(PixelBuffer{ window.data(), 592, 405, 592 }, nullptr));
    CFont font;
    font.CreateFont(20, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    PROOF_QUALITY, DEFAULT_PITCH, "TmsRmn");
    CBrush* white = CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Right and bottom are exclusive: 473 - 423 = 50 wide, 124 - 100 = 24 high, the size used for
    // the byte count.
    const RECT box{ 423, 100, 473, 124 };
    for (auto _ : state) {
        dc.FillRect(&box, white);
        const COLORREF oldColour = dc.SetTextColor(RGB(64, 0, 255));
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(425, 102, "12340", 5);
        // Every pass starts from the same DC state. Putting the old font back also matters at the
        // end: font is declared after dc and so is destroyed first, and must not still be selected
        // then.
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
        dc.SelectObject(oldFont);
        benchmark::ClobberMemory();
    }
    // Only the box's 4,800 bytes count; the text drawn over it adds time but no bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 50 * 24 * 4);
}
void BM_Memcpy_50x24(benchmark::State& state) { Memcpy(state, 50 * 24 * 4); }

// Each drawing benchmark is registered just before the memcpy of its byte count, so the two stand
// together in the results.
BENCHMARK(BM_BitBltSrcCopy_600x450);
BENCHMARK(BM_Memcpy_600x450);
BENCHMARK(BM_BitBltSrcInvert_18x18);
BENCHMARK(BM_Memcpy_18x18);
BENCHMARK(BM_StretchBlt_514x343_to_592x405);
BENCHMARK(BM_Memcpy_592x405);
BENCHMARK(BM_ScoreBoxText);
BENCHMARK(BM_Memcpy_50x24);

} // namespace

BENCHMARK_MAIN();
