// Raster operations over rows of pixels.

#include "gdi_raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace gdi {
namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

// Each operation as a function of (destination, source) pixels; the pattern is bound in.
struct OpCopy {
    static constexpr bool kCopy = true;
    template <typename T> T operator()(T, T s) const { return s; }
};
struct OpAnd {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    template <typename T> T operator()(T d, T s) const { return d & s; }
};
struct OpXor {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    template <typename T> T operator()(T d, T s) const { return d ^ s; }
};
struct OpOr {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    template <typename T> T operator()(T d, T s) const { return d | s; }
};
struct OpNotCopy {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    template <typename T> T operator()(T, T s) const { return ~s & kColourBits; }
};
struct OpFill {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = false;
    std::uint32_t value;
    std::uint32_t operator()(std::uint32_t, std::uint32_t) const { return value; }
};
struct OpInvert {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    template <typename T> T operator()(T d, T) const { return (d ^ kColourBits) & kColourBits; }
};
struct OpPatInvert {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = true;
    std::uint32_t pattern;
    template <typename T> T operator()(T d, T) const { return d ^ pattern; }
};
struct OpGeneric {
    static constexpr bool kCopy = false;
    static constexpr bool kVector = false;
    unsigned code;
    std::uint32_t pattern;
    std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const { return EvaluateRop(code, pattern, s, d); }
};

// Calls run(op) with the operation's function object, chosen once per call so that the pixel
// loops are compiled with the operation inlined. Returns false for the operation that leaves
// the destination as it is.
template <typename Run>
bool WithOperation(DWORD rop, std::uint32_t pattern, Run&& run)
{
    switch (RopCode(rop)) {
    case 0xCC: run(OpCopy{}); return true;
    case 0x88: run(OpAnd{}); return true;
    case 0x66: run(OpXor{}); return true;
    case 0xEE: run(OpOr{}); return true;
    case 0x33: run(OpNotCopy{}); return true;
    case 0xF0: run(OpFill{ pattern }); return true;
    case 0x00: run(OpFill{ 0 }); return true;
    case 0xFF: run(OpFill{ kColourBits }); return true;
    case 0x55: run(OpInvert{}); return true;
    case 0x5A: run(OpPatInvert{ pattern }); return true;
    case 0xAA: return false;
    default: run(OpGeneric{ RopCode(rop), pattern }); return true;
    }
}

// Four pixels at once, in the compiler's generic vector type (SSE2 on x86-64, NEON on ARM, plain
// words elsewhere): no instruction set beyond the baseline is assumed.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

