#include "sounds.h"

#include "fixed_math.h"

#include <algorithm>
#include <cstdlib>

namespace artgen {

namespace {

constexpr std::int64_t kQ30 = std::int64_t(1) << 30;

int SamplesOfMs(int ms) { return kSampleRate * ms / 1000; }

// Phase step per sample of a frequency given in millihertz.
std::uint32_t PhaseStep(std::int64_t milliHz)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(milliHz) << 32) / (static_cast<std::uint64_t>(kSampleRate) * 1000u));
}

// Per-sample factor (Q30) of an exponential decay that falls to 1/e in tauMs.
std::int64_t DecayFactor(int tauMs) { return kQ30 - kQ30 / SamplesOfMs(tauMs); }

// A smooth 0..Q30 ramp (sine squared) over `length` samples, position i.
std::int64_t SmoothRamp(int i, int length)
{
    if (i >= length)
        return kQ30;
    const std::uint32_t phase = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) << 30) / static_cast<std::uint64_t>(length));
    const std::int64_t s = SinQ30(phase);  // quarter turn: 0..1
    return (s * s) >> 30;
}

// Removes the mix's constant offset (the dull noise of the knocks leaves one), fades its start and
// end so it never clicks, then scales it so its loudest sample is `peakSample`.
std::vector<std::int16_t> Finish(std::vector<std::int64_t> mix, int fadeInMs, int fadeOutMs, int peakSample)
{
    const int n = static_cast<int>(mix.size());
    std::int64_t sum = 0;
    for (std::int64_t v : mix)
        sum += v;
    for (std::int64_t& v : mix)
        v -= sum / n;
    const int fadeIn = SamplesOfMs(fadeInMs);
    const int fadeOut = SamplesOfMs(fadeOutMs);
    for (int i = 0; i < n; ++i) {
        std::int64_t gain = SmoothRamp(i, fadeIn);
        // The last sample reaches exactly zero.
        gain = (gain * SmoothRamp(n - 1 - i, fadeOut)) >> 30;
        mix[static_cast<std::size_t>(i)] = (mix[static_cast<std::size_t>(i)] * gain) >> 30;
    }
    std::int64_t peak = 1;
    for (std::int64_t v : mix)
        peak = std::max(peak, v < 0 ? -v : v);
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    for (std::int64_t v : mix) {
        const std::int64_t scaled = v * peakSample / peak;
        out.push_back(static_cast<std::int16_t>(Clamp64(scaled, -peakSample, peakSample)));
    }
    return out;
}

// Mixes hold samples at full scale 32768. A sine partial of peak `amplitude`, decaying exponentially; added into `mix` from sample `start`.
void AddPartial(std::vector<std::int64_t>& mix, int start, std::int64_t milliHz, int amplitude, int tauMs)
{
    std::uint32_t phase = 0;
    const std::uint32_t step = PhaseStep(milliHz);
    const std::int64_t decay = DecayFactor(tauMs);
    std::int64_t envelope = kQ30;
    for (std::size_t i = static_cast<std::size_t>(start); i < mix.size(); ++i) {
        mix[i] += ((SinQ30(phase) >> 15) * amplitude >> 15) * envelope >> 30;
        phase += step;
        envelope = (envelope * decay) >> 30;
    }
}

// A one-pole low-pass noise burst, for the attack of the knocks: `smooth` 0..255, higher is duller.
void AddNoiseBurst(std::vector<std::int64_t>& mix, std::uint32_t seed, int amplitude, int tauMs, int smooth)
{
    Rng rng(seed);
    const std::int64_t decay = DecayFactor(tauMs);
    std::int64_t envelope = kQ30;
    std::int64_t state = 0;
    for (std::int64_t& v : mix) {
        state += ((static_cast<std::int64_t>(rng.NextSigned16()) - state) * (256 - smooth)) >> 8;
        v += (state * amplitude >> 15) * envelope >> 30;
        envelope = (envelope * decay) >> 30;
    }
}

} // namespace

