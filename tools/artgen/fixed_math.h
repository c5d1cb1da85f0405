#pragma once
// Integer arithmetic for the generator: every picture and sound must come out bit for bit the same
// on every compiler and machine, so nothing here uses floating point or the maths library.

#include <cstdint>

namespace artgen {

// Fixed-point coordinates and values with 8 fraction bits (1.0 == 256).
constexpr int kOne = 256;

// A value given in tenths, in Q8.
constexpr std::int64_t Q8Of(int tenths) { return static_cast<std::int64_t>(tenths) * kOne / 10; }

// Largest r with r * r <= v.
std::uint64_t ISqrt(std::uint64_t v);

// Sine of a phase (a full turn is 2^32) as a value with 30 fraction bits.
std::int64_t SinQ30(std::uint32_t phase);
inline std::int64_t CosQ30(std::uint32_t phase) { return SinQ30(phase + 0x40000000u); }
// The phase of an angle given in tenths of a degree (may be negative or above a turn).
std::uint32_t PhaseOfDeciDegrees(std::int64_t deciDegrees);

// A 32-bit hash of a few integers; the basis of every texture and noise source.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// Smooth value noise in 0..255 at (x, y) given in Q8 pixels, with features about `cell` pixels apart.
int ValueNoise(std::int64_t x, std::int64_t y, int cell, std::uint32_t seed);

// Clamps v into [lo, hi].
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Small deterministic generator (xorshift32) for the sounds' noise.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // A value in [-32768, 32767].
    int NextSigned16() { return static_cast<int>(Next() >> 16) - 32768; }

private:
    std::uint32_t m_state;
};

} // namespace artgen
