#pragma once
// WAV files turned into samples the sound device plays, through SDL's loader and converter.
// No SDL type appears here, so that the fuzzer needs no SDL header.

#include "backend_bounds.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qrx {

// What the sound device plays: sample frames a second, SDL's code of the sample type, channels.
struct SoundFormat {
    int freq = 0;
    std::uint16_t sampleType = 0;
    int channels = 0;
};

// The format the backend asks the device for; the device may change its rate and channels.
SoundFormat RequestedSoundFormat();

// The samples of the WAV file in `wav`, converted to `device`. Empty when the bytes are no WAV
// that SDL can read, hold no samples, are longer than the bounds of backend_bounds.h, or memory runs out.
std::vector<std::uint8_t> ConvertWav(std::span<const std::uint8_t> wav, const SoundFormat& device);

// The same for the file at `path`, read only when it is a regular file within the size bound
// (a FIFO or a device is never opened for a blocking read).
std::vector<std::uint8_t> LoadWavFile(const char* path, const SoundFormat& device);

} // namespace qrx