inline Pixels4 Load4(const std::uint32_t* p)
{
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store4(std::uint32_t* p, Pixels4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// One row: d[i] = op(d[i], s[i]). The callers make sure the rows do not overlap (a source that
// shares memory with the destination is copied first), which lets the compiler drop its
// per-row overlap checks: most rows are short (18 pixels for the ball).
template <typename Op>
void ApplyRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n, Op op)
{
    if constexpr (Op::kCopy) {
        std::memcpy(d, s, std::size_t(n) * sizeof(std::uint32_t));
    } else if constexpr (Op::kVector) {
        if (n >= 4) {
            // Whole steps of four, and for a width that is no multiple of four one last step over
            // the row's last four pixels. That step overlaps the one before it, so its result is
            // worked out from the pixels as they were, before anything is stored: the pixels
            // both steps write get the same value twice. A short row thus costs no loop over
            // single leftover pixels (the ball's 18 = 4 steps + 1).
            const Pixels4 last = op(Load4(d + n - 4), Load4(s + n - 4));
            int i = 0;
            for (; i + 4 <= n; i += 4)
                Store4(d + i, op(Load4(d + i), Load4(s + i)));
            if (i < n)
                Store4(d + n - 4, last);
            return;
        }
        for (int i = 0; i < n; ++i)
            d[i] = op(d[i], s[i]);
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = op(d[i], s[i]);
    }
}

// One row of an operation without a source.
template <typename Op>
void ApplyRow(std::uint32_t* d, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        d[i] = op(d[i], 0u);
}

// The sprite operations — a source XORed, ANDed or ORed onto the destination — are most of the
// game's raster work, on short rows (18 pixels for the ball). Their rows are compiled twice,
// for the baseline instruction set and for AVX2, and the loader picks the one this processor
// runs; the build itself stays portable.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QRX_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QRX_ROW_CLONES
#endif

struct XorInto {
    template <typename T> void operator()(T& d, const T& s) const { d ^= s; }
};
struct AndInto {
    template <typename T> void operator()(T& d, const T& s) const { d &= s; }
};
struct OrInto {
    template <typename T> void operator()(T& d, const T& s) const { d |= s; }
};

// Eight pixels a step: one AVX2 operation, or two of the baseline.
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// d[0..k) = d[0..k) op s[0..k) for the k pixels a T holds (a vector or a plain word).
template <typename T, typename Into>
inline void Piece(std::uint32_t* d, const std::uint32_t* s, Into into)
{
    T a, b;
    std::memcpy(&a, d, sizeof a);
    std::memcpy(&b, s, sizeof b);
    into(a, b);
    std::memcpy(d, &a, sizeof a);
}

// What is left of a row after its steps of eight, rest < 8 pixels: four, two and one at a time.
template <typename Into>
inline void RowRest(std::uint32_t* d, const std::uint32_t* s, int rest, Into into)
{
    if (rest & 4) {
        Piece<Pixels4>(d, s, into);
        d += 4;
        s += 4;
    }
    if (rest & 2) {
        Piece<std::uint64_t>(d, s, into);
        d += 2;
        s += 2;
    }
    if (rest & 1)
        Piece<std::uint32_t>(d, s, into);
}

// Rows of 8·kSteps + rest pixels, the steps written out. A sprite's short row (the ball's 18
// pixels: 8 + 8 + 2) is then a few loads and stores with no loop.
template <int kSteps, typename Into>
inline void ShortRows(std::uint32_t* __restrict d, std::ptrdiff_t dPitch, const std::uint32_t* __restrict s,
                      std::ptrdiff_t sPitch, int rest, int rows, Into into)
{
    static_assert(kSteps >= 0 && kSteps <= 3);
    const std::uint32_t* const end = d + std::ptrdiff_t(rows) * dPitch;
    for (; d != end; d += dPitch, s += sPitch) {
        if constexpr (kSteps > 0)
            Piece<Pixels8>(d, s, into);
        if constexpr (kSteps > 1)
            Piece<Pixels8>(d + 8, s + 8, into);
        if constexpr (kSteps > 2)
            Piece<Pixels8>(d + 16, s + 16, into);
        RowRest(d + 8 * kSteps, s + 8 * kSteps, rest, into);
    }
}

// rows × n pixels. Every pixel is loaded and stored once, in pieces that do not overlap. A last
// step of eight reaching back over pixels already written would save a piece or two, but a
// sprite is drawn and then erased at the same place, and a load that meets two overlapping
// stores can wait until both reach the cache instead of being served by one: on the ball's
// rows that way measured a good deal slower.
template <typename Into>
inline void SourceRows(std::uint32_t* __restrict d, std::ptrdiff_t dPitch, const std::uint32_t* __restrict s,
                       std::ptrdiff_t sPitch, int n, int rows, Into into)
{
    const int steps = n / 8;
    const int rest = n % 8;
    switch (steps) {
    case 0: ShortRows<0>(d, dPitch, s, sPitch, rest, rows, into); return;
    case 1: ShortRows<1>(d, dPitch, s, sPitch, rest, rows, into); return;
    case 2: ShortRows<2>(d, dPitch, s, sPitch, rest, rows, into); return;
    case 3: ShortRows<3>(d, dPitch, s, sPitch, rest, rows, into); return;
    default: break;
    }
    for (int j = 0; j < rows; ++j, d += dPitch, s += sPitch) {
        for (int i = 0; i < steps; ++i)
            Piece<Pixels8>(d + 8 * i, s + 8 * i, into);
        RowRest(d + 8 * steps, s + 8 * steps, rest, into);
    }
}

} // namespace

QRX_ROW_CLONES void XorRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                            int n, int rows)
{
    SourceRows(d, dPitch, s, sPitch, n, rows, XorInto{});
}
QRX_ROW_CLONES void AndRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                            int n, int rows)
{
    SourceRows(d, dPitch, s, sPitch, n, rows, AndInto{});
}
QRX_ROW_CLONES void OrRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch,
                           int n, int rows)
{
    SourceRows(d, dPitch, s, sPitch, n, rows, OrInto{});
}

void CopyRows(std::uint32_t* d, std::ptrdiff_t dPitch, const std::uint32_t* s, std::ptrdiff_t sPitch, int n, int rows)
{
    for (int j = 0; j < rows; ++j, d += dPitch, s += sPitch)
        std::memcpy(d, s, std::size_t(n) * sizeof(std::uint32_t));
}

