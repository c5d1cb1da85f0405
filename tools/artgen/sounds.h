#pragma once
// The four sound effects, synthesised from integer oscillators and envelopes.

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 22050;
// The loudest sample of the short effects (about -2 dBFS; the limit is -1 dBFS). The long chime and
// the game-over tone peak lower, so that they do not sound louder than the clicks.
constexpr int kPeakSample = 26000;

struct Sound {
    std::string fileName;  // "base.wav", ...
    std::vector<std::int16_t> samples;
};

Sound MakePaddleKnock();   // base.wav, 80 ms
Sound MakeBrickClick();    // brick.wav, 60 ms
Sound MakeBonusChime();    // special.wav, 400 ms
Sound MakeGameOverTone();  // dead.wav, 1000 ms

// A 16-bit PCM mono WAV file at kSampleRate.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples);

} // namespace artgen
