/*
 * Supplies roots, sines, phases, hashes and noise from integer operations alone. SinQ30 splits a
 * phase into a table position and a fraction and interpolates between two entries of a
 * quarter-wave table, which is built on first use and then only read. ValueNoise blends values
 * that Hash assigns to the corners of a grid. Results depend on the arguments alone.
 */
#include "fixed_math.h"

#include <array>

namespace artgen {

// Finds the root one binary digit at a time, from the highest power of four not above v. For v =
// 10, bit 4 leaves v = 6 and result = 4, then bit 1 leaves v = 1 and result = 3. For v = 0 the
// first loop shifts bit down to 0 and the result is 0.
std::uint64_t ISqrt(std::uint64_t v)
{
    std::uint64_t result = 0;
    std::uint64_t bit = std::uint64_t(1) << 62;
    while (bit > v)
        bit >>= 2;
    while (bit != 0) {
        if (v >= result + bit) {
            v -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return result;
}

namespace {

constexpr int kQuarter = 1024;

// Quarter-wave table, entries 0..kQuarter inclusive, from the Taylor series evaluated in Q30.
std::array<std::int64_t, kQuarter + 1> BuildQuarterTable()
{
    constexpr std::int64_t kHalfPiQ30 = 1686629713;  // pi / 2 * 2^30
    std::array<std::int64_t, kQuarter + 1> table {};
    for (int i = 0; i <= kQuarter; ++i) {
        const std::int64_t x = kHalfPiQ30 * i / kQuarter;
        const std::int64_t x2 = (x * x) >> 30;
        std::int64_t term = x;
        std::int64_t sum = x;
        for (int k = 1; k <= 8; ++k) {
            // Each term comes from the one before, times -x^2 / (2k(2k + 1)). The products stay
            // below 2^63 because x is at most pi / 2 in Q30.
            term = -((term * x2) >> 30) / ((2 * k) * (2 * k + 1));
            sum += term;
        }
        table[static_cast<std::size_t>(i)] = sum > (std::int64_t(1) << 30) ? (std::int64_t(1) << 30) : sum;
    }
    return table;
}

const std::array<std::int64_t, kQuarter + 1>& QuarterTable()
{
    static const auto table = BuildQuarterTable();
    return table;
}

// Sine at table position p of a full turn of 4 * kQuarter positions.
std::int64_t SinAtPosition(std::uint32_t p)
{
    // Wraps the position, so SinQ30 may ask for p + 1 = 4096 and get entry 0.
    p &= 4 * kQuarter - 1;
    const std::uint32_t quadrant = p / kQuarter;
    const std::uint32_t j = p % kQuarter;
    const auto& t = QuarterTable();
    switch (quadrant) {
    case 0: return t[j];
    case 1: return t[kQuarter - j];
    case 2: return -t[j];
    default: return -t[kQuarter - j];
    }
}

} // namespace

std::int64_t SinQ30(std::uint32_t phase)
{
    const std::uint32_t p = phase >> 20;               // 4096 positions per turn
    const std::int64_t frac = (phase >> 4) & 0xFFFF;   // 16 bits between two positions
    const std::int64_t a = SinAtPosition(p);
    const std::int64_t b = SinAtPosition(p + 1);
    return a + (((b - a) * frac) >> 16);
}

std::uint32_t PhaseOfDeciDegrees(std::int64_t deciDegrees)
{
    // The remainder keeps the sign of the input, hence the correction: -900 becomes 2700, which
    // gives three quarters of 2^32.
    std::int64_t d = deciDegrees % 3600;
    if (d < 0)
        d += 3600;
    return static_cast<std::uint32_t>((d << 32) / 3600);
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = 0x811C9DC5u ^ (a * 0x9E3779B1u);
    h = (h ^ (h >> 15)) * 0x85EBCA77u;
    h ^= b * 0xC2B2AE3Du;
    h = (h ^ (h >> 13)) * 0x27D4EB2Fu;
    h ^= c * 0x165667B1u;
    h = (h ^ (h >> 16)) * 0x85EBCA77u;
    return h ^ (h >> 15);
}

int ValueNoise(std::int64_t x, std::int64_t y, int cell, std::uint32_t seed)
{
    const std::int64_t span = static_cast<std::int64_t>(cell) * kOne;
    // Rounds towards minus infinity, so x = -1 falls in cell -1. Plain division would put it in
    // cell 0 and make the offset inside the cell negative.
    auto floorDiv = [](std::int64_t v, std::int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
    const std::int64_t cx = floorDiv(x, span);
    const std::int64_t cy = floorDiv(y, span);
    // Position inside the cell in 0..255, eased with 3t^2 - 2t^3 so cell borders do not show.
    auto ease = [](std::int64_t t) { return (t * t * (3 * 256 - 2 * t)) >> 16; };
    const std::int64_t fx = ease((x - cx * span) * 256 / span);
    const std::int64_t fy = ease((y - cy * span) * 256 / span);
    auto corner = [&](std::int64_t i, std::int64_t j) {
        return static_cast<std::int64_t>(Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed) & 0xFF);
    };
    const std::int64_t top = corner(cx, cy) * (256 - fx) + corner(cx + 1, cy) * fx;
    const std::int64_t bottom = corner(cx, cy + 1) * (256 - fx) + corner(cx + 1, cy + 1) * fx;
    // The weights add up to 256 in each direction, so the shift by 16 brings the sum back to
    // 0..255.
    return static_cast<int>((top * (256 - fy) + bottom * fy) >> 16);
}

} // namespace artgen
