#include "sdl_wav.h"

#include "wholefile.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace qrx {

namespace {

std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// SDL's loader reserves the length a chunk claims before it reads what is there, so a cut file
// whose data chunk claims 4 GiB would reserve 4 GiB. Clamped to the bytes that follow, every chunk
// reads as SDL would have read it, without the reservation. SDL also takes a file that starts
// with "WAVE", without the RIFF chunk around the others.
void ClampChunkLengths(std::vector<std::uint8_t>& wav)
{
    std::size_t at = 0;
    if (wav.size() >= 12 && std::memcmp(wav.data(), "RIFF", 4) == 0)
        at = 12;
    else if (wav.size() >= 4 && std::memcmp(wav.data(), "WAVE", 4) == 0)
        at = 4;
    else
        return;
    while (at + 8 <= wav.size()) {
        const std::size_t following = wav.size() - at - 8;
        const std::uint32_t length = ReadLe32(&wav[at + 4]);
        if (length > following) {
            WriteLe32(&wav[at + 4], std::uint32_t(following));
            return;
        }
        // Chunks start at even offsets.
        at += 8 + std::size_t(length) + (length & 1);
    }
}

std::vector<std::uint8_t> Convert(std::vector<std::uint8_t>& wav, const SoundFormat& device)
{
    if (wav.empty() || wav.size() > kMaxWavFileBytes)
        return {};
    ClampChunkLengths(wav);
    SDL_RWops* source = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    if (!source)
        return {};
    SDL_AudioSpec format;
    Uint8* loaded = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &format, &loaded, &length))
        return {};
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(loaded, SDL_FreeWAV);
    const std::uint64_t bytesPerSecond =
        std::uint64_t(format.freq > 0 ? format.freq : 0) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
    if (length == 0 || !loaded || bytesPerSecond == 0 || length > bytesPerSecond * kMaxSoundSeconds)
        return {};
    // Data that ends inside a frame (a header whose block alignment is smaller than a frame lets
    // SDL's loader keep it) is converted as its whole frames: SDL's converter took the piece for a
    // frame and wrote its samples off their alignment.
    length -= length % Uint32(format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8));
    if (length == 0)
        return {};

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, device.sampleType, Uint8(device.channels),
                          device.freq) < 0)
        return {};
    // The converter works in place in a buffer len_mult times the input's length.
    const std::uint64_t capacity = std::uint64_t(length) * std::uint64_t(std::max(cvt.len_mult, 1));
    if (capacity > std::uint64_t(INT_MAX))
        return {};
    std::vector<std::uint8_t> samples(capacity);
    std::memcpy(samples.data(), loaded, length);
    owned.reset();
    if (!cvt.needed)
        return samples;
    cvt.buf = samples.data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0)
        return {};
    samples.resize(std::size_t(cvt.len_cvt));
    return samples;
}

} // namespace

SoundFormat RequestedSoundFormat()
{
    return SoundFormat { 44100, AUDIO_S16SYS, 2 };
}

std::vector<std::uint8_t> ConvertWav(std::span<const std::uint8_t> wav, const SoundFormat& device)
{
    try {
        std::vector<std::uint8_t> copy(wav.begin(), wav.end());
        return Convert(copy, device);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<std::uint8_t> LoadWavFile(const char* path, const SoundFormat& device, bool* rejected)
{
    bool ignored = false;
    bool& fileRejected = rejected ? *rejected : ignored;
    fileRejected = false;
    if (!path)
        return {};
    try {
        // A FIFO or a device is never opened for reading; a file past the bound is not read.
        std::string contents;
        const FileRead read = ReadFileContents(path, kMaxWavFileBytes, contents);
        if (read != FileRead::done) {
            fileRejected = read == FileRead::notRegular || read == FileRead::tooLarge;
            return {};
        }
        std::vector<std::uint8_t> wav(contents.begin(), contents.end());
        contents = std::string();
        SDL_ClearError();
        std::vector<std::uint8_t> samples = Convert(wav, device);
        // SDL says "Out of memory" where an allocation of its own failed.
        fileRejected = samples.empty() && std::strcmp(SDL_GetError(), "Out of memory") != 0;
        return samples;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace qrx