Sound MakePaddleKnock()
{
    // A hollow wooden knock: a tone that drops in pitch, two inharmonic overtones and a short
    // thud of dull noise at the attack.
    std::vector<std::int64_t> mix(static_cast<std::size_t>(SamplesOfMs(80)), 0);
    std::uint32_t phase = 0;
    std::int64_t envelope = kQ30;
    const std::int64_t decay = DecayFactor(22);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // 420 Hz gliding down to 330 Hz over the sound: a hollow wooden pitch that small
        // speakers still play.
        const std::int64_t milliHz = 330000 + 90000 * static_cast<std::int64_t>(mix.size() - i) / static_cast<std::int64_t>(mix.size());
        mix[i] = ((SinQ30(phase) >> 15) * 24000 >> 15) * envelope >> 30;
        phase += PhaseStep(milliHz);
        envelope = (envelope * decay) >> 30;
    }
    AddPartial(mix, 0, 1090000, 8000, 9);
    AddPartial(mix, 0, 1930000, 3500, 5);
    AddNoiseBurst(mix, 0x5EED0001u, 7000, 4, 200);
    return { "base.wav", Finish(std::move(mix), 1, 12, kPeakSample) };
}

Sound MakeBrickClick()
{
    // A short, bright click: three inharmonic partials that die away quickly, with a crisp tick.
    std::vector<std::int64_t> mix(static_cast<std::size_t>(SamplesOfMs(60)), 0);
    AddPartial(mix, 0, 1320000, 18000, 14);
    AddPartial(mix, 0, 2090000, 10000, 9);
    AddPartial(mix, 0, 3470000, 6000, 6);
    AddNoiseBurst(mix, 0x5EED0002u, 6000, 2, 90);
    return { "brick.wav", Finish(std::move(mix), 1, 10, kPeakSample) };
}

Sound MakeBonusChime()
{
    // A rising arpeggio of bell notes (E major: E6, G#6, B6, E7), each with a bright octave and a
    // touch of the twelfth, ringing into each other.
    std::vector<std::int64_t> mix(static_cast<std::size_t>(SamplesOfMs(400)), 0);
    const std::int64_t notes[] = { 1318510, 1661220, 1975530, 2637020 };
    for (int k = 0; k < 4; ++k) {
        const int start = SamplesOfMs(55 * k);
        const int loud = 14000 + 2000 * k;
        AddPartial(mix, start, notes[k], loud, 150);
        AddPartial(mix, start, notes[k] * 2 + 3000, loud / 3, 70);
        AddPartial(mix, start, notes[k] * 3 + 5000, loud / 8, 35);
    }
    return { "special.wav", Finish(std::move(mix), 2, 60, kPeakSample * 9 / 10) };
}

Sound MakeGameOverTone()
{
    // A falling, slightly hollow tone (odd harmonics) with a slow vibrato, sliding from 660 Hz to
    // 110 Hz and fading out over its second half.
    const int n = SamplesOfMs(1000);
    std::vector<std::int64_t> mix(static_cast<std::size_t>(n), 0);
    std::uint32_t phase = 0;
    std::uint32_t vibrato = 0;
    const std::uint32_t vibratoStep = PhaseStep(5500);
    // Loudness: full for the first 45 %, then a smooth fade to nothing.
    const int fadeStart = n * 45 / 100;
    for (int i = 0; i < n; ++i) {
        // The pitch falls along a curve that is steep first and flattens out: f = 110 + 550 (1 - t)^2.
        const std::int64_t rest = static_cast<std::int64_t>(n - i) * 1000 / n;  // 1000 .. 0
        std::int64_t milliHz = 110000 + 550 * rest * rest / 1000;
        milliHz += (milliHz * (SinQ30(vibrato) >> 15) / 32768) * 15 / 1000;
        const std::int64_t s1 = SinQ30(phase) >> 15;
        const std::int64_t s3 = SinQ30(phase * 3) >> 15;
        const std::int64_t s5 = SinQ30(phase * 5) >> 15;
        std::int64_t v = s1 + s3 * 2 / 7 + s5 / 9;
        if (i > fadeStart)
            v = v * (SmoothRamp(n - 1 - i, n - fadeStart) >> 15) >> 15;
        mix[static_cast<std::size_t>(i)] = v;
        phase += PhaseStep(milliHz);
        vibrato += vibratoStep;
    }
    return { "dead.wav", Finish(std::move(mix), 6, 40, kPeakSample * 3 / 4) };
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);                    // PCM
    put(1, 2);                    // mono
    put(kSampleRate, 4);
    put(kSampleRate * 2, 4);      // bytes per second
    put(2, 2);                    // bytes per frame
    put(16, 2);                   // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return out;
}

} // namespace artgen