namespace {

bool RangesOverlap(const std::uint32_t* a0, const std::uint32_t* a1, const std::uint32_t* b0, const std::uint32_t* b1)
{
    return std::less<const std::uint32_t*>()(a0, b1) && std::less<const std::uint32_t*>()(b0, a1);
}

// A copy of the w × h source block at (sx, sy), used when source and destination share memory.
struct BlockCopy {
    std::vector<std::uint32_t> pixels;
    PixelView view;
};

BlockCopy CopyBlock(const PixelView& src, int sx, int sy, int w, int h)
{
    BlockCopy c;
    c.pixels.resize(std::size_t(w) * std::size_t(h));
    for (int j = 0; j < h; ++j)
        std::memcpy(c.pixels.data() + std::size_t(j) * std::size_t(w), src.row(sy + j) + sx,
                    std::size_t(w) * sizeof(std::uint32_t));
    c.view = { c.pixels.data(), w, h, w };
    return c;
}

bool SharesMemory(const PixelView& src, int sx0, int sy0, int sx1, int sy1, const PixelView& dst, int dx0, int dy0,
                  int dx1, int dy1)
{
    return RangesOverlap(src.row(sy0) + sx0, src.row(sy1 - 1) + sx1, dst.row(dy0) + dx0, dst.row(dy1 - 1) + dx1);
}

// One axis of a stretch: for each visible destination index, the source index it samples.
struct AxisMap {
    int destFirst = 0;        // first destination coordinate written
    std::vector<int> source;  // source coordinate per destination coordinate from destFirst on
};

AxisMap MapAxis(long long dest, long long destLen, long long src, long long srcLen, int destLimit, int srcLimit,
                bool useSource)
{
    AxisMap m;
    const bool mirror = (destLen < 0) != (srcLen < 0);
    const long long d0 = destLen < 0 ? dest + destLen : dest;
    const long long dn = destLen < 0 ? -destLen : destLen;
    const long long s0 = srcLen < 0 ? src + srcLen : src;
    const long long sn = srcLen < 0 ? -srcLen : srcLen;
    const long long kFirst = std::max(0LL, -d0);
    const long long kEnd = std::min(dn, destLimit - d0);
    bool started = false;
    for (long long k = kFirst; k < kEnd; ++k) {
        long long m0 = ((2 * k + 1) * sn) / (2 * dn);
        if (mirror)
            m0 = sn - 1 - m0;
        const long long s = s0 + m0;
        if (useSource && (s < 0 || s >= srcLimit)) {
            if (started)
                break; // the map is monotone: once it leaves the source it stays out
            continue;
        }
        if (!started) {
            m.destFirst = int(d0 + k);
            started = true;
        }
        m.source.push_back(int(useSource ? s : 0));
    }
    return m;
}

} // namespace

std::uint32_t EvaluateRop(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if ((code >> i) & 1u)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & kColourBits;
}

Changed Blt(const PixelView& dst, int x, int y, int w, int h, const PixelView* src, int xs, int ys, DWORD rop,
            std::uint32_t pattern)
{
    Changed result;
    const bool useSource = RopUsesSource(rop);
    if (w <= 0 || h <= 0 || dst.empty() || (useSource && (src == nullptr || src->empty())))
        return result;

    long long dx0 = x, dy0 = y, dx1 = (long long)x + w, dy1 = (long long)y + h;
    long long sx0 = xs, sy0 = ys;
    if (dx0 < 0) { sx0 -= dx0; dx0 = 0; }
    if (dy0 < 0) { sy0 -= dy0; dy0 = 0; }
    dx1 = std::min<long long>(dx1, dst.width);
    dy1 = std::min<long long>(dy1, dst.height);
    if (useSource) {
        if (sx0 < 0) { dx0 -= sx0; sx0 = 0; }
        if (sy0 < 0) { dy0 -= sy0; sy0 = 0; }
        dx1 = std::min<long long>(dx1, dx0 + (src->width - sx0));
        dy1 = std::min<long long>(dy1, dy0 + (src->height - sy0));
    }
    if (dx0 >= dx1 || dy0 >= dy1)
        return result;

    const int cols = int(dx1 - dx0);
    const int rows = int(dy1 - dy0);
    std::uint32_t* d = dst.row(int(dy0)) + dx0;
    const std::uint32_t* s = nullptr;
    std::ptrdiff_t sPitch = 0;
    BlockCopy copy;
    if (useSource) {
        const int fx = int(sx0), fy = int(sy0);
        if (SharesMemory(*src, fx, fy, fx + cols, fy + rows, dst, int(dx0), int(dy0), int(dx1), int(dy1))) {
            copy = CopyBlock(*src, fx, fy, cols, rows);
            s = copy.pixels.data();
            sPitch = cols;
        } else {
            s = src->row(fy) + fx;
            sPitch = src->pitch;
        }
    }
    const std::ptrdiff_t dPitch = dst.pitch;
    const bool wrote = WithOperation(rop, pattern, [&](auto op) {
        std::uint32_t* dr = d;
        if (s == nullptr) {
            for (int j = 0; j < rows; ++j, dr += dPitch)
                ApplyRow(dr, cols, op);
            return;
        }
        using Op = decltype(op);
        if constexpr (std::is_same_v<Op, OpXor>) {
            XorRows(dr, dPitch, s, sPitch, cols, rows);
        } else if constexpr (std::is_same_v<Op, OpAnd>) {
            AndRows(dr, dPitch, s, sPitch, cols, rows);
        } else if constexpr (std::is_same_v<Op, OpOr>) {
            OrRows(dr, dPitch, s, sPitch, cols, rows);
        } else {
            const std::uint32_t* sr = s;
            for (int j = 0; j < rows; ++j, dr += dPitch, sr += sPitch)
                ApplyRow(dr, sr, cols, op);
        }
    });
    if (!wrote)
        return result;
    result.any = true;
    result.rect = { LONG(dx0), LONG(dy0), LONG(dx1), LONG(dy1) };
    return result;
}

