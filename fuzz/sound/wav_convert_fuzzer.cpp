// Feeds arbitrary bytes as a WAV file to the backend's loading and conversion, for the devices a
// machine may give: the requested sample type at another rate or channel count.

#include "sdl_wav.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qrx::SoundFormat requested = qrx::RequestedSoundFormat();
    const struct {
        int freq;
        int channels;
    } devices[] = { { requested.freq, requested.channels }, { 48000, 2 }, { 22050, 1 } };
    for (const auto& device : devices)
        (void)qrx::ConvertWav(std::span(data, size), { device.freq, requested.sampleType, device.channels });
    return 0;
}