Changed Stretch(const PixelView& dst, int x, int y, int w, int h, const PixelView* src, int xs, int ys, int ws,
                int hs, DWORD rop, std::uint32_t pattern)
{
    Changed result;
    const bool useSource = RopUsesSource(rop);
    if (w == 0 || h == 0 || ws == 0 || hs == 0 || dst.empty() || (useSource && (src == nullptr || src->empty())))
        return result;
    if (RopCode(rop) == 0xAA)
        return result;

    AxisMap cols = MapAxis(x, w, xs, ws, dst.width, useSource ? src->width : 0, useSource);
    AxisMap rows = MapAxis(y, h, ys, hs, dst.height, useSource ? src->height : 0, useSource);
    if (cols.source.empty() || rows.source.empty())
        return result;
    const int n = int(cols.source.size());
    const int m = int(rows.source.size());

    if (!useSource) {
        WithOperation(rop, pattern, [&](auto op) {
            for (int j = 0; j < m; ++j) {
                ApplyRow(dst.row(rows.destFirst + j) + cols.destFirst, n, op);
            }
        });
    } else {
        PixelView from = *src;
        std::vector<int>& colSource = cols.source; // made relative to a copied block below
        std::vector<int>& rowSource = rows.source;
        const auto [sxMin, sxMax] = std::minmax_element(colSource.begin(), colSource.end());
        const auto [syMin, syMax] = std::minmax_element(rowSource.begin(), rowSource.end());
        const int bx = *sxMin, by = *syMin, bw = *sxMax - *sxMin + 1, bh = *syMax - *syMin + 1;
        BlockCopy copy;
        if (SharesMemory(from, bx, by, bx + bw, by + bh, dst, cols.destFirst, rows.destFirst, cols.destFirst + n,
                         rows.destFirst + m)) {
            copy = CopyBlock(from, bx, by, bw, bh);
            from = copy.view;
            for (int& c : colSource)
                c -= bx;
            for (int& r : rowSource)
                r -= by;
        }
        const int* map = colSource.data();
        WithOperation(rop, pattern, [&](auto op) {
            using Op = decltype(op);
            std::vector<std::uint32_t> gathered(Op::kCopy ? 0 : std::size_t(n));
            int prevSource = -1;
            for (int j = 0; j < m; ++j) {
                std::uint32_t* d = dst.row(rows.destFirst + j) + cols.destFirst;
                const std::uint32_t* s = from.row(rowSource[std::size_t(j)]);
                if constexpr (Op::kCopy) {
                    // Enlarging repeats source rows: the row just written is the same picture.
                    if (rowSource[std::size_t(j)] == prevSource)
                        std::memcpy(d, d - dst.pitch, std::size_t(n) * sizeof(std::uint32_t));
                    else
                        for (int i = 0; i < n; ++i)
                            d[i] = s[map[i]];
                    prevSource = rowSource[std::size_t(j)];
                } else {
                    for (int i = 0; i < n; ++i)
                        gathered[std::size_t(i)] = s[map[i]];
                    ApplyRow(d, gathered.data(), n, op);
                }
            }
        });
    }
    result.any = true;
    result.rect = { LONG(cols.destFirst), LONG(rows.destFirst), LONG(cols.destFirst + n), LONG(rows.destFirst + m) };
    return result;
}

} // namespace gdi
